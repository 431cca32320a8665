#pragma once

// The system's printers with a mark on every staged document, for tests and tools of the print
// road that must know their own jobs on a queue other programs print to as well.

#include "waybill/print/PrinterSystem.h"

#include <QPrinter>

// The system's printers, every staged document titled with the mark.
class MarkedQueue : public IPrinterSystem
{
public:
    explicit MarkedQueue(const QString &mark) : Mark(mark)
    {
        m_previous = SetPrinterSystem(nullptr);
        m_system = &PrinterSystem();
        SetPrinterSystem(this);
    }
    ~MarkedQueue() override { SetPrinterSystem(m_previous); }

    QStringList PrinterNames() override { return m_system->PrinterNames(); }
    QString DefaultPrinterName() override { return m_system->DefaultPrinterName(); }
    std::unique_ptr<QPrinter> NewPrinter() override { return m_system->NewPrinter(); }
    bool SelectPrinter(QPrinter *printer, const QString &name) override { return m_system->SelectPrinter(printer, name); }
    std::unique_ptr<QPrinter> TakePrinter() override { return m_system->TakePrinter(); }
    void HandBack(std::unique_ptr<QPrinter> printer) override { m_system->HandBack(std::move(printer)); }
    std::unique_ptr<TStagedDocument> StageDocument(QPrinter *printer) override
    {
        printer->setDocName(Mark);
        return m_system->StageDocument(printer);
    }

    const QString Mark;

private:
    IPrinterSystem *m_system = nullptr;
    IPrinterSystem *m_previous = nullptr;
};

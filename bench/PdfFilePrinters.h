#pragma once

// Header only: a printer system whose one printer, "PdfOut", writes PDF files at 600 dpi into a
// folder, as a printer that prints to files does. Shared by the print benchmark and the print tools.

#include "waybill/print/PrinterSystem.h"

#include <QDir>
#include <QPrinter>

#include <memory>

class TPdfFilePrinters : public IPrinterSystem
{
public:
    explicit TPdfFilePrinters(const QString &folder) : m_folder(folder) { QDir().mkpath(folder); }
    QStringList PrinterNames() override { return {QStringLiteral("PdfOut")}; }
    QString DefaultPrinterName() override { return QStringLiteral("PdfOut"); }
    std::unique_ptr<QPrinter> NewPrinter() override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(600);
        printer->setFullPage(true);
        printer->setOutputFileName(NextFile());
        return printer;
    }
    bool SelectPrinter(QPrinter *, const QString &name) override { return name == QStringLiteral("PdfOut"); }

    // The file the next printer writes: slip00000.pdf, slip00001.pdf, ... counted by Next.
    virtual QString NextFile() { return SlipFile(Next++); }
    QString SlipFile(int n) const { return QDir(m_folder).filePath(QStringLiteral("slip%1.pdf").arg(n, 5, 10, QLatin1Char('0'))); }
    int Next = 0;

protected:
    QString m_folder;
};

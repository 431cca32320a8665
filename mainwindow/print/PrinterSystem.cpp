#include "mainwindow/print/PrinterSystem.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

class TCupsPrinterSystem : public IPrinterSystem
{
public:
    QStringList PrinterNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
    std::unique_ptr<QPrinter> NewPrinter() override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QString name = DefaultOrFirstPrinter(*this);
        if (!name.isEmpty())
            printer->setPrinterName(name);
        printer->setFullPage(true);
        return printer;
    }
    bool SelectPrinter(QPrinter *printer, const QString &name) override
    {
        if (!printer || name.isEmpty() || !PrinterNames().contains(name))
            return false;
        printer->setPrinterName(name);
        printer->setFullPage(true);
        return printer->printerName() == name;
    }
};

IPrinterSystem *&Installed()
{
    static IPrinterSystem *system = nullptr;
    return system;
}

}   // namespace

IPrinterSystem &PrinterSystem()
{
    static TCupsPrinterSystem cups;
    return Installed() ? *Installed() : cups;
}

IPrinterSystem *SetPrinterSystem(IPrinterSystem *system)
{
    IPrinterSystem *previous = Installed();
    Installed() = system;
    return previous;
}

QString DefaultOrFirstPrinter(IPrinterSystem &system)
{
    const QString name = system.DefaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList names = system.PrinterNames();
    return names.isEmpty() ? QString() : names.first();
}

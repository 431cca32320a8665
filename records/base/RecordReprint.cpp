#include "RecordReprint.h"

#include "waybill/print/PrintDialogs.h"
#include "waybill/print/PrinterSystem.h"

#include "common/ui/MessageService.h"
#include "printmodel/job/PrinterUnits.h"

#include <QPrinter>

TChoosePrinter DefaultPrinterChooser()
{
    return [](const QStringList &names, int &index) { return RunPrinterDialog(names, index); };
}

std::optional<QString> ChooseReprintPrinter(const TChoosePrinter &choose)
{
    const QStringList names = PrinterSystem().PrinterNames();
    if (names.isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("未发现打印机!"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return std::nullopt;
    }
    int index = -1;
    const bool confirmed = choose ? choose(names, index) : false;
    if (!confirmed) {
        AppMessageBox(nullptr, QStringLiteral("打印被取消"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return std::nullopt;
    }
    return index >= 0 && index < names.size() ? names[index] : QString();
}

std::unique_ptr<QPrinter> NewReprintPrinter(const QString &name)
{
    std::unique_ptr<QPrinter> printer = PrinterSystem().NewPrinter();
    if (printer && !name.isEmpty())
        PrinterSystem().SelectPrinter(printer.get(), name);
    return printer;
}

bool AskContinueReprint()
{
    return AppMessageBox(nullptr, QStringLiteral("按[是]继续打印，按[否]终止"), QStringLiteral("继续打印?"),
                         MB_YESNO | MB_ICONINFORMATION)
        == IDYES;
}

bool ReprintRecord(bool compressed, const QString &printData, const QString &title, const QString &printerName,
                   QString *error)
{
    std::unique_ptr<QPrinter> printer = NewReprintPrinter(printerName);
    std::optional<TPrintJobRec> job;
    return ReprintStoredJob(compressed, printData, title, printer.get(), job, error);
}

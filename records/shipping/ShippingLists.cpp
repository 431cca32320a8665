#include "ShippingLists.h"

#include "waybill/print/PrintDialogs.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/settings/AppGlobals.h"

#include "common/ui/MessageService.h"

#include <QFileInfo>
#include <QPrinter>
#include <QRadioButton>

TShippingLists::TShippingLists()
{
    AskFromFirst = []() -> std::optional<bool> {
        TFrmPrintType dialog;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.XRadioButton1->isChecked();
    };
    WaitInterval = [](int milliseconds) {
        TFrmAutoPrints wait;
        wait.Wait = milliseconds;
        wait.exec();
        return wait.Stopped;
    };
}

namespace {
void SameFileBox()
{
    AppMessageBox(nullptr, QStringLiteral("不能选择同一文件"), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
}

bool SameFile(const QString &a, const QString &b)
{
    return !a.trimmed().isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
} // namespace

namespace {
// Reads a file of one kind; false with its box, the table then empty.
bool ReadReport(const QString &fileName, bool (*isKind)(const TCsvTable &), const QString &wrongKind, TCsvTable &table)
{
    table = {};
    QString error;
    if (!ReadMarketplaceCsv(fileName, table, error)) {
        table = {};
        ErrorBox(error, true);
        return false;
    }
    if (!isKind(table)) {
        table = {};
        AppMessageBox(nullptr, wrongKind, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
} // namespace

bool TShippingLists::ChooseOrderFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    if (SameFile(ItemFileName, fileName)) {
        SameFileBox();
        return false;
    }
    const bool ok = ReadReport(fileName, IsOrderReport, QStringLiteral("选择的文件不是:定单报表.CSV"), Orders);
    OrderFileName = ok ? fileName : QString();
    return ok;
}

bool TShippingLists::ChooseItemFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    if (SameFile(OrderFileName, fileName)) {
        SameFileBox();
        return false;
    }
    const bool ok = ReadReport(fileName, IsItemReport, QStringLiteral("选择的文件不是:宝贝报表.CSV"), Items);
    ItemFileName = ok ? fileName : QString();
    return ok;
}

void TShippingLists::CloseFiles()
{
    Orders = {};
    Items = {};
}

bool TShippingLists::PrintOrder(int orderRow, const QString &printerName, QString &error)
{
    const QList<int> rows = ItemsOfOrder(Orders, orderRow, Items);
    if (rows.isEmpty())
        return true;
    const QString buyer = Orders.Value(orderRow, Orders.FindField(ShippingField::Buyer));
    const TBandReport report = ShippingListReport(Items, rows, buyer, Shop, Today());
    std::unique_ptr<QPrinter> printer = NewReprintPrinter(printerName);
    if (!printer) {
        error = QStringLiteral("no printer");
        return false;
    }
    printer->setDocName(ProductTitle());
    printer->setFullPage(true);
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return RenderBandReport(report, printer.get(), &error) > 0;
}

int TShippingLists::Print(int selectedRow)
{
    if (!FilesOpen()) {
        AppMessageBox(nullptr, QStringLiteral("请先选择的文件"), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return 0;
    }
    const QStringList names = PrinterSystem().PrinterNames();
    if (names.isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("未发现打印机!"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return 0;
    }
    int index = -1;
    if (!ChoosePrinter || !ChoosePrinter(names, index))
        return 0;
    const QString printerName = index >= 0 && index < names.size() ? names[index] : QString();
    const std::optional<bool> fromFirst = AskFromFirst ? AskFromFirst() : std::optional<bool>(true);
    if (!fromFirst)
        return 0;
    int row = *fromFirst ? 0 : std::max(selectedRow, 0);
    int printed = 0;
    for (; row < Orders.Rows.size(); ++row) {
        const bool stop = WaitInterval ? WaitInterval(IntervalMs) : false;
        QString error;
        const bool hadItems = !ItemsOfOrder(Orders, row, Items).isEmpty();
        if (!PrintOrder(row, printerName, error)) {
            const QString number = Orders.Value(row, Orders.OrderNumberField());
            ErrorBox(QStringLiteral("打印失败!\r\n订单编号:%1\r\n%2").arg(number, error), true);
            break;
        }
        printed += hadItems ? 1 : 0;
        if (stop)
            break;
    }
    return printed;
}

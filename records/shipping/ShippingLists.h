#pragma once

#include "records/base/RecordReprint.h"
#include "records/shipping/ShippingListReport.h"

#include <QDate>

#include <functional>
#include <optional>

// What the shipping-list print does, without its window: the two CSV files, and one shipping
// list per order from the first or the chosen order, with a wait between two orders.
class TShippingLists
{
public:
    TShippingLists();

    TCsvTable Orders;
    TCsvTable Items;
    QString OrderFileName;
    QString ItemFileName;
    TShopInfo Shop;
    int IntervalMs = 5000;

    // Step one: reads the order report and checks its kind at once. False after "不能选择同一文件"
    // (nothing changes), or after the message of a file that cannot be read or is no order
    // report: the orders and their file name are cleared then, so nothing of an earlier file is
    // printed.
    bool ChooseOrderFile(const QString &fileName);
    // Step two: the same for the item report.
    bool ChooseItemFile(const QString &fileName);
    bool FilesOpen() const { return Orders.IsOpen() && Items.IsOpen(); }
    void CloseFiles();

    // "开始打印" from the first order or from selectedRow; the number of lists printed.
    int Print(int selectedRow);

    // Replaceable dialogs.
    TChoosePrinter ChoosePrinter = DefaultPrinterChooser();
    // The print-range dialog: true for "从第一条数据开始打印"; nothing when it was closed with Esc
    // (nothing is printed then).
    std::function<std::optional<bool>()> AskFromFirst;
    // The wait window for the interval: true when the user asked to stop.
    std::function<bool(int milliseconds)> WaitInterval;
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

private:
    bool PrintOrder(int orderRow, const QString &printerName, QString &error);
};

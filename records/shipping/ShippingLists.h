#pragma once

#include "records/base/RecordReprint.h"
#include "records/shipping/ShippingListReport.h"

#include <QDate>

#include <functional>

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

    // Step one: the order report's name; false after "不能选择同一文件".
    bool ChooseOrderFile(const QString &fileName);
    // Step two: the item report's name, then both files are opened.
    bool ChooseItemFile(const QString &fileName);
    // Opens both named files when both exist; their kinds are checked (both closed when wrong).
    bool OpenFiles();
    bool FilesOpen() const { return Orders.IsOpen() && Items.IsOpen(); }
    void CloseFiles();

    // "开始打印" from the first order or from selectedRow; the number of lists printed.
    int Print(int selectedRow);

    // Replaceable dialogs.
    TChoosePrinter ChoosePrinter = DefaultPrinterChooser();
    // The print-range dialog: true for "从第一条数据开始打印".
    std::function<bool()> AskFromFirst;
    // The wait window for the interval: true when the user asked to stop.
    std::function<bool(int milliseconds)> WaitInterval;
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

private:
    bool PrintOrder(int orderRow, const QString &printerName, QString &error);
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The two marketplace CSV exports of the shipping-list print: the order report (one row per
// order) and the item report (one row per ordered item), and how items find their order.

// Marketplace files above this size are refused.
constexpr qint64 MarketplaceCsvMaxBytes = 64 * 1024 * 1024;

// A CSV file read whole: its header names and its rows (short rows padded to the header).
struct TCsvTable
{
    QString FileName;
    QStringList Fields;
    QList<QStringList> Rows;

    bool IsOpen() const { return !Fields.isEmpty(); }
    // The column of a name, written with or without enclosing double quotes (quoted first);
    // ignoreBlanks compares with every blank removed. -1 when absent.
    int FindField(const QString &name, bool ignoreBlanks = false) const;
    // The order-number column: the plain name wins over its quoted form.
    int OrderNumberField() const;
    QString Value(int row, int column) const;
};

// Reads a CSV file (UTF-8 or GBK) of at most MarketplaceCsvMaxBytes; false with the reason.
bool ReadMarketplaceCsv(const QString &fileName, TCsvTable &table, QString &error);

// The column names the window needs.
namespace ShippingField {
inline const QString OrderNumber = QStringLiteral("订单编号");
inline const QString Address = QStringLiteral("收货地址");
inline const QString Buyer = QStringLiteral("买家会员名");
inline const QString Title = QStringLiteral("标题");
inline const QString Price = QStringLiteral("价格");
inline const QString Quantity = QStringLiteral("购买数量");
inline const QString Attributes = QStringLiteral("商品属性");
inline const QString Package = QStringLiteral("套餐信息");
inline const QString Remark = QStringLiteral("备注");
} // namespace ShippingField

// The marks of the two kinds of file.
bool IsOrderReport(const TCsvTable &table);
bool IsItemReport(const TCsvTable &table);

// An order number as it is compared: a spreadsheet guard (a leading "'" or an ="..." wrapper)
// removed, trimmed, upper-cased.
QString NormalOrderNumber(const QString &text);
// The item rows of one order row, in file order.
QList<int> ItemsOfOrder(const TCsvTable &orders, int orderRow, const TCsvTable &items);

#pragma once

#include "records/shipping/BandReport.h"
#include "records/shipping/ShippingOrders.h"

#include <QDate>

// The shop lines of the page footer.
struct TShopInfo
{
    QString Name;
    QString Phone;
    QString Address;
};

// The texts the report's memo objects show.
QString ShopLineText(const TShopInfo &shop);      // name, three blanks, telephone
QString ReportDateText(const QDate &date);        // "YYYY年MM月DD日"
QString BuyerLineText(const QString &buyer);      // "买家会员名:" and the name

// The A4 shipping list of one order: the title band ("出 货 单" and the buyer line), one band
// per item row and the page footer with the shop lines and the date.
TBandReport ShippingListReport(const TCsvTable &items, const QList<int> &itemRows, const QString &buyer,
                               const TShopInfo &shop, const QDate &date);

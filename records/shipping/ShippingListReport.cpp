#include "ShippingListReport.h"

#include <QPainter>

namespace {
// One label and its value side by side; the value wraps inside its width.
void LabelValue(QPainter &p, const QRectF &r, const QString &label, const QString &value)
{
    const double labelWidth = 230;
    p.setFont(ReportFont(10.5, true));
    p.drawText(QRectF(r.left(), r.top(), labelWidth, r.height()), Qt::AlignLeft | Qt::AlignTop, label);
    p.setFont(ReportFont(10.5));
    p.drawText(QRectF(r.left() + labelWidth, r.top(), r.width() - labelWidth, r.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, value);
}
} // namespace

QString ShopLineText(const TShopInfo &shop)
{
    return shop.Name + QStringLiteral("   ") + shop.Phone;
}

QString ReportDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString BuyerLineText(const QString &buyer)
{
    return QStringLiteral("买家会员名:") + buyer;
}

TBandReport ShippingListReport(const TCsvTable &items, const QList<int> &itemRows, const QString &buyer,
                               const TShopInfo &shop, const QDate &date)
{
    TBandReport report;
    const QString buyerLine = BuyerLineText(buyer);
    report.Title.HeightMm = 24;
    report.Title.Draw = [buyerLine](QPainter &p, const QRectF &r) {
        p.setFont(ReportFont(20, true));
        p.drawText(QRectF(r.left(), r.top(), r.width(), 110), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("出 货 单"));
        p.setFont(ReportFont(11));
        p.drawText(QRectF(r.left(), r.top() + 140, r.width(), 60), Qt::AlignLeft | Qt::AlignVCenter, buyerLine);
        p.drawLine(QPointF(r.left(), r.bottom() - 10), QPointF(r.right(), r.bottom() - 10));
    };

    const int orderColumn = items.OrderNumberField();
    const int title = items.FindField(ShippingField::Title);
    const int quantity = items.FindField(ShippingField::Quantity);
    const int price = items.FindField(ShippingField::Price);
    const int attributes = items.FindField(ShippingField::Attributes);
    const int package = items.FindField(ShippingField::Package);
    const int remark = items.FindField(ShippingField::Remark);
    for (int row : itemRows) {
        TReportBand band;
        band.HeightMm = 52;
        const QString vTitle = items.Value(row, title), vOrder = items.Value(row, orderColumn),
                      vQuantity = items.Value(row, quantity), vPrice = items.Value(row, price),
                      vAttributes = items.Value(row, attributes), vPackage = items.Value(row, package),
                      vRemark = items.Value(row, remark);
        band.Draw = [=](QPainter &p, const QRectF &r) {
            const double line = 60;
            double y = r.top() + 20;
            LabelValue(p, QRectF(r.left(), y, r.width(), 2 * line), QStringLiteral("商品信息："), vTitle);
            y += 2 * line;
            const double half = r.width() / 2;
            LabelValue(p, QRectF(r.left(), y, half, line), QStringLiteral("定单编号"), vOrder);
            LabelValue(p, QRectF(r.left() + half, y, half / 2, line), QStringLiteral("购买数量"), vQuantity);
            LabelValue(p, QRectF(r.left() + half * 1.5, y, half / 2, line), QStringLiteral("价格"), vPrice);
            y += line;
            LabelValue(p, QRectF(r.left(), y, r.width(), line), QStringLiteral("商品属性"), vAttributes);
            y += line;
            LabelValue(p, QRectF(r.left(), y, r.width(), line), QStringLiteral("套餐信息"), vPackage);
            y += line;
            LabelValue(p, QRectF(r.left(), y, r.width(), line), QStringLiteral("备注："), vRemark);
            p.drawLine(QPointF(r.left(), r.bottom() - 5), QPointF(r.right(), r.bottom() - 5));
        };
        report.Data << band;
    }

    const QString shopLine = ShopLineText(shop), address = shop.Address, dateLine = ReportDateText(date);
    report.PageFooter.HeightMm = 24;
    report.PageFooter.Draw = [=](QPainter &p, const QRectF &r) {
        p.drawLine(QPointF(r.left(), r.top() + 5), QPointF(r.right(), r.top() + 5));
        p.setFont(ReportFont(10.5));
        const double line = 65;
        p.drawText(QRectF(r.left(), r.top() + 20, r.width(), line), Qt::AlignLeft | Qt::AlignVCenter, shopLine);
        p.drawText(QRectF(r.left(), r.top() + 20 + line, r.width(), line), Qt::AlignLeft | Qt::AlignVCenter, address);
        p.drawText(QRectF(r.left(), r.top() + 20 + 2 * line, r.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                   dateLine);
    };
    return report;
}

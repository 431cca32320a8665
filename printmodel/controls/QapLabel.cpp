/*
 * Provides a text label that prints as a single item and a currency label that paints its own
 * money text. The text label creates its design and print objects; its print data reads text and
 * style from the label at the time an item is asked for, so nothing has to be kept in step. The
 * currency label works on its own: its text, origin and painting go through one chain that ends in
 * PaintMoneyText.
 */
#include "printmodel/controls/QapLabel.h"

#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QFontMetrics>
#include <QPainter>

TPCostomLabel::TPCostomLabel(QWidget *owner) : TXLabel(owner), TQapElementBase(this)
{
    setText(QStringLiteral("标签"));
    setWordWrap(false);
    resize(120, 30);
    InitTextControlFont(this);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TPCostomLabel::SetTextStyle(int style)
{
    FTextStyle = style;
    // Style 2 centres and 3 aligns right; other values, such as 0 or 1, align left. The number
    // itself is kept as given.
    Qt::Alignment h = Qt::AlignLeft;
    if (style == 2)
        h = Qt::AlignHCenter;
    else if (style == 3)
        h = Qt::AlignRight;
    setAlignment(h | Qt::AlignVCenter);
}

int TPCostomLabel::GetPaperIndex() const
{
    return GetPaperIndexOf(this);
}

void TPCostomLabel::SetPaperIndex(int value)
{
    SetPaperIndexOf(this, value);
}

std::unique_ptr<TQapBaseDesigned> TPCostomLabel::CreateDesign()
{
    return std::make_unique<TPLabelDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomLabel::CreatePrintData()
{
    return std::make_unique<TPLabelPrintData>(this);
}

// A link label turns blue and underlined under the mouse, outside the designer only.
void TPCostomLabel::enterEvent(QEnterEvent *event)
{
    TXLabel::enterEvent(event);
    // The hover look is written into the label's real font and colour, so in the designer it would
    // alter the settings being edited.
    if (!IsLink || DesignerOpen)
        return;
    QFont f = font();
    SetFontUnderLineFlag(f, true);
    setFont(f);
    SetWidgetFontColor(this, 0xFF0000);   // blue as 0x00BBGGRR
}

void TPCostomLabel::leaveEvent(QEvent *event)
{
    TXLabel::leaveEvent(event);
    if (!IsLink || DesignerOpen)
        return;
    QFont f = font();
    SetFontUnderLineFlag(f, false);
    setFont(f);
    // Black is set as a fixed colour; enterEvent remembers none to go back to.
    SetWidgetFontColor(this, clBlack);
}

TPLabelDesigned::TPLabelDesigned(TPCostomLabel *label)
    : TQapBaseDesigned(label), TQapTextDesignImpl(label, QStringLiteral("文字标签控件"))
{
}

void TPLabelDesigned::GetStoreValue(TDataStoreValue &value)
{
    value.Clear();
    // The same code that the text edit gives for plain text.
    value.TypeCode = 6;
    value.TextValue = Label()->text();
}

int TPLabelPrintData::GetCount(int)
{
    return static_cast<TPCostomLabel *>(Control())->BoPrintLabel ? 1 : 0;
}

// The index is ignored, as GetCount gives one item at most. The print flag is checked here again
// for callers that skip the count.
std::unique_ptr<TPrintItemRec> TPLabelPrintData::GetItem(int)
{
    auto *label = static_cast<TPCostomLabel *>(Control());
    if (!label->BoPrintLabel)
        return nullptr;
    const QString text = label->text();
    auto item = std::make_unique<TPrintItemRec>(
        BuildControlPrintItem(label, pikText, PrintTextByteLength(text), false, 0, 0));
    item->SetHAlignOn(true);
    item->SetHAlign(label->GetTextStyle());
    SetPrintItemText(*item, text);
    return item;
}

TCustomQAPCurrencyLabel::TCustomQAPCurrencyLabel(QWidget *owner) : QLabel(owner)
{
    setWordWrap(false);
    QFont f = owner ? owner->font() : font();
    f.setPointSize(16);
    setFont(f);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Held apart from QLabel's own text, which the paintEvent here does not draw, so the repaint has
// to be requested.
void TCustomQAPCurrencyLabel::SetMoneyText(const QString &text)
{
    FMoneyText = text;
    update();
}

QString TCustomQAPCurrencyLabel::PaintedMoneyText() const
{
    // An empty amount still paints the yen sign, and the origin is measured with it too.
    return FMoneyText.isEmpty() ? QStringLiteral("\uFFE5") : FMoneyText;
}

QPoint TCustomQAPCurrencyLabel::MoneyTextOrigin() const
{
    const QFontMetrics fm(font());
    const QString s = PaintedMoneyText();
    const int textWidth = fm.horizontalAdvance(s);
    // Sets the text on the bottom edge: height 30 with a font height of 24 gives 6. A label lower
    // than its font gives a negative value and starts at 0.
    int y = height() - fm.height();
    if (y < 1)
        y = 0;
    int x = 0;
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    if (h == Qt::AlignLeft || h == Qt::AlignLeading || h == Qt::Alignment()) {
        x = 0;
    } else if (h == Qt::AlignHCenter) {
        // Width 100 with text 60 gives 20; text wider than the label starts at 0 so that its
        // beginning stays visible.
        x = (width() - textWidth) / 2;
        if (width() - textWidth < 1)
            x = 0;
    } else {
        // Keeps 2 pixels free at the right edge: 100 - 60 - 2 = 38.
        x = width() - textWidth - 2;
    }
    return {x, y};
}

void TCustomQAPCurrencyLabel::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.setFont(font());
    PaintMoneyText(canvas);
}

void TCustomQAPCurrencyLabel::PaintMoneyText(QPainter &canvas)
{
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(palette().color(QPalette::WindowText));
    const QPoint origin = MoneyTextOrigin();
    // The origin is the top left corner, and the ascent turns it into a baseline. The origin is
    // measured in the label's font but the ascent in the canvas's, so a caller must set the
    // label's font on the canvas first, as paintEvent does.
    canvas.drawText(QPoint(origin.x(), origin.y() + QFontMetrics(canvas.font()).ascent()),
                    PaintedMoneyText());
}

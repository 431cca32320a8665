/*
 * Puts the one-dimensional barcode encoder behind a Qt widget, the designer's properties and the
 * print records. A new text reaches the widget through SetText, whose TextChanged callback
 * rebuilds the hint and repaints. Questions about the encoded result are answered on a temporary
 * copy, as encoding may rewrite the stored text. For printing, GetItem packs the settings and raw
 * text into a record, and BarcodeRecordPainter rebuilds an encoder from that record alone. Screen
 * and print both end in DrawBarcode.
 */
#include "BarcodeControl.h"

#include "common/base/LogGuard.h"
#include "printmodel/barcode/BarcodeDraw.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

#include "common/base/GbkCodec.h"
#include "common/base/Log.h"
#include "common/ui/MessageService.h"

#include <QPainter>
#include <QResizeEvent>

// ---------------------------------------------------------------------------------------------
// TPCostomBarCode

TPCostomBarCode::TPCostomBarCode(QWidget *owner) : QWidget(owner), TQapElementBase(this)
{
    ColorBar = Qt::black;
    resize(50, 100);
    // The encoder's own default is EAN13; a new control starts as the two-digit UPC supplement
    // instead.
    SetCodeTypeNumber(bcCodeUPC_Supp2);
    UpdateHint();
}

TPCostomBarCode::~TPCostomBarCode() = default;

void TPCostomBarCode::SetBarCodeTextType(int type)
{
    FBarCodeTextType = type;
    update();
}

// Ends with the control visible, even when it was hidden before the call.
void TPCostomBarCode::Reshow()
{
    hide();
    show();
}

// Encodes a plain TQapBarcode copy, whose TextChanged does nothing. Encoding the control itself
// could rewrite its text, and the resulting TextChanged would call UpdateHint and come back here.
QString TPCostomBarCode::EncodeError() const
{
    TQapBarcode probe;
    probe.Assign(this);
    try {
        probe.Encode();
    } catch (const EBarcodeError &e) {
        return e.Message();
    }
    return QString();
}

// Also works on a copy, so padding or an added check digit shows in the result but never enters
// the control's stored text.
QString TPCostomBarCode::EncodedDisplayText() const
{
    TQapBarcode probe;
    probe.Assign(this);
    try {
        probe.Encode();
    } catch (const EBarcodeError &) {
        return DisplayText();
    }
    return probe.DisplayText();
}

// Has to run again after a change to whatever decides if the text encodes: the text itself, the
// symbology or the check-sum setting.
void TPCostomBarCode::UpdateHint()
{
    QString hint = QStringLiteral("条码类型:") + BarcodeTypeCaption(CodeType) + QStringLiteral("\r\n")
                   + QStringLiteral("条码内容:") + DisplayText();
    const QString error = EncodeError();
    if (!error.isEmpty())
        hint += QStringLiteral("\r\n") + error;
    setToolTip(hint);
}

void TPCostomBarCode::TextChanged()
{
    UpdateHint();
    update();
}

void TPCostomBarCode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An exception must not leave a Qt event handler, so whatever is thrown ends the drawing here.
    try {
        DrawBarcode(*this, &painter, rect(), FBarCodeTextType == 0, true);
    } catch (...) {
        // The hint says why the text cannot be drawn.
    }
}

void TPCostomBarCode::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The resize this may cause brings a second resize event; that one finds the height sufficient
    // and the chain stops.
    KeepMinimumHeight();
}

void TPCostomBarCode::KeepMinimumHeight()
{
    // Dividing before multiplying rounds down to whole fifths: width 104 gives 20 * 2 = 40. Widths
    // below 5 count as 5, so the minimum never falls under 2.
    const int minimum = (std::max(width(), 5) / 5) * 2;
    if (height() < minimum)
        resize(width(), minimum);
}

std::unique_ptr<TQapBaseDesigned> TPCostomBarCode::CreateDesign()
{
    return std::make_unique<TPBarCodeDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomBarCode::CreatePrintData()
{
    return std::make_unique<TPBarCodePrintData>(this);
}

// ---------------------------------------------------------------------------------------------
// TPBarCodeDesigned

TPBarCodeDesigned::TPBarCodeDesigned(TPCostomBarCode *control)
    : TQapBaseDesigned(control), TQapTextDesignImpl(control, QStringLiteral("一维条码组件"))
{
}

// The constructor takes only a TPCostomBarCode, which is what permits the unchecked cast.
TPCostomBarCode *TPBarCodeDesigned::Bar() const
{
    return static_cast<TPCostomBarCode *>(Control());
}

void TPBarCodeDesigned::SetHeight(int v)
{
    TQapTextDesignImpl::SetHeight(v);
    // Qt holds back the resize event of a hidden widget until it is shown, so the minimum is
    // applied here at once.
    Bar()->KeepMinimumHeight();
}

void TPBarCodeDesigned::SetWidth(int v)
{
    TQapTextDesignImpl::SetWidth(v);
    // A wider control can need more height: at width 200 anything below 80 is raised to 80.
    Bar()->KeepMinimumHeight();
}

QString TPBarCodeDesigned::BarCodeText() const
{
    return Bar()->DisplayText();
}

void TPBarCodeDesigned::SetBarCodeText(const QString &text)
{
    Bar()->SetText(GbkEncode(text));
}

// Reads the ID from the linked control, not from FLinkId. It is therefore empty when the requested
// target was no serial control, or has been destroyed and the QPointer cleared.
QString TPBarCodeDesigned::DateLinkId() const
{
    QWidget *serial = Bar()->LinkedSerial();
    auto *element = serial ? ElementOf(serial) : nullptr;
    return element ? element->GetID() : QString();
}

// Moves the link in three steps: unregister from the old target, remember the new id, register
// with the new target. The old target is looked up by FLinkId because non-serial targets are
// registered too and LinkedSerial does not hold them.
void TPBarCodeDesigned::SetDateLinkId(const QString &id)
{
    TPCostomBarCode *bar = Bar();
    try {
        if (QWidget *old = FindControlById(FLinkId))
            if (IQAPElment *element = ElementOf(old))
                if (auto *event = QapQuery<IQAPEvent>(element->GetDesign()))
                    event->RemoveLink(bar->GetID());
    } catch (...) {
        // A failure while unlinking is only logged, so the new link is still made.
        LogCurrentException(QStringLiteral("解除条码关联"));
    }
    FLinkId = id;
    QWidget *found = id.trimmed().isEmpty() ? nullptr : FindControlById(id);
    IQAPElment *element = found ? ElementOf(found) : nullptr;
    IQAPDesign *design = element ? element->GetDesign() : nullptr;
    auto *event = QapQuery<IQAPEvent>(design);
    // Only a target that also offers IQAPSerialDesign becomes the linked serial. Another one with
    // events still gets this control's ID, while the linked serial is cleared.
    if (event && QapQuery<IQAPSerialDesign>(design)) {
        bar->SetLinkedSerial(found);
        event->AddLink(bar->GetID());
    } else {
        if (event)
            event->AddLink(bar->GetID());
        bar->SetLinkedSerial(nullptr);
    }
}

bool TPBarCodeDesigned::BoBaseRotate() const { return Bar()->BoBaseRotate; }
void TPBarCodeDesigned::SetBoBaseRotate(bool on) { Bar()->BoBaseRotate = on; }
bool TPBarCodeDesigned::BoPrintEmpty() const { return Bar()->BoPrintEmpty; }
void TPBarCodeDesigned::SetBoPrintEmpty(bool on) { Bar()->BoPrintEmpty = on; }

int TPBarCodeDesigned::GetTextStyle() const { return Bar()->TextStyle; }
void TPBarCodeDesigned::SetTextStyle(int style) { Bar()->TextStyle = style; }

QFont TPBarCodeDesigned::DesignFont() const
{
    return Bar()->Font;
}

void TPBarCodeDesigned::ApplyDesignFont(const QFont &font)
{
    Bar()->Font = font;
}

bool TPBarCodeDesigned::AcceptFontChange(bool family, bool on)
{
    // Switching a style off needs no consent. For the question below, Cancel is the default
    // button, so a plain Enter refuses the change.
    if (!family && !on)
        return true;
    const QString question =
        family ? QStringLiteral("确定要更改字体么？\r\n\u3000\u3000更改字体可能会造成条码无法识别")
               : QStringLiteral("确定要更改文字属性么？\r\n\u3000\u3000更改文字属性可能会造成条码无法识别");
    return MessageService().MessageBox(question, QStringLiteral("提示："),
                                       MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONINFORMATION)
           == IDOK;
}

void TPBarCodeDesigned::DesignChanged()
{
    Bar()->update();
}

TColor TPBarCodeDesigned::GetFontColor() const { return TColorFromColor(Bar()->palette().color(QPalette::WindowText)); }
// The colour is kept in the widget's palette; the bars' own ColorBar stays as it is.
void TPBarCodeDesigned::SetFontColor(TColor color)
{
    QPalette palette = Bar()->palette();
    palette.setColor(QPalette::WindowText, ColorFromTColor(color));
    Bar()->setPalette(palette);
    Bar()->update();
}

void TPBarCodeDesigned::SetFontExtStyle(int rotation)
{
    static const double angles[4] = {0.0, 90.0, 180.0, 270.0};
    // Rotation counts tenths of a degree and the division truncates: 1350 / 900 = 1 gives 90
    // degrees. Outside quarters 0 to 3, as with 3600, the barcode keeps its angle, yet the base
    // class still receives the value.
    const int quarter = rotation / 900;
    if (quarter >= 0 && quarter <= 3)
        Bar()->Angle = angles[quarter];
    TQapTextDesignImpl::SetFontExtStyle(rotation);
}

void TPBarCodeDesigned::SetBarCode1DType(int type)
{
    if (Bar()->SetCodeTypeNumber(type)) {
        Bar()->UpdateHint();
        Bar()->update();
    }
}

int TPBarCodeDesigned::GetBarCode1DType() const { return Bar()->CodeType; }

void TPBarCodeDesigned::SetBarCode1DCheckSum(bool on)
{
    Bar()->Checksum = on;
    // Switching off leaves the method alone; switching on always selects modulo 10.
    if (on)
        Bar()->CheckSumMethod = csmModulo10;
    Bar()->UpdateHint();
}

bool TPBarCodeDesigned::GetBarCode1DCheckSum() const { return Bar()->Checksum; }
void TPBarCodeDesigned::SetBarCodeTextType(int type) { Bar()->SetBarCodeTextType(type); }
int TPBarCodeDesigned::GetBarCodeTextType() const { return Bar()->GetBarCodeTextType(); }
void TPBarCodeDesigned::SetBarCodeSubTextType(int type) { Bar()->BarCodeSubTextType = type; }
int TPBarCodeDesigned::GetBarCodeSubTextType() const { return Bar()->BarCodeSubTextType; }
void TPBarCodeDesigned::SetBarCodeSubTextMin(int value) { Bar()->BarCodeSubTextMin = value; }
int TPBarCodeDesigned::GetBarCodeSubTextMin() const { return Bar()->BarCodeSubTextMin; }
void TPBarCodeDesigned::SetBarCodeSubTextMax(int value) { Bar()->BarCodeSubTextMax = value; }
int TPBarCodeDesigned::GetBarCodeSubTextMax() const { return Bar()->BarCodeSubTextMax; }

// Kind 3 binds to a serial control, so leaving it also drops the link.
void TPBarCodeDesigned::SetBindKind(int kind)
{
    FBindKind = kind;
    if (kind != 3)
        SetDateLinkId(QString());
}

void TPBarCodeDesigned::SetDataSourceName(const QString &name)
{
    FDataSourceName = name;
    // Under kind 3 the source name is the ID of the control to link. Set the kind first:
    // SetBindKind(3) does not link a name stored earlier.
    if (FBindKind == 3)
        SetDateLinkId(name);
}

void TPBarCodeDesigned::SetBoundValue(const QString &value)
{
    // Kind 3 takes the value only while a linked serial with an ID exists, other kinds from 0 up
    // take it directly, and negative kinds leave the text alone. The value is remembered in every
    // case.
    if (FBindKind == 3) {
        if (!DateLinkId().trimmed().isEmpty())
            SetBarCodeText(value);
    } else if (FBindKind >= 0) {
        SetBarCodeText(value);
    }
    Bar()->update();
    FBoundValue = value;
}

void TPBarCodeDesigned::GetStoreValue(TDataStoreValue &value)
{
    value.Clear();
    // The same code as GetStoreType returns.
    value.TypeCode = 6;
    value.TextValue = BarCodeText();
}

bool TPBarCodeDesigned::QueryPrintInfo(QString &text)
{
    TPCostomBarCode *bar = Bar();
    // An empty text is accepted here because GetItem then produces no item at all.
    if (bar->BoPrintEmpty && bar->Text().isEmpty())
        return true;
    const QString error = bar->EncodeError();
    if (error.isEmpty())
        return true;
    // Appends, so messages already in the text are kept.
    text += QStringLiteral("\r\n") + GetHelpText() + QStringLiteral(": ") + error + QStringLiteral("\r\n");
    return false;
}

// ---------------------------------------------------------------------------------------------
// TPBarCodePrintData

std::unique_ptr<TPrintItemRec> TPBarCodePrintData::GetItem(int index)
{
    auto *bar = static_cast<TPCostomBarCode *>(Control());
    // Index 0 is the bars, index 1 the caption.
    if (index < 0 || index > 1)
        return nullptr;
    // GetCount still says 2 in this case, so a caller has to accept null for a valid index.
    if (bar->BoPrintEmpty && bar->Text().isEmpty())
        return nullptr;
    const bool barcode = index == 0;
    // The caption is set off by the control's width plus 5, which is 55 for a control 50 wide; the
    // bars get 0.
    auto item = std::make_unique<TPrintItemRec>(BuildControlPrintItem(
        bar, barcode ? pikBarcode1D : pikText, 0, bar->BoBaseRotate, barcode ? 0 : bar->width() + 5, 0));
    item->SetHAlignOn(true);
    item->SetHAlign(bar->TextStyle);
    if (barcode) {
        item->SetBarcodeType(uint8_t(bar->CodeType));
        item->SetBarcodeCheckSum(bar->Checksum);
        item->SetBarcodeCheckSumMethod(bar->CheckSumMethod == csmModulo10 ? 1 : 0);
        item->SetBarcodeTextType(uint8_t(bar->GetBarCodeTextType()));
        // The text goes in as stored, not encoded; the painter encodes it again with the settings
        // above.
        SetPrintItemAnsiText(*item, bar->Text());
    } else {
        item->SetFontSize(10);
        item->SetSpreadChars(1);
        SetPrintItemText(*item, bar->EncodedDisplayText());   // what the bars beside it carry
    }
    return item;
}

// ---------------------------------------------------------------------------------------------
// BarcodeRecordPainter

void BarcodeRecordPainter(QPainter *canvas, const TPrintRect &rect, const TPrintItemView &item, int xOffset,
                          int yOffset)
{
    if (!canvas)
        return;
    TQapBarcode bc;
    // A number outside 0..22 is refused and leaves the encoder's default, EAN13.
    bc.SetCodeTypeNumber(item.BarcodeType());
    bc.Font.setFamily(item.FontName());
    if (item.FontSize() > 0)
        bc.Font.setPointSize(item.FontSize());
    bc.Checksum = item.BarcodeCheckSum();
    // Modulo 10 is the encoder's default, so only method 0 needs setting.
    if (item.BarcodeCheckSumMethod() == 0)
        bc.CheckSumMethod = csmNone;
    static const double angles[4] = {0.0, 90.0, 180.0, 270.0};
    const int quarter = item.Rotation() / 900;
    // Unlike in the designer, a rotation outside the four quarters draws unrotated.
    bc.Angle = quarter >= 0 && quarter <= 3 ? angles[quarter] : 0.0;
    // A negative size is raised to 0, since QByteArray would otherwise read up to a terminating
    // zero byte.
    bc.SetText(QByteArray(item.Payload(), std::max(item.PayloadSize(), 0)));
    const QRect target(QPoint(rect.Left + xOffset, rect.Top + yOffset),
                       QSize(rect.Right - rect.Left, rect.Bottom - rect.Top));
    // Both handlers below swallow the exception, so the matching restore is reached and the next
    // item finds the canvas state unchanged.
    canvas->save();
    canvas->setBrush(Qt::NoBrush);
    canvas->setPen(Qt::NoPen);
    try {
        DrawBarcode(bc, canvas, target, item.BarcodeTextType() == 0, true);
    } catch (const EBarcodeError &e) {
        // Caught before std::exception, its base, to log the message as a QString without
        // conversion.
        LogError(QStringLiteral("条码无法打印 <%1>: %2").arg(bc.DisplayText(), e.Message()));
    } catch (const std::exception &e) {
        LogError(QStringLiteral("条码无法打印 <%1>: %2").arg(bc.DisplayText(), QString::fromUtf8(e.what())));
    }
    canvas->restore();
}

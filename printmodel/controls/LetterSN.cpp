#include "LetterSN.h"

#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/model/ControlPrintItem.h"

#include "common/base/IniFile.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace {

const QString LetterSNSection = QStringLiteral("LetterSN");
const QString LetterSNCaption = QStringLiteral("快递单号存档");

QValidator *DigitsValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

}   // namespace

QString LetterSNDigitsOnlyText()
{
    return QStringLiteral("运单号只能输入数字\r\n需要字母或符号时，请在设计器中勾选\"允许字母及符号\"");
}

Qt::Alignment TextStyleAlignment(int style)
{
    switch (style) {
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 3: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

std::unique_ptr<TPrintItemRec> BuildSNTextItem(QWidget *control, const QString &text, int textStyle)
{
    auto item = std::make_unique<TPrintItemRec>(BuildControlPrintItem(control, pikText, 0));
    item->SetHAlignOn(true);
    item->SetHAlign(textStyle);
    SetPrintItemText(*item, text);
    return item;
}

QString NextLetterSN(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype start = n;
    while (start > 0 && text[start - 1].isDigit() && text[start - 1].unicode() < 128)
        --start;
    if (start == n) {
        // No trailing digits: the number part is all of a short text, else its last six
        // characters, and counts as 0.
        const qsizetype width = n < 7 ? n : 6;
        const QString prefix = text.left(n - width);
        return prefix + QStringLiteral("1").rightJustified(std::max<qsizetype>(width, 1), QLatin1Char('0'));
    }
    QString digits = text.mid(start);
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    return text.left(start) + digits;
}

// ---------------------------------------------------------------------------------------------
// TPSNTextDesigned

TPSNTextDesigned::TPSNTextDesigned(QWidget *control, const QString &helpCaption)
    : TQapBaseDesigned(control), TQapTextDesignImpl(control, helpCaption)
{
}

QColor TPSNTextDesigned::FontColor() const
{
    return Control()->palette().color(QPalette::Text);
}

void TPSNTextDesigned::SetFontColor(const QColor &color)
{
    QPalette palette = Control()->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    Control()->setPalette(palette);
}

int TPSNTextDesigned::GetTextStyle() const
{
    return Control()->property("TextStyle").toInt();
}

void TPSNTextDesigned::SetTextStyle(int style)
{
    Control()->setProperty("TextStyle", style);
}

TColor TPSNTextDesigned::GetFontColor() const
{
    return TColorFromColor(FontColor());
}

void TPSNTextDesigned::SetFontColor(TColor color)
{
    SetFontColor(ColorFromTColor(color));
}

// ---------------------------------------------------------------------------------------------
// TPCostomLetterSN

TPCostomLetterSN::TPCostomLetterSN(QWidget *owner) : QLineEdit(owner), TQapElementBase(this)
{
    FLabel = new QLabel(owner);
    FLabel->setStyleSheet(QStringLiteral("color: blue"));
    if (owner)
        SetComponentOwner(FLabel, this);
    setToolTip(QStringLiteral("每次打印，单号自动+1"));
    setValidator(DigitsValidator(this));
    resize(120, 30);
    SetTextStyle(1);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(9);
    setFont(f);
    SetLetterSNType(LSTStd);
    clear();
    PlaceLabel();
    connect(this, &QLineEdit::textEdited, this, [this] { FEdited = true; });
    // A letter typed or pasted where only digits are taken is said, not dropped silently.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (FBoAbc)
            return;
        QApplication::beep();
        QToolTip::showText(mapToGlobal(QPoint(0, height())), LetterSNDigitsOnlyText(), this, QRect(), 4000);
    });
}

TPCostomLetterSN::~TPCostomLetterSN()
{
    delete FLabel.data();
}

void TPCostomLetterSN::SetTextStyle(int style)
{
    FTextStyle = style;
    setAlignment(TextStyleAlignment(style));
}

void TPCostomLetterSN::SetLetterSNType(TLetterSNType type)
{
    FLetterSNType = type;
    if (type == LSTStd) {
        FLabel->setText(LetterSNCaption + QStringLiteral("存档: 算法-->") + QStringLiteral("标准: 顺序+1"));
        setToolTip(QStringLiteral("每次打印，单号自动生成 算法-->") + QStringLiteral("标准: 顺序+1"));
    }
    FLabel->show();
    FLabel->update();
}

void TPCostomLetterSN::SetBoAbc(bool on)
{
    FBoAbc = on;
    QValidator *old = const_cast<QValidator *>(validator());
    setValidator(on ? nullptr : DigitsValidator(this));
    delete old;
}

void TPCostomLetterSN::Reshow()
{
    hide();
    show();
}

QString TPCostomLetterSN::ConfigKey() const
{
    return GetID().trimmed().toUpper();
}

void TPCostomLetterSN::LoadFromConfig()
{
    setText(ConfigIni().ReadString(LetterSNSection, ConfigKey(), QString()));
}

bool TPCostomLetterSN::Advance()
{
    if (AutoEmpty) {
        clear();
        return true;
    }
    if (FBoAbc)
        return true;
    if (FLetterSNType == LSTStd)
        setText(NextLetterSN(text()));
    return StoreNumber();
}

bool TPCostomLetterSN::StoreNumber()
{
    // Config.ini is replaced whole and flushed, so after a crash it holds this number or the one
    // before it, never a cut file.
    return ConfigIni().WriteString(LetterSNSection, ConfigKey(), text());
}

void TPCostomLetterSN::PutBack(const QString &number)
{
    setText(number);
    StoreNumber();
}

bool TPCostomLetterSN::TakeNumber()
{
    FTaken = false;
    if (AutoEmpty || FBoAbc || FLetterSNType != LSTStd)
        return true;
    const QString shown = text();
    const bool typed = FEdited;
    QString number;
    const bool ok = ConfigIni().UpdateString(LetterSNSection, ConfigKey(), [&](const std::optional<QString> &current) {
        number = typed || !current ? shown : current->trimmed();
        return std::optional<QString>(NextLetterSN(number));
    });
    if (!ok)
        return false;
    FEdited = false;
    FTaken = true;
    FTakenNumber = number;
    FTakenNext = NextLetterSN(number);
    setText(number);
    return true;
}

void TPCostomLetterSN::FollowNumber()
{
    if (!FTaken) {
        Advance();
        return;
    }
    FTaken = false;
    setText(ConfigIni().ReadString(LetterSNSection, ConfigKey(), FTakenNext));
}

void TPCostomLetterSN::GiveBackNumber(const QString &number, const QString &next)
{
    if (next.isEmpty())
        return;
    FTaken = false;
    const bool given = GiveBackKeyNumber(ConfigKey(), number, next);
    setText(given ? number : ConfigIni().ReadString(LetterSNSection, ConfigKey(), next));
}

bool TPCostomLetterSN::GiveBackKeyNumber(const QString &key, const QString &number, const QString &next)
{
    if (next.isEmpty())
        return false;
    bool given = false;
    const bool written = ConfigIni().UpdateString(LetterSNSection, key, [&](const std::optional<QString> &current) {
        given = current && current->trimmed() == next;
        return given ? std::optional<QString>(number) : std::nullopt;
    });
    return given && written;
}

void TPCostomLetterSN::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void TPCostomLetterSN::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    FClickFocus = event->reason() == Qt::MouseFocusReason;
}

void TPCostomLetterSN::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (FClickFocus && event->button() == Qt::LeftButton && !hasSelectedText())
        selectAll();
    FClickFocus = false;
}

void TPCostomLetterSN::PlaceLabel()
{
    if (FLabel && FLabel->parentWidget() == parentWidget()) {
        FLabel->adjustSize();
        FLabel->move(x(), y() - FLabel->height() - 2);
    }
}

std::unique_ptr<TQapBaseDesigned> TPCostomLetterSN::CreateDesign()
{
    return std::make_unique<TPLetterSNDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomLetterSN::CreatePrintData()
{
    return std::make_unique<TPLetterSNPrintData>(this);
}

// ---------------------------------------------------------------------------------------------
// TPLetterSNDesigned

TPLetterSNDesigned::TPLetterSNDesigned(TPCostomLetterSN *control)
    : TPSNTextDesigned(control, QStringLiteral("文字标签控件"))
{
}

TPCostomLetterSN *TPLetterSNDesigned::SN() const
{
    return static_cast<TPCostomLetterSN *>(Control());
}

bool TPLetterSNDesigned::AutoEmpty() const { return SN()->AutoEmpty; }
void TPLetterSNDesigned::SetAutoEmpty(bool on) { SN()->AutoEmpty = on; }
bool TPLetterSNDesigned::BoAbc() const { return SN()->BoAbc(); }
void TPLetterSNDesigned::SetBoAbc(bool on) { SN()->SetBoAbc(on); }
TLetterSNType TPLetterSNDesigned::LetterSNType() const { return SN()->LetterSNType(); }
void TPLetterSNDesigned::SetLetterSNType(TLetterSNType type) { SN()->SetLetterSNType(type); }

void TPLetterSNDesigned::AdvanceValue()
{
    SN()->Advance();
}

void TPLetterSNDesigned::GetStoreValue(TDataStoreValue &value)
{
    value.Clear();
    value.TypeCode = 6;
    value.TextValue = SN()->text();
}

// ---------------------------------------------------------------------------------------------
// TPLetterSNPrintData

std::unique_ptr<TPrintItemRec> TPLetterSNPrintData::GetItem(int)
{
    auto *sn = static_cast<TPCostomLetterSN *>(Control());
    if (!sn->Printable)
        return nullptr;
    return BuildSNTextItem(sn, sn->text(), sn->TextStyle());
}

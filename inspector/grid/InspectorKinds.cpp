/*
 * Converts property values to the text a grid row shows, and typed text back to a value. A row
 * reads through FData in DisplayValue and writes through it in ApplyDisplayValue; kinds that must
 * parse or match the text throw EConvertError before they write, so a rejected entry leaves the
 * value as it was. Integer rows try identifiers first through two virtual hooks, which the colour
 * row answers from a static table. Object rows match text against Candidates, the same list that
 * fills their drop-down. Fonts can also be changed through a replaceable dialog function.
 */
#include "inspector/grid/InspectorKinds.h"

#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorData.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The caller's font is overwritten only after the dialog is accepted, so on false it still holds
// what was passed in.
std::function<bool(QFont &font)> InspectorFontDialog = [](QFont &font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font);
    if (ok)
        font = chosen;
    return ok;
};

// ---- string, integer, float ----

QString TJvInspectorStringItem::DisplayValue() const
{
    return FData->AsString();
}

void TJvInspectorStringItem::ApplyDisplayValue(const QString &text)
{
    FData->SetAsString(text);
}

// The plain integer row knows no identifiers. Returning false makes DisplayValue and
// ApplyDisplayValue fall through to digits; an override that returns true must also have set the
// output argument.
bool TJvInspectorIntegerItem::IntToIdent(int64_t, QString &) const
{
    return false;
}

bool TJvInspectorIntegerItem::IdentToInt(const QString &, int64_t &) const
{
    return false;
}

// An identifier wins over digits. Otherwise an unsigned type prints the same 64 bits
// reinterpreted, so a stored -1 appears as 18446744073709551615 instead of a negative number.
QString TJvInspectorIntegerItem::DisplayValue() const
{
    const TJvTypeInfo &t = FData->TypeInfo();
    const int64_t v = t.Kind == TJvTypeKind::tkInt64 ? FData->AsInt64() : FData->AsOrdinal();
    QString ident;
    if (IntToIdent(v, ident))
        return ident;
    return t.Unsigned ? QString::number(uint64_t(v)) : QString::number(v);
}

// Tries an identifier first, then a number. The range check applies to typed numbers only, since a
// value found by IdentToInt skips the whole block. The write goes through the 64-bit or the
// ordinal setter, matching the choice DisplayValue makes when it reads.
void TJvInspectorIntegerItem::ApplyDisplayValue(const QString &text)
{
    const TJvTypeInfo &t = FData->TypeInfo();
    int64_t value = 0;
    if (!IdentToInt(text, value)) {
        const QString s = text.trimmed();
        bool ok = false;
        // A leading '$' marks hexadecimal, so "$FF" gives 255. A minus sign selects the signed
        // parser even for unsigned types, which leaves a negative number to the range check below.
        // Text too large for 64 bits clears ok and is refused as invalid.
        if (s.startsWith(QLatin1Char('$')))
            value = s.mid(1).toLongLong(&ok, 16);
        else if (s.startsWith(QLatin1Char('-')) || !t.Unsigned)
            value = s.toLongLong(&ok, 10);
        else
            value = int64_t(s.toULongLong(&ok, 10));
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        if (value < t.MinValue || value > t.MaxValue)
            throw EConvertError(QStringLiteral("Value %1 out of range %2..%3.")
                                    .arg(s)
                                    .arg(t.MinValue)
                                    .arg(t.MaxValue));
    }
    if (t.Kind == TJvTypeKind::tkInt64)
        FData->SetAsInt64(value);
    else
        FData->SetAsOrdinal(value);
}

namespace {

// Pairs a stored colour number with its identifier; the table below serves both directions of the
// lookup.
struct TColorIdent
{
    int64_t Value;
    const char *Name;
};

// Builds a system colour number: the top bit plus an index, sign-extended from 32 bits.
// SysColor(5) is 0x80000005, held as -2147483643, so lookups must compare against that negative
// form.
constexpr int64_t SysColor(int index) { return int64_t(int32_t(0x80000000u | unsigned(index))); }

// Plain colours are written 0x00BBGGRR, which is why clRed is 0x0000FF and clBlue 0xFF0000. Both
// lookups scan from the top and stop at the first match, so a repeated value or name further down
// would not be reached.
const TColorIdent ColorIdents[] = {
    {0x000000, "clBlack"},       {0x000080, "clMaroon"},       {0x008000, "clGreen"},
    {0x008080, "clOlive"},       {0x800000, "clNavy"},         {0x800080, "clPurple"},
    {0x808000, "clTeal"},        {0x808080, "clGray"},         {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},         {0x00FF00, "clLime"},         {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},        {0xFF00FF, "clFuchsia"},      {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},       {0xC0DCC0, "clMoneyGreen"},   {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},       {0xA4A0A0, "clMedGray"},      {SysColor(10), "clActiveBorder"},
    {SysColor(2), "clActiveCaption"}, {SysColor(12), "clAppWorkSpace"}, {SysColor(1), "clBackground"},
    {SysColor(15), "clBtnFace"}, {SysColor(20), "clBtnHighlight"}, {SysColor(16), "clBtnShadow"},
    {SysColor(18), "clBtnText"}, {SysColor(9), "clCaptionText"}, {0x20000000, "clDefault"},
    {SysColor(27), "clGradientActiveCaption"}, {SysColor(28), "clGradientInactiveCaption"},
    {SysColor(17), "clGrayText"}, {SysColor(13), "clHighlight"}, {SysColor(14), "clHighlightText"},
    {SysColor(26), "clHotLight"}, {SysColor(11), "clInactiveBorder"}, {SysColor(3), "clInactiveCaption"},
    {SysColor(19), "clInactiveCaptionText"}, {SysColor(24), "clInfoBk"}, {SysColor(23), "clInfoText"},
    {SysColor(4), "clMenu"},     {SysColor(30), "clMenuBar"},  {SysColor(29), "clMenuHighlight"},
    {SysColor(7), "clMenuText"}, {0x1FFFFFFF, "clNone"},       {SysColor(0), "clScrollBar"},
    {SysColor(21), "cl3DDkShadow"}, {SysColor(22), "cl3DLight"}, {SysColor(5), "clWindow"},
    {SysColor(6), "clWindowFrame"}, {SysColor(8), "clWindowText"},
};

}   // namespace

// Needs system colours in the sign-extended form of the table; ident is left untouched when
// nothing matches.
bool ColorToIdent(int64_t color, QString &ident)
{
    for (const TColorIdent &c : ColorIdents)
        if (c.Value == color) {
            ident = QLatin1String(c.Name);
            return true;
        }
    return false;
}

// Ignores case and surrounding blanks, so " CLRED " finds clRed. On failure color keeps its old
// value, and the integer row goes on to parse the text as a number.
bool IdentToColor(const QString &ident, int64_t &color)
{
    const QString t = ident.trimmed();
    for (const TColorIdent &c : ColorIdents)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            color = c.Value;
            return true;
        }
    return false;
}

QColor ColorOfTColor(int64_t color)
{
    const uint32_t v = uint32_t(color);
    // A top byte of exactly 0x80 marks a system colour, whose low byte is the index used in
    // SysColor. Indices without a case of their own take the window colour. Other values lose
    // their top byte and are converted as plain colours.
    if ((v & 0xFF000000u) == 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
        case 5: return pal.color(QPalette::Base);
        case 8: case 7: case 18: case 9: return pal.color(QPalette::WindowText);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: case 4: return pal.color(QPalette::Button);
        case 16: return pal.color(QPalette::Mid);
        case 17: return pal.color(QPalette::PlaceholderText);
        case 20: return pal.color(QPalette::Light);
        case 21: return pal.color(QPalette::Shadow);
        case 24: return pal.color(QPalette::ToolTipBase);
        case 23: return pal.color(QPalette::ToolTipText);
        default: return pal.color(QPalette::Window);
        }
    }
    return ColorFromTColor(TColor(v & 0x00FFFFFFu));
}

bool TJvInspectorColorItem::IntToIdent(int64_t value, QString &ident) const
{
    // Folds the value to 32 bits and sign-extends it, so that a system colour read as 2147483653
    // becomes -2147483643 and matches the table.
    return ColorToIdent(int64_t(int32_t(value)), ident);
}

bool TJvInspectorColorItem::IdentToInt(const QString &ident, int64_t &value) const
{
    return IdentToColor(ident, value);
}

void TJvInspectorColorItem::DrawValue(QPainter &p)
{
    // The inherited drawing comes first because the swatch is painted over the right end of the
    // value.
    TJvCustomInspectorItem::DrawValue(p);
    if (FEditing || !FData || !FData->IsInitialized())
        return;
    // A small swatch at the right end of the value.
    const QRect area = Rect(iprValueArea);
    // In a value area narrower than 40 pixels the text gets all the room.
    if (area.width() < 40)
        return;
    int64_t v = 0;
    try {
        // A failed read merely leaves out the swatch; the exception must not escape in the middle
        // of painting.
        v = FData->AsOrdinal();
    } catch (const EJvInspectorError &) {
        return;
    }
    // The square leaves 3 pixels above and below: a 20 pixel row gets a side of 14. Very low rows
    // still get 4 pixels.
    const int side = std::max(area.height() - 6, 4);
    const QRect swatch(area.right() - side - 3, area.top() + (area.height() - side) / 2, side, side);
    p.fillRect(swatch, ColorOfTColor(v));
    p.setPen(Qt::black);
    // With a one pixel pen drawRect reaches one pixel past the rectangle's width and height, so
    // the outline is shrunk to stay on the filled square.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

QString TJvInspectorFloatItem::DisplayValue() const
{
    const double v = FData->AsFloat();
    // Infinity and NaN are shown as 0, since ApplyDisplayValue refuses them as input.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Format goes straight to a printf-style call with one double, so it must hold exactly one
    // floating-point conversion: "%.2f" shows 1.5 as 1.50.
    if (!Format.isEmpty())
        return QString::asprintf(Format.toLatin1().constData(), v);
    // The C locale keeps the decimal sign a point whatever the user's settings, matching the
    // parser in ApplyDisplayValue. Fifteen significant digits show 0.1 as 0.1, without binary
    // rounding noise.
    return QLocale::c().toString(v, 'g', 15);
}

void TJvInspectorFloatItem::ApplyDisplayValue(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    FData->SetAsFloat(v);
}

QString TJvInspectorCharItem::DisplayValue() const
{
    const int64_t v = FData->AsOrdinal();
    // Control characters and code 127 have no visible form and are written as '#' and the decimal
    // code: 65 shows A, 9 shows #9.
    if (v >= 32 && v != 127)
        return QString(QChar(char16_t(v)));
    return QStringLiteral("#%1").arg(v);
}

void TJvInspectorCharItem::ApplyDisplayValue(const QString &text)
{
    // The length test keeps a lone '#' an ordinary character, code 35. With more behind it the
    // rest must be a decimal code from 0 to 65535, so "#9" restores a tab.
    if (text.size() > 1 && text.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int v = text.mid(1).toInt(&ok);
        if (!ok || v < 0 || v > 0xFFFF)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        FData->SetAsOrdinal(v);
        return;
    }
    if (text.size() != 1)
        throw EConvertError(QStringLiteral("Invalid property value '%1'").arg(text));
    FData->SetAsOrdinal(text.at(0).unicode());
}

QString TJvInspectorSetItem::DisplayValue() const
{
    const QMetaEnum &e = FData->TypeInfo().Enumerator;
    const int v = int(FData->AsOrdinal());
    QStringList names;
    // A member is listed when all its bits are set, so with members 1, 2 and 3 a value of 3 lists
    // all three names. Members of value zero are skipped, as they would match every value; an
    // empty set shows "[]".
    for (int i = 0; i < e.keyCount(); ++i)
        if (e.value(i) && (v & e.value(i)) == e.value(i))
            names << QLatin1String(e.key(i));
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The brackets are optional, case and blanks around names are ignored, and repeated names do no
// harm because the bits are ORed. "[]" stores 0. One unknown name rejects the whole text, as the
// write comes only after the loop.
void TJvInspectorSetItem::ApplyDisplayValue(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        t = t.mid(1, t.size() - 2);
    const QMetaEnum &e = FData->TypeInfo().Enumerator;
    int v = 0;
    for (const QString &part : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool found = false;
        for (int i = 0; i < e.keyCount() && !found; ++i)
            if (part.trimmed().compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) {
                v |= e.value(i);
                found = true;
            }
        if (!found)
            throw EConvertError(QStringLiteral("Invalid property value '%1'").arg(text));
    }
    FData->SetAsOrdinal(v);
}

// ---- object references ----

TJvInspectorClassItem::TJvInspectorClassItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)
    : TJvCustomInspectorItem(parent, data)
{
    FFlags |= iifValueList;
}

// An unnamed object is represented by its class name in parentheses. The list and the matching in
// ApplyDisplayValue both use this text, so the two must keep going through this one function.
static QString ObjectText(const QObject *o)
{
    if (!o)
        return QString();
    return o->objectName().isEmpty() ? QStringLiteral("(%1)").arg(QLatin1String(o->metaObject()->className()))
                                     : o->objectName();
}

QString TJvInspectorClassItem::DisplayValue() const
{
    return ObjectText(FData->AsVariant().value<QObject *>());
}

// The base row offers no objects, so it accepts only empty text until a subclass overrides this.
QList<QObject *> TJvInspectorClassItem::Candidates() const
{
    return {};
}

void TJvInspectorClassItem::FillValueList(QStringList &list)
{
    for (QObject *o : Candidates())
        list << ObjectText(o);
    TJvCustomInspectorItem::FillValueList(list);
}

// Empty text clears the reference. Otherwise the first candidate with the same text is taken,
// which decides between objects that share a name or are unnamed and of one class.
void TJvInspectorClassItem::ApplyDisplayValue(const QString &text)
{
    const TJvTypeInfo &t = FData->TypeInfo();
    if (text.isEmpty()) {
        FData->SetAsVariant(QVariant::fromValue<QObject *>(nullptr));
        return;
    }
    for (QObject *o : Candidates())
        if (ObjectText(o) == text) {
            QVariant v = QVariant::fromValue(o);
            // The variant holds a plain QObject pointer; when the property's own pointer type is
            // known, it is converted to that type before the write.
            if (t.MetaTypeId)
                v.convert(QMetaType(t.MetaTypeId));
            FData->SetAsVariant(v);
            return;
        }
    throw EConvertError(QStringLiteral("Invalid property value '%1'").arg(text));
}

// Finds the control behind the inspected object, directly or through its design object, and offers
// that control's siblings. The list stays empty when the data is not a property, the control has
// no parent or the class is unknown.
QList<QObject *> TJvInspectorComponentItem::Candidates() const
{
    // The objects of the property's class beside the inspected object's control.
    QList<QObject *> result;
    const auto *prop = dynamic_cast<const TJvInspectorPropData *>(FData);
    QObject *instance = prop ? prop->Instance() : nullptr;
    QWidget *control = nullptr;
    if (auto *design = qobject_cast<TQapBaseDesigned *>(instance))
        control = design->Control();
    else
        control = qobject_cast<QWidget *>(instance);
    const QMetaObject *cls = FData->TypeInfo().ClassType;
    if (!control || !control->parent() || !cls)
        return result;
    // Only direct children of the parent are examined, the control itself is left out, and cast
    // gives null for objects not of the wanted class.
    for (QObject *o : control->parent()->children())
        if (o != control && cls->cast(o))
            result << o;
    return result;
}

// ---- fonts ----

TJvInspectorFontItem::TJvInspectorFontItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)
    : TJvCustomInspectorItem(parent, data)
{
    FFlags |= iifEditButton;
}

QString TJvInspectorFontItem::DisplayValue() const
{
    const QFont f = FData->AsVariant().value<QFont>();
    return QStringLiteral("%1, %2").arg(f.family()).arg(f.pointSize());
}

void TJvInspectorFontItem::ApplyDisplayValue(const QString &text)
{
    // The last comma separates family and size, so a family name may itself contain commas.
    // Without a comma only the family changes and the size stays; "Arial, 10" sets both. Other
    // font attributes survive because the current font is the starting point.
    const int comma = text.lastIndexOf(QLatin1Char(','));
    QFont f = FData->AsVariant().value<QFont>();
    if (comma < 0) {
        f.setFamily(text.trimmed());
    } else {
        bool ok = false;
        const int size = text.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || size < 1)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.mid(comma + 1).trimmed()));
        f.setFamily(text.left(comma).trimmed());
        f.setPointSize(size);
    }
    FData->SetAsVariant(f);
}

// An emptied dialog function counts as cancelled. A refused write is reported here instead of
// leaving the handler as an exception.
void TJvInspectorFontItem::EditAction()
{
    QFont f = FData->AsVariant().value<QFont>();
    if (InspectorFontDialog && InspectorFontDialog(f)) {
        try {
            FData->SetAsVariant(f);
        } catch (const EJvInspectorError &e) {
            ReportError(e);
        }
    }
    // An open editor is refilled from the stored value even after cancel or an error, and
    // FLastEditValue is set to the same text so that the two agree.
    if (FEditCtrl) {
        SetEditText(SafeDisplayValue(this));
        FLastEditValue = FEditCtrl->text();
    }
}

TJvInspectorFontNameItem::TJvInspectorFontNameItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)
    : TJvCustomInspectorItem(parent, data)
{
    // A stored name need not be installed here, so typing stays allowed.
    FFlags |= iifValueList | iifAllowNonListValues;
}

QString TJvInspectorFontNameItem::DisplayValue() const
{
    return FData->AsString();
}

void TJvInspectorFontNameItem::ApplyDisplayValue(const QString &text)
{
    FData->SetAsString(text);
}

// Families are sorted without regard to case before the inherited entries are added.
void TJvInspectorFontNameItem::FillValueList(QStringList &list)
{
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    list << families;
    TJvCustomInspectorItem::FillValueList(list);
}

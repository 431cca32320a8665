/*
 * Turns amounts given as text or floating point into integers of 1/10000 yuan and shows them as
 * whole fen in digit cells. The cells themselves hold the amount: GetValue reads it back from
 * them, and linked controls, data storage and printing all use that reading. Bound text goes
 * through ParseMoneyText, SetValue and then PushToLinks; an edited cell goes through CellChanged.
 * FRefused marks an amount that did not fit and keeps print items from being made until a new
 * value or cell change clears it.
 */
#include "printmodel/controls/CurrencyEdit.h"

#include "common/base/Log.h"
#include "common/ui/MessageService.h"
#include "common/ui/XStandard.h"
#include "printmodel/model/CnNumerals.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/model/QapHelpers.h"

#include <cmath>

// Collects the digits without the point and a power of ten to apply to them, so no floating point
// is involved. "1234.56" gives digits 123456 and shift 2, hence 12345600; "1.5e3" gives 15 and
// shift 6, hence 15000000.
std::optional<int64_t> ParseMoneyText(const QString &text, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    // The digits without the point, and how many of them follow it.
    QString digits;
    int fractionDigits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            digits += c;
            if (point)
                ++fractionDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            // A second point or a foreign character ends the scan and, unless it starts an
            // exponent, fails the end-of-text test below.
            break;
        }
    }
    if (digits.isEmpty())
        return std::nullopt;
    int64_t exponent = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        const auto e = ReadCellInteger(t.mid(i + 1));
        if (!e || t.mid(i + 1).startsWith(u' '))
            return std::nullopt;
        // The bound keeps a huge exponent from producing an equally huge string of zeros below.
        exponent = qBound<int64_t>(int64_t(-1000), *e, int64_t(1000));
        i = t.size();
    }
    if (i != t.size())
        return std::nullopt;

    // Without leading zeros the digit count measures the size of the number; one zero stays for
    // zero itself.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // Powers of ten to apply to the digits to get 1/10000 yuan.
    int64_t shift = exponent - fractionDigits + 4;
    const auto tooLarge = [&]() -> std::optional<int64_t> {
        if (outOfRange)
            *outOfRange = true;
        return std::nullopt;
    };
    // Zero leaves before the length tests, so "0e500" is 0 and not out of range.
    if (digits == u"0")
        return 0;
    if (shift >= 0) {
        // INT64_MAX has 19 digits, so more cannot fit. Nineteen may still be too large, which the
        // 128-bit value holds without overflow until the exact comparison.
        if (digits.size() + shift > 19)
            return tooLarge();
        unsigned __int128 v = 0;
        for (QChar c : digits)
            v = v * 10 + (c.unicode() - u'0');
        for (int64_t k = 0; k < shift; ++k)
            v *= 10;
        if (v > uint64_t(INT64_MAX))
            return tooLarge();
        return negative ? -int64_t(v) : int64_t(v);
    }
    // Places beyond the fourth: split kept digits and dropped ones, round half to even.
    const qsizetype drop = -shift;
    const QString kept = drop >= digits.size() ? QString() : digits.left(digits.size() - drop);
    // When more places are dropped than there are digits, zeros are put in front: "0.000005" drops
    // "05", so the first dropped digit is 0 and nothing is rounded up.
    const QString dropped = drop >= digits.size() ? QString(drop - digits.size(), u'0') + digits : digits.right(drop);
    if (kept.size() > 19)
        return tooLarge();
    unsigned __int128 v = 0;
    for (QChar c : kept)
        v = v * 10 + (c.unicode() - u'0');
    const QChar firstDropped = dropped.at(0);
    const bool restZero = dropped.mid(1).count(u'0') == dropped.size() - 1;
    // A tie goes to the even neighbour: 0.00005 gives 0, 0.00015 gives 2. Any nonzero digit after
    // the 5 rounds up.
    if (firstDropped > u'5' || (firstDropped == u'5' && (!restZero || (v % 2) == 1)))
        ++v;
    // Checked after rounding, since the added one can itself pass the limit.
    if (v > uint64_t(INT64_MAX))
        return tooLarge();
    return negative ? -int64_t(v) : int64_t(v);
}

// ---------------------------------------------------------------------------------------------

TPCostomCurrencyEdit::TPCostomCurrencyEdit(QWidget *owner) : TPCustomZipCodeEdit(owner)
{
    // The base made its own six cells; the money edit makes its cells from its cell count.
    DestroyCells();
    SetCellCount(11);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(9);
    setFont(f);
    SetFontColorValue(clBlack);
    BoPrintLabel = true;
    HideButton();
    ExtraSlots = 0;
    MinSlots = 6;
    LeftMargin = 2;
    EvenPitch = false;
    HighlightLastTwo = true;
    // OnCellChange is taken by the control itself; outside listeners use OnValueChange.
    OnCellChange = [this](QObject *) { CellChanged(); };
    SetGridStyle(true);
}

void TPCostomCurrencyEdit::SetCellCount(int count)
{
    // The count is recorded even while the designer is open, though no cells are made then.
    CellCount = qMax(count, 0);
    if (DesignerOpen)
        return;
    DestroyCells();
    CreateCells();
    LayoutCells();
}

bool TPCostomCurrencyEdit::SetValue(int64_t amount)
{
    // 12345600 becomes 123456 fen, padded with five spaces on the left for 11 cells. A minus sign
    // takes a cell too, so -1234.56 needs seven.
    const int64_t fen = amount / 100;   // sub-fen parts are dropped toward zero
    const QString s = QString::number(fen);
    if (s.size() > CellCount) {
        RefuseAmount(MoneyToPlainText(amount));
        return false;
    }
    FRefused = false;
    SetZipCodeStr(PadLeftText(s, CellCount, QStringLiteral(" ")));
    return true;
}

void TPCostomCurrencyEdit::RefuseAmount(const QString &amountText)
{
    FRefused = true;
    SetZipCodeStr(QString());
    WarningBox(QStringLiteral("金额 %1 超出了 %2 个格子能显示的位数，未填入。").arg(amountText).arg(CellCount));
}

int64_t TPCostomCurrencyEdit::GetValue() const
{
    const int64_t value = GetCellsValue();
    for (int i = 0; i < CellsMade(); ++i)
        if (GetCellEdit(i)->text().trimmed() == u"-")
            return -value;
    return value;
}

void TPCostomCurrencyEdit::SetLink(QWidget *label)
{
    // FLink does not own the label and turns null by itself when the label is destroyed.
    FLink = label;
    if (label)
        label->setProperty("LinkedEditId", GetID());
}

void TPCostomCurrencyEdit::PushToLinks()
{
    if (Updating)
        return;
    const QVariant amount = QVariant::fromValue<qint64>(GetValue());
    for (const QString &id : LinkIds) {
        QWidget *control = FindControlById(id);
        // IDs that find no control, or one that does not publish Momey, are skipped; the others
        // get the amount in 1/10000 yuan.
        if (!control || !IsPublishedProp(control, QStringLiteral("Momey")))
            continue;
        SetPublishedProp(control, QStringLiteral("Momey"), amount);
        control->update();
    }
}

void TPCostomCurrencyEdit::CellChanged()
{
    FRefused = false;
    // The links are updated before the handler runs, so it sees them with the new amount.
    PushToLinks();
    if (!OnValueChange)
        return;
    // Detached while it runs, so that a change it makes does not call it again.
    TNotifyEvent handler = std::move(OnValueChange);
    OnValueChange = nullptr;
    struct TRestore
    {
        TNotifyEvent &slot;
        TNotifyEvent &handler;
        ~TRestore()
        {
            // Runs on every way out, exceptions included. A handler that the callback itself
            // installed is kept instead of the old one.
            if (!slot)
                slot = std::move(handler);
        }
    } restore{OnValueChange, handler};
    handler(this);
}

std::unique_ptr<TQapBaseDesigned> TPCostomCurrencyEdit::CreateDesign()
{
    return std::make_unique<TPCurrencyEditDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomCurrencyEdit::CreatePrintData()
{
    return std::make_unique<TPCurrencyEditPrintData>(this);
}

// ---------------------------------------------------------------------------------------------

void TPCurrencyEditDesigned::SetBoPrintDot(bool on)
{
    Edit()->PrintDot = on;
    // Switching the dot on also makes the font bold; switching it off leaves the font as it is.
    if (on)
        SetFontBold(true);
}

void TPCurrencyEditDesigned::SetDataSourceName(const QString &name)
{
    if (BindKind != -1)
        DataSourceName = name;
}

void TPCurrencyEditDesigned::SetBoundValue(const QString &value)
{
    BoundValue = value;
    bool outOfRange = false;
    const auto amount = ParseMoneyText(value, &outOfRange);
    // This catches amounts too large for the integer; SetValue refuses those too long for the
    // cells. Text that is no number is shown as 0.
    if (outOfRange) {
        Edit()->RefuseAmount(value.trimmed());
        return;
    }
    Edit()->SetValue(amount.value_or(0));
    Edit()->PushToLinks();
}

double TPCurrencyEditDesigned::GetFloatValue() const
{
    return double(Edit()->GetValue()) / 10000.0;
}

void TPCurrencyEditDesigned::SetFloatValue(double value)
{
    const double units = std::nearbyint(value * 10000.0);   // ties to even
    // The limit lies just under INT64_MAX, so the cast below stays in range; NaN and infinity are
    // caught by the first test.
    if (!std::isfinite(units) || std::abs(units) >= 9.2e18) {
        Edit()->RefuseAmount(QString::number(value, 'g', 17));
        return;
    }
    Edit()->SetValue(int64_t(units));
    // The cells hold whole fen, so rounding to two places (BoRound) changes nothing.
    Edit()->PushToLinks();
    if (value != 0)
        DebugLog(QStringLiteral("Edit.SetFValue(%1)-->").arg(Edit()->GetID()) + QString::number(value, 'g', 15));
}

void TPCurrencyEditDesigned::GetStoreValue(TDataStoreValue &value)
{
    value.Clear();
    value.TypeCode = 3;
    value.MoneyValue = Edit()->GetValue();
}

void TPCurrencyEditDesigned::AddLink(const QString &controlId)
{
    // Each ID is kept once, so a control gets the amount once per push.
    if (!Edit()->LinkIds.contains(controlId))
        Edit()->LinkIds.append(controlId);
}

void TPCurrencyEditDesigned::RemoveLink(const QString &controlId)
{
    const qsizetype at = Edit()->LinkIds.lastIndexOf(controlId);
    if (at >= 0)
        Edit()->LinkIds.removeAt(at);
}

// ---------------------------------------------------------------------------------------------

int TPCurrencyEditPrintData::GetCount(int)
{
    TPCostomCurrencyEdit *edit = Edit();
    if (!edit->BoPrintLabel || edit->Refused())
        return 0;
    // A zero amount prints nothing at all unless PrintZeroFill is set.
    if (!edit->PrintZeroFill && edit->GetValue() == 0)
        return 0;
    // The dot, when printed, is one item more than the cells.
    return qMax(edit->CellCount, 1) + (edit->PrintDot ? 1 : 0);
}

std::unique_ptr<TPrintItemRec> TPCurrencyEditPrintData::GetItem(int index)
{
    TPCostomCurrencyEdit *edit = Edit();
    if (edit->Refused())
        return nullptr;
    if (index >= 0) {
        // With BoPrintFen set the fen item is left out, and with BoPrintJiao the jiao item:
        // indexes 10 and 9 for 11 cells. GetCount still counts them, so a caller must expect null
        // within the count.
        if (edit->BoPrintFen && index == edit->CellCount - 1)
            return nullptr;
        if (edit->BoPrintJiao && index == edit->CellCount - 2)
            return nullptr;
    }
    return TPZipCodeEditPrintData::GetItem(index);
}

/*
 * Gives typed access to one column of a data set's current record. A field holds its description
 * and display settings but no value: getters read the data set's current value and convert it by
 * field type, while setters funnel through SetValue, which converts to the stored form before
 * handing the value back. Changes to display settings notify the data set so that linked views can
 * rebuild their layout.
 */
#include "DataSet.h"

#include <limits>

// ---- TField ----

namespace {

Qt::Alignment DefaultAlignment(TFieldType type)
{
    // Numbers and money go to the right so that their digits line up; the other kinds go to the
    // left.
    switch (ValueKindOf(type)) {
    case TValueKind::Int: case TValueKind::Int64: case TValueKind::Float: case TValueKind::Money:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

TField::TField(TDataSet *dataSet, int index, const TFieldDef &def)
    : m_dataSet(dataSet)
    , m_index(index)
    , m_name(def.Name)
    , m_type(def.DataType)
    , m_size(def.Size)
    , m_required(def.Required)
    , m_alignment(DefaultAlignment(def.DataType))
{
}

void TField::SetDisplayLabel(const QString &label)
{
    m_label = label;
    m_dataSet->Notify(deLayoutChange);
}

void TField::SetVisible(bool visible)
{
    // An unchanged flag returns early, which spares linked views a needless layout reset.
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_dataSet->Notify(deLayoutChange);
}

void TField::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_dataSet->Notify(deLayoutChange);
}

void TField::SetDisplayWidth(int width)
{
    m_displayWidth = width;
    m_dataSet->Notify(deLayoutChange);
}

bool TField::IsNull() const
{
    const QVariant &v = m_dataSet->CurrentValue(m_index);
    return !v.isValid() || v.isNull();
}

QVariant TField::Value() const
{
    return m_dataSet->CurrentValue(m_index);
}

void TField::SetValue(const QVariant &value)
{
    // The conversion runs before the data set is called, so a value that does not fit the type
    // throws EDatabaseError and leaves the record as it was.
    m_dataSet->SetCurrentValue(m_index, ToFieldValue(m_type, value));
}

QString TField::AsString() const
{
    return ValueAsString(m_type, m_dataSet->CurrentValue(m_index));
}

void TField::SetAsString(const QString &value)
{
    // An empty text clears a field that is not a text field.
    if (value.isEmpty() && ValueKindOf(m_type) != TValueKind::Text)
        SetValue(QVariant());
    else
        SetValue(value);
}

int TField::AsInteger() const
{
    const qint64 v = AsLargeInt();
    // A 64-bit value outside the int range throws instead of being cut off. A null field passes as
    // 0.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(v));
    return int(v);
}

void TField::SetAsInteger(int value)
{
    SetAsLargeInt(value);
}

qint64 TField::AsLargeInt() const
{
    return ValueAsInt64(m_type, m_dataSet->CurrentValue(m_index));
}

void TField::SetAsLargeInt(qint64 value)
{
    // An integer given to a money field is yuan here, not 1/10000.
    if (IsMoneyFieldType(m_type))
        SetValue(QVariant(value * 10000));
    else
        SetValue(QVariant(value));
}

double TField::AsFloat() const
{
    return ValueAsFloat(m_type, m_dataSet->CurrentValue(m_index));
}

void TField::SetAsFloat(double value)
{
    SetValue(QVariant(value));
}

qint64 TField::AsCurrency() const
{
    return ValueAsCurrency(m_type, m_dataSet->CurrentValue(m_index));
}

void TField::SetAsCurrency(qint64 value)
{
    // The argument is in 1/10000 units. For 12500, a money field stores it unchanged, a text field
    // gets "1.25", and other types start from the double 1.25, which an integer field rounds to 1.
    if (IsMoneyFieldType(m_type))
        SetValue(QVariant(value));
    else if (ValueKindOf(m_type) == TValueKind::Text)
        SetValue(CurrencyToText(value));
    else
        SetValue(QVariant(double(value) / 10000.0));
}

bool TField::AsBoolean() const
{
    return ValueAsBoolean(m_type, m_dataSet->CurrentValue(m_index));
}

void TField::SetAsBoolean(bool value)
{
    SetValue(QVariant(value));
}

QDateTime TField::AsDateTime() const
{
    return ValueAsDateTime(m_type, m_dataSet->CurrentValue(m_index));
}

void TField::SetAsDateTime(const QDateTime &value)
{
    // An invalid date-time clears the field to null.
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

QByteArray TField::AsBytes() const
{
    const QVariant &v = m_dataSet->CurrentValue(m_index);
    // Text is encoded as UTF-8 explicitly, matching the decoding in ToFieldValue when bytes are
    // given to a text field.
    if (ValueKindOf(m_type) == TValueKind::Text)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void TField::SetAsBytes(const QByteArray &value)
{
    SetValue(QVariant(value));
}

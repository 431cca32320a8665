#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

// Field types of the data sets. The numbers are stored (the table editor keeps a column's kind as
// this number: 1 string, 3 integer, 25 64-bit integer, ...), so the order must not change.
enum TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,
    ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended
};

// The error of the data sets: a field that does not exist, a value that does not fit its field,
// an operation in the wrong state.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// How a field keeps its value in memory. Money (ftCurrency, ftBCD) is a signed 64-bit count of
// 1/10000; a null value is an invalid QVariant whatever the kind.
enum class TValueKind { Text, Int, Int64, Float, Money, Bool, Date, Time, DateTime, Bytes, Other };

TValueKind ValueKindOf(TFieldType type);
bool IsTextFieldType(TFieldType type);   // ftString, ftWideString and their fixed forms
bool IsMoneyFieldType(TFieldType type);  // ftCurrency, ftBCD

// A value turned into the form its field keeps. A double given to a money field is yuan and is
// rounded to 1/10000; an integer given to it is already in 1/10000. Text is read with "." as the
// decimal point whatever the locale. Throws EDatabaseError when the value does not fit.
QVariant ToFieldValue(TFieldType type, const QVariant &value);

// Readers of a stored value. Null gives 0 / empty; a text that is no number throws EDatabaseError.
QString ValueAsString(TFieldType type, const QVariant &value);
qint64 ValueAsInt64(TFieldType type, const QVariant &value);
double ValueAsFloat(TFieldType type, const QVariant &value);
qint64 ValueAsCurrency(TFieldType type, const QVariant &value);
bool ValueAsBoolean(TFieldType type, const QVariant &value);
QDateTime ValueAsDateTime(TFieldType type, const QVariant &value);

// Money in 1/10000 as plain decimal text without trailing zeros ("12.5", "-0.0001", "3").
QString CurrencyToText(qint64 value);
// Decimal text ("12.5", "-3", " 0.12345 ") to 1/10000, rounded half away from zero.
bool TextToCurrency(const QString &text, qint64 &value);

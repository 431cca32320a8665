#include "InetMemoryData.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <exception>

namespace {

// Above this total of the source's field sizes, wide text fields are given at most 512 characters.
constexpr int WideStringCapTotal = 25600;
constexpr int WideStringCapSize = 512;

// Firebird's type numbers of text blobs (BLOB, nullable or not).
constexpr int IbaseBlob = 520;
// UTF8 takes up to four bytes a character; the driver gives text lengths in bytes.
constexpr int IbaseBytesPerChar = 4;

TFieldDef FieldDefOf(const QSqlField &field, bool ibase)
{
    TFieldDef def;
    def.Name = field.name();
    const int length = int(field.length());
    const int precision = int(field.precision());
    switch (field.metaType().id()) {
    case QMetaType::QString:
        def.DataType = ftWideString;
        def.Size = length > 0 ? (ibase ? std::max(1, length / IbaseBytesPerChar) : length) : 0;
        break;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
        def.DataType = ibase && length == 2 ? ftSmallint : ftInteger;
        break;
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong:
        def.DataType = ftLargeint;
        break;
    case QMetaType::Double: case QMetaType::Float:
        // Firebird's scaled NUMERIC/DECIMAL come as double with their scale as precision:
        // up to four places they are money (1/10000), beyond that plain numbers.
        if (ibase && precision > 0) {
            def.DataType = precision <= 4 ? ftBCD : ftFMTBcd;
            def.Size = precision;
        } else {
            def.DataType = ftFloat;
        }
        break;
    case QMetaType::Bool:
        def.DataType = ftBoolean;
        break;
    case QMetaType::QDate:
        def.DataType = ftDate;
        break;
    case QMetaType::QTime:
        def.DataType = ftTime;
        break;
    case QMetaType::QDateTime:
        def.DataType = ftDateTime;
        break;
    case QMetaType::QByteArray:
        // A text blob carries its character set where a number would carry its scale.
        def.DataType = ibase && (field.typeID() & ~1) == IbaseBlob && precision > 0 ? ftWideMemo : ftBlob;
        break;
    default:
        def.DataType = ftVariant;
        break;
    }
    return def;
}

bool IsIbase(const QSqlQuery &query)
{
    return query.driver() && query.driver()->dbmsType() == QSqlDriver::Interbase;
}

// The leading fields, then the source's own with the wide-text cap applied.
void BuildStructure(TDataSet &dest, const std::vector<TFieldDef> &sourceDefs,
                    const QStringList &extraNames, const std::vector<TFieldType> &extraTypes)
{
    for (int i = 0; i < extraNames.size(); ++i) {
        const TFieldType type = size_t(i) < extraTypes.size() ? extraTypes[size_t(i)] : ftWideString;
        dest.AddFieldDef(extraNames[i], type, type == ftInteger ? 0 : 128);
    }
    qint64 total = 0;
    for (const TFieldDef &def : sourceDefs)
        total += def.Size;
    const bool cap = total > WideStringCapTotal;
    for (const TFieldDef &def : sourceDefs) {
        int size = def.Size;
        if (cap && def.DataType == ftWideString)
            size = std::min(size, WideStringCapSize);
        dest.AddFieldDef(def.Name, def.DataType, size);
    }
    dest.CreateFields();
}

// Restores what the copy changed on dest, also when it fails.
struct DestGuard
{
    TDataSet &dest;
    TDataSetNotifyEvent afterScroll;
    explicit DestGuard(TDataSet &d)
        : dest(d)
        , afterScroll(d.AfterScroll)
    {
        dest.AfterScroll = nullptr;
        dest.DisableControls();
    }
    ~DestGuard()
    {
        dest.EnableControls();
        dest.AfterScroll = afterScroll;
    }
};

void ResetDest(TDataSet &dest)
{
    dest.Close();
    dest.ClearFields();
}

// How a query's cell becomes a field value.
enum class Conversion { Keep, Money, Utf8Text, General };

} // namespace

TFieldDef FieldDefOfQueryColumn(const QSqlQuery &query, int column)
{
    return FieldDefOf(query.record().field(column), IsIbase(query));
}

void CopyDataSet(QSqlQuery &source, TDataSet &dest, const QStringList &extraNames,
                 const std::vector<TFieldType> &extraTypes, bool structureOnly)
{
    DestGuard guard(dest);
    ResetDest(dest);
    if (!source.isActive() || !source.isSelect())
        return;

    const bool ibase = IsIbase(source);
    const QSqlRecord record = source.record();
    const int columns = int(record.count());
    std::vector<TFieldDef> defs;
    std::vector<Conversion> conversions;
    std::vector<int> keepType;
    for (int c = 0; c < columns; ++c) {
        const QSqlField field = record.field(c);
        const TFieldDef def = FieldDefOf(field, ibase);
        defs.push_back(def);
        const int id = field.metaType().id();
        keepType.push_back(id);
        if (IsMoneyFieldType(def.DataType))
            conversions.push_back(Conversion::Money);
        else if (def.DataType == ftWideMemo)
            conversions.push_back(Conversion::Utf8Text);
        else if ((def.DataType == ftWideString && id == QMetaType::QString)
                 || (def.DataType == ftInteger && id == QMetaType::Int)
                 || (def.DataType == ftSmallint && id == QMetaType::Int)
                 || (def.DataType == ftLargeint && id == QMetaType::LongLong)
                 || (def.DataType == ftFloat && id == QMetaType::Double)
                 || (def.DataType == ftFMTBcd && id == QMetaType::Double)
                 || (def.DataType == ftDate && id == QMetaType::QDate)
                 || (def.DataType == ftTime && id == QMetaType::QTime)
                 || (def.DataType == ftDateTime && id == QMetaType::QDateTime)
                 || (def.DataType == ftBlob && id == QMetaType::QByteArray)
                 || (def.DataType == ftBoolean && id == QMetaType::Bool)
                 || def.DataType == ftVariant)
            conversions.push_back(Conversion::Keep);
        else
            conversions.push_back(Conversion::General);
    }
    BuildStructure(dest, defs, extraNames, extraTypes);
    dest.Open();
    if (structureOnly)
        return;

    const int saved = source.at();
    const bool forwardOnly = source.isForwardOnly();
    const int extra = int(extraNames.size());
    std::vector<QVariant> row(size_t(extra + columns));
    std::exception_ptr failure;
    bool more = forwardOnly ? (saved >= 0 || source.next()) : source.first();
    while (more) {
        try {
            for (int c = 0; c < columns; ++c) {
                QVariant value = source.value(c);
                QVariant &cell = row[size_t(extra + c)];
                if (value.isNull()) {
                    cell = QVariant();
                    continue;
                }
                switch (conversions[size_t(c)]) {
                case Conversion::Keep:
                    if (value.metaType().id() == keepType[size_t(c)]) {
                        cell = std::move(value);
                        break;
                    }
                    cell = ToFieldValue(defs[size_t(c)].DataType, value);
                    break;
                case Conversion::Money: {
                    // The driver hands NUMERIC back as double: round, never truncate.
                    const double v = value.toDouble() * 10000.0;
                    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18)
                        throw EDatabaseError(QStringLiteral("'%1' is not a valid money value").arg(value.toString()));
                    cell = QVariant(qint64(std::llround(v)));
                    break;
                }
                case Conversion::Utf8Text:
                    cell = QString::fromUtf8(value.toByteArray());
                    break;
                case Conversion::General:
                    cell = ToFieldValue(defs[size_t(c)].DataType, value);
                    break;
                }
            }
        } catch (...) {
            failure = std::current_exception();
            source.next();
            break;
        }
        for (int i = 0; i < extra; ++i)
            row[size_t(i)] = QVariant();
        dest.AppendRawRow(row.data());
        more = source.next();
    }
    if (!failure && source.lastError().type() != QSqlError::NoError)
        failure = std::make_exception_ptr(EDatabaseError(source.lastError().text()));
    if (!failure)
        dest.First();

    if (!forwardOnly) {
        if (saved == QSql::AfterLastRow) {
            if (source.last())
                source.next();
        } else {
            source.seek(saved);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void CopyDataSet(TDataSet &source, TDataSet &dest, const QStringList &extraNames,
                 const std::vector<TFieldType> &extraTypes, bool structureOnly)
{
    if (&source == &dest)
        throw EDatabaseError(QStringLiteral("A data set cannot be copied into itself"));
    DestGuard guard(dest);
    ResetDest(dest);
    if (!source.Active())
        return;

    std::vector<TFieldDef> defs;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const TField *field = source.Fields(i);
        defs.push_back(TFieldDef{field->FieldName(), field->DataType(), field->Size(), false});
    }
    BuildStructure(dest, defs, extraNames, extraTypes);
    dest.Open();
    if (structureOnly)
        return;

    // The source's visible rows in its order, read in place (its cursor does not move); the
    // values are already in their fields' form.
    const int extra = int(extraNames.size());
    const int columns = source.FieldCount();
    const int rows = source.VisibleCount();
    dest.ReserveRows(rows);
    std::vector<QVariant> row(size_t(extra + columns));
    for (int r = 0; r < rows; ++r) {
        const int physical = source.PhysicalRow(r);
        for (int i = 0; i < extra; ++i)
            row[size_t(i)] = QVariant();
        for (int c = 0; c < columns; ++c)
            row[size_t(extra + c)] = source.CellValue(c, physical);
        dest.AppendRawRow(row.data());
    }
    dest.First();
}

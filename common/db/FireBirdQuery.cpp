#include "FireBirdQuery.h"

#include "FbHelpers.h"
#include "FbInternal.h"
#include "FbServer.h"

#include "common/data/InetMemoryData.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

qint64 MoneyFromDouble(double value)
{
    return std::llround(value * 10000.0);
}

void TFireBirdQuery::SetSqlText(const QString &sql)
{
    if (sql != m_sql)
        m_params.clear();
    m_sql = sql;
}

void TFireBirdQuery::SetParams(const TSqlParams &params)
{
    m_params = params;
}

void TFireBirdQuery::ClearSql()
{
    m_sql.clear();
    m_params.clear();
}

void TFireBirdQuery::ParamByName(const QString &name, const QVariant &value)
{
    for (auto &param : m_params) {
        if (param.first.compare(name, Qt::CaseInsensitive) == 0) {
            param.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

void TFireBirdQuery::RunOpen()
{
    Close();
    run(true);
}

void TFireBirdQuery::RunExec()
{
    Close();
    run(false);
}

void TFireBirdQuery::run(bool open)
{
    if (!FbTransaction.InTransaction() && !ReconnectIfLost())
        throw EFireBirdError(FbLastError.trimmed());
    QSqlDatabase db = FbConnect();
    TFbServerWait wait;
    if (!db.isValid() || !db.isOpen())
        throw EFireBirdError(QStringLiteral("Database is not open"));

    // A change outside FbTransaction is a unit of its own: committed when it succeeded,
    // rolled back when it failed.
    const bool ownUnit = !open && !FbTransaction.InTransaction();
    if (ownUnit)
        FbTransaction.EndRetained();
    if (ownUnit && !db.transaction())
        throw EFireBirdError(FbErrorText(db.lastError()));

    QString message;
    bool ok;
    TDataSet fetched;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const QString sql = FbStatementText(m_sql);
        if (m_params.empty()) {
            // Sent as it stands: no placeholder parsing of ":" inside the text.
            ok = query.exec(sql);
        } else {
            ok = query.prepare(sql);
            if (ok) {
                for (const auto &param : m_params)
                    query.bindValue(QLatin1Char(':') + param.first, param.second);
                ok = query.exec();
            }
        }
        // EXECUTE BLOCK without RETURNS counts as a select to the driver but has no columns, and
        // fetching from it crashes inside the driver.
        if (ok && open && query.isSelect() && query.record().count() > 0) {
            try {
                CopyDataSet(query, fetched);
            } catch (const EDatabaseError &e) {
                ok = false;
                message = query.lastError().isValid() ? FbErrorText(query.lastError()) : e.Message();
            }
        }
        if (!ok && message.isEmpty())
            message = FbErrorText(query.lastError());
        query.finish();
    }

    if (ok && ownUnit && !db.commit()) {
        ok = false;
        message = FbErrorText(db.lastError());
    }
    if (!ok) {
        if (ownUnit)
            db.rollback();
        Close();
        throw EFireBirdError(message);
    }
    if (!open)
        return;
    ClearFields();
    CopyStructure(fetched);
    m_fetched = &fetched;
    try {
        Open();
    } catch (...) {
        m_fetched = nullptr;
        throw;
    }
    m_fetched = nullptr;
}

void TFireBirdQuery::InternalOpen()
{
    if (!m_fetched || !m_fetched->Active())
        return;
    const int columns = std::min(FieldCount(), m_fetched->FieldCount());
    const int rows = m_fetched->RecordCount();
    ReserveRows(rows);
    std::vector<QVariant> row(static_cast<size_t>(FieldCount()));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            row[size_t(c)] = m_fetched->CellValue(c, r);
        AppendRawRow(row.data());
    }
}

bool TFireBirdQuery::MoveTo(int row)
{
    if (!Active() || row < 0 || row >= VisibleCount())
        return false;
    SetRecNo(row + 1);
    return true;
}

QString TFireBirdQuery::FieldName(int index) const
{
    return index >= 0 && index < FieldCount() ? Fields(index)->FieldName() : QString();
}

QStringList TFireBirdQuery::FieldNames() const
{
    QStringList names;
    for (int i = 0; i < FieldCount(); ++i)
        names << Fields(i)->FieldName();
    return names;
}

int TFireBirdQuery::FieldIndex(const QString &name) const
{
    const TField *field = FindField(name);
    return field ? field->Index() : -1;
}

const TField &TFireBirdQuery::requireField(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EFireBirdError(QStringLiteral("Field index %1 out of range").arg(index));
    if (!Active() || CurrentPhysicalRow() < 0)
        throw EFireBirdError(QStringLiteral("No current row"));
    return *Fields(index);
}

const TField &TFireBirdQuery::requireField(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EFireBirdError(QStringLiteral("Field '%1' not found").arg(name));
    return requireField(index);
}

namespace {
// A read of a field; the data set's own error comes out as the query's.
template <class F>
auto readField(F &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const EDatabaseError &e) {
        throw EFireBirdError(e.Message());
    }
}
} // namespace

QVariant TFireBirdQuery::FieldValue(int index) const
{
    const TField &field = requireField(index);
    return field.Value();
}

QVariant TFireBirdQuery::FieldValue(const QString &name) const
{
    return requireField(name).Value();
}

bool TFireBirdQuery::FieldIsNull(const QString &name) const
{
    return requireField(name).IsNull();
}

QString TFireBirdQuery::FieldAsString(const QString &name) const
{
    const TField &field = requireField(name);
    return readField([&] { return field.AsString(); });
}

qint64 TFireBirdQuery::FieldAsInt64(const QString &name) const
{
    const TField &field = requireField(name);
    return readField([&] { return field.AsLargeInt(); });
}

int TFireBirdQuery::FieldAsInteger(const QString &name) const
{
    return int(FieldAsInt64(name));
}

double TFireBirdQuery::FieldAsFloat(const QString &name) const
{
    const TField &field = requireField(name);
    return readField([&] { return field.AsFloat(); });
}

qint64 TFireBirdQuery::FieldAsMoney(const QString &name) const
{
    const TField &field = requireField(name);
    return readField([&] { return field.AsCurrency(); });
}

void TFireBirdQuery::SetFieldValue(const QString &name, const QVariant &value)
{
    TField &field = const_cast<TField &>(requireField(name));
    readField([&] {
        Edit();
        try {
            field.SetValue(value);
            Post();
        } catch (...) {
            Cancel();
            throw;
        }
        return 0;
    });
}

#include "FireBirdQuery.h"

#include "FbHelpers.h"
#include "FbInternal.h"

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
    RunClose();
    run(true);
}

void TFireBirdQuery::RunExec()
{
    RunClose();
    run(false);
}

void TFireBirdQuery::RunClose()
{
    m_active = false;
    m_fields.clear();
    m_rows.clear();
    place(-1);
}

void TFireBirdQuery::run(bool open)
{
    QSqlDatabase db = FbConnect();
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
        const int count = ok && query.isSelect() ? query.record().count() : 0;
        if (count > 0) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < count; ++i)
                m_fields.append(record.fieldName(i));
            while (query.next()) {
                QList<QVariant> row;
                row.reserve(count);
                for (int i = 0; i < count; ++i)
                    row.append(query.value(i));
                m_rows.push_back(std::move(row));
            }
            if (query.lastError().isValid())
                ok = false;
        }
        if (!ok)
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
        RunClose();
        throw EFireBirdError(message);
    }
    if (open) {
        m_active = true;
        place(m_rows.empty() ? -1 : 0);
    }
}

void TFireBirdQuery::place(int row)
{
    m_row = row;
    m_bof = true;
    m_eof = m_rows.empty();
}

void TFireBirdQuery::First()
{
    place(m_rows.empty() ? -1 : 0);
}

void TFireBirdQuery::Last()
{
    if (m_rows.empty()) {
        place(-1);
        return;
    }
    m_row = int(m_rows.size()) - 1;
    m_bof = false;
    m_eof = false;
}

void TFireBirdQuery::Next()
{
    if (m_rows.empty())
        return;
    if (m_row + 1 < int(m_rows.size())) {
        ++m_row;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TFireBirdQuery::Prior()
{
    if (m_rows.empty())
        return;
    if (m_row > 0) {
        --m_row;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

bool TFireBirdQuery::MoveTo(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    m_row = row;
    m_bof = row == 0;
    m_eof = false;
    return true;
}

int TFireBirdQuery::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TFireBirdQuery::requireField(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EFireBirdError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

void TFireBirdQuery::requireRow() const
{
    if (m_row < 0 || m_row >= int(m_rows.size()))
        throw EFireBirdError(QStringLiteral("No current row"));
}

QVariant TFireBirdQuery::FieldValue(int index) const
{
    requireRow();
    if (index < 0 || index >= m_fields.size())
        throw EFireBirdError(QStringLiteral("Field index %1 out of range").arg(index));
    return m_rows[size_t(m_row)][index];
}

QVariant TFireBirdQuery::FieldValue(const QString &name) const
{
    return FieldValue(requireField(name));
}

bool TFireBirdQuery::FieldIsNull(const QString &name) const
{
    return FieldValue(name).isNull();
}

QString TFireBirdQuery::FieldAsString(const QString &name) const
{
    const QVariant v = FieldValue(name);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 TFireBirdQuery::FieldAsInt64(const QString &name) const
{
    const QVariant v = FieldValue(name);
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

int TFireBirdQuery::FieldAsInteger(const QString &name) const
{
    return int(FieldAsInt64(name));
}

double TFireBirdQuery::FieldAsFloat(const QString &name) const
{
    return FieldValue(name).toDouble();
}

qint64 TFireBirdQuery::FieldAsMoney(const QString &name) const
{
    return MoneyFromDouble(FieldAsFloat(name));
}

void TFireBirdQuery::SetFieldValue(const QString &name, const QVariant &value)
{
    const int index = requireField(name);
    requireRow();
    m_rows[size_t(m_row)][index] = value;
}

#include "waybill/print/PrintedNumbers.h"

#include "common/db/FbHelpers.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSysInfo>

namespace {

QHash<QString, bool> &KnownColumns()
{
    static QHash<QString, bool> known;
    return known;
}

// Whether the open database has the columns: an older one that the start could not upgrade
// prints on without them.
bool HasColumns()
{
    const QString database = FbConnect().databaseName();
    const auto at = KnownColumns().constFind(database);
    if (at != KnownColumns().constEnd())
        return *at;
    TScopedQuery query;
    if (!OpenQuerySql(query.Query,
                      QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'PP_EXT_LETTER' "
                                     "and RDB$FIELD_NAME in ('PRINTEDNO', 'STATION')")))
        return false;
    const bool has = query->RecordCount() > 0 && query->FieldValue(0).toInt() == 2;
    KnownColumns().insert(database, has);
    return has;
}

}   // namespace

QString &PrintStationName()
{
    static QString name = QSysInfo::machineHostName().left(100);
    return name;
}

void ForgetPrintedNumberColumns()
{
    KnownColumns().clear();
}

std::optional<TPrintedBefore> FindPrintedNumber(const QString &number)
{
    const QString wanted = number.trimmed();
    if (wanted.isEmpty() || !HasColumns())
        return std::nullopt;
    TScopedQuery query;
    // Printed waybill rows only: 录单 rows and address-book rows hold no printed number.
    if (!OpenQuerySql(query.Query,
                      QStringLiteral("select first 1 CREATEDATETIME, STATION from PP_EXT_LETTER "
                                     "where PRINTEDNO = :number and ITYPE = 1 order by ID desc"),
                      {{QStringLiteral("number"), QVariant(wanted)}})
        || query->RecordCount() == 0)
        return std::nullopt;
    TPrintedBefore before;
    before.Number = wanted;
    before.When = query->FieldValue(QStringLiteral("CREATEDATETIME")).toDateTime();
    before.Station = query->FieldAsString(QStringLiteral("STATION")).trimmed();
    return before;
}

QString PrintedBeforeQuestion(const TPrintedBefore &before)
{
    QString where = before.When.isValid() ? before.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    if (!before.Station.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("电脑 ") + before.Station;
    return QStringLiteral("单号已打印过: %1\r\n上次打印: %2\r\n\r\n再次打印这个单号吗?")
        .arg(before.Number, where.isEmpty() ? QStringLiteral("时间不详") : where);
}

void AddPrintedNumberColumns(QStringList &names, QStringList &values, const QString &number)
{
    if (number.trimmed().isEmpty() || !HasColumns())
        return;
    names << QStringLiteral("PRINTEDNO") << QStringLiteral("STATION");
    values << number.trimmed().left(100) << PrintStationName();
}

#include "FbHelpers.h"

#include "FbEngineRoot.h"

#include "FbInternal.h"
#include "FbServer.h"
#include "SettingsStore.h"
#include "common/base/AppFolder.h"
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/LogGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

QString FbLastError;
TFireBirdTransaction FbTransaction;

TFireBirdQuery *FbQuery1 = nullptr, *FbQuery2 = nullptr, *FbQuery3 = nullptr, *FbQuery4 = nullptr,
               *FbQuery5 = nullptr, *FbQuery6 = nullptr, *FbQuery7 = nullptr, *FbQuery8 = nullptr,
               *FbQuery9 = nullptr, *FbQuery10 = nullptr, *FbQuery11 = nullptr, *FbQuery12 = nullptr,
               *FbQuery13 = nullptr, *FbQuery14 = nullptr, *FbQuery15 = nullptr;
TFireBirdSqlScript *FbScript = nullptr;
TFireBirdDatabaseInfo *FbDatabaseInfo = nullptr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

TFireBirdQuery **sharedQueries[] = {&FbQuery1, &FbQuery2,  &FbQuery3,  &FbQuery4,  &FbQuery5,
                                    &FbQuery6, &FbQuery7,  &FbQuery8,  &FbQuery9,  &FbQuery10,
                                    &FbQuery11, &FbQuery12, &FbQuery13, &FbQuery14, &FbQuery15};

void setQuery(TFireBirdQuery *query, const QString &sql, const TSqlParams *params)
{
    query->RunClose();
    // Parameters belong to their text: kept on a reopen, dropped for another text.
    const TSqlParams bound = params ? *params : (sql == query->SqlText() ? query->Params() : TSqlParams());
    query->SetSqlText(sql);
    query->SetParams(bound);
}

bool openQuery(TFireBirdQuery *query, const QString &sql, const TSqlParams *params)
{
    if (!query)
        return false;
    setQuery(query, sql, params);
    try {
        query->RunOpen();
    } catch (const EFireBirdError &e) {
        FbLastError = kCrLf + QStringLiteral("Ctrl+C 拷贝此信息") + kCrLf + e.Message();
        return false;
    }
    return true;
}

bool execQuery(TFireBirdQuery *query, const QString &sql, bool commit, const TSqlParams *params)
{
    if (!query)
        return false;
    setQuery(query, sql, params);
    // The statement joins the program's transaction; with commit it ends it here, whoever started
    // it. That is this helper's contract, which a scoped unit cannot hold, so it pairs the calls
    // itself; units of several statements use TScopedTransaction.
    if (!FbTransaction.StartTransaction())
        return false;
    try {
        query->RunExec();
    } catch (const EFireBirdError &e) {
        FbLastError = kCrLf + e.Message();
        if (commit)
            FbTransaction.Rollback();
        return false;
    }
    return !commit || FbTransaction.Commit();
}

// Cuts a text to at most count characters (code points, as the engine counts them).
QString leftCharacters(const QString &text, qsizetype count, bool *cut)
{
    qsizetype units = 0;
    qsizetype chars = 0;
    while (units < text.size() && chars < count) {
        units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
        ++chars;
    }
    *cut = units < text.size();
    return text.left(units);
}

} // namespace

namespace {
bool g_connectionLost = false;

// A server that did not answer in time is not asked again by the same command: one command waits
// the bound once, not once for each of its steps. The hold ends when the event loop runs again.
bool g_holdRetries = false;

void holdRetries()
{
    if (g_holdRetries)
        return;
    g_holdRetries = true;
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { g_holdRetries = false; });
}
} // namespace

bool FbConnectionLost()
{
    if (TakeFbWatchdogCut()) {
        g_connectionLost = true;
        holdRetries();
    }
    return g_connectionLost;
}

QString FbErrorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // On a server a lost connection is made again before the next unit of work; the message
    // names the server and the cause in Chinese.
    const TFbPlace &place = FbCurrentPlace();
    const bool cut = FbConnectionLost();   // takes the watchdog's cut of this very wait
    if (place.Server && (FbIsConnectionLoss(text) || cut)) {
        g_connectionLost = true;
        text = QStringLiteral("与数据库服务器 %1 的连接中断: %2 (%3)")
                   .arg(place.HostAndPort(), FbChineseCause(text), text);
    }
    return text;
}

QString FbSqlErrorText(const QSqlError &error)
{
    return FbErrorText(error);
}

QString FbStatementText(const QString &sql)
{
    qsizetype end = sql.size();
    while (end > 0 && (sql[end - 1].isSpace() || sql[end - 1] == QLatin1Char(';')))
        --end;
    return sql.left(end);
}

QSqlDatabase FbConnect()
{
    if (!QSqlDatabase::contains(QLatin1String(FbConnectionName)))
        return QSqlDatabase();
    return QSqlDatabase::database(QLatin1String(FbConnectionName), false);
}

bool TFireBirdTransaction::StartTransaction()
{
    if (m_active)
        return true;
    if (!ReconnectIfLost())
        return false;
    if (m_retained) {
        m_active = true;
        return true;
    }
    QSqlDatabase db = FbConnect();
    if (!db.isOpen()) {
        FbLastError = kCrLf + QStringLiteral("Database is not open");
        return false;
    }
    bool ok;
    {
        TFbServerWait wait;
        ok = db.transaction();
    }
    if (!ok) {
        FbLastError = kCrLf + FbErrorText(db.lastError());
        return false;
    }
    m_active = true;
    ++m_generation;
    return true;
}

bool TFireBirdTransaction::Commit()
{
    if (!m_active)
        return true;
    m_active = false;
    m_retained = false;
    ++m_generation;
    QSqlDatabase db = FbConnect();
    TFbServerWait wait;
    if (!db.commit()) {
        FbLastError = kCrLf + FbErrorText(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

void TFireBirdTransaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_retained = false;
    ++m_generation;
    TFbServerWait wait;
    FbConnect().rollback();
}

namespace {

// A unit ended by somebody else inside its scope: its statements were committed or rolled back
// apart from the unit.
void reportUnitEndedElsewhere()
{
    FbLastError = kCrLf + QStringLiteral("the unit of work was ended inside its scope");
    LogError(QStringLiteral("Transaction misuse: the unit of work was ended inside its scope"));
}

} // namespace

TScopedTransaction::TScopedTransaction(TNesting nesting)
{
    if (FbTransaction.InTransaction()) {
        if (nesting == JoinCaller) {
            m_joined = true;
            return;
        }
        // A unit of our own must not be swallowed by somebody else's.
        FbLastError = kCrLf + QStringLiteral("another transaction is running");
        LogError(QStringLiteral("Transaction misuse: a unit of work was started inside another"));
        return;
    }
    m_owned = FbTransaction.StartTransaction();
}

TScopedTransaction::~TScopedTransaction()
{
    if (!m_owned)
        return;
    if (!FbTransaction.InTransaction()) {
        reportUnitEndedElsewhere();
        return;
    }
    FbTransaction.Rollback();
}

bool TScopedTransaction::Commit()
{
    return end(false);
}

bool TScopedTransaction::CommitRetaining()
{
    return end(true);
}

bool TScopedTransaction::end(bool retaining)
{
    if (m_joined)
        return true;
    if (!m_owned)
        return false;
    m_owned = false;
    if (!FbTransaction.InTransaction()) {
        reportUnitEndedElsewhere();
        return false;
    }
    return retaining ? FbTransaction.CommitRetaining() : FbTransaction.Commit();
}

void TScopedTransaction::Rollback()
{
    if (!m_owned)
        return;
    m_owned = false;
    FbTransaction.Rollback();
}

bool TFireBirdTransaction::CommitRetaining()
{
    if (!m_active)
        return true;
    // A kept transaction keeps its snapshot: on a server it would never see what the other
    // stations commit, so there every unit ends with a plain commit.
    if (FbCurrentPlace().Server)
        return Commit();
    bool ok = false;
    TFbServerWait wait;
    {
        QSqlQuery query(FbConnect());
        ok = query.exec(QStringLiteral("COMMIT RETAIN"));
        if (!ok)
            FbLastError = kCrLf + FbErrorText(query.lastError());
    }
    if (!ok) {
        // Nothing is committed: the unit ends as a failed commit does.
        m_active = false;
        m_retained = false;
        ++m_generation;
        FbConnect().rollback();
        return false;
    }
    m_active = false;
    m_retained = true;
    return true;
}

void TFireBirdTransaction::EndRetained()
{
    if (!m_retained || m_active)
        return;
    m_retained = false;
    ++m_generation;
    QSqlDatabase db = FbConnect();
    TFbServerWait wait;
    if (!db.commit())
        db.rollback();
}

namespace {
struct TKept
{
    std::unique_ptr<QSqlQuery> Query;
    quint64 Generation = 0;
};
std::map<QString, TKept> &KeptQueries()
{
    static std::map<QString, TKept> kept;
    return kept;
}
} // namespace

QSqlQuery *KeptQuery(const QString &sql)
{
    if (!FbTransaction.InTransaction()) {
        FbLastError = kCrLf + QStringLiteral("kept statements need a transaction");
        return nullptr;
    }
    TKept &kept = KeptQueries()[sql];
    if (kept.Query && kept.Generation == FbTransaction.Generation())
        return kept.Query.get();
    kept.Query = std::make_unique<QSqlQuery>(FbConnect());
    TFbServerWait wait;
    if (!kept.Query->prepare(FbStatementText(sql))) {
        FbLastError = kCrLf + FbErrorText(kept.Query->lastError());
        kept.Query.reset();
        KeptQueries().erase(sql);
        return nullptr;
    }
    kept.Generation = FbTransaction.Generation();
    return kept.Query.get();
}

void TFireBirdSqlScript::ExecuteScript()
{
    TFireBirdQuery query;
    query.SetSqlText(m_sql);
    query.RunExec();
}

namespace {
// One value from the monitoring tables, or an invalid QVariant.
QVariant monitorValue(const QString &sql)
{
    TFireBirdQuery query;
    query.SetSqlText(sql);
    try {
        query.RunOpen();
        if (query.RecordCount() > 0)
            return query.FieldValue(0);
    } catch (const EFireBirdError &) {
        LogCurrentException(QStringLiteral("读取监控值"));
    }
    return QVariant();
}
} // namespace

QString TFireBirdDatabaseInfo::Version() const
{
    const QVariant v = monitorValue(
        QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database"));
    return v.isValid() ? QStringLiteral("Firebird ") + v.toString().trimmed() : QString();
}

double TFireBirdDatabaseInfo::OdsVersion() const
{
    TFireBirdQuery query;
    query.SetSqlText(QStringLiteral("select MON$ODS_MAJOR, MON$ODS_MINOR from MON$DATABASE"));
    try {
        query.RunOpen();
        if (query.RecordCount() > 0) {
            const int minor = query.FieldAsInteger(QStringLiteral("MON$ODS_MINOR"));
            return query.FieldAsInteger(QStringLiteral("MON$ODS_MAJOR")) + minor / (minor < 10 ? 10.0 : 100.0);
        }
    } catch (const EFireBirdError &) {
        LogCurrentException(QStringLiteral("读取数据库 ODS 版本"));
    }
    return 0.0;
}

QString TFireBirdDatabaseInfo::DBFileName() const
{
    return monitorValue(QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE")).toString().trimmed();
}

qint64 TFireBirdDatabaseInfo::CurrentMemory() const
{
    // The engine runs in SuperClassic mode, where the database level may report nothing: then
    // this attachment's own figure counts.
    return monitorValue(QStringLiteral("select max(m.MON$MEMORY_USED) from MON$MEMORY_USAGE m "
                                       "where m.MON$STAT_ID in (select d.MON$STAT_ID from MON$DATABASE d) "
                                       "or m.MON$STAT_ID in (select a.MON$STAT_ID from MON$ATTACHMENTS a "
                                       "where a.MON$ATTACHMENT_ID = CURRENT_CONNECTION)"))
        .toLongLong();
}

bool TFireBirdDatabaseInfo::ForcedWrites() const
{
    return monitorValue(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")).toInt() == 1;
}

namespace {

void dropMainConnection()
{
    if (!QSqlDatabase::contains(QLatin1String(FbConnectionName)))
        return;
    {
        QSqlDatabase db = FbConnect();
        TFbServerWait wait;
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(FbConnectionName));
}

// The client library's handle of a connection, for the watchdog; 0 when the driver gives none.
unsigned attachmentHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(unsigned)))
        return 0;
    return *static_cast<const unsigned *>(handle.constData());
}

// Opens the main connection at the place; raises EFireBirdError with the cause.
void openMainConnection(const TFbPlace &place)
{
    const QString password = ConfigIni().ReadString(QStringLiteral("Server"), QStringLiteral("DBPassword"),
                                                    QLatin1String(FbDefaultPassword));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QLatin1String(FbConnectionName));
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(FbConnectionName));
        throw EFireBirdError(QStringLiteral("The Firebird driver (QIBASE) is not installed"));
    }
    if (place.Server) {
        // A server: the driver joins them as host/port:database.
        db.setHostName(place.Host);
        db.setPort(place.Port);
    }
    db.setDatabaseName(place.Database);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    bool opened;
    {
        TFbServerWait wait;
        opened = db.open();
    }
    if (!opened) {
        QString message = db.lastError().databaseText().trimmed();
        if (message.isEmpty())
            message = db.lastError().text().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(FbConnectionName));
        if (place.Server) {
            LogError(QStringLiteral("Database %1 on %2 not opened: %3").arg(place.Database, place.HostAndPort(), message));
            throw EFireBirdError(FbServerFailureText(place, message));
        }
        LogError(QStringLiteral("Database %1 not opened: %2").arg(place.Database, message));
        throw EFireBirdError(message.isEmpty() ? QStringLiteral("Cannot open %1").arg(place.Database) : message);
    }
    if (place.Server)
        WatchFbHandle(TFbHandleSlot::Main, attachmentHandle(db));
}

} // namespace

void OpenFireBirdDb(const QString &relativeName)
{
    CloseFireBirdDb();
    // The engine reads its root and lock folder when it starts: before the first connection.
    static const bool engineReady = [] {
        PrepareFirebirdEngine();
        return true;
    }();
    (void)engineReady;

    const TFbPlace place = FbPlaceFromConfig(relativeName);
    SetFbCurrentPlace(place);
    g_connectionLost = false;
    if (place.Server)
        StartFbWatchdog();
    openMainConnection(place);
    LogInfo(QStringLiteral("Database %1 opened").arg(place.Server ? place.HostAndPort() + QLatin1Char(':') + place.Database
                                                                  : place.Database));

    for (TFireBirdQuery **query : sharedQueries)
        *query = new TFireBirdQuery;
    FbScript = new TFireBirdSqlScript;
    FbDatabaseInfo = new TFireBirdDatabaseInfo;
}

namespace {

const char *const FbCounterConnectionName = "QapFireBirdCounters";

// A plain identifier: a generator name goes into the statement text.
bool IsGeneratorName(const QString &name)
{
    static const QRegularExpression plainIdentifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return plainIdentifier.match(name).hasMatch();
}

void CloseCounterConnection()
{
    const QString name = QLatin1String(FbCounterConnectionName);
    if (!QSqlDatabase::contains(name))
        return;
    WatchFbHandle(TFbHandleSlot::Counter, 0);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        TFbServerWait wait;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

}   // namespace

bool ReconnectIfLost()
{
    if (!FbConnectionLost())
        return true;
    if (FbTransaction.m_active) {
        FbLastError = kCrLf + QStringLiteral("与数据库服务器 %1 的连接中断").arg(FbCurrentPlace().HostAndPort());
        return false;
    }
    if (g_holdRetries) {
        FbLastError = kCrLf + QStringLiteral("与数据库服务器 %1 的连接中断: 服务器没有应答").arg(FbCurrentPlace().HostAndPort());
        return false;
    }
    // Whatever ran on the lost connection is gone with it; the shared queries stay and use the
    // new one.
    CloseCounterConnection();
    KeptQueries().clear();
    dropMainConnection();
    FbTransaction.m_retained = false;
    ++FbTransaction.m_generation;
    QElapsedTimer tried;
    tried.start();
    try {
        openMainConnection(FbCurrentPlace());
    } catch (const EFireBirdError &e) {
        FbLastError = kCrLf + e.Message();
        if (tried.elapsed() > 1000)   // it waited: the server does not answer
            holdRetries();
        return false;
    }
    g_connectionLost = false;
    TakeFbWatchdogCut();
    LogInfo(QStringLiteral("Database connection to %1 made again").arg(FbCurrentPlace().HostAndPort()));
    return true;
}

qint64 DrawGeneratorValue(const QString &generator, qint64 step)
{
    if (!IsGeneratorName(generator))
        throw EFireBirdError(QStringLiteral("无效的生成器名称: ") + generator);
    const QString name = QLatin1String(FbCounterConnectionName);
    if (FbConnectionLost())
        CloseCounterConnection();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::cloneDatabase(FbConnect(), name);
    TFbServerWait wait;
    if (!db.isOpen()) {
        if (!db.open())
            throw EFireBirdError(FbErrorText(db.lastError()));
        if (FbCurrentPlace().Server)
            WatchFbHandle(TFbHandleSlot::Counter, attachmentHandle(db));
    }
    if (!db.transaction())
        throw EFireBirdError(FbErrorText(db.lastError()));
    qint64 value = 0;
    QString message;
    {
        QSqlQuery query(db);
        bool ok = query.prepare(QStringLiteral("select gen_id(%1, cast(:step as bigint)) from rdb$database").arg(generator));
        if (ok) {
            query.bindValue(QStringLiteral(":step"), step);
            ok = query.exec() && query.next();
        }
        if (ok)
            value = query.value(0).toLongLong();
        else
            message = FbErrorText(query.lastError());
        query.finish();
    }
    if (message.isEmpty() && !db.commit())
        message = FbErrorText(db.lastError());
    if (!message.isEmpty()) {
        db.rollback();
        throw EFireBirdError(message);
    }
    return value;
}

void CloseFireBirdDb()
{
    CloseCounterConnection();
    ReleaseConfigCache();
    KeptQueries().clear();
    for (TFireBirdQuery **query : sharedQueries)
        ReleaseAndClear(*query);
    ReleaseAndClear(FbScript);
    ReleaseAndClear(FbDatabaseInfo);
    WatchFbHandle(TFbHandleSlot::Main, 0);
    if (QSqlDatabase::contains(QLatin1String(FbConnectionName))) {
        {
            TFbServerWait wait;
            QSqlDatabase db = FbConnect();
            if (FbTransaction.InTransaction())
                db.rollback();
            else if (FbTransaction.m_retained)
                db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(FbConnectionName));
    }
    FbTransaction.m_active = false;
    FbTransaction.m_retained = false;
    ++FbTransaction.m_generation;
    StopFbWatchdog();
    g_connectionLost = false;
}

TFireBirdQuery *NewFireBirdQuery()
{
    return new TFireBirdQuery;
}

void ReleaseFireBirdQuery(TFireBirdQuery *&query)
{
    if (!query)
        return;
    query->RunClose();
    ReleaseAndClear(query);
}

QString SqlQuotedStr(const QString &text)
{
    QString s = text;
    for (const char *bad : {"'", "\"", "{", "}", "/*", ";"})
        s.remove(QLatin1String(bad));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString SqlStringLiteral(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

bool OpenQuerySql(TFireBirdQuery *query, const QString &sql)
{
    return openQuery(query, sql, nullptr);
}

bool OpenQuerySql(TFireBirdQuery *query, const QString &sql, const TSqlParams &params)
{
    return openQuery(query, sql, &params);
}

bool ExecQuerySql(TFireBirdQuery *query, const QString &sql, bool commit)
{
    return execQuery(query, sql, commit, nullptr);
}

bool ExecQuerySql(TFireBirdQuery *query, const QString &sql, bool commit, const TSqlParams &params)
{
    return execQuery(query, sql, commit, &params);
}

bool ExecSql(const QString &sql, const TSqlParams &params)
{
    TScopedQuery query;
    return ExecQuerySql(query.Query, sql, true, params);
}

bool ExecAndReopenQuery(TFireBirdQuery *query, const QString &changeSql, const QString &reopenSql)
{
    if (!query)
        return false;
    const bool remembered = query->Active() && !query->IsEmpty();
    const int recNo = query->RecNo();
    if (!ExecQuerySql(query, changeSql, true))
        return false;
    if (!OpenQuerySql(query, reopenSql))
        return false;
    // Back to the same place; when rows went away, to the last one.
    if (remembered && !query->IsEmpty())
        query->SetRecNo(std::min(recNo, query->VisibleCount()));
    return true;
}

bool ReopenAndLocateId(TFireBirdQuery *query, const QString &keyField, qint64 key)
{
    if (!query)
        return false;
    const bool ok = OpenQuerySql(query, query->SqlText());
    if (!ok || !DataSetHasRows(query, true) || !DataSetHasField(keyField, query, true))
        return ok;
    const TField *field = nullptr;
    const QString wanted = keyField.trimmed().toUpper();
    for (int i = 0; i < query->FieldCount() && !field; ++i) {
        if (query->Fields(i)->FieldName().trimmed().remove(QLatin1Char(' ')).toUpper() == wanted)
            field = query->Fields(i);
    }
    // Grids and after-scroll hooks hear of the found row only.
    query->DisableControls();
    const auto afterScroll = std::exchange(query->AfterScroll, nullptr);
    try {
        for (query->First(); !query->Eof(); query->Next()) {
            if (field->AsLargeInt() == key)
                break;
        }
    } catch (const EDatabaseError &) {
        // a key that is no number matches nothing
        query->Last();
        query->Next();
    }
    query->AfterScroll = afterScroll;
    query->EnableControls();
    if (!query->Eof() && query->AfterScroll)
        query->AfterScroll(*query);
    return ok;
}

void ExecSqlWithBlob(TFireBirdQuery *query, const QString &sql, const QString &text, bool commit,
                     const QString &paramName)
{
    if (!query)
        return;
    query->RunClose();
    query->ClearSql();
    query->SetSqlText(sql);
    query->ParamByName(paramName, GbkEncode(text));
    if (!FbTransaction.StartTransaction())
        throw EFireBirdError(FbLastError.trimmed());
    try {
        query->RunExec();
    } catch (const EFireBirdError &) {
        if (commit)
            FbTransaction.Rollback();
        throw;
    }
    if (commit) {
        const QString kept = FbLastError;
        FbTransaction.Commit();   // its failure is ignored
        FbLastError = kept;
    }
}

qint64 NextGenId(const QString &generatorName)
{
    if (!IsGeneratorName(generatorName)) {
        FbLastError = kCrLf + QStringLiteral("无效的生成器名称: ") + generatorName;
        return -1;
    }
    qint64 id = -1;
    TScopedQuery query;
    if (OpenQuerySql(query.Query, QStringLiteral("SELECT GEN_ID(%1, 1) from RDB$DATABASE;").arg(generatorName))
        && query->RecordCount() > 0) {
        try {
            id = query->FieldAsInt64(QStringLiteral("GEN_ID"));
        } catch (const EFireBirdError &e) {
            FbLastError = kCrLf + e.Message();
        }
    }
    return id;
}

void FillNameIdList(const QString &sql, const QString &nameField, const QString &idField, TNameIdList *list)
{
    if (!list)
        return;
    list->clear();
    TScopedQuery query;
    if (OpenQuerySql(query.Query, sql)) {
        try {
            for (query->First(); !query->Eof(); query->Next())
                list->append({query->FieldAsString(nameField).trimmed(), query->FieldAsInteger(idField)});
        } catch (const EFireBirdError &) {
            LogCurrentException(QStringLiteral("读取列表"));
        }
    }
}

bool DataSetHasField(const QString &fieldName, const TDataSet *dataSet, bool ignoreBlanks)
{
    if (!dataSet || !dataSet->Active())
        return false;
    const QString wanted = (ignoreBlanks ? fieldName.trimmed() : fieldName).toUpper();
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        QString candidate = dataSet->Fields(i)->FieldName();
        if (ignoreBlanks)
            candidate = candidate.trimmed().remove(QLatin1Char(' '));
        if (candidate.toUpper() == wanted)
            return true;
    }
    return false;
}

bool DataSetHasRows(const TDataSet *dataSet, bool rowsWanted)
{
    return dataSet && dataSet->Active() && (!rowsWanted || !dataSet->IsEmpty());
}

void RecordToText(const TDataSet *dataSet, QString &text)
{
    if (!dataSet || !dataSet->Active() || dataSet->CurrentPhysicalRow() < 0)
        return;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        try {
            const QString value = dataSet->Fields(i)->AsString();
            text += QLatin1Char(' ') + value;
        } catch (const EDatabaseError &) {
            LogCurrentException(QStringLiteral("记录转文字"));
        }
    }
}

bool LogOperation(int appId, int group, const QString &opName, const QString &message, QString *error)
{
    bool cut = false;
    QString text = leftCharacters(message, 512, &cut);
    if (cut)
        text += QStringLiteral("...");
    const QString kept = FbLastError;   // the caller's message stays
    const bool ok = ExecSql(QStringLiteral("insert into PP_LOG (ID, APPID, OPNAME, DT, IGROUP, MSG) values "
                           "(Gen_Id(GEN_PP_LOG, 1), :APPID, :OPNAME, current_timestamp, :IGROUP, :MSG)"),
            {{QStringLiteral("APPID"), appId},
             {QStringLiteral("OPNAME"), opName.trimmed()},
             {QStringLiteral("IGROUP"), group},
             {QStringLiteral("MSG"), text.trimmed()}});
    if (!ok) {
        LogError(QStringLiteral("操作日志写入失败: ") + FbLastError.trimmed() + QStringLiteral(" [") + text + u']');
        if (error)
            *error = FbLastError.trimmed();
    }
    FbLastError = kept;
    return ok;
}

bool LogOperation(int group, const QString &message, QString *error)
{
    return LogOperation(2, group, QStringLiteral("admin"), message, error);
}

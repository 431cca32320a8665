#pragma once

#include "common/base/DateText.h"
#include "common/db/FireBirdQuery.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

// The program's Firebird connection and the helpers through which every window opens, changes
// and logs data. Everything runs on the user-interface thread. The helpers raise nothing: they
// return false (or -1) and leave the message in FbLastError.

// The message of the last failed helper call; success does not clear it.
extern QString FbLastError;

// Name under which the connection is registered with QSqlDatabase.
inline constexpr const char *FbConnectionName = "QapFireBird";

// Built-in administrator password; Config.ini [Server] DBPassword overrides it.
inline constexpr const char *FbDefaultPassword = "kqTWnard";

class QSqlError;
// The engine's message of a driver error (on a server a lost connection is marked and named).
QString FbSqlErrorText(const QSqlError &error);

// The connection (invalid before OpenFireBirdDb).
QSqlDatabase FbConnect();

// The program's one explicit transaction. Outside it every helper's change commits alone;
// a unit of several statements starts it, runs them and commits or rolls back the whole unit.
class TFireBirdTransaction
{
public:
    bool InTransaction() const { return m_active; }
    // Starts the transaction unless it runs already; false (FbLastError set) on failure.
    bool StartTransaction();
    bool Commit();
    void Rollback();

    // Commits the unit and keeps the engine's transaction for the next one (COMMIT RETAIN), so
    // statements kept prepared in it stay usable: the driver ties a prepared statement to the
    // transaction it was prepared in and never notices when that transaction ends. The next
    // StartTransaction goes on in it; anything that needs a transaction of its own ends it first.
    // On a server it commits plainly: a kept transaction's snapshot would not see the other
    // stations' work.
    bool CommitRetaining();
    // Ends a kept transaction (nothing is pending in it).
    void EndRetained();
    bool Retained() const { return m_retained && !m_active; }
    // Changes whenever the engine's transaction is replaced; kept statements prepared under an
    // older number are prepared again.
    quint64 Generation() const { return m_generation; }

private:
    friend void CloseFireBirdDb();
    friend bool ReconnectIfLost();
    bool m_active = false;
    bool m_retained = false;
    quint64 m_generation = 0;
};

class QSqlQuery;
// A statement prepared once and kept for the running transaction (see CommitRetaining); null
// (FbLastError set) when it cannot be prepared. Only inside FbTransaction.
QSqlQuery *KeptQuery(const QString &sql);
extern TFireBirdTransaction FbTransaction;

// One unit of work on FbTransaction, held the way std::lock_guard holds a mutex: made, it starts
// the transaction; Commit() ends it; leaving the scope without Commit() rolls it back. Units do
// not nest: one made while FbTransaction runs already is refused (Started() false, FbLastError
// and the log say so) and leaves the running work alone, unless it is made to join the caller's
// unit: then it only runs inside it, and the commit or rollback is the caller's.
class TScopedTransaction
{
public:
    enum TNesting { Refuse, JoinCaller };
    explicit TScopedTransaction(TNesting nesting = Refuse);
    ~TScopedTransaction();
    TScopedTransaction(const TScopedTransaction &) = delete;
    TScopedTransaction &operator=(const TScopedTransaction &) = delete;

    // The unit runs: its own transaction, or the caller's it joined.
    bool Started() const { return m_owned || m_joined; }
    // This unit started the transaction and ends it.
    bool Owned() const { return m_owned; }
    // Ends an own unit: true when it committed; false (FbLastError set, nothing written) when the
    // commit failed, when the unit never started, or when something else ended the transaction
    // inside the scope (reported). A joined unit leaves the end to its caller: true.
    bool Commit();
    // Commit() that keeps the transaction running for the next unit, whose prepared statements
    // stay valid (FbTransaction.CommitRetaining; EndRetained ends it); false as for Commit().
    bool CommitRetaining();
    // Rolls an own unit back now; a joined unit is left alone.
    void Rollback();

private:
    bool end(bool retaining);
    bool m_owned = false;
    bool m_joined = false;
};

// One statement at a time, each committed alone (used for schema upgrades).
class TFireBirdSqlScript
{
public:
    void SetScript(const QString &statement) { m_sql = statement; }
    const QString &Script() const { return m_sql; }
    // Raises EFireBirdError when the statement fails; it then changed nothing.
    void ExecuteScript();
    // Kept for callers that commit after each statement: the statement committed already.
    void CommitRetaining() {}

private:
    QString m_sql;
};

// Facts about the open database, read from the monitoring tables on each call.
class TFireBirdDatabaseInfo
{
public:
    QString Version() const;          // "Firebird 3.0.11"
    double OdsVersion() const;        // on-disk structure, e.g. 12.0
    QString DBFileName() const;
    qint64 CurrentMemory() const;     // bytes used by this attachment's database
    bool ForcedWrites() const;
};

extern TFireBirdQuery *FbQuery1, *FbQuery2, *FbQuery3, *FbQuery4, *FbQuery5, *FbQuery6, *FbQuery7,
    *FbQuery8, *FbQuery9, *FbQuery10, *FbQuery11, *FbQuery12, *FbQuery13, *FbQuery14, *FbQuery15;
extern TFireBirdSqlScript *FbScript;
extern TFireBirdDatabaseInfo *FbDatabaseInfo;

// Opens the existing database file at the program folder + relativeName ("db\QAP_DATA3.FDB"),
// or on the Firebird server that Config.ini names ([Client] SingleClient=0, [Server]
// DbServerName, AppDBServerPort and DbFileName, see FbServer.h), and makes the shared objects
// above. Never creates a database. Raises EFireBirdError with the cause when the file cannot be
// opened; on a server the text names the server, the database tried and the cause in Chinese.
void OpenFireBirdDb(const QString &relativeName);
// Frees the shared objects and closes the connection (the program itself never closes).
void CloseFireBirdDb();
// On a server: the connection was found gone (an error said so, or the watchdog cut a wait).
bool FbConnectionLost();
// Makes a lost connection again before a unit of work, with the shared queries kept; true when
// the connection is there. Never inside a running unit: that unit fails (false, FbLastError).
bool ReconnectIfLost();

// Moves the generator on by step and returns its new value, committed at once on a connection of
// its own: a number drawn while a unit of work is open is on disk before that unit ends, so a
// crash can skip the number but never give it again. Raises EFireBirdError when it cannot.
qint64 DrawGeneratorValue(const QString &generator, qint64 step);

TFireBirdQuery *NewFireBirdQuery();
void ReleaseFireBirdQuery(TFireBirdQuery *&query);
// A query of its own, released however the block is left.
class TScopedQuery
{
public:
    TScopedQuery() : Query(NewFireBirdQuery()) {}
    ~TScopedQuery() { ReleaseFireBirdQuery(Query); }
    TScopedQuery(const TScopedQuery &) = delete;
    TScopedQuery &operator=(const TScopedQuery &) = delete;
    TFireBirdQuery *operator->() const { return Query; }
    TFireBirdQuery *Query;
};
template <typename T> void ReleaseAndClear(T *&object)
{
    T *doomed = object;
    object = nullptr;
    delete doomed;
}

// SQL literal of a text with every ', ", {, }, "/*" and ; removed, between single quotes.
// Prefer bound parameters; this stays for texts the callers build into SQL.
QString SqlQuotedStr(const QString &text);
// Standard SQL string literal: single quotes, inner quotes doubled.
QString SqlStringLiteral(const QString &text);

// Closes the query, sets the SQL text, opens it. On an error: false and FbLastError =
// CR LF "Ctrl+C 拷贝此信息" CR LF message. Without params the query keeps its parameters
// when the text is its own (a reopen) and drops them otherwise.
bool OpenQuerySql(TFireBirdQuery *query, const QString &sql);
bool OpenQuerySql(TFireBirdQuery *query, const QString &sql, const TSqlParams &params);
// Closes the query, sets the SQL text (parameters as for OpenQuerySql), executes it. With commit
// the change commits when it succeeded and is rolled back when it failed (with any pending
// work of FbTransaction); without, it joins FbTransaction for the caller to end. On an error:
// false and FbLastError = CR LF message.
bool ExecQuerySql(TFireBirdQuery *query, const QString &sql, bool commit);
bool ExecQuerySql(TFireBirdQuery *query, const QString &sql, bool commit, const TSqlParams &params);
// ExecQuerySql with commit on a temporary query.
bool ExecSql(const QString &sql, const TSqlParams &params = {});
// Executes the change, reopens with the second text and goes back to the row that was current.
bool ExecAndReopenQuery(TFireBirdQuery *query, const QString &changeSql, const QString &reopenSql);
// Reopens the query with its own SQL and walks to the row whose key field equals key;
// without a match it stands past its last row. Returns the reopen result.
bool ReopenAndLocateId(TFireBirdQuery *query, const QString &keyField, qint64 key);
// Executes one statement with the GBK bytes of text bound to the named parameter as a blob.
// Raises EFireBirdError when the statement fails; a failing commit is ignored.
void ExecSqlWithBlob(TFireBirdQuery *query, const QString &sql, const QString &text, bool commit,
                     const QString &paramName);

// The next value of a generator; -1 (FbLastError set) when the name is not a plain identifier,
// the generator does not exist or anything else fails.
qint64 NextGenId(const QString &generatorName);

// A list of names, each with the integer id it stands for.
using TNameIdList = QList<QPair<QString, int>>;
// Clears the list and adds the trimmed name and the id of every row; errors end it silently.
void FillNameIdList(const QString &sql, const QString &nameField, const QString &idField,
                    TNameIdList *list);

// Of any data set: a query, an in-memory data set, a CSV data set.
bool DataSetHasField(const QString &fieldName, const TDataSet *dataSet, bool ignoreBlanks);
bool DataSetHasRows(const TDataSet *dataSet, bool rowsWanted);
// Appends a blank and the text of every field of the current row.
void RecordToText(const TDataSet *dataSet, QString &text);


// Writes one row of the operation log; the message is cut to 512 characters ("..." added
// when longer). A failure leaves FbLastError as it was, goes to the program log and returns
// false with the database message in error.
bool LogOperation(int appId, int group, const QString &opName, const QString &message, QString *error = nullptr);
// The same for this program (application id 2) and its operator ("admin").
bool LogOperation(int group, const QString &message, QString *error = nullptr);

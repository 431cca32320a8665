#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The database version check and the schema upgrade of an older database file.

// The largest PP_VER.VER; nothing, with the reason in FbLastError, when the query fails, the
// table has no row, or a row holds no whole number.
std::optional<qint64> ReadDatabaseVersion();

// Returns when the database is of this program's version or newer. Otherwise tells the user
// (offering the older program when it lies beside this one, and starting it on Yes) and raises
// EProgramExit(987). A database that does not answer or holds no readable version is reported
// as one that cannot be opened (the reason logged) and raises EProgramExit(ExitDatabaseOpenFailed).
void CheckDatabaseVersion();

// The upgrade steps, each named after its done flag (a PP_CONFIG row). A step looks in the
// system tables for what exists, creates only what is missing, raises a sequence only while it
// is below its floor, and sets its flag to 1 only when all its objects exist afterwards (else 0,
// so it runs again at the next start). Failures are logged, never shown.
class TSchemaUpgrade
{
public:
    static const QList<int> &StepFlags(); // 18, 21, 28, 30, 31 in their order

    // True when the flag's row exists with value 1.
    static bool StepDone(int flag);
    // Runs one step and writes its flag; true when the step completed.
    static bool RunStep(int flag);
    // Runs every step whose flag is not done, in order, then adds the indexes this program
    // needs that an older database lacks.
    static void RunPendingSteps();
    // The index of the new-address lookup (kind, address digest); true when it exists.
    static bool EnsureLetterKeyIndex();
    // The indexes the record windows list, search and count by on large tables (newest first,
    // the history titles, the waybill rows of a kind and program); creates the missing ones.
    // True when all exist afterwards.
    static bool EnsureRecordIndexes();
    // The table of prints on their way to the printer (PendingPrints.h) and its sequence;
    // true when both exist afterwards.
    static bool EnsurePendingPrints();
    static QString PendingPrintsTableSql();
    // The columns of the number a waybill row was printed with and the station that printed it,
    // and the index the print looks that number up by; empty on older rows. True when all exist.
    static bool EnsurePrintedNumberColumns();

    // The goods triggers (a stock-in row makes its goods row; a goods row without SID takes
    // its ID): made when missing, checked at every start. True when both exist afterwards.
    static bool EnsureGoodsTriggers();
    static QString GoodsStdTriggerSql();
    static QString GoodsInTriggerSql();

    // The statements of step 21, one per line.
    static QStringList LetterUpdateStatements();

    // Facts from the system tables (names compared upper-cased).
    static bool DomainExists(const QString &name);
    static bool TableExists(const QString &name);
    static bool ColumnExists(const QString &table, const QString &column);
    static bool IndexExists(const QString &name);
    static bool SequenceExists(const QString &name);
    static bool TriggerExists(const QString &name);
    // The sequence's current value; -1 when it cannot be read.
    static qint64 SequenceValue(const QString &name);

private:
    static bool Execute(const QString &statement);
    static bool Step18();
    static bool Step21();
    static bool Step28();
    static bool Step30();
    static bool Step31();
    static bool EnsureSequenceAtLeast(const QString &name, qint64 floor);
};

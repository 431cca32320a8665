/*
 * Reads the schema version from PP_VER, ends the program when it is below DbSchemaVersion, and
 * adds the tables, columns, indexes, triggers and sequences that a database lacks. RunPendingSteps
 * drives the upgrade: StepDone reads a step's flag from PP_CONFIG, RunStep runs the step and
 * writes the flag back, and the Ensure methods it calls afterwards keep no flag and look at the
 * database each time. Callers ignore the result of Execute and query the system tables again, so
 * success means that the object is there, not that a statement ran. The work goes through the
 * global FbQuery14 and FbScript, and error texts come back in the global FbLastError.
 */
#include "waybill/settings/SchemaUpgrade.h"

#include "waybill/settings/AppGlobals.h"

#include "waybill/settings/RegionNames.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/base/SignalPipe.h"
#include "common/db/FbHelpers.h"
#include "common/db/SettingsStore.h"
#include "common/ui/MessageService.h"
#include "common/db/FbErrorText.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// True when the query returns a row.
bool Exists(const QString &sql, const TSqlParams &params)
{
    // A failed query also counts as "not there". The caller then tries to create the object, and
    // its second look decides the result.
    TScopedQuery query;
    return OpenQuerySql(query.Query, sql, params) && query->RecordCount() > 0;
}

// Firebird stores unquoted names in upper case, so a table created as PP_Log is found only as
// PP_LOG. The queries trim the other side because system table names can be padded with blanks.
QString Upper(const QString &name)
{
    return name.trimmed().toUpper();
}

} // namespace

std::optional<qint64> ReadDatabaseVersion()
{
    if (!FbQuery14) {
        FbLastError = QStringLiteral("no database query");
        return std::nullopt;
    }
    // Every row is read: one that holds no version makes the table unreadable.
    if (!OpenQuerySql(FbQuery14, QStringLiteral("select VER from PP_VER")))
        return std::nullopt;
    const QString field = QStringLiteral("VER");
    std::optional<qint64> version;
    QString problem;
    // Keeps the largest value: rows 3, 7 and 5 give 7. The loop ends at the first bad row, so a
    // good version read earlier does not hide it.
    for (FbQuery14->First(); !FbQuery14->Eof() && problem.isEmpty(); FbQuery14->Next()) {
        if (FbQuery14->FieldIsNull(field)) {
            problem = QStringLiteral("PP_VER 中的数据库版本为空(NULL)");
            continue;
        }
        try {
            const qint64 value = FbQuery14->FieldAsInt64(field);
            // Catches fractions: 2.5 differs from the double of any whole number, however the
            // integer read rounds it.
            if (FbQuery14->FieldAsFloat(field) != double(value))
                problem = QStringLiteral("PP_VER 中的数据库版本不是整数: ") + FbQuery14->FieldAsString(field);
            else if (!version || value > *version)
                version = value;
        } catch (const EFireBirdError &e) {
            problem = QStringLiteral("PP_VER 中的数据库版本不是数字: ") + e.Message();
        }
    }
    // The query is shared, so it is closed on the good and the bad path alike, before the outcome
    // is decided.
    FbQuery14->RunClose();
    if (problem.isEmpty() && !version)
        problem = QStringLiteral("PP_VER 中没有数据库版本");
    if (!problem.isEmpty()) {
        FbLastError = problem;
        return std::nullopt;
    }
    return version;
}

void CheckDatabaseVersion()
{
    const std::optional<qint64> version = ReadDatabaseVersion();
    if (!version) {
        // Copied at once, because FbLastError is global and a later database call may overwrite
        // it.
        const QString error = FbLastError.trimmed();
        // The engine shuts its connection down on a termination signal as well: the program ends
        // as on that signal, without a box.
        TSignalPipe &pipe = TSignalPipe::Instance();
        pipe.Drain();
        if (pipe.Requested()) {
            LogInfo(QStringLiteral("Database version read ended by the signal: ") + error);
            throw EProgramExit(0);
        }
        // A database that does not answer, or holds no readable version, is damaged, not older.
        LogError(QStringLiteral("连接数据库失败: 数据库版本无法读取: ") + error);
        AppMessageBox(nullptr, QStringLiteral("连接数据库失败! \r\n程序无法启动...\r\n错误信息:") + FbErrorText(error),
                      QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        throw EProgramExit(ExitDatabaseOpenFailed);
    }
    if (*version >= DbSchemaVersion)
        return;
    QString text = QStringLiteral("数据库的版本和程序不匹配!\r\n程序的版本要高于数据库的版本，请继续使用旧版程序！\r\n");
    // The older program is offered only when its file exists; otherwise the user gets the plain
    // error box with the same opening text.
    const QString older = AppFilePath(OlderProgramFileName);
    if (QFile::exists(older)) {
        text += QStringLiteral("\r\n旧版程序路径:") + older + QStringLiteral("\r\n选择[是]继续使用旧版程序");
        if (AppMessageBox(nullptr, text, QStringLiteral("错误"), MB_YESNO | MB_ICONINFORMATION) == IDYES)
            StartProgram(older);
    } else {
        ErrorBox(text, true, true);
    }
    // Yes and No both end here: Yes only starts the older program first. This program does not go
    // on with a database below its version.
    throw EProgramExit(ExitDatabaseTooOld);
}

// The order matters: step 18 creates the domain UINT64, which the PP_LOG table of step 28 uses for
// its columns.
const QList<int> &TSchemaUpgrade::StepFlags()
{
    static const QList<int> flags{18, 21, 28, 30, 31};
    return flags;
}

// A missing row, a failed query and a value other than 1 all read as "not done". Running a step
// again is harmless to existing objects, since each step checks before it creates.
bool TSchemaUpgrade::StepDone(int flag)
{
    TScopedQuery query;
    bool done = false;
    if (OpenQuerySql(query.Query, QStringLiteral("select * from PP_CONFIG where configid = :ID"), {{"ID", flag}})
        && query->RecordCount() > 0)
        done = query->FieldAsInteger(QStringLiteral("CONFIG_IVALUE")) == 1;
    return done;
}

bool TSchemaUpgrade::RunStep(int flag)
{
    bool done = false;
    switch (flag) {
    case 18: done = Step18(); break;
    case 21: done = Step21(); break;
    case 28: done = Step28(); break;
    case 30: done = Step30(); break;
    case 31: done = Step31(); break;
    // An unknown flag leaves before the write below, so it gets no row in PP_CONFIG.
    default: return false;
    }
    // The flag is written after a failure too, as 0. If the write itself fails, the result still
    // tells what the step did, and the next start judges by whatever PP_CONFIG holds.
    if (!WriteConfigInt(flag, done ? 1 : 0))
        LogError(QStringLiteral("升级标志 %1 写入失败:").arg(flag) + FbLastError);
    if (!done)
        LogError(QStringLiteral("数据库升级步骤 %1 未完成").arg(flag));
    return done;
}

void TSchemaUpgrade::RunPendingSteps()
{
    // The result of a step is not looked at here: a failed step has logged itself, and the later
    // steps and the Ensure calls still get their turn.
    for (int flag : StepFlags())
        if (!StepDone(flag))
            RunStep(flag);
    // Logs its own failure, unlike the Ensure calls below, which leave that to this method.
    EnsureGoodsTriggers();
    if (!EnsureLetterKeyIndex())
        LogError(QStringLiteral("索引 IX_PP_EXT_LETTER_KEY 未建立"));
    if (!EnsureRecordIndexes())
        LogError(QStringLiteral("记录窗口的索引未全部建立"));
    if (!EnsurePendingPrints())
        LogError(QStringLiteral("表 PP_PRINT_PENDING 未建立"));
    if (!EnsurePrintedNumberColumns())
        LogError(QStringLiteral("已打印单号的列未全部建立"));
}

bool TSchemaUpgrade::EnsurePendingPrints()
{
    // Sequence and table are checked apart, so a database that got only one of them is completed
    // on the next run.
    if (!SequenceExists(QStringLiteral("GEN_PP_PRINT_PENDING_ID")))
        Execute(QStringLiteral("CREATE SEQUENCE GEN_PP_PRINT_PENDING_ID;"));
    if (!TableExists(QStringLiteral("PP_PRINT_PENDING")))
        Execute(PendingPrintsTableSql());
    return SequenceExists(QStringLiteral("GEN_PP_PRINT_PENDING_ID")) && TableExists(QStringLiteral("PP_PRINT_PENDING"));
}

// ID is NOT NULL without a default, and no trigger is made here to draw it from
// GEN_PP_PRINT_PENDING_ID, so an insert has to supply it. SUB_TYPE 0 makes PRINTDATA a binary
// blob, whose bytes are stored without character set conversion.
QString TSchemaUpgrade::PendingPrintsTableSql()
{
    return QStringLiteral("CREATE TABLE PP_PRINT_PENDING (\n"
                          "  ID         BIGINT NOT NULL,\n"
                          "  APPFOLDER  VARCHAR(1024) CHARACTER SET UTF8,\n"
                          "  STAGED     VARCHAR(1024) CHARACTER SET UTF8,\n"
                          "  TARGET     VARCHAR(1024) CHARACTER SET UTF8,\n"
                          "  FILEID     VARCHAR(64),\n"
                          "  QUEUE      VARCHAR(255) CHARACTER SET UTF8,\n"
                          "  JOBID      INTEGER,\n"
                          "  CREATEDATE TIMESTAMP,\n"
                          "  PRINTDATA  BLOB SUB_TYPE 0,\n"
                          "  CONSTRAINT PK_PP_PRINT_PENDING PRIMARY KEY (ID)\n"
                          ");");
}

bool TSchemaUpgrade::EnsurePrintedNumberColumns()
{
    const QString table = QStringLiteral("PP_EXT_LETTER");
    // Each column is checked by itself, so a table that has PRINTEDNO but not STATION gets only
    // the second one.
    for (const char *column : {"PRINTEDNO", "STATION"})
        if (!ColumnExists(table, QString::fromLatin1(column)))
            Execute(QStringLiteral("ALTER TABLE PP_EXT_LETTER ADD %1 VARCHAR(100);").arg(QString::fromLatin1(column)));
    // Looked up again after the ALTER statements: the index names PRINTEDNO, so it is tried only
    // once the columns are really there.
    const bool columns = ColumnExists(table, QStringLiteral("PRINTEDNO")) && ColumnExists(table, QStringLiteral("STATION"));
    if (columns && !IndexExists(QStringLiteral("IX_PP_EXT_LETTER_PRINTEDNO")))
        Execute(QStringLiteral("CREATE INDEX IX_PP_EXT_LETTER_PRINTEDNO ON PP_EXT_LETTER (PRINTEDNO);"));
    return columns && IndexExists(QStringLiteral("IX_PP_EXT_LETTER_PRINTEDNO"));
}

bool TSchemaUpgrade::EnsureLetterKeyIndex()
{
    // The new-address lookup of every print: one index on the kind and the address digest.
    if (!IndexExists(QStringLiteral("IX_PP_EXT_LETTER_KEY")))
        Execute(QStringLiteral("CREATE INDEX IX_PP_EXT_LETTER_KEY ON PP_EXT_LETTER (ITYPE, VALUE_29);"));
    return IndexExists(QStringLiteral("IX_PP_EXT_LETTER_KEY"));
}

bool TSchemaUpgrade::EnsureRecordIndexes()
{
    // Name must equal the index name inside Statement, because only Name is looked up. If they
    // differed, the index would be created once, then attempted again at each run, and the result
    // would stay false. The descending entries serve newest-first lists, since Firebird walks an
    // index in one direction only.
    static const struct
    {
        const char *Name;
        const char *Table;
        const char *Statement;
    } indexes[] = {
        {"IX_PP_PRINTHISTORY_CDATE", "PP_PRINTHISTORY",
         "CREATE DESCENDING INDEX IX_PP_PRINTHISTORY_CDATE ON PP_PRINTHISTORY (CREATEDATE);"},
        {"IX_PP_PRINTHISTORY_TITLE", "PP_PRINTHISTORY", "CREATE INDEX IX_PP_PRINTHISTORY_TITLE ON PP_PRINTHISTORY (TITLE);"},
        {"IX_PP_EXT_LETTER_CDATE", "PP_EXT_LETTER",
         "CREATE DESCENDING INDEX IX_PP_EXT_LETTER_CDATE ON PP_EXT_LETTER (CREATEDATETIME);"},
        {"IX_PP_EXT_LETTER_IDDESC", "PP_EXT_LETTER", "CREATE DESCENDING INDEX IX_PP_EXT_LETTER_IDDESC ON PP_EXT_LETTER (ID);"},
        {"IX_PP_EXT_LETTER_APP", "PP_EXT_LETTER", "CREATE INDEX IX_PP_EXT_LETTER_APP ON PP_EXT_LETTER (ITYPE, APPID);"},
    };
    bool all = true;
    for (const auto &index : indexes) {
        const QString name = QString::fromLatin1(index.Name);
        // A missing table skips the statement and so avoids a pointless error, but its index still
        // counts as missing in the result.
        if (!IndexExists(name) && TableExists(QString::fromLatin1(index.Table)))
            Execute(QString::fromLatin1(index.Statement));
        // Once one index is missing, this line stops looking up the others, but the creation above
        // still runs for each of them.
        all = all && IndexExists(name);
    }
    return all;
}

// The position in the list matters to Step21: entry 0 is the domain, and entries 1 to 5 are the
// columns VALUE_32 to VALUE_36 that use it.
QStringList TSchemaUpgrade::LetterUpdateStatements()
{
    QStringList lines{QStringLiteral("CREATE DOMAIN UUIDXSTRSMALL2 AS VARCHAR(32) CHARACTER SET UTF8 COLLATE UTF8;")};
    for (int n = 32; n <= 36; ++n)
        lines << QStringLiteral("ALTER TABLE PP_EXT_LETTER ADD VALUE_%1 UUIDXSTRSMALL2;").arg(n);
    return lines;
}

bool TSchemaUpgrade::DomainExists(const QString &name)
{
    return Exists(QStringLiteral("select 1 from RDB$FIELDS where trim(RDB$FIELD_NAME) = :N"), {{"N", Upper(name)}});
}

// RDB$RELATIONS lists views as well as tables, so a view of this name also counts as existing.
// That fits the use here, because the two share one set of names and the CREATE TABLE would fail.
bool TSchemaUpgrade::TableExists(const QString &name)
{
    return Exists(QStringLiteral("select 1 from RDB$RELATIONS where trim(RDB$RELATION_NAME) = :N"),
                  {{"N", Upper(name)}});
}

bool TSchemaUpgrade::ColumnExists(const QString &table, const QString &column)
{
    return Exists(QStringLiteral("select 1 from RDB$RELATION_FIELDS where trim(RDB$RELATION_NAME) = :T "
                                 "and trim(RDB$FIELD_NAME) = :C"),
                  {{"T", Upper(table)}, {"C", Upper(column)}});
}

bool TSchemaUpgrade::IndexExists(const QString &name)
{
    return Exists(QStringLiteral("select 1 from RDB$INDICES where trim(RDB$INDEX_NAME) = :N"), {{"N", Upper(name)}});
}

bool TSchemaUpgrade::SequenceExists(const QString &name)
{
    return Exists(QStringLiteral("select 1 from RDB$GENERATORS where trim(RDB$GENERATOR_NAME) = :N"),
                  {{"N", Upper(name)}});
}

bool TSchemaUpgrade::TriggerExists(const QString &name)
{
    return Exists(QStringLiteral("select 1 from RDB$TRIGGERS where trim(RDB$TRIGGER_NAME) = :N"), {{"N", Upper(name)}});
}

// Works on the row before it is stored, so ID must already be set when it fires. With ID 57, a SID
// of NULL or -1 becomes 57, while a SID of 0 stays 0.
QString TSchemaUpgrade::GoodsStdTriggerSql()
{
    return QStringLiteral(
        "CREATE TRIGGER PP_GOODS_STD_BI FOR PP_GOODS_STD\n"
        "ACTIVE BEFORE INSERT POSITION 0\n"
        "AS\n"
        "BEGIN\n"
        "  IF (NEW.SID IS NULL OR NEW.SID < 0) THEN\n"
        "    NEW.SID = NEW.ID;\n"
        "  IF (NEW.STATUS IS NULL) THEN\n"
        "    NEW.STATUS = 0;\n"
        "END");
}

// Only the first stock-in row of an ID makes a goods row; later ones leave the existing row as it
// is. The insert fires the trigger on PP_GOODS_STD in turn, which fills a missing SID. Columns and
// values are matched by position, so a column added to one list needs its value at the same place
// in the other.
QString TSchemaUpgrade::GoodsInTriggerSql()
{
    return QStringLiteral(
        "CREATE TRIGGER PP_GOODS_IN_HISTROY_AI FOR PP_GOODS_IN_HISTROY\n"
        "ACTIVE AFTER INSERT POSITION 0\n"
        "AS\n"
        "BEGIN\n"
        "  IF (NOT EXISTS (SELECT 1 FROM PP_GOODS_STD G WHERE G.ID = NEW.ID)) THEN\n"
        "    INSERT INTO PP_GOODS_STD (SID, ID, INNERID, CLIENTID, DIRID, GOODSNAME, PRICEF,\n"
        "        ILOWARNING, ILOWARNINGAMOUNT, UNITID, UNIT, SELLBARCODE, GOODSSERIAL,\n"
        "        AMOUNTTYPE, AMOUNTF, GOODSSN1, GOODSSN2, GOODSSN3, IMODEL1, IMODEL2, IMODEL3,\n"
        "        IMODEL4, IMODEL5, MODELNAME1, MODELNAME2, MODELNAME3, MODELNAME4, MODELNAME5,\n"
        "        TREEID, APPID, STATUS, DESCRIPT)\n"
        "    VALUES (NEW.SID, NEW.ID, NEW.INNERID, NEW.CLIENTID, NEW.DIRID, NEW.GOODSNAME,\n"
        "        NEW.PRICEF, NEW.ILOWARNING, NEW.ILOWARNINGAMOUNT, NEW.UNITID, NEW.UNIT,\n"
        "        NEW.SELLBARCODE, NEW.GOODSSERIAL, NEW.AMOUNTTYPE, NEW.AMOUNTF, NEW.GOODSSN1,\n"
        "        NEW.GOODSSN2, NEW.GOODSSN3, NEW.IMODEL1, NEW.IMODEL2, NEW.IMODEL3, NEW.IMODEL4,\n"
        "        NEW.IMODEL5, NEW.MODELNAME1, NEW.MODELNAME2, NEW.MODELNAME3, NEW.MODELNAME4,\n"
        "        NEW.MODELNAME5, NEW.TREEID, NEW.APPID, COALESCE(NEW.STATUS, 0), NEW.DESCRIPT);\n"
        "END");
}

bool TSchemaUpgrade::EnsureGoodsTriggers()
{
    if (!TriggerExists(QStringLiteral("PP_GOODS_STD_BI")))
        Execute(GoodsStdTriggerSql());
    if (!TriggerExists(QStringLiteral("PP_GOODS_IN_HISTROY_AI")))
        Execute(GoodsInTriggerSql());
    const bool done = TriggerExists(QStringLiteral("PP_GOODS_STD_BI")) && TriggerExists(QStringLiteral("PP_GOODS_IN_HISTROY_AI"));
    if (!done)
        LogError(QStringLiteral("商品触发器未建立"));
    return done;
}

qint64 TSchemaUpgrade::SequenceValue(const QString &name)
{
    // A sequence name cannot be passed as a parameter, so it is put into the SQL text below. The
    // pattern lets through only a plain identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch() || !SequenceExists(name))
        return -1;
    TScopedQuery query;
    qint64 value = -1;
    // GEN_ID with a step of 0 returns the current value without using up a number, and
    // RDB$DATABASE is the system table with exactly one row.
    if (OpenQuerySql(query.Query, QStringLiteral("select GEN_ID(%1, 0) as V from RDB$DATABASE").arg(name))
        && query->RecordCount() > 0)
        value = query->FieldAsInt64(QStringLiteral("V"));
    return value;
}

bool TSchemaUpgrade::Execute(const QString &statement)
{
    if (!FbScript)
        return false;
    try {
        FbScript->SetScript(statement);
        FbScript->ExecuteScript();
        // Firebird completes a schema change at commit. Without it, the check that follows and a
        // statement that builds on the new object, such as an index on a new column, could not
        // rely on it.
        FbScript->CommitRetaining();
        return true;
    } catch (const EFireBirdError &e) {
        // The error ends here, so one failed statement does not stop the rest of the upgrade.
        LogError(QStringLiteral("升级语句失败: ") + statement.trimmed() + QStringLiteral(" ") + e.Message());
        return false;
    }
}

// Link from a print-history row to its waybill record.
bool TSchemaUpgrade::Step18()
{
    // The domain comes first because the LINKID column below is declared with it, and the index
    // comes last because it needs the column.
    if (!DomainExists(QStringLiteral("UINT64")))
        Execute(QStringLiteral("CREATE DOMAIN UINT64 AS BIGINT;"));
    if (!ColumnExists(QStringLiteral("PP_PRINTHISTORY"), QStringLiteral("LINKID")))
        Execute(QStringLiteral("ALTER TABLE PP_PRINTHISTORY ADD LINKID UINT64   "));
    if (ColumnExists(QStringLiteral("PP_PRINTHISTORY"), QStringLiteral("LINKID"))
        && !IndexExists(QStringLiteral("IX_PP_PRINTHISTORY_LINKID")))
        Execute(QStringLiteral("CREATE INDEX IX_PP_PRINTHISTORY_LINKID ON PP_PRINTHISTORY (LINKID);"));
    return ColumnExists(QStringLiteral("PP_PRINTHISTORY"), QStringLiteral("LINKID"))
        && IndexExists(QStringLiteral("IX_PP_PRINTHISTORY_LINKID"));
}

// Five more text columns of the waybill record.
bool TSchemaUpgrade::Step21()
{
    const QStringList statements = LetterUpdateStatements();
    if (!DomainExists(QStringLiteral("UUIDXSTRSMALL2")))
        Execute(statements.first());
    bool complete = true;
    for (int n = 32; n <= 36; ++n) {
        const QString column = QStringLiteral("VALUE_%1").arg(n);
        // Entry 0 is the domain, so column n is at n - 31: VALUE_32 is entry 1 and VALUE_36 is
        // entry 5.
        if (!ColumnExists(QStringLiteral("PP_EXT_LETTER"), column))
            Execute(statements.at(n - 31));
        complete = complete && ColumnExists(QStringLiteral("PP_EXT_LETTER"), column);
    }
    return complete;
}

// The operation log.
bool TSchemaUpgrade::Step28()
{
    // UINT64 comes from step 18. UNAMEID and UMEMOID are created by no step here, so the database
    // must already have them.
    if (!TableExists(QStringLiteral("PP_LOG")))
        Execute(QStringLiteral("create table PP_Log (ID   UINT64, Appid   UINT64, OpName UNAMEID, Dt  TIMESTAMP, "
                               "iGroup BIGINT, Msg UMEMOID);"));
    if (TableExists(QStringLiteral("PP_LOG")) && !IndexExists(QStringLiteral("PP_LOG_INDEX_1")))
        Execute(QStringLiteral("  create asc index PP_Log_Index_1 on PP_Log (ID, Appid, OpName, Dt, Msg, iGroup);"));
    if (!SequenceExists(QStringLiteral("GEN_PP_LOG")))
        Execute(QStringLiteral("  CREATE SEQUENCE GEN_PP_LOG;"));
    return TableExists(QStringLiteral("PP_LOG")) && IndexExists(QStringLiteral("PP_LOG_INDEX_1"))
        && SequenceExists(QStringLiteral("GEN_PP_LOG"));
}

// Sequences for new county and city rows, after the built-in ones.
bool TSchemaUpgrade::Step30()
{
    // Both calls are made before the results are joined, so a failure with the county sequence
    // does not skip the city one.
    const bool county = EnsureSequenceAtLeast(QStringLiteral("GEN_PP_COUNTY"), 3131);
    const bool city = EnsureSequenceAtLeast(QStringLiteral("GEN_PP_CITY"), 345);
    return county && city;
}

bool TSchemaUpgrade::EnsureSequenceAtLeast(const QString &name, qint64 floor)
{
    if (!SequenceExists(name))
        Execute(QStringLiteral("CREATE SEQUENCE %1;").arg(name));
    // An unreadable sequence gives -1 and is not restarted, since its real value may be above the
    // floor and a restart would hand out used numbers again. A readable 0 with a floor of 3131 is
    // restarted, while 4000 is left alone.
    const qint64 value = SequenceValue(name);
    // A sequence in use at or above its floor is never restarted.
    if (value >= 0 && value < floor)
        Execute(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2;").arg(name).arg(floor));
    return SequenceValue(name) >= floor;
}

// Short pinyin of the provinces and cities, printed in the routing mark. Only blank values are
// filled, so a code the user set stays; all in one transaction.
bool TSchemaUpgrade::Step31()
{
    // Both tables are read to the end before anything is written, so a failed read of CITY leaves
    // PROVINCE unchanged too.
    QList<QPair<QString, QPair<int, QString>>> updates;   // table, id, code
    for (const QString &table : {QStringLiteral("PROVINCE"), QStringLiteral("CITY")}) {
        TScopedQuery query;
        if (!OpenQuerySql(query.Query, QStringLiteral("select ID, NAME from %1 where SHORTPINYIN is null or "
                                                      "trim(SHORTPINYIN) = '' order by ID").arg(table))) {
            LogError(QStringLiteral("简写名称读取失败: ") + FbLastError);
            return false;
        }
        for (query->First(); !query->Eof(); query->Next()) {
            // A name without a known code is passed over and stays blank; it does not make the
            // step fail.
            const QString code = RegionShortPinyin(query->FieldAsString(QStringLiteral("NAME")));
            if (!code.isEmpty())
                updates.append({table, {query->FieldAsInteger(QStringLiteral("ID")), code}});
        }
    }
    if (updates.isEmpty())
        return true;
    // All the codes or none.
    TScopedTransaction unit(TScopedTransaction::JoinCaller);
    if (!unit.Started()) {
        LogError(QStringLiteral("简写名称写入失败: ") + FbLastError);
        return false;
    }
    TScopedQuery query;
    // The table name in the SQL text comes from the fixed list above, while code and id go in as
    // parameters. Any failed update returns before Commit.
    for (const auto &u : updates)
        if (!ExecQuerySql(query.Query, QStringLiteral("update %1 set SHORTPINYIN = :S where ID = :I").arg(u.first), false,
                          {{QStringLiteral("S"), u.second.second}, {QStringLiteral("I"), u.second.first}})) {
            LogError(QStringLiteral("简写名称写入失败: ") + FbLastError);
            return false;
        }
    if (!unit.Commit()) {
        LogError(QStringLiteral("简写名称写入失败: ") + FbLastError);
        return false;
    }
    return true;
}

#include "waybill/settings/SchemaUpgrade.h"

#include "waybill/settings/AppGlobals.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/db/SettingsStore.h"
#include "common/ui/MessageService.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// True when the query returns a row.
bool Exists(const QString &sql, const TSqlParams &params)
{
    TFireBirdQuery *query = NewFireBirdQuery();
    const bool found = OpenQuerySql(query, sql, params) && query->RecordCount() > 0;
    ReleaseFireBirdQuery(query);
    return found;
}

QString Upper(const QString &name)
{
    return name.trimmed().toUpper();
}

} // namespace

int ReadDatabaseVersion()
{
    if (!FbQuery14 || !OpenQuerySql(FbQuery14, QStringLiteral("select Max(ver) as ver from PP_VER;")))
        return 0;
    int version = 0;
    if (FbQuery14->RecordCount() > 0)
        version = FbQuery14->FieldAsInteger(QStringLiteral("ver"));
    FbQuery14->RunClose();
    return version;
}

void CheckDatabaseVersion()
{
    if (ReadDatabaseVersion() >= DbSchemaVersion)
        return;
    QString text = QStringLiteral("数据库的版本和程序不匹配!\r\n程序的版本要高于数据库的版本，请继续使用旧版程序！\r\n");
    const QString older = AppFilePath(OlderProgramFileName);
    if (QFile::exists(older)) {
        text += QStringLiteral("\r\n旧版程序路径:") + older + QStringLiteral("\r\n选择[是]继续使用旧版程序");
        if (AppMessageBox(nullptr, text, QStringLiteral("错误"), MB_YESNO | MB_ICONINFORMATION) == IDYES)
            StartProgram(older);
    } else {
        ErrorBox(text, true, true);
    }
    throw EProgramExit(ExitDatabaseTooOld);
}

const QList<int> &TSchemaUpgrade::StepFlags()
{
    static const QList<int> flags{18, 21, 28, 30};
    return flags;
}

bool TSchemaUpgrade::StepDone(int flag)
{
    TFireBirdQuery *query = NewFireBirdQuery();
    bool done = false;
    if (OpenQuerySql(query, QStringLiteral("select * from PP_CONFIG where configid = :ID"), {{"ID", flag}})
        && query->RecordCount() > 0)
        done = query->FieldAsInteger(QStringLiteral("CONFIG_IVALUE")) == 1;
    ReleaseFireBirdQuery(query);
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
    default: return false;
    }
    if (!WriteConfigInt(flag, done ? 1 : 0))
        LogError(QStringLiteral("升级标志 %1 写入失败:").arg(flag) + FbLastError);
    if (!done)
        LogError(QStringLiteral("数据库升级步骤 %1 未完成").arg(flag));
    return done;
}

void TSchemaUpgrade::RunPendingSteps()
{
    for (int flag : StepFlags())
        if (!StepDone(flag))
            RunStep(flag);
    EnsureRecordIndexes();
}

bool TSchemaUpgrade::EnsureRecordIndexes()
{
    static const struct
    {
        const char *Name;
        const char *Table;
        const char *Statement;
    } indexes[] = {
        {"IX_PP_PRINTHISTORY_CDATE", "PP_PRINTHISTORY",
         "CREATE DESCENDING INDEX IX_PP_PRINTHISTORY_CDATE ON PP_PRINTHISTORY (CREATEDATE);"},
        {"IX_PP_EXT_LETTER_CDATE", "PP_EXT_LETTER",
         "CREATE DESCENDING INDEX IX_PP_EXT_LETTER_CDATE ON PP_EXT_LETTER (CREATEDATETIME);"},
        {"IX_PP_EXT_LETTER_IDDESC", "PP_EXT_LETTER", "CREATE DESCENDING INDEX IX_PP_EXT_LETTER_IDDESC ON PP_EXT_LETTER (ID);"},
    };
    bool all = true;
    for (const auto &index : indexes) {
        const QString name = QString::fromLatin1(index.Name);
        if (!IndexExists(name) && TableExists(QString::fromLatin1(index.Table)))
            Execute(QString::fromLatin1(index.Statement));
        all = all && IndexExists(name);
    }
    return all;
}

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

qint64 TSchemaUpgrade::SequenceValue(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch() || !SequenceExists(name))
        return -1;
    TFireBirdQuery *query = NewFireBirdQuery();
    qint64 value = -1;
    if (OpenQuerySql(query, QStringLiteral("select GEN_ID(%1, 0) as V from RDB$DATABASE").arg(name))
        && query->RecordCount() > 0)
        value = query->FieldAsInt64(QStringLiteral("V"));
    ReleaseFireBirdQuery(query);
    return value;
}

bool TSchemaUpgrade::Execute(const QString &statement)
{
    if (!FbScript)
        return false;
    try {
        FbScript->SetScript(statement);
        FbScript->ExecuteScript();
        FbScript->CommitRetaining();
        return true;
    } catch (const EFireBirdError &e) {
        LogError(QStringLiteral("升级语句失败: ") + statement.trimmed() + QStringLiteral(" ") + e.Message());
        return false;
    }
}

// Link from a print-history row to its waybill record.
bool TSchemaUpgrade::Step18()
{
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
        if (!ColumnExists(QStringLiteral("PP_EXT_LETTER"), column))
            Execute(statements.at(n - 31));
        complete = complete && ColumnExists(QStringLiteral("PP_EXT_LETTER"), column);
    }
    return complete;
}

// The operation log.
bool TSchemaUpgrade::Step28()
{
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
    const bool county = EnsureSequenceAtLeast(QStringLiteral("GEN_PP_COUNTY"), 3131);
    const bool city = EnsureSequenceAtLeast(QStringLiteral("GEN_PP_CITY"), 345);
    return county && city;
}

bool TSchemaUpgrade::EnsureSequenceAtLeast(const QString &name, qint64 floor)
{
    if (!SequenceExists(name))
        Execute(QStringLiteral("CREATE SEQUENCE %1;").arg(name));
    const qint64 value = SequenceValue(name);
    // A sequence in use at or above its floor is never restarted.
    if (value >= 0 && value < floor)
        Execute(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2;").arg(name).arg(floor));
    return SequenceValue(name) >= floor;
}

/*
 * Runs the Firebird helpers against a real database: SQL text building, opening, queries,
 * transactions, generators, the operation log, blobs and kept statements. The helpers share global
 * objects (the numbered queries, FbTransaction, FbLastError), so a ScratchDb has to exist before a
 * test uses them. The expected row counts and numbers assume that each such test starts from fresh
 * data. Writes are checked from outside: reopen() drops whatever was not committed, then scalar()
 * reads what is left.
 */
#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbErrorText.h"
#include "common/db/FbHelpers.h"
#include "support/ScratchDb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kCopyHint = QStringLiteral("\r\nCtrl+C 拷贝此信息\r\n");

// One value of a one-row query; fails the test when the query fails.
QVariant scalar(const QString &sql, const TSqlParams &params = {})
{
    // A query of its own, so that a check does not move the cursor of the shared query under test.
    TFireBirdQuery query;
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(OpenQuerySql(&query, sql, params)) << FbLastError.toStdString();
    // No row gives a null QVariant, which toInt() turns into 0; a test that expects 0 cannot tell
    // the two apart.
    return query.RecordCount() > 0 ? query.FieldValue(0) : QVariant();
}

// Closes and opens the database again: what survives was committed.
void reopen()
{
    // Closing ends the connection and any open transaction with it, so a pending insert cannot be
    // mistaken for a committed one.
    CloseFireBirdDb();
    // A failed open throws EFireBirdError, which leaves the calling test and fails it.
    OpenFireBirdDb(ScratchDb::RelativeName());
}

} // namespace

TEST(SqlText, QuotedStrRemovesEveryDangerousPieceAndQuotes)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"", "''"},
        {"O'Brien", "'OBrien'"},
        {"a\"b{c}d;e/*f*/", "'abcdef*/'"},
        {"/'*x", "'x'"},   // removing the quote makes "/*", which goes too
        {"北京市 朝阳区", "'北京市 朝阳区'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlQuotedStr(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The literal form keeps the text whole by doubling the quote, where SqlQuotedStr drops it.
    // Use this one when the value must come back unchanged.
    EXPECT_EQ(SqlStringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

TEST(SqlText, DateToMonthNameText)
{
    // The month is an English name and the day has no leading zero, unlike the "01" of the
    // fallback date.
    EXPECT_EQ(DateToMonthNameText(true, QDate(2014, 3, 5)), QStringLiteral("2014-March-5"));
    EXPECT_EQ(DateToMonthNameText(true, QDate(2013, 12, 31)), QStringLiteral("2013-December-31"));
    // With false the date is ignored even when it is valid; an invalid date gives the same
    // fallback when the flag is true.
    EXPECT_EQ(DateToMonthNameText(false, QDate(2014, 3, 5)), QStringLiteral("1900-January-01"));
    EXPECT_EQ(DateToMonthNameText(true, QDate()), QStringLiteral("1900-January-01"));
}

TEST(SqlText, MoneyIsRoundedNotTruncated)
{
    EXPECT_EQ(MoneyFromDouble(19.99), 199900);   // 199899.99999... as a double
    // Rounding has to follow the sign: adding 0.5 to -199899.99... and truncating would give
    // -199899.
    EXPECT_EQ(MoneyFromDouble(-19.99), -199900);
    EXPECT_EQ(MoneyFromDouble(0.1 + 0.2), 3000);
}

TEST(FbOpen, MakesTheSharedObjectsAndReadsTheDatabase)
{
    ScratchDb db;
    for (TFireBirdQuery *q : {FbQuery1, FbQuery2, FbQuery14, FbQuery15})
        EXPECT_NE(q, nullptr);
    // ASSERT stops the test here, since a null FbDatabaseInfo would be dereferenced below.
    ASSERT_NE(FbScript, nullptr);
    ASSERT_NE(FbDatabaseInfo, nullptr);
    ASSERT_TRUE(OpenQuerySql(FbQuery14, QStringLiteral("select Max(ver) as ver from PP_VER;")));
    EXPECT_EQ(FbQuery14->FieldAsInteger(QStringLiteral("VER")), 3);

    EXPECT_TRUE(FbDatabaseInfo->Version().startsWith(QStringLiteral("Firebird 3.")));
    EXPECT_EQ(FbDatabaseInfo->DBFileName(), db.dbPath());
    // 12 is the major on-disk structure version of Firebird 3 databases, which matches the version
    // text checked above.
    EXPECT_GE(FbDatabaseInfo->OdsVersion(), 12.0);
    EXPECT_GT(FbDatabaseInfo->CurrentMemory(), 0);
}

TEST(FbOpen, BadFilesRaiseTheCauseAndCreateNothing)
{
    // FileOnly puts the file in place but leaves the opening to the test, which needs to spoil the
    // file first.
    ScratchDb db(ScratchDb::FileOnly);
    QFile::remove(db.dbPath());
    try {
        OpenFireBirdDb(ScratchDb::RelativeName());
        // Reached only when the open returns normally. The try block is used in place of
        // EXPECT_THROW because the message has to be read too.
        ADD_FAILURE() << "a missing file opened";
    } catch (const EFireBirdError &e) {
        EXPECT_TRUE(e.Message().contains(db.dbPath())) << e.what();
    }
    // A mistyped path must not leave a new, empty database behind that would open the next time.
    EXPECT_FALSE(QFile::exists(db.dbPath()));
    // The failed open must not leave a half-made connection registered either.
    EXPECT_FALSE(FbConnect().isValid());

    // Not a database, and a folder in place of the file.
    QFile junk(db.dbPath());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file has content, so it is refused for what is in it and not for being empty.
    junk.write(QByteArray(32768, 'x'));
    junk.close();
    EXPECT_THROW(OpenFireBirdDb(ScratchDb::RelativeName()), EFireBirdError);
    EXPECT_THROW(OpenFireBirdDb(QStringLiteral("db")), EFireBirdError);

    // Helpers without a database keep their contract.
    TFireBirdQuery query;
    // Without a connection these helpers report by return value and do not throw; only the open
    // itself throws.
    EXPECT_FALSE(OpenQuerySql(&query, QStringLiteral("select 1 from rdb$database")));
    EXPECT_FALSE(ExecSql(QStringLiteral("delete from PP_VER")));
    // -1 means that no number was drawn, so a caller has to test for it before using the result as
    // a key.
    EXPECT_EQ(NextGenId(QStringLiteral("GEN_PP_LOG")), -1);
}

// What the engine says goes into a box after a Chinese sentence of its cause.
TEST(FbErrorText, TheEnginesMessagesGetTheirCauseInChinese)
{
    // Filled in the same order as causes below, which are matched by index: missing file, junk
    // file, unknown table, value too long.
    QStringList messages;
    {
        // The inner block ends this ScratchDb before the second one is made for the query errors.
        ScratchDb db(ScratchDb::FileOnly);
        QFile::remove(db.dbPath());
        try {
            // If this open did not throw, nothing would be added and the size check further down
            // would stop the test.
            OpenFireBirdDb(ScratchDb::RelativeName());
        } catch (const EFireBirdError &e) {
            messages << e.Message();
        }
        QFile junk(db.dbPath());
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(32768, 'x'));
        junk.close();
        try {
            OpenFireBirdDb(ScratchDb::RelativeName());
        } catch (const EFireBirdError &e) {
            messages << e.Message();
        }
    }
    ScratchDb db;
    TFireBirdQuery query;
    // The first statement names a table that does not exist; the second squeezes six characters
    // into two.
    for (const char *sql : {"select * from NO_SUCH_TABLE", "select cast('abcdef' as varchar(2)) from rdb$database"}) {
        EXPECT_FALSE(OpenQuerySql(&query, QString::fromLatin1(sql))) << sql;
        messages << FbLastError;
    }
    const char *causes[] = {"找不到数据库文件", "数据库文件已损坏，或不是本程序的数据库", "数据库中缺少程序需要的表或字段",
                            "数据超出了数据库字段的长度或范围"};
    // Guards the indexing in the loop: one message too few would read past the end of the list.
    ASSERT_EQ(messages.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FbErrorCause(messages[i]), QString::fromUtf8(causes[i])) << messages[i].toStdString();
        QString engine = messages[i];
        // The copy hint is left out of the boxed text, and trimmed() drops the line breaks around
        // it. For a query error "\r\nhint\r\nmessage" becomes just "message", placed under the
        // Chinese cause.
        engine.remove(QStringLiteral("Ctrl+C 拷贝此信息"));
        EXPECT_EQ(FbErrorText(messages[i]), QString::fromUtf8(causes[i]) + QStringLiteral("\r\n") + engine.trimmed());
    }
    // A message in Chinese already, and one of no known cause.
    EXPECT_EQ(FbErrorText(QStringLiteral("PP_VER 中没有数据库版本")), QStringLiteral("PP_VER 中没有数据库版本"));
    // An unknown message still gets a general first sentence, and its own text is kept below it.
    EXPECT_EQ(FbErrorText(QStringLiteral("something else")), QStringLiteral("数据库操作失败\r\nsomething else"));
    // The Chinese folder name inside the path must not stop the English message from being
    // recognised.
    EXPECT_EQ(FbErrorCause(QStringLiteral("I/O error during \"open\" operation for file \"/数据/QAP.FDB\" No such file or directory")),
              QStringLiteral("找不到数据库文件"));
    // A denied file or a full disk is said before the I/O error it comes as.
    EXPECT_EQ(FbErrorCause(QStringLiteral("I/O error during \"open\" operation for file \"x\" Permission denied")),
              QStringLiteral("没有读写数据库文件的权限"));
    // This message also has the words "I/O error", so the order in which the causes are tried
    // decides the answer.
    EXPECT_EQ(FbErrorCause(QStringLiteral("I/O error during \"write\" operation: No space left on device")),
              QStringLiteral("磁盘空间不足"));
}

TEST(FbOpen, LockedFileRaises)
{
    ScratchDb db(ScratchDb::FileOnly);
    // A plain descriptor on the database file plays the part of another program that holds it.
    const int fd = ::open(QFile::encodeName(db.dbPath()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open file description, so it conflicts with another open of the
    // file even within one process. LOCK_NB makes a busy lock fail at once and not hang the test.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_THROW(OpenFireBirdDb(ScratchDb::RelativeName()), EFireBirdError);
    ::close(fd);
    // Closing the only descriptor released the lock, so the same file opens now; the failure above
    // left nothing that blocks a second try.
    EXPECT_NO_THROW(OpenFireBirdDb(ScratchDb::RelativeName()));
}

TEST(FbQuery, OpenQuerySqlFailureGivesTheHintAndTheMessage)
{
    ScratchDb db;
    // A null query is refused with false and is not dereferenced.
    EXPECT_FALSE(OpenQuerySql(nullptr, QStringLiteral("select 1 from rdb$database")));

    // Opened successfully first, so that the failure below has an old result set to get rid of.
    ASSERT_TRUE(OpenQuerySql(FbQuery1, QStringLiteral("select * from PP_VER")));
    EXPECT_FALSE(OpenQuerySql(FbQuery1, QStringLiteral("select * from NO_SUCH_TABLE")));
    // The engine's lines are joined with " - " into one. Column 15 is where the table name starts:
    // "select * from " takes the first 14 columns.
    EXPECT_EQ(FbLastError, kCopyHint + QStringLiteral("Dynamic SQL Error - SQL error code = -204 - Table unknown - "
                                                      "NO_SUCH_TABLE - At line 1, column 15"));
    EXPECT_FALSE(FbQuery1->Active());

    // Success leaves the last error alone.
    EXPECT_TRUE(OpenQuerySql(FbQuery1, QStringLiteral("select * from PP_VER")));
    // FbLastError still holds the earlier failure, so it means something only after a call that
    // returned false; it cannot be used to test for success.
    EXPECT_TRUE(FbLastError.startsWith(kCopyHint));
}

TEST(FbQuery, CursorWalksBothWaysAndReadsValues)
{
    ScratchDb db;
    TFireBirdQuery *q = FbQuery2;
    ASSERT_TRUE(OpenQuerySql(q, QStringLiteral("select ID, NAME, CODE from PROVINCE where ID <= 3 order by ID")));
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_TRUE(q->Bof());
    // The field name is given in lower case although the column is NAME: the lookup ignores case.
    EXPECT_EQ(q->FieldAsString(QStringLiteral("name")), QStringLiteral("北京市"));
    // Three steps over three rows: two reach the last row, the third finds no more and sets Eof
    // while the cursor stays on row 3.
    q->Next();
    q->Next();
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldAsInt64(QStringLiteral("ID")), 3);
    // Goes to row 2 and not back to row 3, because Eof is a flag here and not a position after the
    // last row.
    q->Prior();
    EXPECT_EQ(q->FieldAsInt64(QStringLiteral("ID")), 2);
    EXPECT_THROW(q->FieldValue(QStringLiteral("NO_FIELD")), EFireBirdError);

    ASSERT_TRUE(OpenQuerySql(q, QStringLiteral("select * from PROVINCE where ID < 0")));
    // An empty result is at both ends at once, so a loop that runs until Eof does not start.
    EXPECT_TRUE(q->Eof() && q->Bof());
    // The column exists but there is no row to read it from, which is an error and not a null
    // value.
    EXPECT_THROW(q->FieldValue(QStringLiteral("ID")), EFireBirdError);
}

TEST(FbQuery, ExecCommitsEachChangeAlone)
{
    ScratchDb db;
    // The last argument asks for a commit. 4 is one above the highest seeded version, so max(VER)
    // shows whether the row was kept.
    ASSERT_TRUE(ExecQuerySql(FbQuery3, QStringLiteral("insert into PP_VER (VER) values (4)"), true));
    EXPECT_FALSE(FbTransaction.InTransaction());
    reopen();
    EXPECT_EQ(scalar(QStringLiteral("select max(VER) from PP_VER")).toInt(), 4);
}

TEST(FbQuery, ExecuteBlockWithoutResultRuns)
{
    ScratchDb db;
    // The block is sent as one statement, including the semicolon inside it; splitting the text
    // there would break it.
    ASSERT_TRUE(ExecSql(QStringLiteral(
        "execute block as begin insert into PP_VER (VER) values (5); end")))
        << FbLastError.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select max(VER) from PP_VER")).toInt(), 5);
}

TEST(FbQuery, FailedStatementIsNeverCommitted)
{
    ScratchDb db;
    EXPECT_FALSE(ExecQuerySql(nullptr, QStringLiteral("delete from PP_VER"), true));

    // A unit: the first statement waits for the commit of the second, which fails.
    ASSERT_TRUE(ExecQuerySql(FbQuery3, QStringLiteral("insert into PP_VER (VER) values (7)"), false));
    EXPECT_TRUE(FbTransaction.InTransaction());
    // Version 3 is in the seeded data, so this breaks the primary key.
    EXPECT_FALSE(ExecQuerySql(FbQuery3, QStringLiteral("insert into PP_VER (VER) values (3)"), true));
    // An error from executing starts with a line break only, without the copy hint that
    // OpenQuerySql puts in front.
    EXPECT_EQ(FbLastError, QStringLiteral("\r\nviolation of PRIMARY or UNIQUE KEY constraint \"PK_PP_VER\" on table "
                                          "\"PP_VER\" - Problematic key value is (\"VER\" = 3)"));
    EXPECT_FALSE(FbTransaction.InTransaction());
    reopen();
    // Only the seeded row is left: the failure with commit requested rolled back the whole unit,
    // including the 7 that had succeeded.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PP_VER")).toInt(), 1);

    // Without commit the caller ends the unit.
    ASSERT_TRUE(ExecQuerySql(FbQuery3, QStringLiteral("insert into PP_VER (VER) values (8)"), false));
    // With false a failure does not roll back, so the pending 8 is still there for the Commit
    // below. The caller must decide how the unit ends.
    EXPECT_FALSE(ExecQuerySql(FbQuery3, QStringLiteral("insert into NO_SUCH_TABLE values (1)"), false));
    EXPECT_TRUE(FbLastError.startsWith(QStringLiteral("\r\nDynamic SQL Error")));
    ASSERT_TRUE(FbTransaction.Commit());
    reopen();
    EXPECT_EQ(scalar(QStringLiteral("select max(VER) from PP_VER")).toInt(), 8);
}

TEST(FbQuery, OutsideValuesAreBoundNotSpliced)
{
    ScratchDb db;
    const QString hostile = QStringLiteral("x'); delete from PP_VER; -- 北京 \"{}\" /*");
    // The first 32 characters still hold the closing quote, the whole delete statement and the
    // comment mark. Parameter names are given without their colon.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_DICTDIR (ID, TITLE, INNERID) values (1, :T, 'D1')"),
                        {{QStringLiteral("T"), hostile.left(32)}}));
    EXPECT_EQ(scalar(QStringLiteral("select TITLE from PP_DICTDIR where INNERID = :I"), {{QStringLiteral("I"), "D1"}})
                  .toString(),
              hostile.left(32));
    // The seeded version row is still there, so the delete was stored as text and did not run.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PP_VER")).toInt(), 1);

    // A colon inside a literal of a statement without parameters is left alone.
    EXPECT_EQ(scalar(QStringLiteral("select cast('a:b' as varchar(8)) from rdb$database")).toString(), QStringLiteral("a:b"));
}

TEST(FbQuery, MoneyColumnsReadAsTenThousandths)
{
    ScratchDb db;
    // One price arrives as a bound double, the other as a decimal in the SQL text, to cover both
    // ways in.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_EXT_LETTERPRICELIST (ID, BASEPRICE, ADDPRICE) "
                                       "values (1, :P, 1.555)"),
                        {{QStringLiteral("P"), 19.99}}));
    TFireBirdQuery query;
    ASSERT_TRUE(OpenQuerySql(&query, QStringLiteral("select BASEPRICE, ADDPRICE from PP_EXT_LETTERPRICELIST")));
    EXPECT_EQ(query.FieldAsMoney(QStringLiteral("BASEPRICE")), 199900);
    // 1.555 is stored as 1.56, and 1.56 * 10000 is 15600.
    EXPECT_EQ(query.FieldAsMoney(QStringLiteral("ADDPRICE")), 15600);   // the column keeps two decimals
}

TEST(FbQuery, ReopenKeepsOrFindsThePlace)
{
    ScratchDb db;
    TFireBirdQuery *q = FbQuery4;
    const QString list = QStringLiteral("select ID, CONFIGID, CONFIG_IVALUE from PP_CONFIG order by CONFIGID");
    ASSERT_TRUE(OpenQuerySql(q, list));
    // MoveTo counts from 0 while RecNo counts from 1, so MoveTo(3) is the fourth row, and that
    // place must survive the reopen.
    ASSERT_TRUE(q->MoveTo(3));
    ASSERT_TRUE(ExecAndReopenQuery(q, QStringLiteral("update PP_CONFIG set CONFIG_IVALUE = 5 where CONFIGID = 2"), list));
    EXPECT_EQ(q->RecNo(), 4);   // 1-based, as on every data set
    EXPECT_EQ(scalar(QStringLiteral("select CONFIG_IVALUE from PP_CONFIG where CONFIGID = 2")).toInt(), 5);
    EXPECT_FALSE(ExecAndReopenQuery(q, QStringLiteral("update NO_SUCH_TABLE set X = 1"), list));

    // The ID is looked up and not assumed equal to CONFIGID, which is a separate column.
    const qint64 id21 = scalar(QStringLiteral("select ID from PP_CONFIG where CONFIGID = 21")).toLongLong();
    ASSERT_TRUE(OpenQuerySql(q, list));
    // The spaces around the field name are deliberate: the helper has to accept them.
    ASSERT_TRUE(ReopenAndLocateId(q, QStringLiteral(" ID "), id21));
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("CONFIGID")), 21);
    // The result tells whether the reopen worked, not whether the row was found. Check Eof before
    // reading a row.
    ASSERT_TRUE(ReopenAndLocateId(q, QStringLiteral("ID"), 999999));
    EXPECT_TRUE(q->Eof());

    // A reopen keeps the parameters of its text.
    ASSERT_TRUE(OpenQuerySql(q, QStringLiteral("select ID from PP_CONFIG where CONFIGID >= :C order by ID"),
                             {{QStringLiteral("C"), 28}}));
    EXPECT_EQ(q->RecordCount(), 3);   // flags 28, 30 and 31
    // id21 belongs to flag 21, which the bound 28 shuts out, so no row can match; three rows again
    // show that the parameter was sent along with the text.
    ASSERT_TRUE(ReopenAndLocateId(q, QStringLiteral("ID"), id21));
    EXPECT_EQ(q->RecordCount(), 3);   // flags 28, 30 and 31
}

TEST(FbQuery, GeneratorsAdvanceAndRefuseBadNames)
{
    ScratchDb db;
    // The first draw gives 1, so the generator starts from 0 in the scratch data.
    const qint64 first = NextGenId(QStringLiteral("GEN_PP_APP_ID_1"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(NextGenId(QStringLiteral("gen_pp_app_id_1")), first + 1);

    // This name is well formed, so it passes the name check and is refused by the engine, which is
    // why the message has the copy hint.
    EXPECT_EQ(NextGenId(QStringLiteral("NO_SUCH_GEN")), -1);
    EXPECT_EQ(FbLastError, kCopyHint + QStringLiteral("invalid request BLR at offset 54 - generator NO_SUCH_GEN is not defined"));

    // A generator name is an identifier and cannot be bound as a value, so its form has to be
    // checked strictly: empty, leading digit, space, spliced SQL, semicolon and quotes are
    // refused.
    for (const char *bad : {"", "1GEN", "GEN PP", "GEN_PP_LOG, 100) from RDB$DATABASE union select 1",
                            "GEN_PP_LOG;", "\"GEN_PP_LOG\""}) {
        // Cleared in each round, so that a message left by the name before cannot pass for this
        // one's.
        FbLastError.clear();
        EXPECT_EQ(NextGenId(QString::fromUtf8(bad)), -1) << bad;
        EXPECT_TRUE(FbLastError.startsWith(QStringLiteral("\r\n无效的生成器名称: "))) << bad;
    }
    // A step of 0 reads the generator without moving it; 0 shows that no refused name drew a
    // number.
    EXPECT_EQ(scalar(QStringLiteral("select gen_id(GEN_PP_LOG, 0) from rdb$database")).toLongLong(), 0);
}

TEST(FbQuery, OperationLogCutsAt512Characters)
{
    ScratchDb db;
    // The limit counts characters and not units: 513 of these take 1026 units, and cutting at 512
    // units would keep only 256 of them. The three dots come on top of the 512.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two UTF-16 units
    const struct {
        QString message;
        QString stored;
    } cases[] = {
        {QString(512, QLatin1Char('a')), QString(512, QLatin1Char('a'))},
        {QString(513, QLatin1Char('b')), QString(512, QLatin1Char('b')) + QStringLiteral("...")},
        {smile.repeated(513), smile.repeated(512) + QStringLiteral("...")},
        {QStringLiteral("  删除 'x'  "), QStringLiteral("删除 'x'")},
    };
    for (const auto &c : cases) {
        LogOperation(2, 4, QStringLiteral(" admin "), c.message);
        TFireBirdQuery q;
        // The highest ID is the row just logged, so the rows of earlier rounds do not matter.
        ASSERT_TRUE(OpenQuerySql(&q, QStringLiteral("select first 1 * from PP_LOG order by ID desc")));
        EXPECT_EQ(q.FieldAsString(QStringLiteral("MSG")), c.stored);
        EXPECT_EQ(q.FieldAsString(QStringLiteral("OPNAME")), QStringLiteral("admin"));
        EXPECT_EQ(q.FieldAsInteger(QStringLiteral("APPID")), 2);
        EXPECT_EQ(q.FieldAsInteger(QStringLiteral("IGROUP")), 4);
        EXPECT_FALSE(q.FieldIsNull(QStringLiteral("DT")));
    }
    // The short form takes only the group and the message; the row must still carry the operator
    // name admin.
    LogOperation(7, QStringLiteral("单号修改"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PP_LOG where IGROUP = 7 and OPNAME = 'admin'")).toInt(), 1);

    // Failures are swallowed and leave the last error alone.
    CloseFireBirdDb();
    FbLastError = QStringLiteral("before");
    LogOperation(4, QStringLiteral("lost"));
    EXPECT_EQ(FbLastError, QStringLiteral("before"));
}

TEST(FbQuery, BlobStatementsAndScripts)
{
    ScratchDb db;
    const QString text = QStringLiteral("PGRvYz4=\nAAAA");
    // The value goes to the parameter named in the last argument, again without its colon, and
    // true commits. The line break in the text has to come back unchanged.
    ExecSqlWithBlob(FbQuery5, QStringLiteral("insert into PP_ITEMS (ID, INNERID, RPDATA) values (9001, 'I1', :Blob)"),
                    text, true, QStringLiteral("Blob"));
    EXPECT_FALSE(FbTransaction.InTransaction());
    reopen();
    EXPECT_EQ(scalar(QStringLiteral("select RPDATA from PP_ITEMS where ID = 9001")).toString(), text);
    // The same row a second time is refused. This helper throws where ExecQuerySql returns false.
    EXPECT_THROW(ExecSqlWithBlob(FbQuery5, QStringLiteral("insert into PP_ITEMS (ID, INNERID, RPDATA) values (9001, 'I1', :Blob)"),
                                 text, true, QStringLiteral("Blob")),
                 EFireBirdError);
    // The throw must not leave the unit open, or the next change would join it.
    EXPECT_FALSE(FbTransaction.InTransaction());

    FbScript->SetScript(QStringLiteral("CREATE SEQUENCE GEN_SCRATCH;"));
    EXPECT_NO_THROW(FbScript->ExecuteScript());
    // The script keeps its text after a run, so this tries to create the same sequence again.
    EXPECT_THROW(FbScript->ExecuteScript(), EFireBirdError);
    EXPECT_EQ(NextGenId(QStringLiteral("GEN_SCRATCH")), 1);
}

TEST(FbQuery, ListsAndDataSetTests)
{
    ScratchDb db;
    // Starts with an entry, to show that filling replaces the list and does not append to it.
    TNameIdList list{{QStringLiteral("old"), 0}};
    FillNameIdList(QStringLiteral("select NAME, ID from PROVINCE where ID <= 3 order by ID"), QStringLiteral("NAME"),
                   QStringLiteral("ID"), &list);
    EXPECT_EQ(list, (TNameIdList{{QStringLiteral("北京市"), 1}, {QStringLiteral("天津市"), 2}, {QStringLiteral("河北省"), 3}}));
    FillNameIdList(QStringLiteral("select bad sql"), QStringLiteral("NAME"), QStringLiteral("ID"), &list);
    // A failed query leaves an empty list and not the three names from before.
    EXPECT_TRUE(list.isEmpty());
    // A null list must be tolerated; reaching the next line is the whole check.
    FillNameIdList(QStringLiteral("select NAME, ID from PROVINCE"), QStringLiteral("NAME"), QStringLiteral("ID"), nullptr);

    TFireBirdQuery q;
    // A query that was never opened counts as having neither fields nor rows.
    EXPECT_FALSE(DataSetHasField(QStringLiteral("NAME"), &q, false));
    EXPECT_FALSE(DataSetHasRows(&q, false));
    ASSERT_TRUE(OpenQuerySql(&q, QStringLiteral("select ID, NAME as \"FULL NAME\" from PROVINCE where ID = 1")));
    EXPECT_TRUE(DataSetHasField(QStringLiteral("id"), &q, false));
    // With false only case is ignored. With true spaces are ignored as well, on both sides, so "
    // fullname " finds "FULL NAME".
    EXPECT_FALSE(DataSetHasField(QStringLiteral("FULLNAME"), &q, false));
    EXPECT_TRUE(DataSetHasField(QStringLiteral(" fullname "), &q, true));
    EXPECT_TRUE(DataSetHasRows(&q, true));
    QString text = QStringLiteral("row:");
    RecordToText(&q, text);
    // The values are appended to the text already there, each with a space in front.
    EXPECT_EQ(text, QStringLiteral("row: 1 北京市"));

    ASSERT_TRUE(OpenQuerySql(&q, QStringLiteral("select ID from PROVINCE where ID < 0")));
    // The flag decides whether a row is required: with false an open but empty data set is enough.
    EXPECT_TRUE(DataSetHasRows(&q, false));
    EXPECT_FALSE(DataSetHasRows(&q, true));
}

// The shared query is a data set: its events fire with the rows in place, a grid shows it, it
// copies like any data set, and the data-set tests take it and the in-memory data set alike.
TEST(FbQuery, QueryIsADataSet)
{
    ScratchDb db;
    TFireBirdQuery *q = FbQuery1;
    // -1 tells an event that did not fire from one that fired with no rows.
    int rowsAtOpen = -1;
    QStringList scrolled;
    q->AfterOpen = [&](TDataSet &ds) { rowsAtOpen = ds.RecordCount(); };
    q->AfterScroll = [&](TDataSet &ds) { scrolled << ds.FieldByName(QStringLiteral("NAME")).AsString(); };
    ASSERT_TRUE(OpenQuerySql(q, QStringLiteral("select ID, NAME from PROVINCE where ID <= 3 order by ID")));
    EXPECT_EQ(rowsAtOpen, 3);
    q->Next();
    q->Last();
    // Opening already counts as a scroll to the first row; Next and Last add the second and third.
    EXPECT_EQ(scrolled, (QStringList{QStringLiteral("北京市"), QStringLiteral("天津市"), QStringLiteral("河北省")}));

    DataSetModel model;
    model.setDataSet(q);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("天津市"));
    // The model follows the cursor and counts from 0, so the third row is 2.
    EXPECT_EQ(model.currentRow(), 2);

    TInetMemoryDataSet copy;
    // The source stands on its last row, yet the copy has all three rows and ends up on its first,
    // as the text below shows.
    CopyDataSet(*q, copy);
    EXPECT_EQ(copy.RecordCount(), 3);
    EXPECT_EQ(copy.FieldByName(QStringLiteral("ID")).DataType(), q->FieldByName(QStringLiteral("ID")).DataType());
    EXPECT_TRUE(DataSetHasField(QStringLiteral(" name "), &copy, true));
    EXPECT_TRUE(DataSetHasRows(&copy, true));
    QString text;
    RecordToText(&copy, text);
    EXPECT_EQ(text, QStringLiteral(" 1 北京市"));

    // A failing open leaves the query closed, and a window's hooks go when it closes.
    EXPECT_FALSE(OpenQuerySql(q, QStringLiteral("select NOPE from PROVINCE")));
    EXPECT_FALSE(q->Active());
    // The lambdas refer to locals of this test, while the query is shared. A hook left in place
    // would write to dead variables on a later open or scroll.
    q->AfterOpen = nullptr;
    q->AfterScroll = nullptr;
}

// Statements kept prepared across units that commit retaining their transaction; a unit of
// another kind ends the kept transaction and the statements are prepared again.
TEST(FbQuery, KeptStatementsSurviveRetainedCommitsAndComeBackAfterOthers)
{
    ScratchDb db;
    const QString insert = QStringLiteral("insert into PP_LOG (ID, APPID, MSG) values (GEN_ID(GEN_PP_LOG, 1), 7, :m)");
    auto run = [&](const QString &message) {
        // Asked for anew on each run and not stored, because a pointer from an earlier unit is no
        // longer valid once its transaction has ended.
        QSqlQuery *query = KeptQuery(insert);
        EXPECT_NE(query, nullptr) << FbLastError.toStdString();
        if (!query)
            return false;
        query->bindValue(QStringLiteral(":m"), message);
        const bool ok = query->exec();
        EXPECT_TRUE(ok) << query->lastError().text().toStdString();
        // Releases the finished execution but keeps the statement prepared for the next bind.
        query->finish();
        return ok;
    };
    EXPECT_EQ(KeptQuery(insert), nullptr) << "only inside a unit";

    ASSERT_TRUE(FbTransaction.StartTransaction());
    // The number names one underlying transaction: it stays the same across retaining commits and
    // changes when a new one starts.
    const quint64 generation = FbTransaction.Generation();
    QSqlQuery *first = KeptQuery(insert);
    ASSERT_TRUE(run(QStringLiteral("one")));
    ASSERT_TRUE(FbTransaction.CommitRetaining());
    // The unit is over although the transaction lives on, so InTransaction() is false while
    // Retained() is true.
    EXPECT_FALSE(FbTransaction.InTransaction());
    EXPECT_TRUE(FbTransaction.Retained());

    // The next unit goes on in the kept transaction with the same statement.
    ASSERT_TRUE(FbTransaction.StartTransaction());
    EXPECT_EQ(FbTransaction.Generation(), generation);
    EXPECT_EQ(KeptQuery(insert), first);
    ASSERT_TRUE(run(QStringLiteral("two")));
    ASSERT_TRUE(FbTransaction.CommitRetaining());

    // A change of its own ends the kept transaction; reads go on meanwhile.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PP_LOG where APPID = 7")).toInt(), 2);
    // Also marks the two rows present so far, which the last check uses to tell them from later
    // ones.
    ASSERT_TRUE(ExecSql(QStringLiteral("update PP_LOG set IGROUP = 1 where APPID = 7")));
    EXPECT_FALSE(FbTransaction.Retained());

    // A rolled-back unit takes back only its own row; the statement is prepared again.
    ASSERT_TRUE(FbTransaction.StartTransaction());
    EXPECT_NE(FbTransaction.Generation(), generation);
    ASSERT_TRUE(run(QStringLiteral("three")));
    // "one" and "two" were made permanent by their retaining commits, so only "three" is lost.
    FbTransaction.Rollback();
    ASSERT_TRUE(FbTransaction.StartTransaction());
    ASSERT_TRUE(run(QStringLiteral("four")));
    ASSERT_TRUE(FbTransaction.CommitRetaining());

    reopen();
    EXPECT_EQ(scalar(QStringLiteral("select list(MSG, ',') from (select MSG from PP_LOG where APPID = 7 order by ID)"))
                  .toString(),
              QStringLiteral("one,two,four"));
    // "four" was written after the update set IGROUP, so two of the three remaining rows have it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PP_LOG where APPID = 7 and IGROUP = 1")).toInt(), 2);
}

// The scoped unit of work on a scratch database: rolled back when its scope is left, committed
// only explicitly, refused inside another unit unless it joins it.

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "support/ScratchDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

int versionRows(int ver)
{
    TScopedQuery query;
    EXPECT_TRUE(OpenQuerySql(query.Query, QStringLiteral("select count(*) from PP_VER where VER = :V"),
                             {{QStringLiteral("V"), ver}}))
        << FbLastError.toStdString();
    return query->RecordCount() > 0 ? query->FieldValue(0).toInt() : -1;
}

bool insertVersion(TFireBirdQuery *query, int ver)
{
    return ExecQuerySql(query, QStringLiteral("insert into PP_VER (VER) values (:V)"), false,
                        {{QStringLiteral("V"), ver}});
}

// What survives closing and opening the database was committed.
void reopen()
{
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
}

QString errorLog(const ScratchDb &db)
{
    StopLogThread();
    QFile file(db.dir() + QStringLiteral("/log/2026/12/2026_12_06_Error.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

class ScopedTransaction : public ::testing::Test
{
protected:
    ScopedTransaction()
    {
        SetLogClock([] { return QDateTime(QDate(2026, 12, 6), QTime(10, 0)); });
    }
    ScratchDb db;
    TScopedQuery query;
};

} // namespace

TEST_F(ScopedTransaction, LeavingTheScopeWithoutCommitRollsBackEveryStatement)
{
    {
        TScopedTransaction unit;
        ASSERT_TRUE(unit.Started());
        EXPECT_TRUE(unit.Owned());
        EXPECT_TRUE(FbTransaction.InTransaction());
        ASSERT_TRUE(insertVersion(query.Query, 41));
        ASSERT_TRUE(insertVersion(query.Query, 42));
        EXPECT_EQ(versionRows(41), 1);   // the unit sees its own work
    }
    EXPECT_FALSE(FbTransaction.InTransaction());
    EXPECT_EQ(versionRows(41), 0);
    EXPECT_EQ(versionRows(42), 0);

    // A failing statement: the unit is left early and nothing of it stays.
    {
        TScopedTransaction unit;
        ASSERT_TRUE(insertVersion(query.Query, 43));
        EXPECT_FALSE(insertVersion(query.Query, 43));
    }
    EXPECT_FALSE(FbTransaction.InTransaction());
    reopen();
    EXPECT_EQ(versionRows(43), 0);
}

TEST_F(ScopedTransaction, OnlyAnExplicitCommitKeepsTheWork)
{
    {
        TScopedTransaction unit;
        ASSERT_TRUE(insertVersion(query.Query, 44));
        ASSERT_TRUE(unit.Commit()) << FbLastError.toStdString();
        EXPECT_FALSE(unit.Owned());
        EXPECT_FALSE(FbTransaction.InTransaction());
        // Work after the commit is no longer the unit's: it commits alone.
        ASSERT_TRUE(ExecQuerySql(query.Query, QStringLiteral("insert into PP_VER (VER) values (45)"), true));
    }
    // An explicit rollback ends the unit at once; the scope's end then changes nothing.
    {
        TScopedTransaction unit;
        ASSERT_TRUE(insertVersion(query.Query, 46));
        unit.Rollback();
        EXPECT_FALSE(FbTransaction.InTransaction());
        EXPECT_FALSE(unit.Commit());
    }
    reopen();
    EXPECT_EQ(versionRows(44), 1);
    EXPECT_EQ(versionRows(45), 1);
    EXPECT_EQ(versionRows(46), 0);
}

TEST_F(ScopedTransaction, UnitInsideAUnitIsRefusedAndReportedUnlessItJoins)
{
    TScopedTransaction outer;
    ASSERT_TRUE(insertVersion(query.Query, 47));
    {
        TScopedTransaction inner;
        EXPECT_FALSE(inner.Started());
        EXPECT_EQ(FbLastError, QStringLiteral("\r\nanother transaction is running"));
        EXPECT_FALSE(inner.Commit());
        inner.Rollback();
    }
    // The refused unit left the running work alone.
    EXPECT_TRUE(FbTransaction.InTransaction());
    EXPECT_EQ(versionRows(47), 1);
    {
        TScopedTransaction joined(TScopedTransaction::JoinCaller);
        EXPECT_TRUE(joined.Started());
        EXPECT_FALSE(joined.Owned());
        ASSERT_TRUE(insertVersion(query.Query, 48));
        // The end is the caller's: neither its commit nor its scope's end ends anything.
        EXPECT_TRUE(joined.Commit());
        EXPECT_TRUE(FbTransaction.InTransaction());
    }
    EXPECT_TRUE(FbTransaction.InTransaction());
    EXPECT_EQ(versionRows(48), 1);
    outer.Rollback();
    EXPECT_EQ(versionRows(47), 0);
    EXPECT_EQ(versionRows(48), 0);
    EXPECT_TRUE(errorLog(db).contains(QLatin1String("Transaction misuse: a unit of work was started inside another")));
}

TEST_F(ScopedTransaction, UnitEndedByAHelperInsideItsScopeIsReported)
{
    {
        TScopedTransaction unit;
        ASSERT_TRUE(insertVersion(query.Query, 49));
        // A statement that commits alone ends the running transaction, and the unit with it.
        ASSERT_TRUE(ExecQuerySql(query.Query, QStringLiteral("insert into PP_VER (VER) values (50)"), true));
        EXPECT_FALSE(unit.Commit());
        EXPECT_EQ(FbLastError, QStringLiteral("\r\nthe unit of work was ended inside its scope"));
    }
    {
        TScopedTransaction unit;
        ASSERT_TRUE(ExecQuerySql(query.Query, QStringLiteral("insert into PP_VER (VER) values (51)"), true));
    }
    EXPECT_FALSE(FbTransaction.InTransaction());
    EXPECT_EQ(errorLog(db).count(QLatin1String("Transaction misuse: the unit of work was ended inside its scope")), 2);
}

TEST(ScopedTransactionWithoutDatabase, NeverStartsAndNeverCommits)
{
    CloseFireBirdDb();
    TScopedTransaction unit;
    EXPECT_FALSE(unit.Started());
    EXPECT_EQ(FbLastError, QStringLiteral("\r\nDatabase is not open"));
    EXPECT_FALSE(unit.Commit());
    TScopedTransaction joined(TScopedTransaction::JoinCaller);
    EXPECT_FALSE(joined.Started());
}

TEST_F(ScopedTransaction, CommitRetainingKeepsTheWorkAndTheTransactionForTheNextUnit)
{
    {
        TScopedTransaction unit;
        ASSERT_TRUE(insertVersion(query.Query, 52));
        ASSERT_TRUE(unit.CommitRetaining()) << FbLastError.toStdString();
        EXPECT_FALSE(FbTransaction.InTransaction());
    }
    {
        // The next unit runs on the kept transaction; leaving it without a commit undoes only it.
        TScopedTransaction unit;
        ASSERT_TRUE(unit.Owned());
        ASSERT_TRUE(insertVersion(query.Query, 53));
    }
    FbTransaction.EndRetained();
    reopen();
    EXPECT_EQ(versionRows(52), 1);
    EXPECT_EQ(versionRows(53), 0);
}

namespace {

// The generator value as a fresh connection reads it.
qint64 storedGenerator(const char *generator)
{
    reopen();
    TScopedQuery query;
    EXPECT_TRUE(OpenQuerySql(query.Query, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QLatin1String(generator))));
    return query->RecordCount() > 0 ? query->FieldValue(0).toLongLong() : -1;
}

// Started by GeneratorDraw.ValueDrawnInsideAnOpenUnitSurvivesACrash: draws inside an open unit and
// ends the process without ending the unit.
TEST(GeneratorDrawChild, DrawsAndDies)
{
    const QString folder = qEnvironmentVariable("QAP_GENERATOR_CHILD_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by GeneratorDraw.ValueDrawnInsideAnOpenUnitSurvivesACrash";
    SetAppDir(folder);
    OpenFireBirdDb(ScratchDb::RelativeName());
    TScopedTransaction unit;
    ASSERT_TRUE(unit.Started());
    TScopedQuery query;
    ASSERT_TRUE(insertVersion(query.Query, 7101));
    ASSERT_EQ(DrawGeneratorValue(QStringLiteral("GEN_PP_APP_ID_3"), 5), 5);
    ::_exit(0);
}

}   // namespace

// A number drawn for a print while its records are still uncommitted stays drawn after a crash:
// the next draw never gives it again. The records themselves are gone.
TEST(GeneratorDraw, ValueDrawnInsideAnOpenUnitSurvivesACrash)
{
    ScratchDb db;
    CloseFireBirdDb();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QAP_GENERATOR_CHILD_DIR"), db.dir());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GeneratorDrawChild.DrawsAndDies")});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_EQ(storedGenerator("GEN_PP_APP_ID_3"), 5);
    EXPECT_EQ(versionRows(7101), 0);

    EXPECT_EQ(DrawGeneratorValue(QStringLiteral("GEN_PP_APP_ID_3"), 1), 6);
    EXPECT_THROW(DrawGeneratorValue(QStringLiteral("GEN_PP_APP_ID_3, 1) from rdb$database; --"), 1), EFireBirdError);
    EXPECT_THROW(DrawGeneratorValue(QStringLiteral("NO_SUCH_GENERATOR"), 1), EFireBirdError);
    EXPECT_EQ(storedGenerator("GEN_PP_APP_ID_3"), 6);
}

/*
 * Checks a scratch database and the script that makes databases: version, page size, character
 * set, seed rows and region tables, then how the script treats an existing target and a failing
 * seed. The first test reads single values with scalar, which names no connection, so the
 * ScratchDb is made before the first query and lives until the last. The second test needs no
 * connection; it runs db/make-database as a child process and judges its exit code, its output and
 * the files left.
 */
#include "common/db/FbHelpers.h"
#include "support/ScratchDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the first field of the first record. Without a record the result is an invalid QVariant,
// which reads as 0 or an empty text and fails the caller's comparison. A failed query is reported
// with the SQL and the Firebird error, and the test goes on.
QVariant scalar(const QString &sql)
{
    TFireBirdQuery query;
    EXPECT_TRUE(OpenQuerySql(&query, sql)) << sql.toStdString() << FbLastError.toStdString();
    return query.RecordCount() > 0 ? query.FieldValue(0) : QVariant();
}

int runMakeDatabase(const QString &script, const QString &target, QByteArray *output = nullptr)
{
    QProcess make;
    // Puts error output into the same stream, so readAll also returns what the script wrote to
    // stderr.
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(script, {target});
    make.waitForFinished(120000);
    if (output)
        *output = make.readAll();
    // The exit code means nothing after a crash, so -1 stands for one.
    return make.exitStatus() == QProcess::NormalExit ? make.exitCode() : -1;
}

} // namespace

TEST(DatabaseFile, VersionSeedAndRegions)
{
    ScratchDb db;
    EXPECT_EQ(scalar(QStringLiteral("select Max(ver) as ver from PP_VER;")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")).toInt(), 16384);
    // The system column is padded with blanks, hence trimmed.
    EXPECT_EQ(scalar(QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$DATABASE")).toString().trimmed(),
              QStringLiteral("UTF8"));

    const struct {
        const char *table;
        int rows;
        const char *generator;
    } regions[] = {{"PROVINCE", 34, "GEN_PP_PROVINCE"}, {"CITY", 345, "GEN_PP_CITY"}, {"COUNTY", 3131, "GEN_PP_COUNTY"}};
    for (const auto &r : regions) {
        const QString table = QString::fromLatin1(r.table);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), r.rows) << r.table;
        // With count and highest ID equal, the IDs run without gaps, for PROVINCE from 1 to 34,
        // and the generator must give 35 next.
        EXPECT_EQ(scalar(QStringLiteral("select max(ID) from %1").arg(table)).toInt(), r.rows) << r.table;
        // New rows continue after the shipped ones.
        EXPECT_EQ(NextGenId(QString::fromLatin1(r.generator)), r.rows + 1) << r.generator;
    }
    // Code order, parents and the suffix split of county names.
    EXPECT_EQ(scalar(QStringLiteral("select NAME || '/' || CODE from PROVINCE where ID = 34")).toString(),
              QStringLiteral("澳门特别行政区/820000"));
    EXPECT_EQ(scalar(QStringLiteral("select p.NAME || '/' || c.NAME from CITY c join PROVINCE p on p.ID = c.PARAID "
                                    "where c.ID = 5")).toString(),
              QStringLiteral("河北省/石家庄"));
    EXPECT_EQ(scalar(QStringLiteral("select NAME || '|' || NAMEEX || '|' || PARAID from COUNTY where ID = 1")).toString(),
              QStringLiteral("东城|区|1"));
    EXPECT_EQ(scalar(QStringLiteral("select NAME || '|' || NAMEEX from COUNTY where ID = 3131")).toString(),
              QStringLiteral("五家渠|市"));
    // 市辖区 is kept whole, and its suffix is an empty text: a null would not match the comparison
    // with ''.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from COUNTY where NAME = '市辖区' and NAMEEX = ''")).toInt(), 277);
    EXPECT_EQ(scalar(QStringLiteral("select SHORTPINYIN from PROVINCE where ID = 22")).toString(), QStringLiteral("CQ"));
    // Just the initials of 凉山 are expected, without the tail 彝族自治州.
    EXPECT_EQ(scalar(QStringLiteral("select SHORTPINYIN from CITY where NAME = '凉山彝族自治州'")).toString(),
              QStringLiteral("LS"));

    // The inner select sorts first because list has no order of its own.
    EXPECT_EQ(scalar(QStringLiteral("select list(CONFIGID || '=' || CONFIG_IVALUE, ',') from "
                                    "(select * from PP_CONFIG order by CONFIGID)")).toString(),
              QStringLiteral("1=0,2=0,3=0,7=1,18=1,21=1,28=1,30=1,31=1"));
    EXPECT_EQ(scalar(QStringLiteral("select USERNAME || '|' || USERID || '|' || ISADMIN from PP_USER")).toString(),
              QStringLiteral("admin|-99|11"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PP_LIST where PARAID = 'RPNULL' and APPID = 2")).toInt(), 1);
}

TEST(DatabaseFile, MakeDatabaseLeavesAnExistingFileAndCleansUpAFailure)
{
    QTemporaryDir dir;
    const QString make = QStringLiteral(QAP_SOURCE_DIR "/db/make-database");

    const QString existing = dir.filePath(QStringLiteral("existing.fdb"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    EXPECT_EQ(runMakeDatabase(make, existing), 0);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray("not a database"));

    // A copy of the scripts with a broken seed: the run fails loudly and leaves no file.
    const QString broken = dir.filePath(QStringLiteral("db"));
    QDir().mkpath(broken);
    // Works on a copy, so the project's own seed stays as it is. QFile::copy keeps the
    // permissions, and the script can still be run.
    for (const char *name : {"make-database", "firebird-env", "schema.sql", "seed.sql", "regions.sql"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QAP_SOURCE_DIR "/db/") + QLatin1String(name),
                                broken + QLatin1Char('/') + QLatin1String(name)));
    }
    QFile seed(broken + QStringLiteral("/seed.sql"));
    ASSERT_TRUE(seed.open(QIODevice::Append));
    seed.write("INSERT INTO NO_SUCH_TABLE VALUES (1);\n");
    seed.close();
    QByteArray output;
    const QString target = dir.filePath(QStringLiteral("made/QAP_DATA3.FDB"));
    EXPECT_NE(runMakeDatabase(broken + QStringLiteral("/make-database"), target, &output), 0);
    EXPECT_TRUE(output.contains("NO_SUCH_TABLE")) << output.toStdString();
    // No half-made database may stay behind, under the target name or another one.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("made"))).isEmpty());
}

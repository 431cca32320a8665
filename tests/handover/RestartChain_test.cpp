// The chain QapLetter -> QapUpdate -> QapLetter through the two programs' own start routines: the
// program the updater starts again holds no file of the first one's database, and its restore
// (还原数据库) goes through.
#include "mainwindow/app/DatabaseBackup.h"
#include "updater/road/UpdateSettings.h"
#include "waybill/settings/AppGlobals.h"

#include "common/base/AppFolder.h"
#include "common/db/FbHelpers.h"
#include "support/ScratchDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool waitFor(const QString &path, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path)) {
        if (waited.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Writes the text to the path in one step.
void say(const QString &path, const QByteArray &text)
{
    QFile f(path + QStringLiteral(".part"));
    if (f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush()) {
        f.close();
        QFile::rename(path + QStringLiteral(".part"), path);
    }
}

} // namespace

// The updater's part: starts the main program again the way the updater does, and ends.
TEST(RestartChainChild, Updater)
{
    if (qEnvironmentVariable("QAP_CHAIN_DIR").isEmpty())
        GTEST_SKIP() << "started only by RestartChain.ProgramTheUpdaterStartsHoldsNoDatabaseFileAndRestores";
    qputenv("GTEST_FILTER", "RestartChainChild.Restarted");
    ASSERT_TRUE(StartUpdaterProgram(QCoreApplication::applicationFilePath()));
}

// The main program started again: once the first one has ended, says which files it has open and
// restores the backup.
TEST(RestartChainChild, Restarted)
{
    const QString folder = qEnvironmentVariable("QAP_CHAIN_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by RestartChain.ProgramTheUpdaterStartsHoldsNoDatabaseFileAndRestores";
    const QString out = qEnvironmentVariable("QAP_CHAIN_OUT");
    if (!waitFor(qEnvironmentVariable("QAP_CHAIN_GO"), 120000)) {
        say(out, "the first program did not end\n");
        return;
    }
    QByteArray text;
    const QString fds = QStringLiteral("/proc/self/fd");
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        text += "fd " + fd.toUtf8() + ' ' + QFile::encodeName(QFile::symLinkTarget(fds + QLatin1Char('/') + fd)) + '\n';
    SetAppDir(folder);
    OpenFireBirdDb(ScratchDb::RelativeName());
    TDatabaseBackup backup;
    const TBackupResult result = backup.Restore(qEnvironmentVariable("QAP_CHAIN_FBK"));
    CloseFireBirdDb();
    say(out, text + "restore " + (result.Ok ? "ok" : "refused") + ' ' + result.Message.toUtf8() + '\n');
}

TEST(RestartChain, ProgramTheUpdaterStartsHoldsNoDatabaseFileAndRestores)
{
    ScratchDb db;
    TDatabaseBackup backup;
    const TBackupResult saved = backup.Backup();
    ASSERT_TRUE(saved.Ok) << saved.Message.toStdString();
    QTemporaryDir talk;
    const QString out = talk.filePath("said"), go = talk.filePath("go");
    const QList<std::pair<const char *, QString>> env{{"QAP_CHAIN_DIR", db.dir()},
                                                      {"QAP_CHAIN_FBK", saved.File},
                                                      {"QAP_CHAIN_OUT", out},
                                                      {"QAP_CHAIN_GO", go},
                                                      {"GTEST_FILTER", QStringLiteral("RestartChainChild.Updater")}};
    for (const auto &[name, value] : env)
        qputenv(name, QFile::encodeName(value));
    // As the main program starts the updater before it ends.
    ResetProgramValues();
    const bool started = StartProgram(QCoreApplication::applicationFilePath());
    for (const auto &[name, value] : env)
        qunsetenv(name);
    ASSERT_TRUE(started);
    CloseFireBirdDb();
    say(go, "go\n");
    ASSERT_TRUE(waitFor(out, 180000)) << "the restarted program said nothing";
    const QByteArray said = readFile(out);
    const QByteArray database = QFile::encodeName(QFileInfo(db.dbPath()).canonicalFilePath());
    for (const QByteArray &line : said.split('\n')) {
        if (line.startsWith("fd ")) {
            EXPECT_FALSE(line.endsWith(database)) << "holds the database: " << line.constData();
        }
    }
    EXPECT_TRUE(said.contains("\nrestore ok")) << said.constData();
    OpenFireBirdDb(ScratchDb::RelativeName());
}

// The writer lock of a file shared by two accounts: its lock file opens for every account that
// may write the file, whatever the umask of the account that made it, and one shut to an account
// makes that account's write refuse instead of locking something else.
#include "common/base/IniFile.h"
#include "common/base/WriterLock.h"
#include "support/NoWriteUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder for both accounts with a Config.ini of the given mode that starts at number 0.
QString makeSharedFolder(const QTemporaryDir &top, mode_t iniMode)
{
    return MakeSharedProgramFolder(top.path(), "[LetterSN]\r\nK=0\r\n", iniMode);
}

} // namespace

TEST(WriterLock, LockFileOpensForWhoeverMayWriteTheFileWhateverTheUmask)
{
    const struct
    {
        mode_t File, Lock;
    } cases[] = {{0666, 0666}, {0664, 0664}, {0644, 0644}, {0622, 0666}, {0600, 0600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "Config.ini " << c.File);
        QTemporaryDir top;
        const QString ini = QDir(makeSharedFolder(top, c.File)).filePath("Config.ini");
        UnderUmask(077, [&] { EXPECT_TRUE(TIniFile(ini).WriteString("A", "k", "1")); });
        EXPECT_EQ(modeOf(ini + ".lock"), c.Lock);
        EXPECT_EQ(modeOf(ini), c.File) << "the file keeps its own";
    }
    // A lock an earlier version made under the umask is set right by its owner's next write.
    QTemporaryDir top;
    const QString ini = QDir(makeSharedFolder(top, 0666)).filePath("Config.ini");
    QFile lock(ini + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ::chmod(QFile::encodeName(ini + ".lock").constData(), 0600);
    EXPECT_TRUE(TIniFile(ini).WriteString("A", "k", "1"));
    EXPECT_EQ(modeOf(ini + ".lock"), mode_t(0666));
}

// Takes QAP_LOCK_TAKES numbers from Config.ini in QAP_LOCK_DIR under umask 077, as a print takes
// its waybill number, and says each.
TEST(WriterLockChild, TakesNumbers)
{
    const QString folder = qEnvironmentVariable("QAP_LOCK_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by WriterLock tests";
    ::umask(077);
    TIniFile ini(QDir(folder).filePath("Config.ini"));
    const int takes = qEnvironmentVariableIntValue("QAP_LOCK_TAKES");
    for (int i = 0; i < takes; ++i) {
        int taken = -1;
        const bool ok = ini.UpdateString("LetterSN", "K", [&](const std::optional<QString> &current) {
            taken = current ? current->toInt() : 0;
            return std::optional<QString>(QString::number(taken + 1));
        });
        std::printf(ok ? "taken=%d\n" : "refused=%d\n", taken);
    }
    std::fflush(stdout);
}

namespace {

// Starts the child above in the folder, as the user where one is given.
void startTaker(QProcess &child, const QString &folder, int takes, const TNoWriteUser *user, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QAP_LOCK_DIR", folder);
    env.insert("QAP_LOCK_TAKES", QString::number(takes));
    child.setProcessEnvironment(env);
    StartThisProgram(child, {"--gtest_filter=WriterLockChild.TakesNumbers"}, user, home);
}

QList<int> said(QProcess &child, const char *word)
{
    QList<int> numbers;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(word))
            numbers << line.mid(int(std::strlen(word))).toInt();
    return numbers;
}

} // namespace

// Two accounts take numbers at once from one Config.ini whose lock file the first made under
// umask 077: every number is taken once.
TEST(WriterLock, TwoAccountsTakingNumbersAtOnceTakeEachOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second account needs root";
    QString why;
    const std::optional<TNoWriteUser> user = TNoWriteUser::Get(&why);
    ASSERT_TRUE(user) << why.toStdString();
    QTemporaryDir top;
    const QString folder = makeSharedFolder(top, 0666);
    const QString ini = QDir(folder).filePath("Config.ini");
    UnderUmask(077, [&] { ASSERT_TRUE(TIniFile(ini).WriteString("A", "made", "1")); });
    const QString home = top.filePath("other");
    ASSERT_TRUE(user->MakeOwnFolder(home));
    constexpr int kTakes = 300;
    QProcess mine, theirs;
    startTaker(mine, folder, kTakes, nullptr, {});
    startTaker(theirs, folder, kTakes, &*user, home);
    ASSERT_TRUE(mine.waitForFinished(120000));
    ASSERT_TRUE(theirs.waitForFinished(120000));
    EXPECT_EQ(theirs.exitCode(), 0) << theirs.readAllStandardError().constData();
    const QList<int> a = said(mine, "taken="), b = said(theirs, "taken=");
    EXPECT_EQ(a.size(), kTakes);
    EXPECT_EQ(b.size(), kTakes);
    QSet<int> numbers;
    for (int n : a + b) {
        EXPECT_FALSE(numbers.contains(n)) << "taken twice: " << n;
        numbers << n;
    }
    EXPECT_EQ(TIniFile(ini).ReadInteger("LetterSN", "K", 0), 2 * kTakes);
}

// A lock file the account may only read (left by an earlier version under umask 022) still
// locks: its write goes through, under the lock.
TEST(WriterLock, LockFileTheAccountMayOnlyReadStillLocksItsWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second account needs root";
    QString why;
    const std::optional<TNoWriteUser> user = TNoWriteUser::Get(&why);
    ASSERT_TRUE(user) << why.toStdString();
    QTemporaryDir top;
    const QString folder = makeSharedFolder(top, 0666);
    const QString ini = QDir(folder).filePath("Config.ini");
    QFile lock(ini + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ASSERT_EQ(::chmod(QFile::encodeName(ini + ".lock").constData(), 0644), 0);
    const QString home = top.filePath("other");
    ASSERT_TRUE(user->MakeOwnFolder(home));
    QProcess theirs;
    startTaker(theirs, folder, 1, &*user, home);
    ASSERT_TRUE(theirs.waitForFinished(60000));
    EXPECT_EQ(said(theirs, "taken=").size(), 1) << theirs.readAllStandardOutput().constData();
    EXPECT_EQ(TIniFile(ini).ReadInteger("LetterSN", "K", 0), 1);
}

// A lock file that is there and shut to the account: its write is refused and the file stays
// as it was; nothing else is locked in its place.
TEST(WriterLock, LockFileShutToTheAccountRefusesItsWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second account needs root";
    QString why;
    const std::optional<TNoWriteUser> user = TNoWriteUser::Get(&why);
    ASSERT_TRUE(user) << why.toStdString();
    for (const char *folderKind : {"a folder it may not write", "a folder it may write"}) {
        SCOPED_TRACE(folderKind);
        QTemporaryDir top;
        const QString folder = makeSharedFolder(top, 0666);
        if (std::strcmp(folderKind, "a folder it may write") == 0)
            ::chmod(QFile::encodeName(folder).constData(), 0777);
        const QString ini = QDir(folder).filePath("Config.ini");
        const QByteArray before = readFile(ini);
        QFile lock(ini + ".lock");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.close();
        ::chmod(QFile::encodeName(ini + ".lock").constData(), 0600);
        const QString home = top.filePath("other");
        ASSERT_TRUE(user->MakeOwnFolder(home));
        QProcess theirs;
        startTaker(theirs, folder, 1, &*user, home);
        ASSERT_TRUE(theirs.waitForFinished(60000));
        EXPECT_EQ(said(theirs, "refused=").size(), 1);
        EXPECT_EQ(readFile(ini), before);
        EXPECT_EQ(modeOf(ini + ".lock"), mode_t(0600)) << "not the account's to change";
    }
}

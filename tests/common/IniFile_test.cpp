#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/base/IniJournal.h"
#include "support/NoWriteUser.h"
#include "support/SmallDisk.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Starts the child test of this program as the user, the variables given added to the
// environment.
void StartChildAs(QProcess &child, const TNoWriteUser &user, const QString &home, const QString &program,
                  const QString &test, const QList<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    user.RunAs(child, home);
    child.start(program, {"--gtest_filter=" + test});
}

} // namespace

TEST(IniFile, LooksUpWithoutCaseAndKeepsOrderAndCommentsOnWrite)
{
    TempAppDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    writeFile(path,
              "; settings of the program\r\n"
              "[Server]\r\n"
              "DBServerIP=10.0.0.1\r\n"
              "; the database port\r\n"
              "Port=3050\r\n"
              "\r\n"
              "[Log]\r\n"
              "BoLog=1\r\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("server", "dbserverip", "x"), "10.0.0.1");
    EXPECT_EQ(ini.ReadInteger("SERVER", "PORT", 0), 3050);
    EXPECT_TRUE(ini.ReadBool("log", "bolog", false));
    EXPECT_EQ(ini.ReadSections(), QStringList({"Server", "Log"}));
    EXPECT_EQ(ini.ReadSection("server"), QStringList({"DBServerIP", "Port"}));

    ASSERT_TRUE(ini.WriteInteger("SERVER", "port", 3051));
    ASSERT_TRUE(ini.WriteString("Server", "Added", "中文"));
    ASSERT_TRUE(ini.WriteString("New", "Key", "v"));
    const QString expected = QStringLiteral("; settings of the program\r\n"
                                            "\r\n"
                                            "[Server]\r\n"
                                            "DBServerIP=10.0.0.1\r\n"
                                            "; the database port\r\n"
                                            "Port=%1\r\n"
                                            "Added=中文\r\n"
                                            "\r\n"
                                            "[Log]\r\n"
                                            "BoLog=1\r\n"
                                            "\r\n"
                                            "[New]\r\n"
                                            "Key=v\r\n");
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expected.arg(3051));
    // Rewriting changes nothing but the value.
    ASSERT_TRUE(TIniFile(path).WriteInteger("server", "PORT", 3052));
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expected.arg(3052));
}

TEST(IniFile, ReadsGbkFilesWrittenOnWindowsAndRewritesThemAsUtf8)
{
    TempAppDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    writeFile(path, GbkEncode(QStringLiteral("[地址]\r\n城市=北京\r\nName=张三\r\n")));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("地址", "城市", ""), "北京");
    EXPECT_EQ(ini.ReadString("地址", "name", ""), "张三");

    ASSERT_TRUE(ini.WriteString("地址", "区", "海淀"));
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.contains(QStringLiteral("城市=北京").toUtf8()));
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("地址", "区", ""), "海淀");
    EXPECT_EQ(again.ReadString("地址", "城市", ""), "北京");
}

TEST(IniFile, MissingOrUnreadableFileGivesDefaults)
{
    TempAppDir dir;
    QDir(dir.path()).mkdir("folder.ini");
    for (const QString &path : {dir.filePath("absent.ini"), dir.filePath("folder.ini")}) {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("A", "b", "def"), "def");
        EXPECT_EQ(ini.ReadInteger("A", "b", 7), 7);
        EXPECT_TRUE(ini.ReadBool("A", "b", true));
        EXPECT_DOUBLE_EQ(ini.ReadFloat("A", "b", 1.5), 1.5);
        EXPECT_FALSE(ini.SectionExists("A"));
        EXPECT_TRUE(ini.ReadSections().isEmpty());
    }
    // A file that cannot be written answers false instead of throwing.
    TIniFile folder(dir.filePath("folder.ini"));
    EXPECT_FALSE(folder.WriteString("A", "b", "c"));
    TIniFile nowhere(dir.filePath("missing/x.ini"));
    EXPECT_FALSE(nowhere.WriteInteger("A", "b", 1));
}

TEST(IniFile, ReadsValuesAsWindowsDoes)
{
    TempAppDir dir;
    const QString path = dir.filePath("v.ini");
    writeFile(path,
              "[V]\n"
              "dec= 42 \n"
              "neg=-5\n"
              "hex=$1F\n"
              "hex2=0x10\n"
              "word=abc\n"
              "empty=\n"
              "t=true\n"
              "zero=0\n"
              "quoted=\"a b\"\n"
              "float=2.5\n");
    TIniFile ini(path);
    struct Row {
        const char *key;
        int integer;
        bool flag;
        QString text;
    } rows[] = {
        {"dec", 42, true, "42"},     {"neg", -5, true, "-5"},       {"hex", 31, true, "$1F"},
        {"hex2", 16, true, "0x10"},  {"word", -1, false, "abc"},    {"empty", -1, false, ""},
        {"t", -1, true, "true"},     {"zero", 0, false, "0"},       {"quoted", -1, false, "a b"},
        {"missing", -1, false, "?"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(ini.ReadInteger("v", r.key, -1), r.integer) << r.key;
        EXPECT_EQ(ini.ReadBool("v", r.key, false), r.flag) << r.key;
        EXPECT_EQ(ini.ReadString("v", r.key, "?"), r.text) << r.key;
    }
    EXPECT_DOUBLE_EQ(ini.ReadFloat("v", "float", 0), 2.5);
    EXPECT_TRUE(ini.ValueExists("V", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("V", "missing"));
}

TEST(IniFile, ObjectsOnOneFileSeeEachOthersWrites)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    TIniFile a(path);
    TIniFile b(path);
    EXPECT_EQ(a.ReadString("S", "k", "none"), "none");
    ASSERT_TRUE(b.WriteString("S", "k", "from b"));
    EXPECT_EQ(a.ReadString("S", "k", ""), "from b");
    // A write through the other object must not drop what b wrote.
    ASSERT_TRUE(a.WriteString("S", "j", "from a"));
    EXPECT_EQ(b.ReadString("S", "k", ""), "from b");
    EXPECT_EQ(b.ReadString("S", "j", ""), "from a");
    ASSERT_TRUE(b.DeleteKey("s", "K"));
    EXPECT_FALSE(a.ValueExists("S", "k"));
    ASSERT_TRUE(a.EraseSection("s"));
    EXPECT_FALSE(b.SectionExists("S"));
}

TEST(IniFile, ConfigIniFollowsTheProgramFolder)
{
    QString first;
    {
        TempAppDir dir;
        first = ConfigIni().FileName();
        EXPECT_EQ(first, dir.filePath("Config.ini"));
        ASSERT_TRUE(ConfigIni().WriteString("A", "b", "1"));
        EXPECT_TRUE(QFile::exists(dir.filePath("Config.ini")));
    }
    TempAppDir other;
    EXPECT_EQ(ConfigIni().FileName(), other.filePath("Config.ini"));
    EXPECT_EQ(ConfigIni().ReadString("A", "b", "fresh"), "fresh");
}

TEST(IniFile, BrokenSectionLineStaysAsItIsOverManyRewrites)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    writeFile(path, "[Client]\r\nA=1\r\n[Server\r\nDBPassword=abc\r\n  [Log\r\nX=2\r\n");
    for (int start = 0; start < 3; ++start) {
        TIniFile ini(path);
        ASSERT_TRUE(ini.WriteString("Server", "DbServerName", "127.0.0.1"));
    }
    const QByteArray text = readFile(path);
    EXPECT_FALSE(text.contains("DBPassword]")) << text.constData();
    EXPECT_EQ(text.count("DBPassword"), 1) << text.constData();
    TIniFile ini(path);
    // Keys below a broken header stay in the section above it, as Windows reads them.
    EXPECT_EQ(ini.ReadString("Client", "DBPassword", ""), "abc");
    EXPECT_EQ(ini.ReadString("Client", "X", ""), "2");
    EXPECT_EQ(ini.ReadString("Server", "DbServerName", ""), "127.0.0.1");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Client", "Server"}));
}

// Byte-order marks inside the file: after the comment lines at the top (before a broken header)
// and inside a section name. A value written into the first section reads back.
TEST(IniFile, ByteOrderMarksInsideTheFileKeepEverySectionWritable)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    for (const char *text : {"; note\r\n\xEF\xBB\xBF[upd=2015\r\nID0=1\r\n[Log]\r\nX=2\r\n",
                             "\n\xEF\xBB\xBF\xEF\xBB\xBF[\n36>\n[Log]\r\nX=2\r\n",
                             "[   \xEF\xBB\xBF  @tQ]\r\n[Log]\r\nX=2\r\n",
                             "[\xEF\xBB\xBF]\r\nk=1\r\n[Log]\r\nX=2\r\n"}) {
        writeFile(path, text);
        TIniFile ini(path);
        const QStringList sections = ini.ReadSections();
        ASSERT_FALSE(sections.isEmpty());
        ASSERT_TRUE(ini.WriteString(sections.first(), "uid", "2024-02-29"));
        ini.Reload();
        EXPECT_EQ(ini.ReadString(sections.first(), "uid", ""), "2024-02-29") << readFile(path).constData();
        EXPECT_EQ(ini.ReadString("Log", "X", ""), "2");
    }
}

TEST(IniFile, WriteReplacesTheFileWholeAndKeepsItsPermissions)
{
    // 0600 is also what a new temporary file has, 0644 what the umask gives one: the others show
    // the file's own mode kept.
    for (const mode_t mode : {0600, 0644, 0640, 0664}) {
        TempAppDir dir;
        const QString path = dir.filePath("Config.ini");
        writeFile(path, "[A]\r\nk=1\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        QFile held(path);
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        TIniFile ini(path);
        ASSERT_TRUE(ini.WriteString("A", "j", "2"));
        // A reader that had the file open still sees the old file whole: it was replaced, not rewritten.
        EXPECT_EQ(held.readAll(), QByteArray("[A]\r\nk=1\r\n"));
        EXPECT_EQ(readFile(path), QByteArray("[A]\r\nk=1\r\nj=2\r\n"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(QString::number(st.st_mode & 07777, 8), QString::number(mode, 8));
        // Nothing is left beside it but the lock file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"Config.ini", "Config.ini.lock"}));
    }
}

// A write the disk has no room for fails and leaves the file as it was, nothing beside it; with
// room again the same write goes through.
TEST(IniFile, WriteOnAFullDiskFailsAndKeepsTheFile)
{
    TempAppDir dir;
    SmallDisk disk(dir.filePath("disk"), 256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString path = QDir(disk.Folder()).filePath("Config.ini");
    writeFile(path, "[A]\r\nk=1\r\n");
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", "j", "2"));
    const QByteArray before = readFile(path);
    ASSERT_TRUE(disk.LeaveFree(0));
    const QString big(20000, QLatin1Char('x'));
    EXPECT_FALSE(ini.WriteString("A", "big", big));
    EXPECT_EQ(readFile(path), before);
    QStringList left = QDir(disk.Folder()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("Config.ini.lock");
    for (const QString &name : left)
        EXPECT_TRUE(name == "Config.ini" || !name.startsWith("Config.ini")) << name.toStdString();
    EXPECT_EQ(TIniFile(path).ReadString("A", "k", "?"), "1");
    disk.Unfill();
    EXPECT_TRUE(ini.WriteString("A", "big", big));
    EXPECT_EQ(TIniFile(path).ReadString("A", "big", ""), big);
}

// A value whose line the reader would drop (over 64 KiB) is refused, and the file stays as it
// was; one at the limit is written and reads back.
TEST(IniFile, ValueTooLongToReadBackIsRefused)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    writeFile(path, "[A]\r\nk=1\r\n");
    TIniFile ini(path);
    const qsizetype room = 64 * 1024 - 2;   // "v=" before the value
    const struct
    {
        const char *Name;
        QString Value;
        bool Written;
    } cases[] = {
        {"ASCII at the limit", QString(room, QLatin1Char('x')), true},
        {"ASCII one byte over", QString(room + 1, QLatin1Char('x')), false},
        {"Chinese over in bytes, not in characters", QString(room / 3 + 1, QChar(0x4E2D)), false},
        {"far over", QString(200000, QLatin1Char('y')), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray before = readFile(path);
        EXPECT_EQ(ini.WriteString("A", "v", c.Value), c.Written);
        EXPECT_EQ(ini.UpdateString("A", "v", [&](const std::optional<QString> &) { return std::optional<QString>(c.Value); }),
                  c.Written);
        if (c.Written) {
            EXPECT_EQ(TIniFile(path).ReadString("A", "v", ""), c.Value);
        } else {
            EXPECT_EQ(readFile(path), before);
        }
        EXPECT_EQ(TIniFile(path).ReadString("A", "k", ""), "1");
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files), QStringList());
}

// In place of the file, a name that leads to no file it can write: refused like a folder, the
// link stays as it was and nothing is made in its place.
TEST(IniFile, LinkThatLeadsToNoWritableFileIsRefused)
{
    const struct
    {
        const char *Name;
        const char *Target;
    } cases[] = {
        {"a link loop", "Config.loop"},   // Config.loop links back
        {"a link to a folder", "folder"},
        {"a link into a missing folder", "missing/Config.ini"},
        {"a link to a FIFO", "fifo"},   // never a device of the system: a faulty write would replace it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TempAppDir dir;
        const QString path = dir.filePath("Config.ini");
        ASSERT_TRUE(QDir(dir.path()).mkpath("folder"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0666), 0);
        ASSERT_TRUE(QFile::link(QString::fromLatin1(c.Target), path));
        ASSERT_TRUE(QFile::link("Config.ini", dir.filePath("Config.loop")));
        TIniFile ini(path);
        EXPECT_FALSE(ini.WriteString("LetterSN", "K", "1"));
        EXPECT_FALSE(ini.UpdateString("LetterSN", "K", [](const std::optional<QString> &) { return std::optional<QString>("2"); }));
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), QFileInfo(QDir(dir.path()).filePath(QString::fromLatin1(c.Target))).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        QStringList there = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        there.removeAll("log");
        EXPECT_EQ(there, (QStringList{"Config.ini", "Config.loop", "fifo", "folder"}));
        EXPECT_EQ(ini.ReadString("LetterSN", "K", "none"), "none");
    }
}

TEST(IniFile, UnreadableFileIsNotReplacedByOneKey)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    writeFile(path, "[A]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteString("A", "j", "2"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\nk=1\r\n"));
}

TEST(IniFile, DatesAreWrittenAsIsoAndReadLeniently)
{
    TempAppDir dir;
    TIniFile ini(dir.filePath("Config.ini"));
    ASSERT_TRUE(ini.WriteDate("update", "uid", QDate(2026, 3, 10)));
    EXPECT_EQ(ini.ReadString("update", "uid", ""), "2026-03-10");
    EXPECT_EQ(ini.ReadDate("update", "uid", QDate()), QDate(2026, 3, 10));
    ASSERT_TRUE(ini.WriteDate("update", "bad", QDate()));
    EXPECT_EQ(ini.ReadString("update", "bad", ""), "1899-12-30");

    const QString shortForm = QLocale::system().toString(QDate(2025, 7, 4), QLocale::ShortFormat);
    const QDate shortRead = QLocale::system().toDate(shortForm, QLocale::ShortFormat);
    struct
    {
        QString Text;
        QDate Expected;
    } rows[] = {
        {"2024-02-29", QDate(2024, 2, 29)},
        {" 2024-12-01 ", QDate(2024, 12, 1)},
        {shortForm, shortRead.isValid() ? shortRead : DateDayZero},
        {"2023-02-30", DateDayZero},
        {"0", DateDayZero},
        {"yesterday", DateDayZero},
        {"", QDate(1980, 1, 1)}, // empty: the default
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(ini.WriteString("d", "v", row.Text));
        EXPECT_EQ(ini.ReadDate("d", "v", QDate(1980, 1, 1)), row.Expected) << row.Text.toStdString();
    }
    EXPECT_EQ(ini.ReadDate("d", "missing", QDate(1980, 1, 1)), QDate(1980, 1, 1));
}

// Two processes (this test program started twice) write different keys of one file at once.
TEST(IniFileChild, WritesItsKeys)
{
    const QByteArray file = qgetenv("QAP_INI_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "started only by IniFile.TwoProcessesWritingDifferentKeysLoseNone";
    const QString prefix = QString::fromUtf8(qgetenv("QAP_INI_CHILD_PREFIX"));
    TIniFile ini(QString::fromLocal8Bit(file));
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(ini.WriteInteger("update", prefix + QString::number(i), i));
}

TEST(IniFile, TwoProcessesWritingDifferentKeysLoseNone)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    writeFile(path, "[update]\r\nLastApp=/x/QapLetter\r\n");
    QList<QProcess *> children;
    for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b")}) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QAP_INI_CHILD_FILE", path);
        env.insert("QAP_INI_CHILD_PREFIX", prefix);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=IniFileChild.WritesItsKeys"});
        children << p;
    }
    for (QProcess *p : children) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().constData();
        delete p;
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("update", "LastApp", ""), "/x/QapLetter");
    for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b")})
        for (int i = 0; i < 150; ++i)
            EXPECT_EQ(ini.ReadInteger("update", prefix + QString::number(i), -1), i) << prefix.toStdString() << i;
}

// A write that waits for another writer's lock outlasts signals whose handler does not restart
// the wait.
TEST(IniFile, WriteWaitingForTheLockOutlastsSignals)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    writeFile(path, "[A]\r\nk=1\r\n");
    struct sigaction action {}, old {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ASSERT_EQ(::sigaction(SIGUSR2, &action, &old), 0);
    const int held = ::open(QFile::encodeName(path + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::atomic<bool> written{false};
    std::thread writer([&] { written = TIniFile(path).WriteString("A", "k", "2"); });
    for (int i = 0; i < 15; ++i) {
        QThread::msleep(20);
        ::pthread_kill(writer.native_handle(), SIGUSR2);
    }
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\nk=1\r\n")) << "the write waits for the lock";
    ::flock(held, LOCK_UN);
    ::close(held);
    writer.join();
    ::sigaction(SIGUSR2, &old, nullptr);
    EXPECT_TRUE(written);
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\nk=2\r\n"));
}

TEST(IniFile, WritableFileInAFolderWeMayNotWriteIsStillWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes every folder";
    TempAppDir dir;
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/Config.ini";
    writeFile(path, "[A]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    TIniFile ini(path);
    EXPECT_TRUE(ini.WriteString("A", "j", "2"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\nk=1\r\nj=2\r\n"));
}

// Files the fuzzer made: whatever section the reader reports takes a written key, and the key
// reads back after the file is read again.
TEST(IniFile, WrittenKeysReadBackFromDamagedFiles)
{
    TempAppDir dir;
    const QString path = dir.filePath("Config.ini");
    const QByteArray inputs[] = {
        QByteArray("[histr\nBoLog=True\xf3\xf3"),
        QByteArray::fromBase64("OyDms6gKW1NlcnZlcl0NCkRCU2VydmV2ZXJQb3J0PTE2NEQzPTAwMDEyMw0KW10NCnVpZD0yMDE0LTExLTA3DQpsb2FkPTENCg=="),
        QByteArray::fromBase64("W2hxc3Ryb9LS0tLW0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLS0tLSdDMNLbDlPTMNCltMb2ddDQpCb0yK8wrEo2czDS2K8w=="),
    };
    for (const QByteArray &bytes : inputs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TIniFile ini(path);
        const QStringList sections = ini.ReadSections();
        const QString section = sections.isEmpty() ? QStringLiteral("update") : sections.first();
        ASSERT_TRUE(ini.WriteString(section, "uid", "2024-02-29"));
        ini.Reload();
        EXPECT_EQ(ini.ReadString(section, "uid", QString()), QStringLiteral("2024-02-29"))
            << bytes.toHex().constData() << " [" << section.toStdString() << "] " << sections.join('|').toStdString();
    }
    // A nameless section below another keeps its header on rewrite.
    writeFile(path, "[A]\r\nk=1\r\n[]\r\nj=2\r\n");
    ASSERT_TRUE(TIniFile(path).WriteString("", "i", "3"));
    EXPECT_EQ(TIniFile(path).ReadString("", "j", QString()), QStringLiteral("2"));
    EXPECT_EQ(TIniFile(path).ReadString("A", "j", QString()), QString());
}

// A file the reader cannot read whole: every key that can be read is kept through a write, and
// the damaged file itself is kept beside it once.
TEST(IniFile, DamagedFileKeepsEveryReadableKeyAndACopy)
{
    QRandomGenerator random(34);
    auto noise = [&random](int size) {
        QByteArray bytes(size, '\0');
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };
    const QByteArray keys = "[dev]\nQuickExit=1\n[LetterSN]\nSAMPLE_WAYBILL_NO=1234599999\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"NUL byte", "[dev]\nQuickExit=1\n" + QByteArray(1, '\0') + "\n[LetterSN]\nSAMPLE_WAYBILL_NO=1234599999\n"},
        {"NUL inside a line", "[dev]\nQuickExit=1\nJunk=a" + QByteArray(1, '\0') + "b\n[LetterSN]\nSAMPLE_WAYBILL_NO=1234599999\n"},
        {"random bytes before", noise(64 * 1024) + "\n" + keys},
        {"random bytes after", keys + noise(64 * 1024)},
        {"overlong line", "[dev]\nQuickExit=1\n" + QByteArray(300 * 1024, 'x') + "\n[LetterSN]\nSAMPLE_WAYBILL_NO=1234599999\n"},
        {"truncated", keys + QByteArray("[name]\nwho=\xe5\xbc\xa0\xe4\xb8")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempAppDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        writeFile(path, c.bytes);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("dev", "QuickExit", QString()), QStringLiteral("1"));
        EXPECT_EQ(ini.ReadString("LetterSN", "SAMPLE_WAYBILL_NO", QString()), QStringLiteral("1234599999"));
        ASSERT_TRUE(ini.WriteString("LetterSN", "OTHER", "42"));
        ASSERT_TRUE(ini.WriteString("dev", "Second", "2"));
        TIniFile again(path);
        EXPECT_EQ(again.ReadString("dev", "QuickExit", QString()), QStringLiteral("1"));
        EXPECT_EQ(again.ReadString("LetterSN", "SAMPLE_WAYBILL_NO", QString()), QStringLiteral("1234599999"));
        EXPECT_EQ(again.ReadString("LetterSN", "OTHER", QString()), QStringLiteral("42"));
        EXPECT_EQ(again.ReadString("dev", "Second", QString()), QStringLiteral("2"));
        EXPECT_FALSE(readFile(path).contains('\0'));
        const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
        EXPECT_EQ(readFile(dir.filePath(copies.first())), c.bytes);
    }
}

// Each line in its own encoding, marks at line starts, UTF-16 files: every key reads as written
// in the file, reads again after a write, and a file that is not read as it stands (marks
// dropped, UTF-16) is kept beside it once.
TEST(IniFile, LinesAreReadInTheirOwnEncodingWithoutTheirMarks)
{
    const QByteArray mark("\xEF\xBB\xBF");
    const QString text = QStringLiteral("[dev]\r\nQuickExit=1\r\n[LetterSN]\r\nSAMPLE_WAYBILL_NO=1234599999\r\n"
                                        "[BackUp]\r\nFolder=/home/测试\r\n");
    auto utf16 = [&text](bool bigEndian, const QString &more = QString()) {
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (QChar c : text + more) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
        }
        return bytes;
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool copy;
        QString sender = QString();   // [Sender] Name, where the case has it
        QString inside = QString();   // [BackUp] Mark, where the case has it
    } cases[] = {
        {"mark before a later section", QByteArray(text.toUtf8()).replace("[LetterSN]", mark + "[LetterSN]"), true},
        {"marks among blanks and behind a lone CR",
         QByteArray(text.toUtf8()).replace("[LetterSN]", " " + mark + "\t" + mark + "[LetterSN]").replace("\r\n[BackUp]", "\r" + mark + "[BackUp]"),
         true},
        {"mark at the very start only", mark + text.toUtf8(), false},
        {"mark inside a value", text.toUtf8() + "Mark=a" + mark + "b\r\n", false, {}, QStringLiteral("a\uFEFFb")},
        {"one GBK line in a UTF-8 file", text.toUtf8() + "[Sender]\r\n" + GbkEncode(QStringLiteral("Name=张三\r\n")), false,
         QStringLiteral("张三")},
        {"UTF-16 LE", utf16(false), true},
        {"UTF-16 BE", utf16(true), true},
        {"UTF-16 with a line that is no text", utf16(false, QStringLiteral("Bad=") + QChar(0xD800) + QStringLiteral("\r\n")), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempAppDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        writeFile(path, c.bytes);
        for (const QString &number : {QStringLiteral("1234599999"), QStringLiteral("1234600000")}) {
            TIniFile ini(path);
            EXPECT_EQ(ini.ReadSections().mid(0, 3), (QStringList{"dev", "LetterSN", "BackUp"}));
            EXPECT_EQ(ini.ReadSection("dev"), QStringList{"QuickExit"});
            EXPECT_EQ(ini.ReadString("LetterSN", "SAMPLE_WAYBILL_NO", ""), number);
            EXPECT_EQ(ini.ReadString("BackUp", "Folder", ""), QStringLiteral("/home/测试"));
            EXPECT_EQ(ini.ReadString("BackUp", "Mark", ""), c.inside);
            EXPECT_EQ(ini.ReadString("Sender", "Name", ""), c.sender);
            EXPECT_FALSE(ini.ValueExists("BackUp", "Bad"));
            EXPECT_TRUE(ini.WriteString("LetterSN", "SAMPLE_WAYBILL_NO", QString::number(number.toLongLong() + 1)));
        }
        // Written as UTF-8, with the file's own mark where it had one; kept beside it once.
        const QByteArray written = readFile(path);
        EXPECT_TRUE(written.isValidUtf8());
        EXPECT_EQ(written.startsWith(mark), c.bytes.startsWith(mark));
        EXPECT_TRUE(written.contains(QStringLiteral("\r\n[LetterSN]\r\nSAMPLE_WAYBILL_NO=1234600001\r\n").toUtf8()))
            << written.constData();
        const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files);
        EXPECT_EQ(copies.size(), c.copy ? 1 : 0) << copies.join(' ').toStdString();
        if (c.copy && !copies.isEmpty()) {
            EXPECT_EQ(readFile(dir.filePath(copies.first())), c.bytes);
        }
    }
    // A key named with a mark at its start is written as the reader will give it back, so the
    // file it makes is whole.
    TempAppDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", QStringLiteral("\uFEFFk"), "1"));
    ASSERT_TRUE(ini.WriteString("A", "j", "2"));
    EXPECT_EQ(TIniFile(path).ReadString("A", QStringLiteral("\uFEFFk"), ""), "1");
    EXPECT_EQ(TIniFile(path).ReadString("A", "k", ""), "1");
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files), QStringList());
}

// Counts the key up in the folder QAP_INI_INPLACE_DIR until it is killed, and says the value it
// found and each value once it is written.
TEST(IniFileInPlaceChild, WritesUntilKilled)
{
    const QString folder = qEnvironmentVariable("QAP_INI_INPLACE_DIR");
    if (folder.isEmpty() || qEnvironmentVariableIsSet("QAP_INI_TAKE_ONE"))
        GTEST_SKIP() << "started only by IniFile.RewriteInPlaceKilledAnywhereLosesNoKey";
    TIniFile ini(QDir(folder).filePath("Config.ini"));
    const int from = ini.ReadInteger("LetterSN", "K", 0);
    std::printf("%d\n", from);
    std::fflush(stdout);
    for (int i = from + 1;; ++i) {
        ASSERT_TRUE(ini.WriteInteger("LetterSN", "K", i));
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
}

// Takes one number as a print takes it from Config.ini in QAP_INI_INPLACE_DIR, and says it.
TEST(IniFileInPlaceChild, TakesOneNumber)
{
    const QString folder = qEnvironmentVariable("QAP_INI_INPLACE_DIR");
    if (folder.isEmpty() || !qEnvironmentVariableIsSet("QAP_INI_TAKE_ONE"))
        GTEST_SKIP() << "started only by IniFile.RewriteInPlaceKilledAnywhereLosesNoKey";
    TIniFile ini(QDir(folder).filePath("Config.ini"));
    int taken = 0;
    ASSERT_TRUE(ini.UpdateString("LetterSN", "K", [&](const std::optional<QString> &current) {
        taken = current ? current->toInt() : 0;
        return std::optional<QString>(QString::number(taken + 1));
    }));
    std::printf("taken=%d\n", taken);
}

// A large Config.ini in a folder that takes no new file is rewritten in place by two accounts: a
// writer killed at any moment, then the other account taking a number, leaves every key and the
// right number, for every account that reads the file; the program folder holds nothing else and
// neither account keeps copies of its own.
TEST(IniFile, RewriteInPlaceKilledAnywhereLosesNoKey)
{
    QString why;
    const std::optional<TNoWriteUser> user = TNoWriteUser::Get(&why);
    ASSERT_TRUE(user) << why.toStdString();
    // The other account: under root a second user id without the write right (it needs no name).
    TNoWriteUser other = *user;
    if (::geteuid() == 0)
        other.Uid = user->Uid + 1;
    QTemporaryDir top;
    const QString folder = top.filePath("program");
    QByteArray text = "[dev]\r\nQuickExit=1\r\n[Notes]\r\n";
    for (int i = 0; i < 60000; ++i)
        text += "Note" + QByteArray::number(i) + "=" + QByteArray(60, 'n') + "\r\n";
    text += "[Last]\r\nKept=1\r\n";
    ASSERT_TRUE(MakeFolderWithoutWriteRight(folder, text));
    const QString writerHome = top.filePath("writer"), otherHome = top.filePath("other");
    ASSERT_TRUE(user->MakeOwnFolder(writerHome));
    ASSERT_TRUE(other.MakeOwnFolder(otherHome));
    const QString self = user->Program(writerHome), otherSelf = other.Program(otherHome);
    ASSERT_FALSE(self.isEmpty());
    ASSERT_FALSE(otherSelf.isEmpty());
    int killedWriting = 0;
    for (int kill = 0; kill < 12; ++kill) {
        QProcess child;
        StartChildAs(child, *user, writerHome, self, "IniFileInPlaceChild.WritesUntilKilled",
                     {{"QAP_INI_INPLACE_DIR", folder}});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(300 + QRandomGenerator::global()->bounded(700));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAll().constData();
        // Killed inside a rewrite: once the file is shorter or longer than a whole one, at once
        // or a little later.
        const QByteArray iniPath = QFile::encodeName(QDir(folder).filePath("Config.ini"));
        QElapsedTimer waited;
        waited.start();
        for (struct stat st {}; waited.elapsed() < 5000;)
            if (::stat(iniPath.constData(), &st) == 0 && (st.st_size < text.size() || st.st_size > text.size() + 64))
                break;
        if (kill % 2 == 1)
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(30000);
        int written = 0;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            written = std::max(written, line.toInt());
        const QByteArray left = readFile(QDir(folder).filePath("Config.ini"));
        killedWriting += left.size() < text.size() || left.contains(";~qap-rewrite") ? 1 : 0;

        QProcess taker;
        StartChildAs(taker, other, otherHome, otherSelf, "IniFileInPlaceChild.TakesOneNumber",
                     {{"QAP_INI_INPLACE_DIR", folder}, {"QAP_INI_TAKE_ONE", "1"}});
        ASSERT_TRUE(taker.waitForFinished(60000));
        const QByteArray said = taker.readAllStandardOutput();
        ASSERT_EQ(taker.exitCode(), 0) << said.constData() << taker.readAllStandardError().constData();
        const qsizetype at = said.indexOf("taken=");
        ASSERT_GE(at, 0) << said.constData();
        const int taken = said.mid(at + 6).split('\n').front().toInt();
        // The number of the last whole rewrite, or of the one the kill cut.
        EXPECT_TRUE(taken == written || taken == written + 1) << kill << ": took " << taken << " after " << written;

        TIniFile ini(QDir(folder).filePath("Config.ini"));
        EXPECT_EQ(ini.ReadString("dev", "QuickExit", ""), "1") << kill;
        EXPECT_EQ(ini.ReadString("Notes", "Note59999", ""), QString(60, QLatin1Char('n'))) << kill;
        EXPECT_EQ(ini.ReadString("Last", "Kept", ""), "1") << kill;
        EXPECT_EQ(ini.ReadInteger("LetterSN", "K", 0), taken + 1) << kill;
        if (HasFailure())
            break;
    }
    RecordProperty("kills_in_the_rewrite", killedWriting);
    EXPECT_GT(killedWriting, 0) << "no kill landed in a rewrite";
    GiveWriteRightBack(folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.ini"});
    for (const QString &home : {writerHome, otherHome})
        EXPECT_EQ(QDir(home + "/.local/share/QapLetter/in-place").entryList(QDir::Files), QStringList()) << home.toStdString();
}

// Writes a long key into Config.ini in QAP_INI_FULL_DIR and says whether the write went through.
TEST(IniFileFullDiskChild, WritesALongKey)
{
    const QString folder = qEnvironmentVariable("QAP_INI_FULL_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by IniFile.RewriteInPlaceOnAFullDiskIsRefusedAndKeepsTheFile";
    TIniFile ini(QDir(folder).filePath("Config.ini"));
    std::printf("written=%d\n", ini.WriteString("A", "big", QString(20000, QLatin1Char('x'))) ? 1 : 0);
}

// In a folder that takes no new file, on a disk with no room for the copy of the new text the
// rewrite in place needs: the write is refused and Config.ini stays byte for byte; with room
// again the same write goes through.
TEST(IniFile, RewriteInPlaceOnAFullDiskIsRefusedAndKeepsTheFile)
{
    QString why;
    const std::optional<TNoWriteUser> user = TNoWriteUser::Get(&why);
    ASSERT_TRUE(user) << why.toStdString();
    QTemporaryDir top;
    ASSERT_TRUE(QFile::setPermissions(top.path(), OpenFolderPermissions));
    SmallDisk disk(top.filePath("disk"), 256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString folder = QDir(disk.Folder()).filePath("program");
    const QByteArray text = "[A]\r\nk=1\r\n";
    ASSERT_TRUE(MakeFolderWithoutWriteRight(folder, text));
    const QString home = top.filePath("writer");
    ASSERT_TRUE(user->MakeOwnFolder(home));
    const QString self = user->Program(home);
    ASSERT_FALSE(self.isEmpty());
    const auto writeLongKey = [&] {
        QProcess child;
        StartChildAs(child, *user, home, self, "IniFileFullDiskChild.WritesALongKey", {{"QAP_INI_FULL_DIR", folder}});
        child.waitForFinished(60000);
        return child.readAllStandardOutput();
    };
    const QString path = QDir(folder).filePath("Config.ini");
    ASSERT_TRUE(disk.LeaveFree(0));
    EXPECT_TRUE(writeLongKey().contains("written=0"));
    EXPECT_EQ(readFile(path), text);
    disk.Unfill();
    EXPECT_TRUE(writeLongKey().contains("written=1"));
    EXPECT_EQ(TIniFile(path).ReadString("A", "big", ""), QString(20000, QLatin1Char('x')));
    EXPECT_EQ(TIniFile(path).ReadString("A", "k", ""), "1");
    GiveWriteRightBack(folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.ini"});
}

// Config.ini as a kill leaves a rewrite in place: the old text with the journal of the new one
// after it, whole or cut short, or the new text already written over the start. Texts with
// Chinese values give a journal with '+' and '/', and with each length of base64 padding.
TEST(IniFile, RewriteInPlaceCutAtEachStepReadsOneWholeText)
{
    const auto journal = [](const QByteArray &text, qsizetype oldSize) {
        const QByteArray lead = "\r\n;~qap-rewrite";
        const qsizetype blanks = std::max<qsizetype>(0, text.size() - (oldSize + lead.size()));
        return lead + QByteArray(blanks, ' ') + ' ' + text.toBase64() + ' '
            + QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex() + "\r\n";
    };
    const QByteArray shortOld = "[LetterSN]\r\nK=7\r\n";
    for (int pad = 0; pad < 3; ++pad) {
        const QByteArray text = QStringLiteral("[Sender]\r\nName=张三\r\nAddress=广州市天河区体育西路1号\r\n"
                                               "Memo=易碎品，请勿倒置，使用前请阅读说明\r\n\r\n[LetterSN]\r\nK=8\r\n\r\n[Pad]\r\nP=%1\r\n")
                                    .arg(QString(pad, QLatin1Char('x')))
                                    .toUtf8();
        const QByteArray longOld = QStringLiteral("[Sender]\r\nName=张三\r\nAddress=广州市天河区体育西路1号\r\n"
                                                  "Memo=%1\r\n\r\n[Gone]\r\nOld=1\r\n\r\n[LetterSN]\r\nK=7\r\n")
                                       .arg(QString(120, QChar(0x4E00)))
                                       .toUtf8();
        const QByteArray base64 = text.toBase64();
        ASSERT_TRUE(base64.contains('+') && base64.contains('/') && base64.count('=') == (3 - text.size() % 3) % 3);
        const QByteArray overShortOld = shortOld + journal(text, shortOld.size());
        const struct
        {
            const char *name;
            QByteArray bytes;
            QByteArray meant;
        } cases[] = {
            {"journal added, nothing written over", longOld + journal(text, longOld.size()), text},
            {"written over a longer old text, not yet cut", text + longOld.mid(text.size()) + journal(text, longOld.size()), text},
            {"written over a shorter old text and the journal's blanks", text + overShortOld.mid(text.size()), text},
            {"journal cut short", longOld + journal(text, longOld.size()).left(60), longOld},
            {"journal cut in its sum", longOld + journal(text, longOld.size()).chopped(12), longOld},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", padding " << pad);
            TempAppDir dir;
            const QString path = dir.filePath(QStringLiteral("Config.ini"));
            writeFile(path, c.bytes);
            TIniFile ini(path);
            EXPECT_EQ(ini.ReadInteger("LetterSN", "K", 0), c.meant == text ? 8 : 7);
            EXPECT_EQ(ini.ReadString("Sender", "Address", ""), QStringLiteral("广州市天河区体育西路1号"));
            EXPECT_EQ(ini.ReadSections(), c.meant == text ? (QStringList{"Sender", "LetterSN", "Pad"})
                                                          : (QStringList{"Sender", "Gone", "LetterSN"}));
            ASSERT_TRUE(ini.WriteInteger("LetterSN", "K", 9));
            EXPECT_EQ(readFile(path).toStdString(), QByteArray(c.meant).replace("K=7", "K=9").replace("K=8", "K=9").toStdString());
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files), QStringList());
        }
        // A person's edit that changed the length of a text written over the journal's blanks: the
        // journal no longer fits its place and the edit is read.
        SCOPED_TRACE(testing::Message() << "a value changed to a longer one, padding " << pad);
        TempAppDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        writeFile(path, QByteArray(text + overShortOld.mid(text.size())).replace("K=8", "K=18"));
        EXPECT_EQ(TIniFile(path).ReadInteger("LetterSN", "K", 0), 18);
        EXPECT_EQ(TIniFile(path).ReadString("Sender", "Address", ""), QStringLiteral("广州市天河区体育西路1号"));
    }
}

// A journal is taken only for the text it was appended to: each state a cut-short rewrite in place
// leaves reads as its new text, and a person's edit made after it (a value changed at the top,
// a section appended after the journal) is read as the person left it, the journal dropped.
TEST(IniFile, RewriteInPlaceJournalYieldsToAPersonsEdit)
{
    QByteArray notes;
    for (int i = 0; i < 40; ++i)
        notes += "Note" + QByteArray::number(i) + "=" + QStringLiteral("备注第%1行").arg(i).toUtf8() + QByteArray(20, 'n') + "\r\n";
    const QByteArray old = "[LetterSN]\r\nK=7\r\n\r\n[Notes]\r\n" + notes + "\r\n[Gone]\r\nOld=" + QByteArray(300, 'o') + "\r\n";
    const QByteArray text = "[LetterSN]\r\nK=8\r\n\r\n[Notes]\r\n" + notes;
    ASSERT_GT(text.size(), 1024);
    ASSERT_GT(old.size(), text.size());
    const QByteArray journal = InPlaceJournal(old, text);
    const QByteArray shortOld = "[LetterSN]\r\nK=7\r\n";
    const QByteArray overShort = shortOld + InPlaceJournal(shortOld, text);
    const QByteArray appended = "[New]\r\nA=1\r\n";
    const auto atTop = [](QByteArray bytes, const QByteArray &value) { return bytes.replace("K=7", value).replace("K=8", value); };
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *K;        // the number read
        bool Gone, New;       // [Gone] and [New] read
    } cases[] = {
        {"journal added, nothing written over", old + journal, "8", false, false},
        {"written over up to a block", text.left(512) + old.mid(512) + journal, "8", false, false},
        {"written over up to two blocks", text.left(1024) + old.mid(1024) + journal, "8", false, false},
        {"written over whole, not yet cut", text + old.mid(text.size()) + journal, "8", false, false},
        {"written over a shorter old text and the journal's blanks", text + overShort.mid(text.size()), "8", false, false},
        {"a value changed at the top, same length", atTop(old, "K=5") + journal, "5", true, false},
        {"a value changed at the top, other length", atTop(old, "K=51") + journal, "51", true, false},
        {"a value changed at the top of a text partly written over", atTop(text.left(512), "K=5") + old.mid(512) + journal, "5",
         true, false},
        {"a line added at the end of the old text", old + "X=1\r\n" + journal, "7", true, false},
        {"a journal naming a text far longer than the file",
         old + QByteArray(journal).replace("~" + QByteArray::number(old.size()) + ".", "~999999999999999999."), "7", true, false},
        {"a section appended after the journal", old + journal + appended, "7", true, true},
        {"a section appended after a journal cut short", old + journal.left(80) + "\r\n" + appended, "7", true, true},
        {"a section appended after a journal over a shorter text", text + overShort.mid(text.size()) + appended, "8", false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TempAppDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        writeFile(path, c.Bytes);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("LetterSN", "K", ""), QString::fromLatin1(c.K));
        EXPECT_EQ(ini.ReadString("Notes", "Note39", ""), QStringLiteral("备注第39行") + QString(20, QLatin1Char('n')));
        EXPECT_EQ(ini.SectionExists("Gone"), c.Gone);
        EXPECT_EQ(ini.ReadString("New", "A", ""), c.New ? "1" : "");
        ASSERT_TRUE(ini.WriteInteger("LetterSN", "Next", 1));
        const QByteArray written = readFile(path);
        EXPECT_FALSE(written.contains(";~qap-rewrite"));
        EXPECT_EQ(TIniFile(path).ReadString("LetterSN", "K", ""), QString::fromLatin1(c.K));
        EXPECT_EQ(TIniFile(path).ReadString("New", "A", ""), c.New ? "1" : "");
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Config.ini.damaged-*")}, QDir::Files), QStringList());
    }
}

// An earlier version kept the full copy of a rewrite in place in the writer's own data folder
// ("QapLetter/in-place/<SHA-1 of the file's path>", its first line the file's device and inode): a
// file it left cut short still reads whole, the start removes the other copies, and the next
// write of the file removes its own.
TEST(IniFile, CopiesOfRewritesAnEarlierVersionKeptAreReadOnceAndRemoved)
{
    TempAppDir dir;
    QTemporaryDir data;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString path = dir.filePath("Config.ini");
    const QByteArray whole = "[A]\r\nk=1\r\n[LetterSN]\r\nK=41\r\n";
    writeFile(path, whole.left(9));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const QString copies = data.path() + "/QapLetter/in-place";
    ASSERT_TRUE(QDir().mkpath(copies));
    const QString own = copies + "/"
        + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha1).toHex());
    const QString other = copies + "/0123456789abcdef0123456789abcdef01234567";
    writeFile(own, QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + '\n' + whole);
    writeFile(other, "1 2\n[B]\r\n");
    for (const QString &copy : {own, other}) {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(TIniFile(path).ReadInteger("LetterSN", "K", 0), 41);
    EXPECT_EQ(RemoveInPlaceCopies(QDateTime::currentDateTime(), {path}), QStringList{other});
    EXPECT_TRUE(QFile::exists(own)) << "still to be read";
    TIniFile ini(path);
    EXPECT_TRUE(ini.WriteInteger("LetterSN", "K", 42));
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\nk=1\r\n\r\n[LetterSN]\r\nK=42\r\n"));
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

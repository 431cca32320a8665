/*
 * Checks the shared helpers: identifiers, random numbers, text conversion, file lists, the wait
 * window, folders, configuration and the start and stop of the common services. Tests that touch
 * files first create a TempAppDir, and the application's paths and Config.ini then lie inside it.
 * CommFunInstance is one object shared by the tests, so the wait window test hides what it shows.
 * The configuration tests write settings, let the program code read them and then look at what was
 * written back.
 */
#include "common/base/CommFun.h"
#include "common/base/CommonServices.h"
#include "common/base/EncodeThread.h"
#include "common/base/ZlibLoader.h"
#include "common/base/Config.h"
#include "common/base/IniFile.h"
#include "common/base/Identifiers.h"
#include "common/ui/FrmWait.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this helper, not the test that called it.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(CommFun, IdentifiersHaveTheirShapeAndDiffer)
{
    const QRegularExpression upper(QStringLiteral("^[0-9A-F]{32}$"));
    const QRegularExpression lower(QStringLiteral("^[0-9a-f]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QByteArray id = CommFunInstance().GetID();
        const QString strId = CommFunInstance().GetStrID();
        const QString md5Id = NewMd5Id();
        EXPECT_TRUE(upper.match(QString::fromLatin1(id)).hasMatch()) << id.constData();
        EXPECT_TRUE(upper.match(strId).hasMatch()) << strId.toStdString();
        EXPECT_TRUE(lower.match(md5Id).hasMatch()) << md5Id.toStdString();
        seen << QString::fromLatin1(id) << strId << md5Id;
    }
    // Fifty rounds with three identifiers each; a repeat would make the set smaller.
    EXPECT_EQ(seen.size(), 150);

    const QString guid = GuidToText(NewGuid());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
}

TEST(CommFun, RandomInRangeExcludesTheUpperBound)
{
    QSet<int> seen;
    // With eight possible values, 4000 draws make it practically certain that each turns up, so
    // the set size below is a stable check.
    for (int i = 0; i < 4000; ++i) {
        const int v = RandomInRange(10, 18);
        ASSERT_GE(v, 10);
        ASSERT_LE(v, 17);
        seen << v;
    }
    EXPECT_EQ(seen.size(), 8);
    // An empty or reversed range gives its lower argument back instead of failing: 5 for (5, 5)
    // and 7 for (7, 3).
    EXPECT_EQ(RandomInRange(5, 5), 5);
    EXPECT_EQ(RandomInRange(7, 3), 7);
    EXPECT_EQ(RandomInRange(-3, -2), -3);
}

TEST(CommFun, BufferToTextStopsAtTheFirstZeroCharacter)
{
    // The count is in bytes, and the text is UTF-16 with the low byte first: 20 5F is U+5F20, 张.
    // In the second row the second pair is zero, so the text ends after A and B is not reached.
    // The lengths are passed explicitly because the literals contain zero bytes.
    const struct {
        QByteArray bytes;
        qint64 count;
        QString text;
    } rows[] = {
        {QByteArray("A\0B\0", 4), 4, "AB"},
        {QByteArray("A\0\0\0B\0", 6), 6, "A"},
        {QByteArray("A\0B", 3), 3, "AB"},             // odd count: the last byte stands alone
        {QByteArray("A\0B\0", 4), 2, "A"},
        {QByteArray("\x20\x5F\x09\x4E", 4), 4, QStringLiteral("张三")},
        {QByteArray("A\0", 2), 0, ""},
        {QByteArray("A\0", 2), -1, ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(BufferToText(r.bytes.constData(), r.count), r.text) << r.count;
    EXPECT_EQ(BufferToText(nullptr, 4), QString());
    // Four characters of two bytes each, without a terminating zero.
    EXPECT_EQ(TextByteLength(QStringLiteral("张三ab")), 8);
    EXPECT_EQ(TextByteLength(QString()), 0);
}

// The full-width block's ends and its neighbours, the ideographic space, a Chinese character.
TEST(CommFun, FullWidthFormsFoldAndWidenAtTheEndsOfTheirBlock)
{
    // Both blocks run in the same order, a fixed FEE0 apart: FF10 less FEE0 is 30, the digit 0.
    const struct {
        const char16_t *wide, *ascii;
    } rows[] = {
        {u"\uFF01\uFF5E", u"!~"},
        {u"\uFF10\uFF19\uFF0B\uFF0D\uFF08\uFF09", u"09+-()"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(FoldFullWidth(QString::fromUtf16(r.wide)), QString::fromUtf16(r.ascii));
        EXPECT_EQ(WidenToFullWidth(QString::fromUtf16(r.ascii)), QString::fromUtf16(r.wide));
    }
    EXPECT_EQ(FoldFullWidth(QStringLiteral("138\u30001234")), QStringLiteral("138 1234"));
    const QString outside = QStringLiteral("\uFF00\uFF5F\u3001张");
    EXPECT_EQ(FoldFullWidth(outside), outside);
    // The plain space is not widened although the ideographic space folds to it, so a text with
    // spaces does not return to its wide form.
    const QString notWidened = QString::fromUtf16(u" \u007F\u0020张");
    EXPECT_EQ(WidenToFullWidth(notWidened), notWidened);
}

TEST(CommFun, ListFilesByMaskMatchesLikeWindows)
{
    TempAppDir dir;
    const QString folder = dir.filePath("update");
    // A folder whose name fits the mask is listed like a file.
    QDir().mkpath(folder + "/sub.qap");
    for (const char *name : {"a.qap", "B.QAP", "c.txt", ".hidden.qap", "noext"})
        touch(folder + "/" + name);

    QStringList list{"kept"};
    ListFilesByMask(folder, "*.qap", list, false);
    // The first entry was there before the call and is checked separately. The others are sorted
    // because the order of the listing is not part of the check.
    QStringList found = list.mid(1);
    found.sort();
    EXPECT_EQ(list.first(), "kept");
    EXPECT_EQ(found, QStringList({folder + "/.hidden.qap", folder + "/B.QAP", folder + "/a.qap",
                                  folder + "/sub.qap"}));

    // With a trailing delimiter, either kind, the same names come back.
    QStringList again = ListFilesByMask(folder + "/", "?.QaP");
    // The question mark stands for exactly one character, so .hidden.qap and sub.qap drop out, and
    // case is ignored in the extension.
    again.sort();
    EXPECT_EQ(again, QStringList({folder + "/B.QAP", folder + "/a.qap"}));
    EXPECT_EQ(ListFilesByMask(folder + "\\", "c.*"), QStringList({folder + "/c.txt"}));
    // As on Windows, *.* also takes names without a dot: the five files, noext among them, and the
    // folder.
    EXPECT_EQ(ListFilesByMask(folder, "*.*").size(), 6);

    // No match: the list is only cleared when asked.
    ListFilesByMask(folder, "*.none", list, false);
    // The kept entry and the four matches of the first call are still there.
    EXPECT_EQ(list.size(), 5);
    ListFilesByMask(folder, "*.none", list, true);
    EXPECT_TRUE(list.isEmpty());
    ListFilesByMask(dir.filePath("absent"), "*", list, true);
    EXPECT_TRUE(list.isEmpty());

    QStringList files{"old"};
    // GetFileList takes no clear flag; the old entry must be gone afterwards.
    GetFileList(folder + "/", "*.txt", files);
    EXPECT_EQ(files, QStringList({folder + "/c.txt"}));
}

TEST(CommFun, OpenFileReadWriteCreatesTheFile)
{
    TempAppDir dir;
    auto file = OpenFileReadWrite(dir.filePath("new.dat"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->write("abc"), 3);
    // Closing writes out buffered data, so the size read from disk is the full 3 bytes.
    file->close();
    EXPECT_EQ(QFileInfo(dir.filePath("new.dat")).size(), 3);
    // A missing file is created, but a missing folder is not, and the result is then empty.
    EXPECT_FALSE(OpenFileReadWrite(dir.filePath("absent/new.dat")));
}

TEST(CommFun, WaitWindowShowsUpdatesAndHides)
{
    TCommFun &fun = CommFunInstance();
    // Updating or hiding with no window open must do nothing, and in particular must not create
    // one.
    fun.UpdateWait(QStringLiteral("nothing shown"));
    fun.HideWait();
    EXPECT_EQ(fun.WaitWindow(), nullptr);

    fun.ShowWait(QStringLiteral("打印中..."));
    TFrmWait *window = fun.WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->XLabel1->text(), QStringLiteral("打印中..."));
    // A second call reuses the open window, so the pointer taken above stays valid until HideWait.
    fun.ShowWait(QStringLiteral("second"));
    EXPECT_EQ(fun.WaitWindow(), window);
    fun.UpdateWait(QStringLiteral("打印准备中..."));
    EXPECT_EQ(window->XLabel1->text(), QStringLiteral("打印准备中..."));
    fun.HideWait();
    EXPECT_EQ(fun.WaitWindow(), nullptr);
}

TEST(CommFun, FoldersAndFrameVersion)
{
    // Must come before the paths are read, as they are expected below this folder. Each of them
    // ends with a slash, so a file name can be appended directly.
    TempAppDir dir;
    const TAppPath &path = CommFunInstance().AppPath();
    EXPECT_EQ(path.Path(), dir.path() + "/");
    EXPECT_EQ(path.DBPath(), dir.path() + "/DB/");
    EXPECT_EQ(path.Add_ins(), dir.path() + "/Add-ins/");
    EXPECT_EQ(path.Res(), dir.path() + "/Res/");
    EXPECT_TRUE(CommFunInstance().FrameVer().startsWith(QStringLiteral(" 框架版本:")));
    EXPECT_FALSE(IsExcelInstalled());
}

// The full-width forms of ASCII fold to it, its ends included, and the ideographic space to a
// space; ASCII widens back. Other characters stay as they are.
TEST(CommFun, FullWidthFoldsToAsciiAndBack)
{
    const struct
    {
        const char *wide, *ascii;
    } rows[] = {{"！～", "!~"}, {"（０５７１）－６５", "(0571)-65"}, {"ａＺ", "aZ"}, {"１号", "1号"}};
    for (const auto &row : rows) {
        const QString wide = QString::fromUtf8(row.wide), ascii = QString::fromUtf8(row.ascii);
        EXPECT_EQ(FoldFullWidth(wide), ascii) << row.wide;
        EXPECT_EQ(WidenToFullWidth(ascii), wide) << row.ascii;
    }
    EXPECT_EQ(FoldFullWidth(QStringLiteral("\u3000\uFF00\uFF5F")), QStringLiteral(" \uFF00\uFF5F"));
    EXPECT_EQ(WidenToFullWidth(QStringLiteral(" \u007F")), QStringLiteral(" \u007F"));
}

TEST(Config, ExprDesignSwitchReadsThePerUserKey)
{
    TempAppDir dir;
    // On Unix this moves the per-user settings into the temporary folder. It affects only
    // QSettings objects created later, so it has to come first.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const struct {
        const char *value;
        bool enabled;
    } rows[] = {{"EXPR", true}, {"  expr ", true}, {"Expr", true}, {"EXPRS", false}, {"", false}};
    // Nothing is stored yet, and a missing value means off.
    EXPECT_FALSE(IsExprDesignEnabled());
    for (const auto &r : rows) {
        // The temporary object is destroyed at the end of the statement, which writes the value
        // out before it is read. The switch must follow each new value, so a remembered answer
        // would fail here.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, RegistryOrganization())
            .setValue("Expr", QString::fromLatin1(r.value));
        EXPECT_EQ(IsExprDesignEnabled(), r.enabled) << r.value;
    }
}

TEST(Config, ServerSettingsAreReadAndWrittenBack)
{
    TempAppDir dir;
    {
        // The inner block ends the life of this object before the settings are loaded. The names
        // are written in other letter case than they are read below, so the lookup must ignore
        // case.
        TIniFile ini(dir.filePath("Config.ini"));
        ini.WriteString("server", "dbserverip", "10.1.1.1");
        ini.WriteString("Client", "ClientLib", "libfbclient.so");
    }
    LoadServerSettings();
    EXPECT_EQ(ServerSettings().DBServerIP, "10.1.1.1");
    // Not in the file, so this is the default.
    EXPECT_EQ(ServerSettings().AppDBServerPort, 3050);
    EXPECT_EQ(ServerSettings().ClientLib, "libfbclient.so");
    EXPECT_EQ(ServerSettings().ClientCharacterSet, "UTF8");
    EXPECT_TRUE(ServerSettings().SingleClient);

    // Opened anew to see the file as loading left it. The given address is kept, and missing
    // entries such as DbServerName are added with their defaults. AppDBServerPort is the
    // exception: it has a default in memory but is not written.
    TIniFile ini(dir.filePath("Config.ini"));
    EXPECT_EQ(ini.ReadString("Server", "DBServerIP", ""), "10.1.1.1");
    EXPECT_EQ(ini.ReadString("Server", "DbServerName", ""), "127.0.0.1");
    EXPECT_EQ(ini.ReadString("Server", "AppServerPort", ""), "3611");
    EXPECT_FALSE(ini.ValueExists("Server", "AppDBServerPort"));
}

TEST(Config, CommonServicesStartAndStopCleanly)
{
    TempAppDir dir;
    StartCommonServices();
    EXPECT_TRUE(EncodeThreadsRunning());
    EXPECT_FALSE(IsZlibDllLoaded());
    // Starting the services loads the settings too, which puts the defaults into a Config.ini that
    // did not exist.
    EXPECT_EQ(TIniFile(dir.filePath("Config.ini")).ReadString("Server", "DbServerName", ""), "127.0.0.1");
    // Left open on purpose, because stopping the services has to close it.
    CommFunInstance().ShowWait(QStringLiteral("wait"));
    StopCommonServices();
    EXPECT_FALSE(EncodeThreadsRunning());
    EXPECT_EQ(CommFunInstance().WaitWindow(), nullptr);
}

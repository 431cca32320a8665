#include "TestHttpServer.h"

#include "updater/http/HttpDownload.h"
#include "updater/road/UpdateList.h"
#include "updater/road/UpdateSettings.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "support/MemoryFigures.h"
#include "support/TempAppDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

Md5Digest digestOf(const QByteArray &bytes)
{
    const QByteArray r = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    Md5Digest d{};
    std::copy(r.begin(), r.end(), d.begin());
    return d;
}

TEST(Md5File, DigestsTheWholeFileAndGivesZerosWhenMissingOrTooLarge)
{
    TempAppDir dir;
    const QByteArray bytes = QByteArray(200000, 'x') + "end";
    writeFile(dir.filePath("a.qap"), bytes);
    EXPECT_EQ(Md5File(dir.filePath("a.qap")), digestOf(bytes));
    writeFile(dir.filePath("empty.qap"), {});
    EXPECT_EQ(Md5File(dir.filePath("empty.qap")), digestOf({}));
    EXPECT_EQ(Md5File(dir.filePath("missing.qap")), Md5Digest{});
    EXPECT_EQ(Md5File(dir.path()), Md5Digest{});
    // A sparse file one byte over 512 MiB is not read at all.
    QFile big(dir.filePath("big.qap"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(MaxUpdateFileSize + 1));
    big.close();
    EXPECT_EQ(Md5File(dir.filePath("big.qap")), Md5Digest{});
}

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

TEST(ListedMd5, OnlyThirtyTwoHexDigitsAndOnlyAFileThatIsThere)
{
    const struct
    {
        QString Md5;
        bool Listed;
    } rows[] = {{"", false},
                {"0123456789abcdefABCDEF0123456789", true},
                {"0123456789abcdef0123456789abcde", false},
                {"0123456789abcdef0123456789abcdef0", false},
                {"0123456789abcdefg123456789abcdef", false},
                {" 0123456789abcdef0123456789abcde", false},
                {"0123456789abcdef0123456789abcdef\n", false},
                {"00000000000000000000000000000000", true}};
    for (const auto &row : rows)
        EXPECT_EQ(IsListedMd5(row.Md5), row.Listed) << row.Md5.toStdString();
    TempAppDir dir;
    writeFile(dir.filePath("a.qap"), "abc");
    EXPECT_TRUE(FileHasListedMd5(dir.filePath("a.qap"), md5Hex("abc").toUpper()));
    EXPECT_FALSE(FileHasListedMd5(dir.filePath("a.qap"), md5Hex("abd")));
    EXPECT_FALSE(FileHasListedMd5(dir.filePath("a.qap"), ""));
    // A missing file has no digest, not the zero one.
    EXPECT_FALSE(FileHasListedMd5(dir.filePath("missing.qap"), QString(32, '0')));
}

TEST(IsBareFileName, RefusesEverythingThatLeavesTheFolder)
{
    const struct
    {
        QString Name;
        bool Bare;
    } rows[] = {
        {"a.qap", true},         {"模板 一.QAP", true}, {"a..qap", false},   {"..", false},
        {".", false},            {"", false},           {"../evil.qap", false}, {"..\\evil.qap", false},
        {"sub/a.qap", false},    {"/etc/passwd", false}, {"C:a.qap", false},  {"a\tb.qap", false},
        {"a\nb.qap", false},     {QString("a") + QChar(0x85) + "b", false}, {".hidden.qap", true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IsBareFileName(row.Name), row.Bare) << row.Name.toStdString();
}

TEST(IsNewerVersion, ComparesMainFirst)
{
    EXPECT_TRUE(IsNewerVersion(5, 1, 5, 0));
    EXPECT_TRUE(IsNewerVersion(6, 0, 5, 9));
    EXPECT_FALSE(IsNewerVersion(5, 0, 5, 0));
    EXPECT_FALSE(IsNewerVersion(4, 9, 5, 0));
    EXPECT_FALSE(IsNewerVersion(0, 0, 5, 0));
}

TEST(UpdateList, EntriesRunFromZeroToCountAndBlankNamesAreNone)
{
    TempAppDir dir;
    const QString path = dir.filePath("DocUpdate.ini");
    auto entries = [&](const QByteArray &text) {
        writeFile(path, text);
        QStringList names;
        for (const TUpdateEntry &e : ReadUpdateList(TIniFile(path)).Entries)
            names << QString::number(e.Index) + ":" + e.FileName;
        return names;
    };
    const QByteArray doc = "[DocUpdate_2]\r\nFileName_0=a.qap\r\nFileName_1=  \r\nDocMd5_1=zz\r\nFileName_2=c.qap\r\n"
                           "FileName_7=h.qap\r\n";
    EXPECT_EQ(entries("[AppUpdate_Info_2]\r\nCount=0\r\n" + doc), QStringList{"0:a.qap"});
    EXPECT_EQ(entries(doc), QStringList{});
    EXPECT_EQ(entries("[AppUpdate_Info_2]\r\nCount=2\r\n" + doc), (QStringList{"0:a.qap", "2:c.qap"}));
    // A huge count costs only the keys that are there.
    EXPECT_EQ(entries("[AppUpdate_Info_2]\r\nCount=2147483647\r\n" + doc), (QStringList{"0:a.qap", "2:c.qap", "7:h.qap"}));

    writeFile(path, "[AppUpdate_Info_2]\r\nMaxWork=0\r\nHttpType=1\r\n[AppUpdate_Web_2]\r\nWebSite= https://t.example/d \r\n"
                    "[AppUpdate_Ver_2]\r\nMainVer=5\r\nSubVer=1\r\n");
    const TUpdateList list = ReadUpdateList(TIniFile(path));
    EXPECT_EQ(list.Count, -1);
    EXPECT_EQ(list.MaxWork, 0);
    EXPECT_EQ(list.HttpType, 1);
    EXPECT_EQ(list.WebSite, "https://t.example/d");
    EXPECT_EQ(list.MainVer * 10 + list.SubVer, 51);
}

TEST(UpdateList, FileAddressesStayBelowTheWebSite)
{
    EXPECT_EQ(UpdateFileUrl("https://t.example/doc", "a b#1?.qap").toString(QUrl::FullyEncoded),
              "https://t.example/doc/a%20b%231%3F.qap");
    EXPECT_EQ(UpdateFileUrl("http://t.example/", "a.qap").toString(), "http://t.example/a.qap");
    EXPECT_FALSE(UpdateFileUrl("", "a.qap").isValid());
    EXPECT_FALSE(UpdateFileUrl("file:///etc", "passwd").isValid());
    EXPECT_FALSE(UpdateFileUrl("ftp://t.example", "a.qap").isValid());
}

TEST(UpdateServer, HttpsUnlessTheSettingSaysHttp)
{
    TempAppDir dir;
    EXPECT_FALSE(ReadUpdateServer().IsSet());
    EXPECT_FALSE(ReadUpdateServer().Url("/update/DocUpdate2.ini").isValid());
    ConfigIni().WriteString("Maker", "UpdateServer", "up.example");
    EXPECT_EQ(ReadUpdateServer().Url("/update/DocUpdate2.ini").toString(), "https://up.example/update/DocUpdate2.ini");
    ConfigIni().WriteString("Maker", "UpdateScheme", "HTTP");
    ConfigIni().WriteInteger("Maker", "UpdatePort", 8080);
    EXPECT_EQ(ReadUpdateServer().Url("/x").toString(), "http://up.example:8080/x");
    ConfigIni().WriteString("Maker", "UpdateScheme", "file");
    EXPECT_FALSE(ReadUpdateServer().Error.isEmpty());
    EXPECT_FALSE(ReadUpdateServer().Url("/x").isValid());
    ConfigIni().WriteString("Maker", "UpdateScheme", "https");
    ConfigIni().WriteString("Maker", "UpdateServer", "up.example/../x");
    EXPECT_FALSE(ReadUpdateServer().Error.isEmpty());
}

TEST(UpdaterServerSettings, WritesBackTheThreeKeysAsRead)
{
    TempAppDir dir;
    writeFile(dir.filePath("Config.ini"), "[Client]\r\nAppServerIP=10.0.0.2\r\n");
    LoadUpdaterServerSettings();
    TIniFile ini(dir.filePath("Config.ini"));
    EXPECT_EQ(ini.ReadString("Server", "DbServerName", ""), "127.0.0.1");
    EXPECT_EQ(ini.ReadString("Client", "AppServerIP", ""), "10.0.0.2");
    EXPECT_EQ(ini.ReadString("Client", "AppServerPort", ""), "3611");
    EXPECT_FALSE(ini.ValueExists("Server", "DBServerIP"));
}

TEST(HttpGetFile, FollowsARedirectAndStoresOnlyA200)
{
    TempAppDir dir;
    TTestHttpServer server;
    server.Set("/real.qap", "payload");
    server.Redirect("/moved.qap", (server.Base() + "/real.qap").toUtf8());
    server.Set("/error.qap", "<html>error page</html>", 500);
    const QString file = dir.filePath("x.qap");

    TDownloadResult r = HttpGetFile(THttpLib::TWinInet, QUrl(server.Base() + "/moved.qap"), file, nullptr, "MsIe");
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "payload");
    f.close();

    // A failure keeps the file that was there.
    r = HttpGetFile(THttpLib::TIndy, QUrl(server.Base() + "/error.qap"), file, nullptr, "MsIe");
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.contains("500")) << r.Error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "payload");
    f.close();

    // A digest that differs, or one that is no digest at all.
    for (const QString &md5 : {md5Hex("other"), QStringLiteral("0123"), md5Hex("payload") + "0"}) {
        r = HttpGetFile(THttpLib::TWinInet, QUrl(server.Base() + "/real.qap"), dir.filePath("y.qap"), nullptr, "", md5);
        EXPECT_FALSE(r.Ok) << md5.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("y.qap")));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.qap"});
}

// A hostile server: endless bodies under an error status or under 200 end the transfer with the
// process's memory bounded; nothing is left on disk.
TEST(HttpGetFile, EndlessAnswersEndWithBoundedMemory)
{
    TempAppDir dir;
    TTestHttpServer server;
    server.SetEndless("/error.qap", 404);
    server.SetEndless("/endless.qap", 200);
    const struct
    {
        const char *Path;
        const char *Error;
        qint64 MaxSent;
    } rows[] = {{"/error.qap", "404", 64 << 20}, {"/endless.qap", "larger than", qint64(600) << 20}};
    for (const auto &row : rows) {
        server.Sent = 0;
        EXPECT_TRUE(ResetPeakResident());
        const TDownloadResult r = HttpGetFile(THttpLib::TWinInet, QUrl(server.Base() + row.Path), dir.filePath("x.qap"),
                                              nullptr, "MsIe", md5Hex("x"));
        EXPECT_FALSE(r.Ok) << row.Path;
        EXPECT_TRUE(r.Error.contains(row.Error)) << r.Error.toStdString();
        const qint64 peak = StatusKiB("VmHWM");
        EXPECT_GT(peak, 0);
        if (kResidentSizeMeaningful) {
            EXPECT_LT(peak, 64 * 1024) << row.Path << ": peak " << peak << " kB";
        }
        std::cout << row.Path << ": peak resident " << peak / 1024 << " MiB, " << server.Sent / (1 << 20) << " MiB sent\n";
        EXPECT_LT(server.Sent, row.MaxSent) << row.Path;
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST(HttpGetFile, ListAboveOneMebibyteOrWithoutA200IsRefused)
{
    TempAppDir dir;
    TTestHttpServer server;
    server.Set("/big.ini", QByteArray(MaxUpdateListSize + 1, 'x'));
    server.Set("/ok.ini", QByteArray(MaxUpdateListSize, 'x'));
    server.SetEndless("/endless.ini", 200);
    TDownloadResult r = HttpGetFile(THttpLib::TWinInet, QUrl(server.Base() + "/big.ini"), dir.filePath("l.ini"), nullptr, "");
    EXPECT_FALSE(r.Ok);
    r = HttpGetFile(THttpLib::TWinInet, QUrl(server.Base() + "/endless.ini"), dir.filePath("l.ini"), nullptr, "");
    EXPECT_FALSE(r.Ok);
    EXPECT_LT(server.Sent, 16 << 20);
    EXPECT_FALSE(QFile::exists(dir.filePath("l.ini")));
    r = HttpGetFile(THttpLib::TWinInet, QUrl(server.Base() + "/ok.ini"), dir.filePath("l.ini"), nullptr, "");
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath("l.ini")).size(), MaxUpdateListSize);
}

// One byte now and then never trips the silence timeout; the overall deadline ends it.
TEST(HttpDownload, TricklingServerEndsAtTheDeadline)
{
    TempAppDir dir;
    TTestHttpServer server;
    server.SetTrickle("/slow.qap", 50);
    QNetworkAccessManager network;
    TQapHttpThread worker(&network);
    worker.Url = QUrl(server.Base() + "/slow.qap");
    worker.FileName = dir.filePath("slow.qap");
    worker.ExpectedMd5 = md5Hex("x");
    worker.DeadlineMs = 1000;
    QEventLoop loop;
    QObject::connect(&worker, &TQapHttpThread::Finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
    QElapsedTimer clock;
    clock.start();
    worker.Start();
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_FALSE(worker.Result().Ok);
    EXPECT_TRUE(worker.Result().Error.contains("not done after")) << worker.Result().Error.toStdString();
    EXPECT_GT(server.Sent, 5);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(HttpManager, MaxWorkIsOneToEight)
{
    TQapHttpManager manager;
    const int rows[][2] = {{-5, 1}, {0, 1}, {1, 1}, {3, 3}, {8, 8}, {9, 8}, {100000, 8}};
    for (const auto &row : rows) {
        manager.SetMaxWorkThread(row[0]);
        EXPECT_EQ(manager.MaxWorkThread(), row[1]) << row[0];
    }
}

} // namespace

#include "TestHttpServer.h"

#include "updater/http/HttpDownload.h"
#include "updater/road/UpdateList.h"
#include "updater/road/UpdateSettings.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "support/TempAppDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

    r = HttpGetFile(THttpLib::TWinInet, QUrl(server.Base() + "/real.qap"), dir.filePath("y.qap"), nullptr, "", "0123");
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(QFile::exists(dir.filePath("y.qap")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.qap"});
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

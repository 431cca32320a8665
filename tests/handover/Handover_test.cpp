// The hand-over between the two programs, both run in this process as their entry points run
// them: the main program stamps the request and lists its titles, the updater downloads from a
// local server, and the main program's next start imports what was downloaded, once.
#include "TestHttpServer.h"

#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/templates/TemplateExchange.h"
#include "updater/road/UpdateSettings.h"
#include "updater/ui/MainFrm.h"
#include "waybill/templates/TemplateStore.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/RegisterControls.h"
#include "support/ScratchDb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The sample template of the seed data.
const QString SampleTemplateId = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E01");

int countItems()
{
    return InstalledTemplateTitles().size();
}

// One start and end of the main program; false when it did not come up.
bool runMainProgram()
{
    TQapLetterProgram program;
    return program.Start({}, false) == 0;
}

TEST(Handover, DownloadedTemplateIsImportedOnceAtTheNextStart)
{
    RegisterPrintControls();
    ScratchDb db;
    TScriptedMessageService boxes;
    TTestHttpServer server;

    // A real exchange file of the sample template, as the makers would serve it.
    const QByteArray packet = BuildTemplatePacket(*ReadStoredPage(SampleTemplateId), *ReadStoredHeader(SampleTemplateId),
                                                  {QStringLiteral("新到模板"), QStringLiteral("示例模板"), {}, {}},
                                                  QDateTime::currentDateTime());
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(packet, QCryptographicHash::Md5).toHex());
    server.Set("/files/新到模板.qap", packet);
    server.Set("/update/DocUpdate2.ini",
               QStringLiteral("[AppUpdate_Info_2]\r\nCount=0\r\n[AppUpdate_Web_2]\r\nWebSite=%1/files\r\n"
                              "[AppUpdate_Ver_2]\r\nMainVer=5\r\nSubVer=0\r\n"
                              "[DocUpdate_2]\r\nFileName_0=新到模板.qap\r\nDocName_0=新到模板\r\nDocMd5_0=%2\r\n")
                   .arg(server.Base(), md5)
                   .toUtf8());
    ConfigIni().WriteString("Maker", "UpdateServer", "127.0.0.1");
    ConfigIni().WriteString("Maker", "UpdateScheme", "http");
    ConfigIni().WriteInteger("Maker", "UpdatePort", server.Port());
    QFile stub(AppFilePath(MainProgramFileName));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.close();
    CloseFireBirdDb();

    // The main program's start: the request stamp and the title list.
    ASSERT_TRUE(runMainProgram()) << boxes.BoxTexts().join('|').toStdString();
    const int before = countItems();
    QFile docList(AppFilePath("update/DocList.txt"));
    ASSERT_TRUE(docList.open(QIODevice::ReadOnly));
    EXPECT_TRUE(GbkDecode(docList.readAll()).contains(QStringLiteral("\r\n")));
    docList.close();
    CloseFireBirdDb();

    // The updater: downloads into the folder the main program reads and starts QapLetter.
    QStringList started;
    const TUpdaterProgramStarter old = SetUpdaterProgramStarter([&started](const QString &p) { started << p; return true; });
    EXPECT_EQ(RunQapUpdate(), ExitAllDownloaded);
    SetUpdaterProgramStarter(old);
    EXPECT_EQ(started, QStringList{QFileInfo(AppFilePath(MainProgramFileName)).canonicalFilePath()});
    ASSERT_TRUE(QFile::exists(AppFilePath("update/新到模板.qap")));

    // The next start imports it; later starts do not again, even with the flag set once more.
    ASSERT_TRUE(runMainProgram());
    const QStringList titles = InstalledTemplateTitles();
    EXPECT_EQ(titles.size(), before + 1);
    EXPECT_EQ(titles.count(QStringLiteral("新到模板")), 1);
    CloseFireBirdDb();
    // Every main-program start stamps a request: the file is there and current, but the flag is set.
    EXPECT_EQ(RunQapUpdate(), ExitNothingToFetch);
    EXPECT_EQ(ConfigIni().ReadInteger("update", "load", 0), 1);
    ASSERT_TRUE(runMainProgram());
    EXPECT_EQ(InstalledTemplateTitles().count(QStringLiteral("新到模板")), 1);
    EXPECT_EQ(ConfigIni().ReadInteger("update", "load", 1), 0);

    // The new title is in the list the updater reads: nothing more to fetch.
    CloseFireBirdDb();
    QFile::remove(AppFilePath("update/新到模板.qap"));
    ASSERT_TRUE(runMainProgram());
    CloseFireBirdDb();
    EXPECT_EQ(RunQapUpdate(), ExitNothingToFetch);
}

} // namespace

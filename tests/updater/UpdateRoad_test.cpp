/*
 * Runs the updater's main window against a local HTTP server and checks what is left afterwards:
 * exit code, boxes, files in the update folder, ini keys and started programs. The fixture's SetUp
 * makes a run due, Serve publishes the list, and Run builds the window and carries it to its end,
 * so a test sets its routes and keys before it calls Run. ConfigIni, the server's request record
 * and Started carry over from one Run to the next within a test. The last test works without the
 * fixture, because its window has to be reached while FormCreate is still busy.
 */
#include "TestHttpServer.h"

#include "updater/http/HttpDownload.h"
#include "updater/road/UpdateSettings.h"
#include "updater/ui/MainFrm.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The last box: information, kept above every window (QapLetter has just been started).
constexpr unsigned kLastBoxFlags = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;

QString md5Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// An ASSERT needs a function that returns void, and it leaves only this helper: when the open
// fails, the test is marked as failed but goes on after the call.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One listed template.
struct TListed
{
    QString FileName;
    QString DocName;
    QString DocMd5;
};

// Count is the highest index, not the number of entries: two entries go with 1, one with 0, and an
// empty list with -1. It is passed apart from the entries, so each caller has to keep the two in
// step.
QByteArray listText(const QString &site, const QList<TListed> &entries, int count, int mainVer = 5, int subVer = 0,
                    int maxWork = 3)
{
    QString s = QStringLiteral("[AppUpdate_Info_2]\r\nCount=%1\r\nMaxWork=%2\r\nHttpType=0\r\n"
                               "[AppUpdate_Web_2]\r\nWebSite=%3\r\n"
                               "[AppUpdate_Ver_2]\r\nMainVer=%4\r\nSubVer=%5\r\n[DocUpdate_2]\r\n")
                    .arg(count).arg(maxWork).arg(site).arg(mainVer).arg(subVer);
    // The first arg puts the index into all three keys, so entry 1 gives FileName_1, DocName_1 and
    // DocMd5_1. The three texts then go in with one call, so a percent sign inside a name is not
    // taken for a placeholder.
    for (int i = 0; i < entries.size(); ++i)
        s += QStringLiteral("FileName_%1=%2\r\nDocName_%1=%3\r\nDocMd5_%1=%4\r\n")
                 .arg(i).arg(entries[i].FileName, entries[i].DocName, entries[i].DocMd5);
    return s.toUtf8();
}

// A program folder with QapLetter in it, the hand-over keys of a main-program start today, the
// update server pointing at the test server; the shell and the boxes recorded.
class UpdateRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file has to exist: the expected start path is a canonicalFilePath, which is empty
        // for a file that is not there.
        writeFile(AppFilePath(MainProgramFileName), "#!/bin/sh\n");
        TIniFile &ini = ConfigIni();
        ini.WriteString("Maker", "UpdateServer", "127.0.0.1");
        ini.WriteString("Maker", "UpdateScheme", "http");
        ini.WriteInteger("Maker", "UpdatePort", Server.Port());
        ini.WriteString("update", "LastApp", AppFilePath(MainProgramFileName));
        // Today's date is what makes a run due. A run uses it up, so a test that runs twice has to
        // write it again.
        ini.WriteDate("update", "uid", QDate::currentDate());
        // 5.0 equals the version listText writes by default, so the version dialog stays away
        // unless a test lists a higher one.
        ini.WriteInteger("update", "AppMainVer", 5);
        ini.WriteInteger("update", "AppSubVer", 0);
        ini.WriteInteger("update", "AppSubType", 0);
        // The starter is replaced for the whole process and the lambda holds this fixture, so
        // TearDown has to put the old one back before the fixture goes.
        m_oldStarter = SetUpdaterProgramStarter([this](const QString &p) { Started << p; return true; });
    }
    void TearDown() override { SetUpdaterProgramStarter(m_oldStarter); }

    void Serve(const QList<TListed> &entries, int count, int mainVer = 5, int subVer = 0, int maxWork = 3)
    {
        Server.Set("/update/DocUpdate2.ini", listText(Server.Base() + "/files", entries, count, mainVer, subVer, maxWork));
    }

    // The window's road to its end; the window stays for a look at it.
    int Run()
    {
        // On a second call the new window is built before the old one is destroyed, as the
        // assignment comes after the construction.
        Frm = std::make_unique<TMainFrm>();
        Frm->FormCreate();
        // FormCreate can already end the run, for instance when nothing is due. ProgramEnd is not
        // connected yet at that point, so waiting for it would last until the timeout.
        if (Frm->Ended())
            return Frm->ExitCode();
        QEventLoop loop;
        QObject::connect(Frm.get(), &TMainFrm::ProgramEnd, &loop, &QEventLoop::exit);
        // A run that hangs gives -1 after 30 s instead of blocking the suite. The loop is the
        // timer's context, so a run that ends earlier takes the pending call with it.
        QTimer::singleShot(30000, &loop, [&loop] { loop.exit(-1); });
        Frm->show();
        // Asked again because show may end the run too, and an exit called before exec is
        // forgotten when exec starts.
        return Frm->Ended() ? Frm->ExitCode() : loop.exec();
    }

    QString UpdateFile(const QString &name) const { return AppFilePath("update/" + name); }
    // Hidden files are included so that a leftover under a hidden name shows up as well. A folder
    // that does not exist gives an empty list.
    QStringList UpdateFolder() const { return QDir(AppFilePath("update")).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    TempAppDir Dir;
    TTestHttpServer Server;
    TScriptedMessageService Boxes;
    QStringList Started;
    // Declared after the server, the boxes and Started, so the window is destroyed before them.
    std::unique_ptr<TMainFrm> Frm;

private:
    TUpdaterProgramStarter m_oldStarter;
};

// Counts the programs started when a box is shown.
class TBoxBeforeStart : public TScriptedMessageService
{
public:
    explicit TBoxBeforeStart(const QStringList &started) : m_started(started) {}
    int MessageBox(const QString &text, const QString &caption, unsigned flags) override
    {
        // Taken before the call is passed on, and through a reference to the live list, so it is
        // the number of starts at the moment the box appears. The list has to outlive this object.
        StartedAtBox << m_started.size();
        return TScriptedMessageService::MessageBox(text, caption, flags);
    }
    QList<qsizetype> StartedAtBox;

private:
    const QStringList &m_started;
};

TEST_F(UpdateRoad, TwoNewTemplatesAreDownloadedAndTheMainProgramStarted)
{
    // The last box speaks of QapLetter's next start: it comes before that start.
    TBoxBeforeStart boxes(Started);
    const QByteArray a = "template A bytes", b = QByteArray(300000, 'b');
    Server.Set("/files/a.qap", a);
    Server.Set("/files/模板 b.qap", b);
    // The delay keeps both downloads open long enough to overlap; without it the first could end
    // before the second begins, and PeakOpen might stay at 1.
    Server.DelayMs = 150;
    // One digest is listed in upper case and one in lower case, so the comparison has to ignore
    // case for both files to be kept.
    Serve({{"a.qap", "甲模板", md5Of(a).toUpper()}, {"模板 b.qap", "乙模板", md5Of(b)}}, 1, 5, 0, 3);

    EXPECT_EQ(Run(), ExitAllDownloaded);
    EXPECT_EQ(Frm->XLabel1->text(), QStringLiteral("下载进度  2/2"));
    EXPECT_EQ(Frm->ProgressBar1->value(), 100);
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("下载模板完毕，下次启动程序时，将会自动导入新模板")});
    EXPECT_EQ(boxes.CallsOf(QStringLiteral("box")).value(0).Flags, kLastBoxFlags) << "above every window";
    EXPECT_EQ(boxes.StartedAtBox, QList<qsizetype>{0});
    EXPECT_EQ(Started, QStringList{QFileInfo(AppFilePath(MainProgramFileName)).canonicalFilePath()});
    // Both ran at once (MaxWork 3), the list without a user agent, the files as "MsIe".
    EXPECT_EQ(Server.PeakOpen, 2);
    EXPECT_EQ(Server.UserAgents.count("MsIe"), 2);
    // The exact listing also shows that no part file stays behind. Capitals sort before small
    // letters, hence DocUpdate.ini comes first.
    EXPECT_EQ(UpdateFolder(), (QStringList{"DocUpdate.ini", "a.qap", "模板 b.qap"}));
    QFile fa(UpdateFile("a.qap")), fb(UpdateFile("模板 b.qap"));
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), a);
    EXPECT_EQ(fb.readAll(), b);
    // The hand-over: files wait for import, the stamp is used up.
    EXPECT_EQ(ConfigIni().ReadInteger("update", "load", 0), 1);
    // The default is today, so a key that had merely been deleted would fail here: the run has to
    // write DateDayZero itself.
    EXPECT_EQ(ConfigIni().ReadDate("update", "uid", QDate::currentDate()), DateDayZero);
    EXPECT_EQ(ConfigIni().ReadInteger("update", "lud", 0), QDate::currentDate().day());
}

// Warnings of Qt while a run goes on.
class TQtWarnings
{
public:
    TQtWarnings() { m_previous = qInstallMessageHandler(&TQtWarnings::Record); }
    ~TQtWarnings() { qInstallMessageHandler(m_previous); }
    // Static because a Qt message handler is a plain function without an object. The list outlives
    // each instance, so a test clears it first.
    static QStringList &Seen()
    {
        static QStringList seen;
        return seen;
    }

private:
    // Messages are not passed on to the previous handler, so nothing of Qt's output is printed
    // while an instance lives.
    static void Record(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            Seen() << text;
    }
    QtMessageHandler m_previous;
};

TEST_F(UpdateRoad, NormalRunGivesNoQtWarning)
{
    const QByteArray a = "a";
    Server.Set("/files/a.qap", a);
    Serve({{"a.qap", "A", md5Of(a)}}, 0);
    TQtWarnings::Seen().clear();
    {
        TQtWarnings warnings;
        EXPECT_EQ(Run(), ExitAllDownloaded);
    }
    EXPECT_EQ(TQtWarnings::Seen(), QStringList{});
    // Shows that the quiet run did download its file and was not quiet for want of work.
    EXPECT_EQ(Server.UserAgents.count("MsIe"), 1);
}

TEST_F(UpdateRoad, EntriesWithoutAValidDigestAreRefusedAndAMissingFileIsFetchedWhateverIsListed)
{
    const QByteArray zero = "listed with zeros";
    for (const char *name : {"none.qap", "empty.qap", "bad.qap", "zero.qap", "missing.qap"})
        Server.Set(QStringLiteral("/files/") + name, zero);
    // The third digest has the right length of 32 but is not hexadecimal, so a check of the length
    // alone would let it through.
    QList<TListed> entries = {{"none.qap", "无", ""},
                              {"empty.qap", "空", "   "},
                              {"bad.qap", "坏", "not-a-digest-of-32-characters!!!"},
                              {"zero.qap", "零", QString(32, '0')}};
    Serve(entries, 3);
    // An entry whose DocMd5 key is missing altogether.
    QByteArray list = Server.Routes["/update/DocUpdate2.ini"].Body;
    // Entry 0 has an empty digest, so its line is exactly this text and no other entry's line
    // matches. Removing it turns an empty value into an absent key.
    list.replace("DocMd5_0=\r\n", "");
    Server.Set("/update/DocUpdate2.ini", list);
    EXPECT_EQ(Run(), ExitSomeFailed);
    EXPECT_EQ(Frm->XLabel1->text(), QStringLiteral("下载进度  4/4"));
    // Three refused entries and one mismatch make 4, and refused ones count in the progress too.
    // With no success, the sentence about the import is left out.
    EXPECT_EQ(Boxes.BoxTexts(), QStringList{QStringLiteral("4个模板下载失败")});
    EXPECT_EQ(Boxes.CallsOf(QStringLiteral("box")).value(0).Flags, kLastBoxFlags) << "above QapLetter's new window";
    // The refused ones are not even asked for; the zero digest is fetched and does not match.
    EXPECT_FALSE(Server.Requests.contains("/files/none.qap"));
    EXPECT_FALSE(Server.Requests.contains("/files/empty.qap"));
    EXPECT_FALSE(Server.Requests.contains("/files/bad.qap"));
    EXPECT_TRUE(Server.Requests.contains("/files/zero.qap"));
    EXPECT_EQ(UpdateFolder(), QStringList{"DocUpdate.ini"});
}

// A free slot starts the next download at once: 1,000 small files take about as long as the
// server needs for them (the run itself gives up after 30 s).
TEST_F(UpdateRoad, AThousandEntriesWithMaxWorkEightEndSoon)
{
    QList<TListed> entries;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray body = "file " + QByteArray::number(i);
        Server.Set(QStringLiteral("/files/f%1.qap").arg(i), body);
        entries.append({QStringLiteral("f%1.qap").arg(i), QStringLiteral("T%1").arg(i), md5Of(body)});
    }
    Serve(entries, 999, 5, 0, 8);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Run(), ExitAllDownloaded);
    EXPECT_EQ(Frm->XLabel1->text(), QStringLiteral("下载进度  1000/1000"));
    // The thousand templates and DocUpdate.ini.
    EXPECT_EQ(UpdateFolder().size(), 1001);
    std::cout << "1000 downloads: " << clock.elapsed() << " ms\n";
}

TEST_F(UpdateRoad, ListAboveOneMebibyteIsNotRead)
{
    QDir().mkpath(AppFilePath("update"));
    QByteArray big = listText(Server.Base() + "/files", {{"a.qap", "A", md5Of("a")}}, 0);
    // The padding alone is as long as the limit, so the list in front of it takes the whole above
    // it. The list itself is valid and would lead to a download if it were read.
    big += "[pad]\r\n" + QByteArray(MaxUpdateListSize, ';') + "\r\n";
    // The same text lies in the folder as the list of an earlier run, so the limit has to hold for
    // the fallback as well as for the fetched list.
    writeFile(UpdateFile("DocUpdate.ini"), big);
    Server.Set("/files/a.qap", "a");
    Server.Set("/update/DocUpdate2.ini", big);
    EXPECT_EQ(Run(), ExitNothingToFetch);
    EXPECT_FALSE(Server.Requests.contains("/files/a.qap"));
}

TEST_F(UpdateRoad, MaxWorkBoundsTheDownloadsRunningAtOnce)
{
    QList<TListed> entries;
    for (int i = 0; i < 6; ++i) {
        const QByteArray body = "file " + QByteArray::number(i);
        Server.Set(QStringLiteral("/files/f%1.qap").arg(i), body);
        entries.append({QStringLiteral("f%1.qap").arg(i), QStringLiteral("T%1").arg(i), md5Of(body)});
    }
    // Six files at 400 ms, two at a time, need three rounds. The long answers make a third
    // download visible in PeakOpen if the bound were broken, while the value 2 shows that both
    // slots are used.
    Server.DelayMs = 400;
    Serve(entries, 5, 5, 0, 2);
    EXPECT_EQ(Run(), ExitAllDownloaded);
    EXPECT_EQ(Server.PeakOpen, 2);
    EXPECT_EQ(Frm->XLabel1->text(), QStringLiteral("下载进度  6/6"));
}

TEST_F(UpdateRoad, NotFoundMismatchAndUnsafeNamesLeaveNoFileAndAreCounted)
{
    const QByteArray good = "good";
    Server.Set("/files/good.qap", good);
    Server.Set("/files/changed.qap", "served bytes");
    // Served where "/files/../evil.qap" would lead, and listed below with its true digest. Neither
    // a 404 nor a mismatch could stop it, so only the check of the name can.
    Server.Set("/evil.qap", "evil");
    Serve({{"good.qap", "好", md5Of(good)},
           {"missing.qap", "缺", md5Of("x")},
           {"changed.qap", "变", md5Of("listed bytes")},
           {"../evil.qap", "恶", md5Of("evil")}},
          3);
    EXPECT_EQ(Run(), ExitSomeFailed);
    EXPECT_EQ(Frm->XLabel1->text(), QStringLiteral("下载进度  4/4"));
    // One success and three failures, so both sentences stand in a single box.
    EXPECT_EQ(Boxes.BoxTexts(), QStringList{QStringLiteral("下载模板完毕，下次启动程序时，将会自动导入新模板\r\n3个模板下载失败")});
    EXPECT_EQ(Boxes.CallsOf(QStringLiteral("box")).value(0).Flags, kLastBoxFlags) << "above QapLetter's new window";
    EXPECT_EQ(UpdateFolder(), (QStringList{"DocUpdate.ini", "good.qap"}));
    EXPECT_FALSE(QFile::exists(AppFilePath("evil.qap")));
    EXPECT_FALSE(Server.Requests.contains("/evil.qap"));
    EXPECT_TRUE(Server.Requests.contains("/files/missing.qap"));
    // What is there is started all the same.
    EXPECT_EQ(Started.size(), 1);
}

TEST_F(UpdateRoad, ListWhoseOnlyEntryIsRefusedEndsAsFailed)
{
    // The backslash form of a parent path is refused as well. A refused entry counts as work that
    // failed, so the run does not end as ExitNothingToFetch.
    Serve({{"..\\x.qap", "x", md5Of("x")}}, 0);
    EXPECT_EQ(Run(), ExitSomeFailed);
    EXPECT_EQ(Boxes.BoxTexts(), QStringList{QStringLiteral("1个模板下载失败")});
}

TEST_F(UpdateRoad, NewerListVersionShowsTheDialogAndEnds555)
{
    // Each of the three editions links its own installer; an edition unknown to it, none.
    for (int edition = 0; edition <= 2; ++edition)
        ConfigIni().WriteString("Maker", QStringLiteral("InstallerUrl%1").arg(edition),
                                QStringLiteral("https://example.invalid/full%1.exe").arg(edition));
    // The list says 5.1 against the 5.0 written in SetUp, so it is newer by the sub-version alone.
    Serve({{"a.qap", "A", md5Of("a")}}, 0, 5, 1);
    for (int edition = 0; edition <= 3; ++edition) {
        SCOPED_TRACE(edition);
        ConfigIni().WriteInteger("update", "AppSubType", edition);
        ConfigIni().WriteDate("update", "uid", QDate::currentDate());   // each run takes the stamp
        // Calls would otherwise add up over the four rounds, and the count of one dialog would
        // fail from the second round on.
        Boxes.Calls.clear();
        EXPECT_EQ(Run(), ExitNewerProgram);
        const auto dialogs = Boxes.CallsOf("dialog");
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].Caption, QStringLiteral("版本错误"));
        EXPECT_TRUE(dialogs[0].Text.startsWith(QStringLiteral("需要下载最新版软件\r\n")));
        // For edition 3 no InstallerUrl3 key was written, and the dialog then carries a single
        // space in place of the link.
        const QString link = edition <= 2 ? QStringLiteral("点此下载最新版程序 https://example.invalid/full%1.exe").arg(edition)
                                          : QStringLiteral(" ");
        EXPECT_EQ(dialogs[0].Items.join(u' ').toStdString(), link.toStdString());
    }
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_FALSE(QFile::exists(UpdateFile("a.qap")));
}

TEST_F(UpdateRoad, NothingNewEnds666)
{
    // Present with the listed digest (in upper case), or its title installed.
    QDir().mkpath(AppFilePath("update"));
    writeFile(UpdateFile("a.qap"), "have it");
    // The title list is GBK, unlike the UTF-8 update list. The blanks around the title have to be
    // trimmed before it equals the DocName of b.qap.
    writeFile(UpdateFile("DocList.txt"), GbkEncode(QStringLiteral("其他\r\n 已装模板 \r\n")));
    // The third entry has a blank file name and is passed over without counting as a failure,
    // unlike a named entry without a digest.
    Serve({{"a.qap", "A", md5Of("have it").toUpper()}, {"b.qap", "已装模板", md5Of("b")}, {"  ", "blank", ""}}, 2);
    EXPECT_EQ(Run(), ExitNothingToFetch);
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_TRUE(Boxes.Calls.isEmpty());
}

TEST_F(UpdateRoad, NoListAtAllEnds666)
{
    EXPECT_EQ(Run(), ExitNothingToFetch);
    EXPECT_FALSE(QFile::exists(UpdateFile("DocUpdate.ini")));
}

TEST_F(UpdateRoad, ListOfAnEarlierRunIsUsedWhenTheServerFails)
{
    const QByteArray a = "a";
    Server.Set("/files/a.qap", a);
    QDir().mkpath(AppFilePath("update"));
    // Only this local list names a.qap, so the download proves that the error page of the 500
    // answer neither replaced the list nor was read as one.
    writeFile(UpdateFile("DocUpdate.ini"), listText(Server.Base() + "/files", {{"a.qap", "A", md5Of(a)}}, 0));
    Server.Set("/update/DocUpdate2.ini", "<html>oops</html>", 500);
    EXPECT_EQ(Run(), ExitAllDownloaded);
    EXPECT_TRUE(QFile::exists(UpdateFile("a.qap")));
}

TEST_F(UpdateRoad, StampNotOfTodayEndsAtOnceAfterTheImportFlag)
{
    for (const QString &stamp : {QDate::currentDate().addDays(-1).toString(Qt::ISODate), QStringLiteral("garbage")}) {
        ConfigIni().WriteString("update", "uid", stamp);
        // Reset in each round, so the 1 read afterwards comes from the run just made, even though
        // that run was not due.
        ConfigIni().WriteInteger("update", "load", 0);
        EXPECT_EQ(Run(), ExitNothingDue);
        EXPECT_EQ(ConfigIni().ReadInteger("update", "load", 0), 1);
        EXPECT_TRUE(Server.Requests.isEmpty());
    }
    // A second run the same day: the first used the stamp up.
    ConfigIni().WriteDate("update", "uid", QDate::currentDate());
    Serve({}, -1);
    EXPECT_EQ(Run(), ExitNothingToFetch);
    EXPECT_EQ(Run(), ExitNothingDue);
}

TEST_F(UpdateRoad, NoServerSetSaysSoAndEnds)
{
    ConfigIni().DeleteKey("Maker", "UpdateServer");
    EXPECT_EQ(Run(), ExitNothingDue);
    EXPECT_EQ(Boxes.BoxTexts(), QStringList{QStringLiteral("没有设置模板更新服务器,无法下载模板。")});
    ConfigIni().WriteString("Maker", "UpdateServer", "127.0.0.1");
    ConfigIni().WriteString("Maker", "UpdateScheme", "ftp");
    // Written anew so that a used-up stamp cannot be the cause of ExitNothingDue; what is left to
    // cause it is the scheme.
    ConfigIni().WriteDate("update", "uid", QDate::currentDate());
    EXPECT_EQ(Run(), ExitNothingDue);
    EXPECT_TRUE(Server.Requests.isEmpty());
}

TEST_F(UpdateRoad, UpdateFolderThatCannotBeMadeEndsWithTheError)
{
    // A plain file under the folder's name makes creating the folder fail.
    writeFile(AppFilePath("update"), "a file in the way");
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(Boxes.Calls.size(), 1);
    EXPECT_EQ(Boxes.Calls[0].Caption, QStringLiteral("错误"));
}

TEST_F(UpdateRoad, OnlyQapLetterOfTheProgramFolderIsStarted)
{
    const QByteArray a = "a";
    Server.Set("/files/a.qap", a);
    Serve({{"a.qap", "A", md5Of(a)}}, 0);
    writeFile(AppFilePath("other"), "x");
    // The file exists and lies in the program folder, so its name is what keeps it from being
    // started. The download itself still succeeds.
    ConfigIni().WriteString("update", "LastApp", AppFilePath("other"));
    EXPECT_EQ(Run(), ExitAllDownloaded);
    EXPECT_TRUE(Started.isEmpty());
}

TEST_F(UpdateRoad, QuitButtonEnds999AndLeavesNoPartFile)
{
    Server.Set("/files/a.qap", "a");
    Server.DelayMs = 5000;
    Serve({{"a.qap", "A", md5Of("a")}}, 0);
    // The timer is set before Run creates the window, so the lambda looks Frm up only when it
    // fires. At 600 ms the file, held back for 5 s, is still on its way.
    QTimer::singleShot(600, [this] { Frm->XButton1->click(); });
    EXPECT_EQ(Run(), ExitUserQuit);
    // Confirms that the click came during the download and not while the list was being fetched.
    EXPECT_EQ(Server.Requests.last(), "/files/a.qap");
    EXPECT_TRUE(Started.isEmpty());
    EXPECT_EQ(UpdateFolder(), QStringList{"DocUpdate.ini"});
}

TEST_F(UpdateRoad, CloseBoxStartsTheMainProgramAndEndsWithZero)
{
    Server.Set("/files/a.qap", "a");
    Server.DelayMs = 5000;
    Serve({{"a.qap", "A", md5Of("a")}}, 0);
    QTimer::singleShot(600, [this] { Frm->close(); });
    EXPECT_EQ(Run(), ExitNothingDue);
    // Unlike the quit button, closing the window still hands over to the main program, although
    // the download was cut off.
    EXPECT_EQ(Started.size(), 1);
}

TEST_F(UpdateRoad, EscClosesAsTheCloseBoxDoes)
{
    Server.Set("/files/a.qap", "a");
    Server.DelayMs = 5000;
    Serve({{"a.qap", "A", md5Of("a")}}, 0);
    QTimer::singleShot(600, [this] { QTest::keyClick(Frm.get(), Qt::Key_Escape); });
    EXPECT_EQ(Run(), ExitNothingDue);
    EXPECT_EQ(Started.size(), 1);
    EXPECT_EQ(UpdateFolder(), QStringList{"DocUpdate.ini"});
}

TEST_F(UpdateRoad, RunQapUpdateGivesTheExitCode)
{
    Serve({}, -1);
    // Called directly, so the 30 s limit of Run does not apply here.
    EXPECT_EQ(RunQapUpdate(), ExitNothingToFetch);
    // Its start put Qt's own dialogs into Chinese.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

} // namespace

TEST(UpdateRoadList, QuitWhileTheListIsFetchedEndsAtOnce)
{
    TempAppDir dir;
    TTestHttpServer server;
    TScriptedMessageService boxes;
    ConfigIni().WriteString("Maker", "UpdateServer", "127.0.0.1");
    ConfigIni().WriteString("Maker", "UpdateScheme", "http");
    ConfigIni().WriteInteger("Maker", "UpdatePort", server.Port());
    ConfigIni().WriteDate("update", "uid", QDate::currentDate());
    // Holds back the list itself, where the tests above hold back the template files.
    server.DelayPrefix = "/update/";
    server.DelayMs = 20000;
    TMainFrm frm;
    // Fires inside FormCreate, which therefore has to keep handling events while it waits for the
    // list.
    QTimer::singleShot(300, &frm, [&frm] { frm.XButton1->click(); });
    QElapsedTimer clock;
    clock.start();
    frm.FormCreate();
    EXPECT_TRUE(frm.Ended());
    EXPECT_EQ(frm.ExitCode(), ExitUserQuit);
    // Well below the 20 s delay, so the request was broken off and not waited for.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(QFile::exists(AppFilePath("update/DocUpdate.ini")));
}

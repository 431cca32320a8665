// Two accounts printing from one program folder take their waybill numbers through the number
// control at once: with the lock file of Config.ini made by one of them under umask 077, every
// number is taken once.
#include "printmodel/controls/LetterSN.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "support/NoWriteUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

// Takes QAP_SN_TAKES numbers under umask 077 as a print does (taken, then followed once the slip
// is out) in the program folder QAP_SN_DIR, and says each.
TEST(LetterSNAccountsChild, TakesNumbers)
{
    const QString folder = qEnvironmentVariable("QAP_SN_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "started only by LetterSNAccounts.TwoAccountsPrintingAtOnceTakeEachNumberOnce";
    ::umask(077);
    SetAppDir(folder);
    QWidget page;
    auto *sn = new TQapLetterSN(&page);
    sn->SetID(QStringLiteral("WAYBILL1"));
    sn->LoadFromConfig();
    const int takes = qEnvironmentVariableIntValue("QAP_SN_TAKES");
    for (int i = 0; i < takes; ++i) {
        if (!sn->TakeNumber()) {
            std::printf("refused\n");
            continue;
        }
        std::printf("taken=%s\n", sn->TakenNumber().toUtf8().constData());
        sn->FollowNumber();
    }
    std::fflush(stdout);
}

TEST(LetterSNAccounts, TwoAccountsPrintingAtOnceTakeEachNumberOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second account needs root";
    QString why;
    const std::optional<TNoWriteUser> user = TNoWriteUser::Get(&why);
    ASSERT_TRUE(user) << why.toStdString();
    QTemporaryDir top;
    const QString folder = MakeSharedProgramFolder(top.path(), "[LetterSN]\r\nWAYBILL1=1000\r\n", 0666);
    ASSERT_FALSE(folder.isEmpty());   // the other account makes no file here
    const QString ini = QDir(folder).filePath("Config.ini");
    // The lock file comes with the first write.
    bool made = false;
    UnderUmask(077, [&] { made = TIniFile(ini).WriteString("A", "made", "1"); });
    ASSERT_TRUE(made);
    const QString home = top.filePath("other");
    ASSERT_TRUE(user->MakeOwnFolder(home));
    constexpr int kTakes = 300;
    QProcess mine, theirs;
    for (QProcess *child : {&mine, &theirs}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QAP_SN_DIR", folder);
        env.insert("QAP_SN_TAKES", QString::number(kTakes));
        child->setProcessEnvironment(env);
        StartThisProgram(*child, {"--gtest_filter=LetterSNAccountsChild.TakesNumbers"}, child == &theirs ? &*user : nullptr,
                         home);
    }
    QSet<QString> numbers;
    for (QProcess *child : {&mine, &theirs}) {
        ASSERT_TRUE(child->waitForFinished(180000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().constData();
        int taken = 0;
        for (const QByteArray &line : child->readAllStandardOutput().split('\n')) {
            EXPECT_FALSE(line.startsWith("refused"));
            if (!line.startsWith("taken="))
                continue;
            const QString number = QString::fromUtf8(line.mid(6));
            EXPECT_FALSE(numbers.contains(number)) << "taken twice: " << number.toStdString();
            numbers << number;
            ++taken;
        }
        EXPECT_EQ(taken, kTakes);
    }
    EXPECT_EQ(numbers.size(), 2 * kTakes);
    EXPECT_EQ(TIniFile(ini).ReadInteger("LetterSN", "WAYBILL1", 0), 1000 + 2 * kTakes);
}

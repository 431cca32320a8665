// Two programs printing from one program folder that takes no new file (Config.ini itself
// writable): no lock file can be made beside Config.ini and it cannot be replaced by a rename,
// yet every waybill number is taken under the writer lock and printed once.
#include "PrintSupport.h"

#include "common/base/AppFolder.h"
#include "support/NoWriteUser.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>

namespace {

const QString kKey = QStringLiteral("WAYBILL1");
constexpr int kSlips = 100;

TEST(PrintReadOnlyFolder, TwoProgramsPrintEveryNumberOnce)
{
    QString why;
    const std::optional<TNoWriteUser> user = TNoWriteUser::Get(&why);
    ASSERT_TRUE(user) << why.toStdString();
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString program = top.filePath(QStringLiteral("program"));
    // Large enough that a rewrite is more than one write.
    QByteArray text = "[dev]\r\nQuickExit=1\r\n\r\n[Notes]\r\n";
    for (int i = 0; i < 3000; ++i)
        text += "Note" + QByteArray::number(i) + "=" + QByteArray(40, 'n') + "\r\n";
    text += "\r\n[LetterSN]\r\n" + kKey.toUtf8() + "=7000\r\n";
    ASSERT_TRUE(MakeFolderWithoutWriteRight(program, text));
    const QString dbTemplate = top.filePath(QStringLiteral("template.FDB"));
    ASSERT_TRUE(QFile::copy(ScratchDb::TemplatePath(), dbTemplate));
    ASSERT_TRUE(QFile::setPermissions(dbTemplate, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QList<QProcess *> children;
    for (int i = 0; i < 2; ++i) {
        const QString own = top.filePath(QStringLiteral("child%1").arg(i));
        ASSERT_TRUE(user->MakeOwnFolder(own));
        auto *child = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QAP_NOWRITE_DIR"), program);
        env.insert(QStringLiteral("QAP_SCRATCH_TEMPLATE"), dbTemplate);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        user->RunAs(*child, own);
        const QString self = user->Program(own);
        ASSERT_FALSE(self.isEmpty());
        child->start(self, {QStringLiteral("--gtest_filter=PrintReadOnlyFolderChild.Run")});
        children << child;
    }
    QStringList printed;
    for (QProcess *child : children) {
        EXPECT_TRUE(child->waitForFinished(600000));
        const QString out = QString::fromUtf8(child->readAll());
        EXPECT_EQ(child->exitCode(), 0) << out.toStdString();
        static const QRegularExpression number(QStringLiteral("^printed: (\\S+)$"), QRegularExpression::MultilineOption);
        for (auto it = number.globalMatch(out); it.hasNext();)
            printed << it.next().captured(1);
        delete child;
    }
    GiveWriteRightBack(program);
    const QSet<QString> distinct(printed.begin(), printed.end());
    EXPECT_EQ(printed.size(), 2 * kSlips);
    EXPECT_EQ(distinct.size(), printed.size()) << "numbers printed twice";
    TIniFile after(QDir(program).filePath(QStringLiteral("Config.ini")));
    EXPECT_EQ(after.ReadString(QStringLiteral("LetterSN"), kKey, QString()), QStringLiteral("7200"));
    EXPECT_EQ(after.ReadString(QStringLiteral("Notes"), QStringLiteral("Note2999"), QString()), QString(40, QLatin1Char('n')));
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Config.ini")});
}

// One of the two programs above: its own database and printer folder, the program folder's
// Config.ini.
TEST(PrintReadOnlyFolderChild, Run)
{
    const QString folder = qEnvironmentVariable("QAP_NOWRITE_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by PrintReadOnlyFolder.TwoProgramsPrintEveryNumberOnce";
    PrintPage f;
    SetAppDir(folder);
    NumberedWaybill(f, kKey, QString());
    for (int i = 0; i < kSlips; ++i)
        ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok) << i << " " << Joined(f.Boxes.BoxTexts());
    for (const QString &number : RecordedNumbers())
        std::cout << "printed: " << number.toStdString() << std::endl;
}

} // namespace

// The common library's program-wide state between tests: the program folder a test moved comes
// back, and log lines land in the folder they were logged in, which leaves nothing behind.

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "support/ProgramState.h"
#include "support/TempAppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

TEST(ProgramState, TemporaryProgramFolderGivesBackTheOneBeforeAndTakesItsLogLines)
{
    const QString start = AppDir();
    SetLogClock([] { return QDateTime(QDate(2026, 12, 6), QTime(9, 0)); });
    const auto logText = [](const TempAppDir &dir) {
        QFile file(dir.filePath(QStringLiteral("log/2026/12/2026_12_06_log.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    QString outerPath, innerPath;
    {
        TempAppDir outer;
        outerPath = outer.path();
        LogInfo(QStringLiteral("outer"));
        {
            TempAppDir inner;
            innerPath = inner.path();
            EXPECT_EQ(AppDir(), QDir::cleanPath(innerPath));
            LogInfo(QStringLiteral("inner"));
            // The line logged before the inner folder came is already in the outer one.
            EXPECT_TRUE(logText(outer).endsWith(QLatin1String("]outer\r\n")));
        }
        EXPECT_EQ(AppDir(), QDir::cleanPath(outerPath));
        LogInfo(QStringLiteral("outer again"));
        StopLogThread();
        const QString text = logText(outer);
        EXPECT_TRUE(text.contains(QLatin1String("]outer\r\n")));
        EXPECT_TRUE(text.contains(QLatin1String("]outer again\r\n")));
        EXPECT_FALSE(text.contains(QLatin1String("inner")));
    }
    EXPECT_EQ(AppDir(), start);
    EXPECT_FALSE(QFile::exists(outerPath));
    EXPECT_FALSE(QFile::exists(innerPath));
}

TEST(ProgramState, ResetPutsBackTheProgramFolderAndTheLogClock)
{
    const QString start = AppDir();
    auto dir = std::make_unique<TempAppDir>();
    SetLogClock([] { return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)); });
    SetLogDateFormat(QStringLiteral("yyyy"));
    ResetProgramState();
    EXPECT_EQ(AppDir(), start);
    EXPECT_NE(LogNow().date(), QDate(2001, 2, 3));
    dir.reset();
}

// A command that ends the program asks the application to quit; the next test's dialogs must
// still run their own event loops.
TEST(ProgramState, ResetTakesBackTheApplicationsQuitRequest)
{
    QCoreApplication::exit(0);
    ResetProgramState();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

// Programs this one starts get none of its files but the standard three: a file opened here
// without close-on-exec is not open in them, whichever way they are started.
#include "common/base/ProgramStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A missing, unreadable or empty file gives an empty array, so waitForFile can poll before the
// child has written anything.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the child below wrote, once it is there.
QByteArray waitForFile(const QString &path)
{
    QElapsedTimer waited;
    waited.start();
    // Gives up after 60 seconds with an empty array, which the caller asserts against, so a child
    // that never reports cannot hang the run.
    while (waited.elapsed() < 60000) {
        const QByteArray text = readFile(path);
        if (text.endsWith("end\n"))
            return text;
        QThread::msleep(20);
    }
    return {};
}

// The files a process has open: "<fd> <what it names>" a line.
QByteArray openFilesOf(const QString &pid)
{
    QByteArray out;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    // QDir::System keeps links whose target is no ordinary path, such as "pipe:[123]"; without it,
    // open pipes and sockets would be missing from the list.
    for (const QString &fd : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        out += fd.toUtf8() + ' ' + QFile::encodeName(QFile::symLinkTarget(folder + QLatin1Char('/') + fd)) + '\n';
    return out;
}

} // namespace

// Writes the files it has open, its parent and "end" to QAP_START_OUT.
TEST(ProgramStartChild, SaysItsFiles)
{
    const QString out = qEnvironmentVariable("QAP_START_OUT");
    if (out.isEmpty())
        GTEST_SKIP() << "started only by the ProgramStart tests";
    // Written under another name and renamed once closed, so the polling parent never reads a
    // half-written list.
    QFile file(out + QStringLiteral(".part"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(openFilesOf(QStringLiteral("self")) + "parent " + QByteArray::number(::getppid()) + "\ncwd "
               + QFile::encodeName(QDir::currentPath()) + "\nend\n");
    file.close();
    ASSERT_TRUE(QFile::rename(out + QStringLiteral(".part"), out));
}

TEST(ProgramStart, StartedProgramsGetNoFileButTheStandardThree)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("held-here");
    QFile(marker).open(QIODevice::WriteOnly);
    // Plain open without O_CLOEXEC, because QFile sets that flag itself and the marker would then
    // stay out of the children whatever the tested code does.
    const int held = ::open(QFile::encodeName(marker).constData(), O_RDONLY);   // inherited by default
    ASSERT_GE(held, 3);
    const QString self = QCoreApplication::applicationFilePath();
    // The test program starts itself again, and the filter limits that run to the reporting test.
    const QStringList args{QStringLiteral("--gtest_filter=ProgramStartChild.SaysItsFiles")};
    const struct
    {
        const char *Name;
        std::function<bool(const QString &out)> Start;
        bool Detached;
    } starts[] = {
        {"detached, in a folder",
         [&](const QString &out) {
             // This start takes no environment, so the variable is set here for the child to
             // inherit and removed again before returning.
             qputenv("QAP_START_OUT", QFile::encodeName(out));
             const bool ok = StartDetachedProgram(self, args, dir.path());
             qunsetenv("QAP_START_OUT");
             return ok;
         },
         true},
        {"a child process", [&](const QString &out) {
             QProcess child;
             QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
             env.insert("QAP_START_OUT", out);
             child.setProcessEnvironment(env);
             KeepOwnFilesFrom(child);
             child.start(self, args);
             return child.waitForFinished(60000) && child.exitCode() == 0;
         }, false},
        {"a start made elsewhere, after the files were marked", [&](const QString &out) {
             // The mark stays on this process's descriptors, so this case comes last; placed
             // earlier, it could make the other starts pass without their own protection.
             MarkOwnFilesCloseOnExec();
             QProcess child;
             QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
             env.insert("QAP_START_OUT", out);
             child.setProcessEnvironment(env);
             child.start(self, args);
             return child.waitForFinished(60000) && child.exitCode() == 0;
         }, false},
    };
    int n = 0;
    for (const auto &s : starts) {
        SCOPED_TRACE(s.Name);
        // A fresh name per start (out1, out2, out3), or waitForFile would accept the previous
        // child's report.
        const QString out = dir.filePath(QStringLiteral("out%1").arg(++n));
        ASSERT_TRUE(s.Start(out));
        // A detached start returns while the child may still be running; the other two have
        // already finished here.
        const QByteArray said = waitForFile(out);
        ASSERT_FALSE(said.isEmpty());
        EXPECT_FALSE(said.contains(QFile::encodeName(marker))) << said.constData();
        if (s.Detached) {
            // The newline ends the number, so process 12 does not match "parent 123".
            EXPECT_FALSE(said.contains("parent " + QByteArray::number(::getpid()) + "\n")) << "not our child";
            EXPECT_TRUE(said.contains("cwd " + QFile::encodeName(dir.path()) + "\n")) << said.constData();
        }
    }
    // F_GETFD gives -1 for a closed descriptor, so this shows the starts kept the file from the
    // children without closing it here.
    EXPECT_GE(::fcntl(held, F_GETFD), 0) << "still open here";
    ::close(held);
}

TEST(ProgramStart, ProgramThatCannotStartIsReported)
{
    QTemporaryDir dir;
    EXPECT_FALSE(StartDetachedProgram(dir.filePath("missing"), {}));
    EXPECT_FALSE(StartDetachedProgram(QStringLiteral("no-such-program-here"), {}));
    // The program exists here, so only the missing working folder can make the start fail.
    EXPECT_FALSE(StartDetachedProgram(QCoreApplication::applicationFilePath(), {}, dir.filePath("no-folder")));
    // A file created this way gets no execute permission, so it is found but cannot be run.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(StartDetachedProgram(dir.filePath("plain"), {})) << "not executable";
}

/*
 * Starts other programs without letting them inherit this process's descriptors above 2. A
 * detached start forks twice: the middle process exits at once and is reaped, while its child
 * becomes the program. A pipe carries the child's errno back, and its closing without data reports
 * a successful exec. The remaining functions set the close-on-exec flag, either in this process or
 * in a child about to exec.
 */
#include "common/base/ProgramStart.h"

#include "common/base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char **environ;

namespace {

// Whole writes of a few bytes on a pipe; a signal does not cut them.
void writeError(int fd, int error)
{
    while (::write(fd, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

} // namespace

// Marks descriptors rather than closing them, so the report pipe of StartDetachedProgram still
// works if the exec fails. Makes only system calls and allocates nothing, as it runs between fork
// and exec.
void CloseOnExecAboveStandard()
{
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11: each descriptor up to the limit.
    rlimit limit {};
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t fd = 3; fd < last; ++fd) {
        // Fails for numbers that are not open, which are then skipped.
        const int flags = ::fcntl(int(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
}

// Visits just the open descriptors, as /proc lists them. The list is complete before the loop
// starts, so a descriptor closed since then, such as the listing's own, fails F_GETFD and is
// passed over.
void MarkOwnFilesCloseOnExec()
{
    // No other thread here may fork meanwhile; the standard three stay.
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        bool number = false;
        const int fd = name.toInt(&number);
        if (!number || fd <= 2)
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

void KeepOwnFilesFrom(QProcess &process)
{
    // The modifier runs in the child before its exec, so this process's own flags stay unchanged.
    // It must be set before the process is started.
    process.setChildProcessModifier(CloseOnExecAboveStandard);
}

// Waits until the exec has succeeded or failed. True means the program was started, not that it
// went on to work.
bool StartDetachedProgram(const QString &program, const QStringList &args, const QString &workingDir)
{
    QString path = program;
    // A name with a slash skips the search. If it is relative, execve resolves it after the chdir,
    // hence from workingDir.
    if (!program.contains(QLatin1Char('/')))
        path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        LogError(QStringLiteral("Cannot start %1: not found").arg(program));
        return false;
    }
    // Everything the child uses is made before the fork: after it only async-signal-safe calls.
    std::vector<QByteArray> texts;
    texts.push_back(QFile::encodeName(path));
    for (const QString &arg : args)
        texts.push_back(arg.toLocal8Bit());
    // The pointers refer to the buffers in texts, which must not change until the exec.
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingDir);
    int report[2];
    // Close-on-exec makes a successful exec close the child's write end, which the parent reads as
    // end of file.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        LogError(QStringLiteral("Cannot start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        // The second fork leaves the program without a parent to reap it here, and not as leader
        // of the new session.
        const pid_t started = ::fork();
        if (started == 0) {
            // A blocked signal mask survives exec, so the program would otherwise inherit the
            // calling thread's.
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
                writeError(report[1], errno);
                ::_exit(127);
            }
            CloseOnExecAboveStandard();
            ::execve(argv[0], argv.data(), environ);
            writeError(report[1], errno);
            ::_exit(127);
        }
        if (started < 0)
            writeError(report[1], errno);
        ::_exit(0);
    }
    // Saved at once because the close may overwrite errno.
    const int forkError = errno;
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        LogError(QStringLiteral("Cannot start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(forkError))));
        return false;
    }
    // Reaps the middle process so that it does not stay a zombie; it exits right after its own
    // fork.
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Nothing comes before the exec closes the pipe: the program runs.
    int error = 0;
    ssize_t got;
    // Can reach end of file only because the parent has closed its own write end above.
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got > 0) {
        LogError(QStringLiteral("Cannot start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    return true;
}

/*
 * Gives a print a file that is locked from the moment it can be found, records the first write
 * error and lets the document go on only once its size and ending are checked. The calls go
 * Create, writes, Finish, then a move or Remove. Two descriptors share one open file: Finish
 * closes the one written through, while the other holds the lock and serves the checks.
 * RemoveLeftover meets that lock from the other side, and deletes a file only if it can take the
 * lock itself.
 */
#include "waybill/print/StagingFile.h"

#include "waybill/print/PdfEnd.h"

#include "common/base/FileSteps.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Only the last "XXXXXX" is replaced: in "qap-print-XXXXXX" it starts at index 10, so characters
// 10 to 15 are drawn. A pattern without it comes back unchanged.
QString RandomName(const QString &pattern)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = pattern;
    const qsizetype at = name.lastIndexOf(QStringLiteral("XXXXXX"));
    for (qsizetype i = 0; at >= 0 && i < 6; ++i)
        name[at + i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

// Does not wait for a holder. After false, errno still tells a lock held elsewhere (EWOULDBLOCK)
// from a real failure, and RemoveLeftover relies on that.
bool LockNow(int fd, bool shared = false)
{
    while (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// The path names the open file (it was neither removed nor replaced).
bool SameFile(int fd, const QByteArray &path)
{
    // Inode numbers are unique only within one file system, so the device is compared too.
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

// An unnamed file in the folder, locked, then given its name: it is never seen unlocked. -1 where
// the file system cannot make unnamed files (why stays empty) or on a failure (why says it).
int CreateLockedUnnamed(const QString &pattern, int mode, bool shared, QString &path, QString &why)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(pattern).absolutePath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {
        // These errors mean that unnamed files are not supported here. Leaving why empty sends
        // Create on to CreateLockedNamed; another error, such as EACCES, ends the attempt.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            why = QStringLiteral("%1: %2").arg(QFile::decodeName(folder), SystemReason(errno));
        return -1;
    }
    if (LockNow(fd, shared)) {
        const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            path = RandomName(pattern);
            // linkat never replaces an existing name, so a clash gives EEXIST and another name is
            // drawn.
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW)
                == 0)
                return fd;
            if (errno != EEXIST)
                break;
        }
    }
    // No /proc or no link across this file system: made by name below.
    ::close(fd);
    return -1;
}

// A file made by name and locked at once. Another program's clean-up only removes files older
// than its start, so the moment before the lock is no danger in practice.
int CreateLockedNamed(const QString &pattern, int mode, bool shared, QString &path, QString &why)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = RandomName(pattern);
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            why = QStringLiteral("%1: %2").arg(path, SystemReason(errno));
            return -1;
        }
        // A clean-up may lock or remove the file between open and lock. Without the second check
        // the document could go into a file that no longer has a name.
        if (LockNow(fd, shared) && SameFile(fd, name))
            return fd;
        ::close(fd);
    }
    why = QStringLiteral("%1: %2").arg(pattern, SystemReason(EEXIST));
    return -1;
}

}   // namespace

TStagingFile::~TStagingFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_lock >= 0)
        ::close(m_lock);
}

bool TStagingFile::Create(const QString &pattern, int mode, QString &why, bool sharedLock)
{
    QString path;
    int fd = CreateLockedUnnamed(pattern, mode, sharedLock, path, why);
    // An empty why is the signal for the fallback, so the caller must pass it in empty.
    if (fd < 0 && why.isEmpty())
        fd = CreateLockedNamed(pattern, mode, sharedLock, path, why);
    if (fd < 0)
        return false;
    // A duplicate shares the flock of the original; a second open of the path would have to
    // compete for it. Close-on-exec keeps a started program from holding the lock on.
    m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_lock < 0) {
        why = QStringLiteral("%1: %2").arg(path, SystemReason(errno));
        ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
        return false;
    }
    // Set only after everything succeeded, so a failed Create leaves FileName empty and may be
    // repeated.
    m_fd = fd;
    m_path = path;
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TStagingFile::writeData(const char *data, qint64 size)
{
    // After one failure nothing more is written, and the error waits for Finish even if the code
    // drawing the document ignores it.
    if (m_writeError)
        return -1;
    size_t done = 0;
    const bool ok = WriteEveryByte(m_fd, data, size_t(size), std::nullopt, &done);
    m_written += qint64(done);
    if (!ok) {
        m_writeError = errno;
        setErrorString(SystemReason(m_writeError));
        return -1;
    }
    return size;
}

bool TStagingFile::Finish(bool sync, QString &why)
{
    const auto fail = [&](const QString &reason) {
        why = QStringLiteral("%1: %2").arg(m_path, reason);
        return false;
    };
    if (isOpen())
        close();
    if (m_fd < 0)
        return fail(SystemReason(EBADF));
    const int fd = m_fd;
    // Cleared before the close, so the destructor cannot close a number that may meanwhile belong
    // to another file. A second Finish fails with EBADF.
    m_fd = -1;
    if (m_writeError) {
        ::close(fd);
        return fail(SystemReason(m_writeError));
    }
    if (sync && ::fdatasync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(SystemReason(error));
    }
    // Some file systems report a write that failed only here.
    if (::close(fd) != 0)
        return fail(SystemReason(errno));
    struct stat st {};
    if (::fstat(m_lock, &st) != 0)
        return fail(SystemReason(errno));
    // With 5000 bytes written and 4096 in the file, the reason reads "4096 / 5000 bytes".
    if (st.st_size != m_written)
        return fail(QStringLiteral("%1 / %2 bytes").arg(st.st_size).arg(m_written));
    QString end;
    if (!PdfEndsAt(m_lock, m_written, end))
        return fail(end);
    m_synced = sync;
    return true;
}

bool TStagingFile::MoveTo(const QString &path, QString &why)
{
    const QByteArray name = QFile::encodeName(path);
    if (::rename(QFile::encodeName(m_path).constData(), name.constData()) != 0) {
        why = QStringLiteral("%1: %2").arg(path, SystemReason(errno));
        return false;
    }
    // Set before the folder is synced, so a later Remove finds the file even if that sync fails.
    m_path = path;
    return SyncNewName(why);
}

bool TStagingFile::MoveToNew(const QString &path, QString &why, bool &taken)
{
    taken = false;
    const QByteArray from = QFile::encodeName(m_path), name = QFile::encodeName(path);
    if (!RenameNoReplace(from, name)) {
        taken = errno == EEXIST;
        why = QStringLiteral("%1: %2").arg(path, SystemReason(errno));
        return false;
    }
    m_path = path;
    return SyncNewName(why);
}

bool TStagingFile::SyncNewName(QString &why)
{
    const QString path = m_path;
    // A name made durable ahead of its data could point to an incomplete document after a crash.
    if (!m_synced)
        return true;
    // The new name lasts once its folder is on the disk.
    const QString folder = QFileInfo(path).absolutePath();
    if (!SyncFolder(QFile::encodeName(folder))) {
        why = QStringLiteral("%1: %2").arg(folder, SystemReason(errno));
        return false;
    }
    return true;
}

bool TStagingFile::Remove()
{
    if (m_path.isEmpty())
        return true;
    // A file already gone counts as removed.
    const bool removed = ::unlink(QFile::encodeName(m_path).constData()) == 0 || errno == ENOENT;
    m_path.clear();
    return removed;
}

TLeftover RemoveLeftover(const QString &path, const std::function<void(int fd)> &first)
{
    const QByteArray name = QFile::encodeName(path);
    // With O_NOFOLLOW a symbolic link at the path gives Failed, and the file it names is not
    // touched.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? TLeftover::Gone : TLeftover::Failed;
    // Stays so when the lock is refused with EWOULDBLOCK; a shared lock refuses this exclusive one
    // too.
    TLeftover result = TLeftover::Owned;
    if (LockNow(fd)) {
        // Removed while locked, and only the file that was locked.
        if (!SameFile(fd, name)) {
            result = TLeftover::Gone;
        } else {
            if (first)
                first(fd);
            result = ::unlink(name.constData()) == 0 ? TLeftover::Removed
                     : errno == ENOENT               ? TLeftover::Gone
                                                     : TLeftover::Failed;
        }
    } else if (errno != EWOULDBLOCK) {
        result = TLeftover::Failed;
    }
    ::close(fd);
    return result;
}

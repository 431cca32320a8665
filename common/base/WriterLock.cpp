#include "common/base/WriterLock.h"

#include "common/base/Log.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool lockWhole(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// The file itself, locked while the name still names it: a writer that renamed a new file over
// it meanwhile leaves the lock on a file nobody reads.
int lockFileItself(const QByteArray &path)
{
    for (;;) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat held {}, now {};
        if (!lockWhole(fd) || ::fstat(fd, &held) != 0) {
            ::close(fd);
            return -1;
        }
        if (::stat(path.constData(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            return fd;
        ::close(fd);
    }
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whoever may write the guarded file may open its lock: the file's own permissions, each class
// that may write it also reading, and its group. A file not there yet is made with the same
// defaults the lock was, so the lock keeps them.
void followGuarded(int fd, const QByteArray &target)
{
    struct stat guarded {}, lock {};
    if (::stat(target.constData(), &guarded) != 0 || ::fstat(fd, &lock) != 0 || lock.st_uid != ::geteuid())
        return;
    mode_t mode = guarded.st_mode & 0666;
    mode |= (mode & 0222) << 1;
    if (lock.st_gid != guarded.st_gid && ::fchown(fd, uid_t(-1), guarded.st_gid) != 0)
        mode |= (mode & 0060) << 3;   // a group we are no member of: its members are others here
    if ((lock.st_mode & 07777) != mode)
        ::fchmod(fd, mode);
}

} // namespace

QString WriteTargetPath(const QString &fileName)
{
    QString path = fileName;
    // As the system follows links: at most 40 in a row.
    for (int links = 0; links < 40; ++links) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            break;
        path = info.symLinkTarget();
    }
    return path;
}

TWriterLock::TWriterLock(const QString &fileName, bool make)
{
    const QByteArray target = QFile::encodeName(WriteTargetPath(fileName));
    const QByteArray path = target + ".lock";
    // Only a file, or a name where one can be made, is written: not a folder, a device or a link
    // that goes round in a loop.
    struct stat st {};
    if (make && ::lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        LogError(QStringLiteral("%1 is not written: %2 is no file").arg(fileName, QFile::decodeName(target)));
        return;
    }
    for (;;) {
        m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        // The lock needs no write right: one we may only read locks as well.
        if (m_fd < 0 && (errno == EACCES || errno == EROFS))
            m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0 || errno != ENOENT || !make)
            break;
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
        // Made by another writer meanwhile: opened as it is.
    }
    if (m_fd < 0) {
        const int error = errno;
        if (!make || error == ENOENT)
            return;
        // A folder we may not make the lock in: the file itself is locked, as every writer there
        // does. A lock that is there but shut to us would lock something other than its writers do.
        if (error != EEXIST && (error == EPERM || error == EROFS || (error == EACCES && !QFile::exists(QFile::decodeName(path))))) {
            m_fd = lockFileItself(target);
            return;
        }
        LogError(QStringLiteral("%1 is not written: its lock %2 cannot be opened: %3")
                     .arg(fileName, QFile::decodeName(path), reason(error)));
        return;
    }
    if (make)
        followGuarded(m_fd, target);
    if (!lockWhole(m_fd)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TWriterLock::~TWriterLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

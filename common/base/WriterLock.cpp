#include "common/base/WriterLock.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    int createError = 0;
    if (make) {
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        createError = errno;
    }
    if (m_fd < 0)
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        if (make && (createError == EACCES || createError == EPERM || createError == EROFS))
            m_fd = lockFileItself(target);
        return;
    }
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

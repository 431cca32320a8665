#include "common/base/WriterLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

TWriterLock::TWriterLock(const QString &fileName, bool make)
{
    const QByteArray path = QFile::encodeName(fileName + QStringLiteral(".lock"));
    int createError = 0;
    if (make) {
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        createError = errno;
    }
    if (m_fd < 0)
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // A folder we may not create files in: the write goes on without the lock.
        m_unlocked = make && (createError == EACCES || createError == EPERM);
        return;
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

TWriterLock::~TWriterLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

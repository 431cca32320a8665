#include "common/base/WriterLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

TWriterLock::TWriterLock(const QString &fileName, bool make)
{
    const QByteArray path = QFile::encodeName(fileName + QStringLiteral(".lock"));
    if (make)
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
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
    if (m_fd >= 0)
        ::close(m_fd);
}

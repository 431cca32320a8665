/*
 * Mounts a tmpfs of a given size on a folder, so that a test can run out of disk space, and
 * unmounts it with the object. LeaveFree measures the space with FreeBytes and writes a filler
 * file until little more than the wanted rest is left; Unfill removes that file. Without the mount
 * LeaveFree refuses, which keeps it from filling the disk below the folder.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const QString FillName = QStringLiteral(".filling");

}   // namespace

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    m_made = !QDir(folder).exists();
    if (!QDir().mkpath(folder)) {
        m_why = QStringLiteral("cannot make %1").arg(folder);
        return;
    }
    // Rounded up to whole KiB: 100000 bytes give size=98k, which is 100352 bytes.
    const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number((bytes + 1023) / 1024) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                options.constData())
        != 0) {
        m_why = QStringLiteral("cannot mount a small tmpfs on %1 (%2): the disk-full prints need the right to mount, "
                               "as root has it")
                    .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted) {
        // Lazily: a file somebody still holds open does not keep the mount.
        if (::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH) != 0)
            qWarning("cannot unmount %s: %s", qPrintable(m_folder), std::strerror(errno));
    }
    if (m_made)
        QDir().rmdir(m_folder);
}

qint64 SmallDisk::FreeBytes() const
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(m_folder).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool SmallDisk::LeaveFree(qint64 bytes)
{
    if (!m_mounted)
        return false;
    const qint64 page = 4096;
    // Rounded down to whole pages, so no less than asked stays free: with 102400 bytes free and
    // 10000 wanted, 22 pages are written and 12288 bytes remain.
    const qint64 fill = (FreeBytes() - bytes) / page * page;
    // Nothing to write: the space is that small already, or FreeBytes failed with -1, which gives
    // false.
    if (fill <= 0)
        return FreeBytes() >= 0;
    const int fd = ::open(QFile::encodeName(QDir(m_folder).filePath(FillName)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(int(page), 'f');
    bool written = true;
    for (qint64 done = 0; written && done < fill; done += page)
        written = ::write(fd, block.constData(), size_t(page)) == page;
    return ::close(fd) == 0 && written;
}

void SmallDisk::Unfill()
{
    QFile::remove(QDir(m_folder).filePath(FillName));
}

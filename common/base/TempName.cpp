#include "TempName.h"

#include "FileSteps.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

QString TempPattern(const QString &fileName, const QString &suffix)
{
    return fileName + QLatin1String(TempMark) + QStringLiteral("XXXXXX") + suffix;
}

QString TempNameOwner(const QString &name)
{
    static const QRegularExpression temp(
        QStringLiteral("^(.+)%1[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(QLatin1String(TempMark))));
    const QRegularExpressionMatch match = temp.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool ReplaceFileWhole(const QByteArray &path, const QByteArray &bytes)
{
    QByteArray tmp = path + TempMark + "XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::stat(path.constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = WriteAllAt(fd, bytes);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tmp.constData(), path.constData()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(tmp.constData());
        errno = error;
        return false;
    }
    // The rename itself lasts once the folder is on disk.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    SyncFolder(folder);
    return true;
}

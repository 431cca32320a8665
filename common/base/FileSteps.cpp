/*
 * Thin steps over POSIX file calls that report failure as false and leave the reason in errno.
 */
#include "FileSteps.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

bool WriteEveryByte(int fd, const char *data, size_t size, std::optional<off_t> at, size_t *written)
{
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        // Continues after a short write: with 600 of 1000 bytes done, the next call writes 400 at
        // offset 600. pwrite leaves the file position alone.
        const ssize_t n = at ? ::pwrite(fd, data + done, size - done, *at + off_t(done))
                             : ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied.
            if (n == 0)
                errno = EIO;
            ok = false;
            break;
        }
        done += size_t(n);
    }
    if (written)
        *written = done;
    return ok;
}

bool WriteAllAt(int fd, const QByteArray &bytes, std::optional<off_t> at)
{
    return WriteEveryByte(fd, bytes.constData(), size_t(bytes.size()), at);
}

bool RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Some file systems lack the no-replace flag; link also refuses an existing target.
    if ((errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) || ::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

bool SyncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Saved because close may overwrite errno; the first error wins.
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    errno = error;
    return error == 0;
}

/*
 * Checks the low-level file steps on real files in a temporary folder: renaming without
 * overwriting, writing at an offset or at the current position, and syncing a folder. The
 * functions report failure by returning false with the reason in errno, so the tests set errno to
 * 0 before a call that should fail.
 */
#include "common/base/FileSteps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker tells a file that cannot be opened from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(FileSteps, ANewNameNeverReplacesAFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a"), b = dir.filePath("b"), c = dir.filePath("c");
    writeAll(a, "A");
    writeAll(b, "B");
    errno = 0;
    EXPECT_FALSE(RenameNoReplace(QFile::encodeName(a), QFile::encodeName(b)));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readAll(a), "A");
    EXPECT_EQ(readAll(b), "B");
    // The same source moves once the target name is free.
    EXPECT_TRUE(RenameNoReplace(QFile::encodeName(a), QFile::encodeName(c)));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(readAll(c), "A");
}

TEST(FileSteps, WritesEveryByteOrSaysWhyAndHowMany)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    writeAll(path, "0123456789");
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A value no call here should leave, so a count that was not set shows up.
    size_t written = 99;
    EXPECT_TRUE(WriteEveryByte(fd, "abc", 3, off_t(4), &written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(WriteAllAt(fd, QByteArray("XY")));   // at the file's position, untouched by pwrite
    ::close(fd);
    // "abc" replaced bytes 4 to 6, then "XY" bytes 0 and 1.
    EXPECT_EQ(readAll(path), "XY23abc789");

    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full";
    errno = 0;
    // Without an offset the write uses the current position; /dev/full refuses it as a full disk
    // would.
    EXPECT_FALSE(WriteEveryByte(full, "abc", 3, std::nullopt, &written));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(written, 0u);
    ::close(full);
}

TEST(FileSteps, SyncsAFolderAndRefusesWhatIsNone)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("f"), "x");
    EXPECT_TRUE(SyncFolder(QFile::encodeName(dir.path())));
    errno = 0;
    EXPECT_FALSE(SyncFolder(QFile::encodeName(dir.filePath("f"))));
    EXPECT_EQ(errno, ENOTDIR);
    errno = 0;
    EXPECT_FALSE(SyncFolder(QFile::encodeName(dir.filePath("none"))));
    EXPECT_EQ(errno, ENOENT);
}

#pragma once

#include <QByteArray>

#include <optional>

#include <sys/types.h>

// The steps of writing a file to the disk, each in one place: every byte written, a new name that
// never replaces a file, a folder's entries synced.

// Writes every byte, at the offset (pwrite) or, without one, at the file's position; a write cut by a
// signal goes on. False with errno set (EIO for a write that wrote nothing); written, when given,
// holds the bytes written either way.
bool WriteEveryByte(int fd, const char *data, size_t size, std::optional<off_t> at = std::nullopt,
                    size_t *written = nullptr);
bool WriteAllAt(int fd, const QByteArray &bytes, std::optional<off_t> at = std::nullopt);

// Renames a file where no file has the new name; on a file system without that kind of rename, the
// file gets the new name as a second one, which is never made over a file, and loses the old one.
// False with errno set (EEXIST when a file has the name).
bool RenameNoReplace(const QByteArray &from, const QByteArray &to);

// Forces the folder's entries (a file's new name in it) to the disk. False with errno set.
bool SyncFolder(const QByteArray &folder);

#pragma once

#include <QString>

// A small file system of its own (a tmpfs) on a folder, for prints on a disk that fills up. It
// needs the right to mount (root); without it Mounted() is false and Why() says so. It is
// unmounted, and the folder removed, when it goes.
class SmallDisk
{
public:
    // Makes the folder when missing and mounts a tmpfs of the given size on it.
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool Mounted() const { return m_mounted; }
    QString Why() const { return m_why; }
    QString Folder() const { return m_folder; }
    // The bytes a writer can still put on the disk.
    qint64 FreeBytes() const;
    // Fills the disk with a file of its own until about `bytes` are left (whole pages); false
    // when it cannot.
    bool LeaveFree(qint64 bytes);
    // Removes the filling.
    void Unfill();

private:
    QString m_folder;
    QString m_why;
    bool m_mounted = false;
    bool m_made = false;
};

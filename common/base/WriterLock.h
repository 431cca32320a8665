#pragma once

#include <QString>

// The file a write of fileName changes: a symbolic link is followed to the file it names (which
// need not exist yet), so the link stays a link and folders linked to one file share its lock.
QString WriteTargetPath(const QString &fileName);

// The lock that the writers of a file hold while they change it: an advisory lock on
// "<name>.lock" beside the file (beside the file a link names), dropped by the kernel when its
// holder dies. The start-up clean-up takes it before it removes a temporary file of the file, so
// it never removes one that a running program is about to rename into place.
class TWriterLock
{
public:
    // Waits for the lock. With make, the lock file is made when it is missing, readable and
    // writable by whoever may write the file (it follows the file's permissions and group, whatever
    // the umask), and where it cannot be made (a folder we may not create files in) the file itself
    // is locked: its writers there cannot rename a new file over it either. A lock file that is
    // there but cannot be opened, or a name that is no file (a folder, a link loop), is not locked:
    // the write is refused. Without make, a missing lock file means no writer holds it and nothing
    // is locked.
    TWriterLock(const QString &fileName, bool make);
    ~TWriterLock();
    TWriterLock(const TWriterLock &) = delete;
    TWriterLock &operator=(const TWriterLock &) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

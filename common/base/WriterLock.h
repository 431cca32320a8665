#pragma once

#include <QString>

// The lock that the writers of a file hold while their temporary file exists: an advisory lock
// on "<name>.lock" beside the file, dropped by the kernel when its holder dies. The start-up
// clean-up takes it before it removes a temporary file of the file, so it never removes one that
// a running program is about to rename into place.
class TWriterLock
{
public:
    // Waits for the lock. With make, the lock file is made when it is missing; without, a
    // missing lock file means no writer holds it and nothing is locked.
    TWriterLock(const QString &fileName, bool make);
    ~TWriterLock();
    TWriterLock(const TWriterLock &) = delete;
    TWriterLock &operator=(const TWriterLock &) = delete;

    // Locked, or made where no lock file can be made (a folder we may not create files in), where
    // the writer goes on without the lock.
    bool Held() const { return m_fd >= 0 || m_unlocked; }

private:
    int m_fd = -1;
    bool m_unlocked = false;
};

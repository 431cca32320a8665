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

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

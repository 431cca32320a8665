#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

// A file a print stages its document in. It appears with its owner's lock already held, and the
// lock goes only with the object: another program's start-up clean-up sees the file taken and
// leaves it, whatever its age; the kernel drops the lock of a program that was killed. The
// document is written through it unbuffered, every write checked.
class TStagingFile : public QIODevice
{
public:
    TStagingFile() = default;
    ~TStagingFile() override;
    TStagingFile(const TStagingFile &) = delete;
    TStagingFile &operator=(const TStagingFile &) = delete;

    // Makes a new file from the pattern, its "XXXXXX" replaced, with the mode (less the umask),
    // and opens it for writing. False with the reason. A shared lock lets another writer that
    // takes a shared lock of its own (the database engine) write the file meanwhile; the
    // clean-up still sees it taken.
    bool Create(const QString &pattern, int mode, QString &why, bool sharedLock = false);
    QString FileName() const { return m_path; }
    // After the last byte: the document reached the disk whole (every write done, synced to the
    // disk when asked, its descriptor closed without error, the size as written, ending as a PDF
    // ends). False with the first failure and the system's reason.
    bool Finish(bool sync, QString &why);
    // Gives the file the path in one step, replacing a file there. The name of a document synced
    // by Finish is synced too (its folder), so that it keeps its name after a crash. False with
    // the reason; a file renamed whose folder could not be synced has its new name.
    bool MoveTo(const QString &path, QString &why);
    // The same where no file has the path; `taken` when one has (it stays as it was).
    bool MoveToNew(const QString &path, QString &why, bool &taken);
    // Another writer (a tool given the file's name) synced the file's data: MoveTo syncs its new
    // name too.
    void MarkSynced() { m_synced = true; }
    // Removes the file, still locked; false when it could not be.
    bool Remove();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    // The new name (m_path) of a synced document reaches the disk.
    bool SyncNewName(QString &why);

    QString m_path;
    int m_fd = -1;     // written through
    int m_lock = -1;   // the same open file, kept locked once m_fd is closed
    qint64 m_written = 0;
    int m_writeError = 0;   // errno of the first failed write
    bool m_synced = false;  // Finish synced the document
};

// What the start-up clean-up found at the path of a staging file.
enum class TLeftover {
    Removed,
    Owned,     // a running program holds it: left alone
    Gone,      // no longer there
    Failed,    // could not be removed
};

// Removes a staging file unless a running program holds its lock; first, when given, gets the
// file's descriptor while it is locked, before it goes.
TLeftover RemoveLeftover(const QString &path, const std::function<void(int fd)> &first = {});

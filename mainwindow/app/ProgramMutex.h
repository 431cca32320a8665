#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Name of the lock the main program holds while it runs.
inline const QString ProgramMutexName = QStringLiteral("{96F15E30-3912-46D9-BD57-A9A663BFEE88}");

// The program's named lock: a lock file of that name in the user's runtime folder, held from
// creation to destruction. Nothing tests it: a second start simply goes without it.
class TProgramMutex
{
public:
    // folder: where the lock file lives; empty for the user's runtime folder.
    explicit TProgramMutex(const QString &folder = QString());
    ~TProgramMutex();
    TProgramMutex(const TProgramMutex &) = delete;
    TProgramMutex &operator=(const TProgramMutex &) = delete;

    bool Held() const;
    QString FilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

#include "mainwindow/app/ProgramMutex.h"

#include "common/base/Log.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

TProgramMutex::TProgramMutex(const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_path = QDir(dir).filePath(ProgramMutexName + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);   // a lock of a process that is gone is taken over
    if (!m_lock->tryLock(0))
        LogInfo(QStringLiteral("Program lock %1 is held by another process (error %2)")
                    .arg(m_path)
                    .arg(int(m_lock->error())));
}

TProgramMutex::~TProgramMutex()
{
    if (m_lock)
        m_lock->unlock();
}

bool TProgramMutex::Held() const
{
    return m_lock && m_lock->isLocked();
}

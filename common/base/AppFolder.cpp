#include "AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {
std::mutex g_mutex;
QString g_override;

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}
} // namespace

QString AppDir()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    return executableDir();
}

void SetAppDir(const QString &path)
{
    std::lock_guard lock(g_mutex);
    g_override = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

QString NativeRelativePath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString AppFilePath(const QString &relative)
{
    QString rel = NativeRelativePath(relative);
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return AppDir() + QLatin1Char('/') + rel;
}

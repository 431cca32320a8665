#include "FbEngineRoot.h"

#include "common/base/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

const char kServerModeLine[] = "ServerMode = SuperClassic";
// A connection to a server that does not answer gives up (the client's side of the root).
const char kConnectionTimeoutLine[] = "ConnectionTimeout = 5";

bool isEngineRoot(const QString &dir)
{
    return !dir.isEmpty() && QFileInfo(QDir(dir).filePath(QStringLiteral("plugins/libEngine12.so"))).exists();
}

bool hasSuperClassic(const QString &root)
{
    QFile conf(QDir(root).filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression line(QStringLiteral("^\\s*ServerMode\\s*=\\s*SuperClassic\\s*$"),
                                         QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return line.match(QString::fromUtf8(conf.readAll())).hasMatch();
}

// A root made by this version: SuperClassic and the connect timeout of a server.
bool rootIsCurrent(const QString &root)
{
    QFile conf(QDir(root).filePath(QStringLiteral("firebird.conf")));
    if (!hasSuperClassic(root) || !conf.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression line(QStringLiteral("^\\s*ConnectionTimeout\\s*=\\s*5\\s*$"),
                                         QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return line.match(QString::fromUtf8(conf.readAll())).hasMatch();
}

// Builds the root under a temporary name and renames it into place, so that processes starting
// at the same time each see a whole root or none.
bool buildRoot(const QString &root, const QString &installed, QString *error)
{
    const QString partial = root + QStringLiteral(".partial.%1").arg(::getpid());
    QDir(partial).removeRecursively();
    if (!QDir().mkpath(partial)) {
        *error = QStringLiteral("cannot make ") + partial;
        return false;
    }
    const QDir source(installed);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() == QLatin1String("firebird.conf"))
            continue;
        if (!QFile::link(entry.absoluteFilePath(), QDir(partial).filePath(entry.fileName()))) {
            *error = QStringLiteral("cannot link ") + entry.absoluteFilePath();
            QDir(partial).removeRecursively();
            return false;
        }
    }
    QFile installedConf(source.filePath(QStringLiteral("firebird.conf")));
    QByteArray conf = installedConf.open(QIODevice::ReadOnly) ? installedConf.readAll() : QByteArray();
    conf += QByteArray("\n# Added by QapLetter: gbak and isql-fb may open a database the program holds.\n")
        + kServerModeLine + '\n'
        + QByteArray("# A server that does not answer: the connect gives up.\n") + kConnectionTimeoutLine + '\n';
    QFile out(QDir(partial).filePath(QStringLiteral("firebird.conf")));
    if (!out.open(QIODevice::WriteOnly) || out.write(conf) != conf.size()) {
        *error = QStringLiteral("cannot write ") + out.fileName();
        QDir(partial).removeRecursively();
        return false;
    }
    out.close();
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(root).constData()) != 0) {
        QDir(partial).removeRecursively();
        if (!rootIsCurrent(root)) {   // another process may have won the race
            *error = QStringLiteral("cannot rename %1 to %2").arg(partial, root);
            return false;
        }
    }
    return true;
}

} // namespace

QString FirebirdLockFolder()
{
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    return QDir::cleanPath(lock.isEmpty() ? QStringLiteral("/tmp/firebird") : lock);
}

QString FirebirdPrivateRoot(const QString &lockFolder)
{
    return QDir::cleanPath(lockFolder) + QStringLiteral(".root");
}

QString FirebirdInstalledRoot()
{
    const QString current = qEnvironmentVariable("FIREBIRD");
    if (isEngineRoot(current) && !hasSuperClassic(current))
        return QFileInfo(current).canonicalFilePath();
    QStringList candidates;
    for (const QFileInfo &arch : QDir(QStringLiteral("/usr/lib")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        candidates << arch.absoluteFilePath() + QStringLiteral("/firebird/3.0");
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString &dir : candidates)
        if (isEngineRoot(dir))
            return dir;
    return QString();
}

QString PrepareFirebirdEngine()
{
    const QString lock = FirebirdLockFolder();
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    const QString root = FirebirdPrivateRoot(lock);
    if (!rootIsCurrent(root)) {
        const QString installed = FirebirdInstalledRoot();
        QString error;
        if (installed.isEmpty())
            error = QStringLiteral("no installed Firebird root found");
        else if (QFileInfo::exists(root) && !QDir(root).removeRecursively())
            error = QStringLiteral("cannot replace ") + root;
        if (error.isEmpty())
            buildRoot(root, installed, &error);
        if (!error.isEmpty()) {
            LogError(QStringLiteral("Firebird root not made (%1): the engine runs in its default mode").arg(error));
            return QString();
        }
    }
    qputenv("FIREBIRD", QFile::encodeName(root));
    return root;
}

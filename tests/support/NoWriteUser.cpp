#include "NoWriteUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

namespace {

const char kUser[] = "qapnowrite";

} // namespace

std::optional<TNoWriteUser> TNoWriteUser::Get(QString *why)
{
    if (::geteuid() != 0)
        return TNoWriteUser{::getuid(), ::getgid()};
    // Test programs running at once may race here: useradd refuses while another holds its lock.
    for (int attempt = 0; attempt < 20 && !::getpwnam(kUser); ++attempt) {
        QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                      QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                                      QString::fromLatin1(kUser)});
        if (!::getpwnam(kUser))
            ::usleep(200 * 1000);
    }
    const passwd *pw = ::getpwnam(kUser);
    if (!pw) {
        *why = QStringLiteral("no user %1, and useradd could not make one").arg(QLatin1String(kUser));
        return std::nullopt;
    }
    return TNoWriteUser{pw->pw_uid, pw->pw_gid};
}

bool TNoWriteUser::MakeOwnFolder(const QString &path) const
{
    return QDir().mkpath(path) && ::chown(QFile::encodeName(path).constData(), Uid, Gid) == 0
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TNoWriteUser::RunAs(QProcess &process, const QString &own) const
{
    MakeOwnFolder(own + QStringLiteral("/run"));
    QProcessEnvironment env = process.processEnvironment();
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), own);
    env.insert(QStringLiteral("HOME"), own);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), own + QStringLiteral("/run"));
    env.insert(QStringLiteral("FIREBIRD_LOCK"), own + QStringLiteral("/firebird-lock"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(own);
    const uid_t uid = Uid;
    const gid_t gid = Gid;
    process.setChildProcessModifier([uid, gid] {
        if (::geteuid() == 0 && uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(3);
    });
}

QString TNoWriteUser::Program(const QString &own) const
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString there = QDir(own).filePath(QFileInfo(self).fileName());
    QFile::remove(there);
    if (::link(QFile::encodeName(self).constData(), QFile::encodeName(there).constData()) != 0
        && !QFile::copy(self, there))
        return {};
    return there;
}

bool MakeFolderWithoutWriteRight(const QString &folder, const QByteArray &configIni)
{
    if (!QDir().mkpath(folder) || !QFile::setPermissions(QFileInfo(folder).path(), OpenFolderPermissions))
        return false;
    const QString ini = QDir(folder).filePath(QStringLiteral("Config.ini"));
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(configIni) != configIni.size() || !file.flush())
        return false;
    file.close();
    const QFile::Permissions everybody = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
        | QFile::ReadOther | QFile::WriteOther;
    return QFile::setPermissions(ini, everybody) && QFile::setPermissions(folder, OpenFolderPermissions & ~QFile::WriteOwner);
}

void GiveWriteRightBack(const QString &folder)
{
    QFile::setPermissions(folder, OpenFolderPermissions);
}

QString MakeSharedProgramFolder(const QString &top, const QByteArray &configIni, mode_t iniMode)
{
    const QString folder = QDir(top).filePath(QStringLiteral("program"));
    const QString ini = QDir(folder).filePath(QStringLiteral("Config.ini"));
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(top).constData(), 0755) != 0
        || ::chmod(QFile::encodeName(folder).constData(), 0755) != 0)
        return QString();
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(configIni) != configIni.size() || !file.flush())
        return QString();
    file.close();
    return ::chmod(QFile::encodeName(ini).constData(), iniMode) == 0 ? folder : QString();
}

void StartThisProgram(QProcess &child, const QStringList &arguments, const TNoWriteUser *user, const QString &own)
{
    QString program = QCoreApplication::applicationFilePath();
    if (user) {
        user->RunAs(child, own);
        program = user->Program(own);
    }
    child.start(program, arguments);
}

#include "mainwindow/app/DatabaseBackup.h"

#include "mainwindow/app/TerminationSignals.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

const QString Section = QStringLiteral("BackUp");

QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

bool localDatabase()
{
    return ConfigIni().ReadBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), true);
}

// Opens the file on a connection of its own and reads its version row; false with the reason.
bool databaseOpens(const QString &path, QString *message)
{
    const QString name = QStringLiteral("QapRestoreCheck");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(ConfigIni().ReadString(QStringLiteral("Server"), QStringLiteral("DBPassword"),
                                              QLatin1String(FbDefaultPassword)));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            *message = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select max(VER) from PP_VER")) && query.next() && query.value(0).toInt() > 0)
                ok = true;
            else
                *message = QStringLiteral("无版本信息: ") + query.lastError().text();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

TDatabaseBackup::TDatabaseBackup(const QString &relativeName)
    : GbakProgram(ConfigIni().ReadString(Section, QStringLiteral("Gbak"), QStringLiteral("gbak")))
    , m_relativeName(relativeName)
{
}

QString TDatabaseBackup::BackupFolder()
{
    const QString folder = ConfigIni().ReadString(Section, QStringLiteral("Folder"), QStringLiteral("backup")).trimmed();
    const QString native = NativeRelativePath(folder.isEmpty() ? QStringLiteral("backup") : folder);
    return QDir::isAbsolutePath(native) ? QDir::cleanPath(native) : AppFilePath(native);
}

bool TDatabaseBackup::Available() const
{
    return QFileInfo(GbakProgram).isAbsolute() ? QFileInfo(GbakProgram).isExecutable()
                                                : !QStandardPaths::findExecutable(GbakProgram).isEmpty();
}

QString TDatabaseBackup::DatabasePath() const
{
    return AppFilePath(m_relativeName);
}

bool TDatabaseBackup::RunGbak(const QStringList &arguments, QString *message) const
{
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(GbakProgram, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + arguments);
    if (!gbak.waitForStarted()) {
        *message = QStringLiteral("无法启动 %1 (Debian 软件包 firebird3.0-utils): %2").arg(GbakProgram, gbak.errorString());
        return false;
    }
    const bool finished = gbak.waitForFinished(TimeoutMs);
    const QString output = QString::fromLocal8Bit(gbak.readAll()).trimmed();
    if (!finished) {
        gbak.kill();
        gbak.waitForFinished();
        *message = QStringLiteral("%1 超时未结束\r\n").arg(GbakProgram) + output;
        return false;
    }
    if (gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0) {
        *message = output.isEmpty() ? QStringLiteral("%1 失败, 代码 %2").arg(GbakProgram).arg(gbak.exitCode()) : output;
        return false;
    }
    return true;
}

TBackupResult TDatabaseBackup::Backup()
{
    TBackupResult result;
    if (!localDatabase()) {
        result.Message = QStringLiteral("数据库在服务器上，请在服务器上备份");
        return result;
    }
    const QString folder = BackupFolder();
    if (!QDir().mkpath(folder)) {
        result.Message = QStringLiteral("无法创建备份文件夹: ") + folder;
        return result;
    }
    const QString file = QDir(folder).filePath(QStringLiteral("QAP_DATA3_") + stamp() + QStringLiteral(".fbk"));
    if (!RunGbak({QStringLiteral("-b"), DatabasePath(), file}, &result.Message)) {
        QFile::remove(file);
        LogError(QStringLiteral("Backup to %1 failed: %2").arg(file, result.Message));
        return result;
    }
    LogInfo(QStringLiteral("Database backed up to ") + file);
    result.Ok = true;
    result.File = file;
    return result;
}

TBackupResult TDatabaseBackup::Restore(const QString &fbkFile)
{
    TBackupResult result;
    if (!localDatabase()) {
        result.Message = QStringLiteral("数据库在服务器上，请在服务器上还原");
        return result;
    }
    if (!QFileInfo(fbkFile).isFile()) {
        result.Message = QStringLiteral("备份文件不存在: ") + fbkFile;
        return result;
    }
    const QString target = DatabasePath();
    const QString restored = target + QStringLiteral(".restore.") + stamp();
    QFile::remove(restored);
    if (!RunGbak({QStringLiteral("-c"), fbkFile, restored}, &result.Message)) {
        QFile::remove(restored);
        LogError(QStringLiteral("Restore of %1 failed: %2").arg(fbkFile, result.Message));
        return result;
    }
    if (!databaseOpens(restored, &result.Message)) {
        QFile::remove(restored);
        result.Message = QStringLiteral("还原的数据库无法打开: ") + result.Message;
        LogError(QStringLiteral("Restore of %1 failed: %2").arg(fbkFile, result.Message));
        return result;
    }

    const QFileInfo info(target);
    const QString oldCopy = info.dir().filePath(info.completeBaseName() + QStringLiteral("_") + stamp() + QStringLiteral(".")
                                                + info.suffix());
    CloseFireBirdDb();
    bool swapped = false;
    if (!QFile::rename(target, oldCopy)) {
        result.Message = QStringLiteral("无法保存原数据库为 ") + oldCopy;
    } else if (!QFile::rename(restored, target)) {
        result.Message = QStringLiteral("无法替换数据库文件 ") + target;
        QFile::rename(oldCopy, target);
    } else {
        swapped = true;
    }
    QFile::remove(restored);
    try {
        OpenFireBirdDb(m_relativeName);
    } catch (const EFireBirdError &e) {
        // The restored file checked out above; should it fail now, the old file goes back.
        LogError(QStringLiteral("Database not reopened after the restore: ") + e.Message());
        if (swapped && QFile::remove(target) && QFile::rename(oldCopy, target)) {
            swapped = false;
            result.Message = QStringLiteral("还原后无法打开数据库，已恢复原数据库: ") + e.Message();
            try {
                OpenFireBirdDb(m_relativeName);
            } catch (const EFireBirdError &again) {
                result.Message += QStringLiteral("\r\n") + again.Message();
            }
        } else {
            result.Message = QStringLiteral("还原后无法打开数据库: ") + e.Message();
            swapped = false;
        }
    }
    ReinstallTerminationHandlers();
    if (!swapped) {
        LogError(QStringLiteral("Restore of %1 failed: %2").arg(fbkFile, result.Message));
        return result;
    }
    LogInfo(QStringLiteral("Database restored from %1; the old one is %2").arg(fbkFile, oldCopy));
    result.Ok = true;
    result.File = oldCopy;
    return result;
}

#include "mainwindow/app/DatabaseBackup.h"

#include "mainwindow/app/GbakRun.h"
#include "mainwindow/app/TerminationSignals.h"
#include "waybill/print/StagingFile.h"
#include "waybill/print/StagingLeftovers.h"

#include "common/base/AppFolder.h"
#include "common/base/FileSteps.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/TempName.h"
#include "common/db/FbHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const QString Section = QStringLiteral("BackUp");

QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool localDatabase()
{
    return ConfigIni().ReadBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), true);
}

// Runs work on a connection of its own to the file; false with the reason when it does not open.
bool onOwnConnection(const QString &path, QString *message, const std::function<bool(QSqlDatabase &)> &work)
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
            ok = work(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    ReinstallTerminationHandlers();   // the engine's own replace them when it connects
    return ok;
}

// Opens the file and reads its version row; false with the reason.
bool databaseOpens(const QString &path, QString *message)
{
    return onOwnConnection(path, message, [message](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("select max(VER) from PP_VER")) && query.next() && query.value(0).toInt() > 0)
            return true;
        *message = QStringLiteral("无版本信息: ") + query.lastError().text();
        return false;
    });
}

} // namespace

// What the engine tells of the database's attachments: those of other programs (processes), and
// the number of the attachment that asks. Every attachment, by any program, takes the next number
// from the database's header, so the numbers of two checks follow each other only when nobody
// attached in between (and nobody writes without attaching). -1 for what cannot be read.
struct TAttachments
{
    int Others = -1;
    qint64 Number = -1;
};

namespace {

TAttachments attachments(const QString &path, QString *message)
{
    TAttachments seen;
    onOwnConnection(path, message, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select (select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 "
                                     "and MON$SERVER_PID <> :PID), current_connection from RDB$DATABASE"));
        query.bindValue(QStringLiteral(":PID"), qint64(QCoreApplication::applicationPid()));
        if (query.exec() && query.next()) {
            seen.Others = query.value(0).toInt();
            seen.Number = query.value(1).toLongLong();
        } else {
            *message = query.lastError().text();
        }
        return seen.Others >= 0;
    });
    return seen;
}

const QString InUse = QStringLiteral("另有程序正在使用数据库，不能还原。\r\n请先关闭同一数据库上的其他程序，再还原。");
const QString UsedMeanwhile = QStringLiteral("还原期间另有程序打开过数据库 (可能写入了记录)，为不丢失它写入的内容，没有还原，数据库未改变。"
                                             "\r\n请先关闭同一数据库上的其他程序，再还原。");

// A failed write, rename or lock in words a user knows, the system's own after them.
QString diskReason(int error)
{
    QString words;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        words = QStringLiteral("磁盘空间不足");
        break;
    case EACCES:
    case EPERM:
        words = QStringLiteral("没有在该文件夹中写文件的权限");
        break;
    case EROFS:
        words = QStringLiteral("磁盘只能读, 不能写");
        break;
    case EEXIST:
        words = QStringLiteral("已有同名的文件");
        break;
    case EIO:
        words = QStringLiteral("磁盘读写出错");
        break;
    case ENOLCK:
        words = QStringLiteral("该磁盘不支持文件锁");
        break;
    default:
        return systemReason(error);
    }
    return QStringLiteral("%1 (%2)").arg(words, systemReason(error));
}

// Forces a file's data to the disk.
bool syncPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Copies the file under a new name beside it, where no second name of the file can be made: into
// a new file of ours (locked, so that no program's start-up clean-up takes it), synced, then named
// without replacing a file, its folder synced. False with errno's cause.
bool copyBeside(const QString &from, const QString &to, int *error)
{
    QByteArray part = QFile::encodeName(TempPattern(from + QStringLiteral(".restore")));
    const int out = ::mkostemp(part.data(), O_CLOEXEC);
    if (out < 0) {
        *error = errno;
        return false;
    }
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    *error = 0;
    const auto fail = [error](bool ok) {
        if (!ok && !*error)
            *error = errno ? errno : EIO;
        return ok;
    };
    struct stat st {};
    bool ok = fail(in >= 0 && ::flock(out, LOCK_SH | LOCK_NB) == 0 && ::fstat(in, &st) == 0);
    if (ok)
        ::fchmod(out, st.st_mode & 07777);   // not every file system keeps modes
    std::vector<char> buffer(1 << 20);
    qint64 copied = 0;
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (!fail(n >= 0) || n == 0)
            break;
        ok = fail(WriteEveryByte(out, buffer.data(), size_t(n)));
        copied += n;
    }
    if (ok && copied != st.st_size) {
        ok = false;
        *error = EIO;
    }
    ok = ok && fail(::fsync(out) == 0);
    const QByteArray named = QFile::encodeName(to);
    const bool moved = ok && fail(RenameNoReplace(part, named));
    ok = moved && fail(SyncFolder(QFile::encodeName(QFileInfo(to).path())));
    if (in >= 0)
        ::close(in);
    // The lock goes with the descriptor: closed once the file has its name.
    ok = fail(::close(out) == 0) && ok;
    if (!ok)
        ::unlink((moved ? named : part).constData());
    return ok;
}

// The database file locked against every engine that would open it: the engine holds a shared
// lock on each database file it has open, so the lock is had only while no program has the
// file open, and no program opens it while it is held.
class TExclusiveDatabase
{
public:
    explicit TExclusiveDatabase(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            Release();
            return;
        }
    }
    ~TExclusiveDatabase() { Release(); }
    TExclusiveDatabase(const TExclusiveDatabase &) = delete;
    TExclusiveDatabase &operator=(const TExclusiveDatabase &) = delete;

    bool Held() const { return m_fd >= 0; }
    // Another program has the file open.
    bool InUse() const { return m_error == EWOULDBLOCK; }
    int Error() const { return m_error; }
    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_error = 0;
};

// Two names of one file.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The name the old database keeps after a restore: QAP_DATA3_yyyyMMdd_hhmmss.FDB beside it.
QString oldCopyName(const QString &target)
{
    const QFileInfo info(target);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_") + stamp() + QStringLiteral(".") + info.suffix());
}

// The old file gets the dated name as a second name, or as a copy where the disk takes no hard
// link (vfat, exFAT, some network shares; refuseLinks stands for one).
bool keepOld(const QString &target, const QString &oldCopy, int refuseLinks, int *error)
{
    const QByteArray from = QFile::encodeName(target), named = QFile::encodeName(oldCopy);
    if (refuseLinks == 0 && ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, named.constData(), AT_SYMLINK_FOLLOW) == 0) {
        if (SyncFolder(QFile::encodeName(QFileInfo(target).path())))
            return true;
        *error = errno;
        ::unlink(named.constData());
        return false;
    }
    const int refused = refuseLinks != 0 ? refuseLinks : errno;
    if (refused == EEXIST) {
        *error = refused;
        return false;
    }
    LogInfo(QStringLiteral("No second name for %1 (%2): the old database is copied").arg(oldCopy, systemReason(refused)));
    return copyBeside(target, oldCopy, error);
}

// Why the restored file may not take the database's name now; empty when it may.
QString swapRefusal(const QString &target, const TAttachments &before, const TAttachments &now,
                    const TExclusiveDatabase &exclusive)
{
    const bool untouched = now.Number < 0 ? before.Number < 0 : before.Number >= 0 && now.Number == before.Number + 1;
    if (now.Others > 0 || (!exclusive.Held() && exclusive.InUse()))
        return InUse;
    if (!exclusive.Held())
        return QStringLiteral("无法锁定数据库文件 %1，没有还原，数据库未改变: %2").arg(target, diskReason(exclusive.Error()));
    if (!untouched) {
        LogError(QStringLiteral("Attachment number of %1 was %2 before gbak, %3 at the swap")
                     .arg(target).arg(before.Number).arg(now.Number));
        return UsedMeanwhile;
    }
    return QString();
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

QString TDatabaseBackup::UnavailableNote()
{
    return localDatabase() ? QString() : QStringLiteral("数据库在服务器上，请在服务器上备份");
}

bool TDatabaseBackup::Available() const
{
    // gbak here cannot back up a database on a server.
    if (!localDatabase())
        return false;
    return QFileInfo(GbakProgram).isAbsolute() ? QFileInfo(GbakProgram).isExecutable()
                                                : !QStandardPaths::findExecutable(GbakProgram).isEmpty();
}

QString TDatabaseBackup::DatabasePath() const
{
    return AppFilePath(m_relativeName);
}

void TDatabaseBackup::Step(TRestoreStep step) const
{
    if (AfterStep)
        AfterStep(step);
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
    const QString dated = QDir(folder).filePath(QStringLiteral("QAP_DATA3_") + stamp());
    QString file = dated + QStringLiteral(".fbk");
    // gbak writes into a file of ours, locked while it exists, so that the next start removes it
    // when this run is cut short, and never while it runs.
    TStagingFile part;
    QString why;
    if (!part.Create(TempPattern(file, QStringLiteral(".part")), 0666, why, true)) {
        result.Message = QStringLiteral("无法创建备份文件: ") + why;
        LogError(QStringLiteral("Backup to %1 failed: %2").arg(file, result.Message));
        return result;
    }
    TGbakRun gbak(GbakProgram, TimeoutMs);
    const TGbakRun::TEnd end = gbak.Run({QStringLiteral("-b"), DatabasePath(), part.FileName()},
                                        QStringLiteral("备份数据库..."));
    if (end == TGbakRun::TEnd::Done) {
        if (!syncPath(part.FileName())) {
            result.Message = QStringLiteral("备份文件未能写入磁盘: %1: %2").arg(part.FileName(), systemReason(errno));
        } else {
            part.MarkSynced();
            // Another program's backup of the same second keeps its name: this one counts on.
            bool taken = true;
            for (int count = 2; taken && count < 1000; ++count) {
                if (part.MoveToNew(file, why, taken))
                    break;
                if (taken)
                    file = dated + QStringLiteral("_%1.fbk").arg(count);
                else
                    result.Message = QStringLiteral("无法把备份文件命名为 ") + why;
            }
            if (taken)
                result.Message = QStringLiteral("无法把备份文件命名为 ") + why;
        }
    } else if (end == TGbakRun::TEnd::Cancelled) {
        result.Cancelled = true;
    } else if (gbak.AskedForNextVolume()) {
        result.Message = QStringLiteral("备份文件夹所在的磁盘空间不足，备份未能写完 (%1):\r\n%2")
                             .arg(systemReason(ENOSPC), folder);
    } else {
        result.Message = gbak.Output();
    }
    if (result.Cancelled || !result.Message.isEmpty()) {
        part.Remove();
        if (result.Cancelled)
            LogInfo(QStringLiteral("Backup to %1 cancelled").arg(file));
        else
            LogError(QStringLiteral("Backup to %1 failed: %2\r\n%3").arg(file, result.Message, gbak.Output()));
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
    const auto failed = [&](const QString &message) {
        result.Message = message;
        LogError(QStringLiteral("Restore of %1 failed: %2").arg(fbkFile, message));
        return result;
    };
    QString message;
    TAttachments before;
    if (!MayRestore(fbkFile, before, message))
        return failed(message);
    TStagingFile restored;
    const TGbakRun::TEnd end = RestoreBeside(fbkFile, restored, message);
    if (end == TGbakRun::TEnd::Cancelled) {
        LogInfo(QStringLiteral("Restore of %1 cancelled").arg(fbkFile));
        result.Cancelled = true;
        return result;
    }
    if (end != TGbakRun::TEnd::Done)
        return failed(message);
    Step(TRestoreStep::Restored);

    const QString oldCopy = oldCopyName(DatabasePath());
    CloseFireBirdDb();
    const bool swapped = SwapIn(restored, before, oldCopy, message, result.Changed);
    ReinstallTerminationHandlers();
    if (!swapped)
        return failed(message);
    LogInfo(QStringLiteral("Database restored from %1; the old one is %2").arg(fbkFile, oldCopy));
    result.Ok = true;
    result.File = oldCopy;
    return result;
}

bool TDatabaseBackup::MayRestore(const QString &fbkFile, TAttachments &before, QString &message) const
{
    if (!localDatabase()) {
        message = QStringLiteral("数据库在服务器上，请在服务器上还原");
        return false;
    }
    if (!QFileInfo(fbkFile).isFile()) {
        message = QStringLiteral("备份文件不存在: ") + fbkFile;
        return false;
    }
    const QString target = DatabasePath();
    QString why;
    // Refused at once while another program works on the database; at the swap, refused again
    // when one works on it then or came and went meanwhile.
    before = attachments(target, &why);
    if (before.Others > 0) {
        message = InUse;
        return false;
    }
    if (before.Others < 0)
        LogError(QStringLiteral("Attachments of %1 not read: %2").arg(target, why));
    return true;
}

TGbakRun::TEnd TDatabaseBackup::RestoreBeside(const QString &fbkFile, TStagingFile &restored, QString &message)
{
    const QString target = DatabasePath();
    // Restored into a file of ours beside the database, locked shared so that the engine can
    // write it and the next start removes it only when this run is gone.
    QString why;
    if (!restored.Create(TempPattern(target + QStringLiteral(".restore")), 0600, why, true)) {
        message = QStringLiteral("无法创建还原文件: ") + why;
        return TGbakRun::TEnd::Failed;
    }
    QFile::setPermissions(restored.FileName(), QFileInfo(target).permissions());
    TGbakRun gbak(GbakProgram, TimeoutMs);
    gbak.Started = WhileGbakRuns;
    const TGbakRun::TEnd end = gbak.Run({QStringLiteral("-rep"), fbkFile, restored.FileName()},
                                        QStringLiteral("还原数据库..."));
    if (end != TGbakRun::TEnd::Done) {
        restored.Remove();
        message = gbak.Output();
        return end;
    }
    if (!databaseOpens(restored.FileName(), &message)) {
        restored.Remove();
        message = QStringLiteral("还原的数据库无法打开: ") + message;
        return TGbakRun::TEnd::Failed;
    }
    if (!syncPath(restored.FileName())) {
        const int error = errno;
        restored.Remove();
        message = QStringLiteral("还原的数据库未能写入磁盘: ") + systemReason(error);
        return TGbakRun::TEnd::Failed;
    }
    return TGbakRun::TEnd::Done;
}

bool TDatabaseBackup::SwapIn(TStagingFile &restored, const TAttachments &before, const QString &oldCopy,
                             QString &message, bool &changed)
{
    const QString target = DatabasePath();
    // Our own program attaches to the database only for these two checks meanwhile.
    QString why;
    const TAttachments now = attachments(target, &why);
    TExclusiveDatabase exclusive(target);
    bool swapped = false;
    message = swapRefusal(target, before, now, exclusive);
    if (message.isEmpty()) {
        int error = 0;
        if (!keepOld(target, oldCopy, RefuseLinks, &error)) {
            message = QStringLiteral("无法在数据库文件夹中保存原数据库 (%1)，没有还原，数据库未改变: %2")
                          .arg(oldCopy, diskReason(error));
        } else {
            Step(TRestoreStep::OldKept);
            swapped = MoveRestored(restored, oldCopy, message);
        }
    }
    if (!swapped) {
        restored.Remove();
        exclusive.Release();   // the old file opens again below
    }
    try {
        // The old file stays locked meanwhile: nobody opens it under its dated name.
        OpenFireBirdDb(m_relativeName);
    } catch (const EFireBirdError &e) {
        LogError(QStringLiteral("Database not reopened after the restore: ") + e.Message());
        if (!swapped) {
            message += QStringLiteral("\r\n") + e.Message();
        } else {
            // The restored file checked out above; should it fail now, the old file goes back.
            exclusive.Release();
            swapped = false;
            PutOldBack(oldCopy, e.Message(), message, changed);
        }
    }
    return swapped;
}

bool TDatabaseBackup::MoveRestored(TStagingFile &restored, const QString &oldCopy, QString &message) const
{
    const QString target = DatabasePath();
    restored.MarkSynced();
    QString why;
    const bool moved = restored.MoveTo(target, why);
    if (restored.FileName() != target) {
        message = QStringLiteral("无法替换数据库文件: ") + why;
        ::unlink(QFile::encodeName(oldCopy).constData());
        return false;
    }
    if (!moved)
        LogError(QStringLiteral("Restored database's name not synced: ") + why);
    Step(TRestoreStep::Swapped);
    return true;
}

void TDatabaseBackup::PutOldBack(const QString &oldCopy, const QString &openError, QString &message, bool &changed) const
{
    if (::rename(QFile::encodeName(oldCopy).constData(), QFile::encodeName(DatabasePath()).constData()) == 0) {
        message = QStringLiteral("还原后无法打开数据库，已恢复原数据库: ") + openError;
    } else {
        message = QStringLiteral("还原后无法打开数据库，原数据库未能恢复 (%1)，它保存为 %2: %3")
                      .arg(systemReason(errno), oldCopy, openError);
        changed = true;
    }
    try {
        OpenFireBirdDb(m_relativeName);
    } catch (const EFireBirdError &again) {
        message += QStringLiteral("\r\n") + again.Message();
    }
}

QStringList TDatabaseBackup::RemoveLeftovers(const QDateTime &before) const
{
    QStringList removed;
    const auto older = [&](const QFileInfo &file) { return file.lastModified() < before; };
    // Only names with the program's mark: a copy a person made is theirs.
    static const QRegularExpression backupPart(QStringLiteral("^QAP_DATA3_\\d{8}_\\d{6}\\.fbk\\.~qap[A-Za-z0-9]{6}\\.part$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QDir backups(BackupFolder());
    if (backups.exists())
        for (const QFileInfo &file : backups.entryInfoList(QDir::Files | QDir::Hidden))
            if (backupPart.match(file.fileName()).hasMatch() && older(file))
                RemoveStaged(file.filePath(), removed);

    const QString target = DatabasePath();
    const QFileInfo info(target);
    const QRegularExpression restoreFile(QStringLiteral("^%1\\.restore\\.~qap[A-Za-z0-9]{6}$")
                                             .arg(QRegularExpression::escape(info.fileName())),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression datedName(QStringLiteral("^%1_\\d{8}_\\d{6}\\.%2$")
                                           .arg(QRegularExpression::escape(info.completeBaseName()),
                                                QRegularExpression::escape(info.suffix())),
                                       QRegularExpression::CaseInsensitiveOption);
    // A restore swapping files now holds the database exclusively: its names are left alone.
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
    const bool noSwap = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    for (const QFileInfo &file : info.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!older(file))
            continue;
        if (restoreFile.match(file.fileName()).hasMatch())
            RemoveStaged(file.filePath(), removed);
        // A restore cut short between its two steps: the dated name is the database itself.
        else if (noSwap && datedName.match(file.fileName()).hasMatch() && sameFile(file.filePath(), target))
            RemoveLogged(file.filePath(), removed);
    }
    if (fd >= 0)
        ::close(fd);
    return removed;
}

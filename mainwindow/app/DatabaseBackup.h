#pragma once

#include "mainwindow/app/GbakRun.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TStagingFile;
struct TAttachments;

// What a backup or restore did: the file it wrote (the backup, or the dated copy of the old
// database) or, on failure, the message to show (the tool's own output included).
struct TBackupResult
{
    bool Ok = false;
    // Stopped by "取消" or a termination signal: nothing changed and there is nothing to show.
    bool Cancelled = false;
    QString File;
    QString Message;
    // A restore that failed after the database file was replaced: the database is not the old one.
    bool Changed = false;
};

// The steps of a restore after which the database is in a new state (for tests that stop it
// there).
enum class TRestoreStep {
    Restored,   // the restored file is whole beside the database
    OldKept,    // the old file also has its dated name
    Swapped,    // the database's name is the restored file's
};

// Backup and restore of the program's database with Firebird's gbak, while the program runs
// (the engine's set-up lets gbak open the file the program holds; see TGbakRun for the wait).
// Used by the commands "备份数据库" / "还原数据库" and by the close prompt's backup.
class TDatabaseBackup
{
public:
    // relativeName: the database beside the program, as OpenFireBirdDb takes it.
    explicit TDatabaseBackup(const QString &relativeName = QStringLiteral("db\\QAP_DATA3.FDB"));

    // The backup folder: Config.ini [BackUp] Folder, default "backup" beside the program.
    static QString BackupFolder();

    // gbak can be found and the database lies beside the program (the close prompt offers the
    // backup only then).
    bool Available() const;
    // Why no backup can run here whatever gbak: the database is on a server; empty otherwise.
    static QString UnavailableNote();

    // Writes <backup folder>/QAP_DATA3_yyyyMMdd_hhmmss.fbk: gbak writes a temporary file that
    // gets the dated name only when gbak succeeded, never over a file there (another program's
    // backup of the same second): then QAP_DATA3_yyyyMMdd_hhmmss_2.fbk and so on. The
    // connection stays open.
    TBackupResult Backup();
    // Restores a .fbk: refused while another program has the database open; restored into a
    // temporary file beside the database and checked to open; then the connection is closed and,
    // refused when another program has the database open now or attached to it since the first
    // check (the engine's attachment numbers), the old file also named
    // QAP_DATA3_yyyyMMdd_hhmmss.FDB (a link, or a synced copy where the disk takes no link), the
    // restored one renamed over the database's name and the connection opened again. The
    // database's name always names a database that opens, save where the restored file fails to
    // open after the swap and the old one cannot be put back (Changed).
    TBackupResult Restore(const QString &fbkFile);

    // Removes what a backup or restore cut short left (older than `before`, the start of this
    // run, and held by no running program): temporary backup files, restore files, and a dated
    // name that is a second name of the database itself. Logged; the removed paths.
    QStringList RemoveLeftovers(const QDateTime &before) const;

    // gbak's file name or path: Config.ini [BackUp] Gbak, default "gbak".
    QString GbakProgram;
    int TimeoutMs = 30 * 60 * 1000;
    // Called after each step of a restore.
    std::function<void(TRestoreStep)> AfterStep;
    // Called once a restore's gbak runs, with its process id.
    std::function<void(qint64)> WhileGbakRuns;
    // Stands for a disk that takes no hard link: the error making one fails with (0: none).
    int RefuseLinks = 0;

private:
    QString DatabasePath() const;
    void Step(TRestoreStep step) const;
    // The steps of a restore: whether one may start (else the message), gbak's restore into a file
    // beside the database that opens and is on the disk, the swap of the two files with the
    // connection opened again, and, when it does not open then, the old file put back.
    bool MayRestore(const QString &fbkFile, TAttachments &before, QString &message) const;
    TGbakRun::TEnd RestoreBeside(const QString &fbkFile, TStagingFile &restored, QString &message);
    bool SwapIn(TStagingFile &restored, const TAttachments &before, const QString &oldCopy, QString &message,
                bool &changed);
    bool MoveRestored(TStagingFile &restored, const QString &oldCopy, QString &message) const;
    void PutOldBack(const QString &oldCopy, const QString &openError, QString &message, bool &changed) const;

    QString m_relativeName;
};

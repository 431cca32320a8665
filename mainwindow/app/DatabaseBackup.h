#pragma once

#include <QString>

// What a backup or restore did: the file it wrote (the backup, or the dated copy of the old
// database) or, on failure, the message to show (the tool's own output included).
struct TBackupResult
{
    bool Ok = false;
    QString File;
    QString Message;
};

// Backup and restore of the program's database with Firebird's gbak, while the program runs
// (the engine's set-up lets gbak open the file the program holds). Used by the commands
// "备份数据库" / "还原数据库" and by the close prompt's backup.
class TDatabaseBackup
{
public:
    // relativeName: the database beside the program, as OpenFireBirdDb takes it.
    explicit TDatabaseBackup(const QString &relativeName = QStringLiteral("db\\QAP_DATA3.FDB"));

    // The backup folder: Config.ini [BackUp] Folder, default "backup" beside the program.
    static QString BackupFolder();

    // gbak can be found (the close prompt offers the backup only then).
    bool Available() const;

    // Writes <backup folder>/QAP_DATA3_yyyyMMdd_hhmmss.fbk; the connection stays open.
    TBackupResult Backup();
    // Restores a .fbk: restored into a temporary file beside the database and checked to open;
    // then the connection is closed, the old file kept as QAP_DATA3_yyyyMMdd_hhmmss.FDB, the
    // restored one put in its place and the connection opened again. A failure changes nothing
    // (the connection is open again afterwards).
    TBackupResult Restore(const QString &fbkFile);

    // gbak's file name or path: Config.ini [BackUp] Gbak, default "gbak".
    QString GbakProgram;
    int TimeoutMs = 30 * 60 * 1000;

private:
    // Runs gbak; false with the message (its output) on failure.
    bool RunGbak(const QStringList &arguments, QString *message) const;
    QString DatabasePath() const;

    QString m_relativeName;
};

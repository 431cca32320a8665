#include "waybill/print/StagingLeftovers.h"

#include "waybill/print/CupsJob.h"
#include "waybill/print/StagingFile.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/TempName.h"
#include "common/base/WriterLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool OlderThan(const QFileInfo &info, const QDateTime &before)
{
    return info.lastModified() < before;
}

// A document staged beside its output file: empty or begun as a PDF or PostScript file.
bool LooksLikeStagedDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(5);
    return head.isEmpty() || head.startsWith("%PDF") || head.startsWith("%!");
}

void Logged(const QString &path, bool gone, QStringList &removed)
{
    if (gone) {
        LogInfo(QStringLiteral("Left by an earlier run, removed: ") + path);
        removed << path;
    } else {
        LogError(QStringLiteral("Left by an earlier run, cannot be removed: ") + path);
    }
}

}   // namespace

void RemoveLogged(const QString &path, QStringList &removed)
{
    Logged(path, QFile::remove(path), removed);
}

void RemoveStaged(const QString &path, QStringList &removed)
{
    const TLeftover result = RemoveLeftover(path);
    if (result == TLeftover::Removed || result == TLeftover::Failed)
        Logged(path, result == TLeftover::Removed, removed);
}

namespace {

const QString TicketPrefix = QStringLiteral("qap-job-");

// A job's ticket: "<queue>\n<job id>\n", the id missing while the job is being made (0).
bool ReadTicket(const QByteArray &bytes, QString &queue, int &job)
{
    const QList<QByteArray> lines = bytes.split('\n');
    queue = QString::fromUtf8(lines.value(0));
    job = lines.size() > 2 ? lines.at(1).toInt() : 0;
    return lines.size() >= 2 && !queue.isEmpty();
}

// The jobs the tickets in the folder name (running programs' among them).
QList<int> TicketedJobs(const QDir &staging)
{
    QList<int> jobs;
    for (const QFileInfo &info : staging.entryInfoList({TicketPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath());
        QString queue;
        int job = 0;
        if (file.open(QIODevice::ReadOnly) && ReadTicket(file.read(1024), queue, job) && job > 0)
            jobs << job;
    }
    return jobs;
}

// The ticket of a queue's job left by a killed program: the job goes from the queue when it
// never got its document. A ticket without the id was left while the job was being made: this
// user's jobs on the queue without a document made then go, but those another ticket names.
void WithdrawLeftJob(const QString &path, QStringList &removed)
{
    const TLeftover result = RemoveLeftover(path, [&path](int fd) {
        char text[1024];
        const ssize_t n = ::pread(fd, text, sizeof text, 0);
        QString queue;
        int job = 0;
        if (!ReadTicket(QByteArray(text, n > 0 ? qsizetype(n) : 0), queue, job))
            return;
        const QList<int> spare = job > 0 ? QList<int>() : TicketedJobs(QFileInfo(path).dir());
        const QDateTime made = QFileInfo(path).lastModified();
        for (const QString &withdrawn : WithdrawEmptyCupsJobs(queue, job, made.addSecs(-1), made.addSecs(5), spare))
            LogInfo(QStringLiteral("Left by an earlier run without its document, withdrawn: ") + withdrawn);
    });
    if (result == TLeftover::Removed || result == TLeftover::Failed)
        Logged(path, result == TLeftover::Removed, removed);
}

}   // namespace

QString PrintStagingPath()
{
    return AppFilePath(QStringLiteral("print-staging"));
}

QString PrintStagingFolder(QString *why)
{
    const QString folder = PrintStagingPath();
    const QByteArray path = QFile::encodeName(folder);
    // Slips carry the recipients' data: nobody else reads them.
    if ((::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) || ::chmod(path.constData(), 0700) != 0) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    return folder;
}

QStringList RemoveStagingLeftovers(const QDateTime &before)
{
    QStringList removed;
    // Only names with the program's mark: a copy a person made beside a file
    // ("Config.ini.backup") is theirs. Unmarked names an earlier version left are not told
    // from such copies and stay.
    const QDir folder(AppDir());
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : files) {
        if (!OlderThan(info, before))
            continue;
        const QString name = info.fileName();
        if (name.endsWith(QStringLiteral(".part"))) {
            if (!TempNameOwner(name.chopped(5)).isEmpty() && LooksLikeStagedDocument(info.filePath()))
                RemoveStaged(info.filePath(), removed);
            continue;
        }
        const QString owner = TempNameOwner(name);
        if (owner.isEmpty())
            continue;
        // No writer of the file is between its temporary file and the rename.
        TWriterLock lock(folder.filePath(owner), false);
        if (QFile::exists(info.filePath()))
            RemoveLogged(info.filePath(), removed);
    }
    // A Config.ini that is a symbolic link has the temporary files of its writers beside the file
    // it names.
    const QString ini = AppFilePath(QStringLiteral("Config.ini"));
    const QFileInfo target(WriteTargetPath(ini));
    if (target.absoluteFilePath() != QFileInfo(ini).absoluteFilePath()) {
        for (const QFileInfo &info : QDir(target.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (OlderThan(info, before) && TempNameOwner(info.fileName()) == target.fileName()) {
                TWriterLock lock(ini, false);
                if (QFile::exists(info.filePath()))
                    RemoveLogged(info.filePath(), removed);
            }
        }
    }
    // The copies an earlier version kept of rewrites in place, but those still to be read.
    for (const QString &copy : RemoveInPlaceCopies(before, {ini, AppFilePath(QStringLiteral("update.ini"))}))
        Logged(copy, true, removed);
    const QDir staging(PrintStagingPath());
    if (staging.exists())
        for (const QFileInfo &info : staging.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (!OlderThan(info, before))
                continue;
            if (info.fileName().startsWith(TicketPrefix))
                WithdrawLeftJob(info.filePath(), removed);
            else
                RemoveStaged(info.filePath(), removed);
        }
    return removed;
}

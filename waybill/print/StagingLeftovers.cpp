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
#include <map>
#include <optional>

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

// A ticket as it was read, once, at the start of the clean-up.
struct TTicket
{
    QString Path;
    QString Queue;
    int Job = 0;
    bool Read = false;
};

TTicket ReadTicketFile(const QString &path)
{
    TTicket ticket;
    ticket.Path = path;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        ticket.Read = ReadTicket(file.read(1024), ticket.Queue, ticket.Job);
    return ticket;
}

// The jobs of each queue the tickets name, asked once a queue; nothing for a queue that cannot
// be looked up or asked (its tickets only go).
class TQueueJobs
{
public:
    QList<TCupsJobInfo> *Of(const QString &queue)
    {
        auto found = m_jobs.find(queue);
        if (found == m_jobs.end())
            found = m_jobs.emplace(queue, OwnOpenCupsJobs(queue)).first;
        return found->second ? &*found->second : nullptr;
    }

private:
    std::map<QString, std::optional<QList<TCupsJobInfo>>> m_jobs;
};

// The ticket of a queue's job left by a killed program: the job goes from the queue when it
// never got its document. A ticket without the id was left while the job was being made: this
// user's jobs on the queue without a document made then go, but those another ticket names.
void WithdrawLeftJob(const TTicket &read, const std::map<QString, QList<int>> &named, TQueueJobs &queues,
                     QStringList &removed)
{
    const TLeftover result = RemoveLeftover(read.Path, [&](int fd) {
        TTicket ticket = read;
        // Read again under the lock only when its program may have been writing it.
        if (!ticket.Read || ticket.Job <= 0) {
            char text[1024];
            const ssize_t n = ::pread(fd, text, sizeof text, 0);
            ticket.Read = ReadTicket(QByteArray(text, n > 0 ? qsizetype(n) : 0), ticket.Queue, ticket.Job);
        }
        if (!ticket.Read)
            return;
        QList<TCupsJobInfo> *jobs = queues.Of(ticket.Queue);
        if (!jobs)
            return;
        const QDateTime made = ticket.Job > 0 ? QDateTime() : QFileInfo(ticket.Path).lastModified();
        // Only the tickets of this queue spare its jobs: a number another queue's ticket names
        // is no job here.
        const auto spared = named.find(ticket.Queue);
        const QList<int> spare = ticket.Job > 0 || spared == named.end() ? QList<int>() : spared->second;
        for (const QString &withdrawn :
             WithdrawEmptyJobsAmong(ticket.Queue, *jobs, ticket.Job, made.addSecs(-1), made.addSecs(5), spare))
            LogInfo(QStringLiteral("Left by an earlier run without its document, withdrawn: ") + withdrawn);
    });
    if (result == TLeftover::Removed || result == TLeftover::Failed)
        Logged(read.Path, result == TLeftover::Removed, removed);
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
    if (!staging.exists())
        return removed;
    // Every ticket is read once; the jobs they name (running programs' among them) are spared
    // by the tickets of their queue without an id.
    QList<TTicket> tickets;
    std::map<QString, QList<int>> named;
    for (const QFileInfo &info : staging.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!info.fileName().startsWith(TicketPrefix)) {
            if (OlderThan(info, before))
                RemoveStaged(info.filePath(), removed);
            continue;
        }
        TTicket ticket = ReadTicketFile(info.filePath());
        if (ticket.Job > 0)
            named[ticket.Queue] << ticket.Job;
        if (OlderThan(info, before))
            tickets << ticket;
    }
    TQueueJobs queues;
    for (const TTicket &ticket : tickets)
        WithdrawLeftJob(ticket, named, queues, removed);
    return removed;
}

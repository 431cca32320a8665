#include "waybill/print/CupsJob.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>

namespace {

// A queue's destination and details, as the job requests need them.
struct TDestination
{
    cups_dest_t *Dest = nullptr;
    cups_dinfo_t *Info = nullptr;
    QElapsedTimer Age;
    ~TDestination()
    {
        cupsFreeDestInfo(Info);
        if (Dest)
            cupsFreeDests(1, Dest);
    }
};

// Looked up again after a while, so that a changed queue is seen.
constexpr qint64 KeepMs = 60000;

std::map<QString, std::unique_ptr<TDestination>> &Destinations()
{
    static std::map<QString, std::unique_ptr<TDestination>> kept;
    return kept;
}

QString CupsError(const QString &queue)
{
    return QStringLiteral("%1: %2").arg(queue, QString::fromLocal8Bit(cupsLastErrorString()));
}

TDestination *DestinationOf(const QString &queue, QString &why)
{
    auto &kept = Destinations();
    const auto found = kept.find(queue);
    if (found != kept.end() && found->second->Age.elapsed() < KeepMs)
        return found->second.get();
    if (found != kept.end())
        kept.erase(found);
    auto entry = std::make_unique<TDestination>();
    entry->Dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toLocal8Bit().constData(), nullptr);
    if (entry->Dest)
        entry->Info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, entry->Dest);
    if (!entry->Dest || !entry->Info) {
        why = CupsError(queue);
        return nullptr;
    }
    entry->Age.start();
    return kept.emplace(queue, std::move(entry)).first->second.get();
}

const char *PrinterUri(const TDestination &d)
{
    const char *uri = cupsGetOption("printer-uri-supported", d.Dest->num_options, d.Dest->options);
    return uri ? uri : "";
}

// The queue's resource on the scheduler ("/printers/<queue>").
QByteArray ResourceOf(const TDestination &d)
{
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, PrinterUri(d), scheme, sizeof scheme, user, sizeof user, host,
                        sizeof host, &port, resource, sizeof resource)
        < HTTP_URI_STATUS_OK)
        return QByteArrayLiteral("/");
    return resource;
}

// The job's document, sent whole; the reason when it could not be. begun: the request that
// carries it was started, so the queue may hold some of it.
QString SendDocument(TDestination &d, const QString &queue, int job, const QString &file, const QByteArray &title,
                     bool &begun)
{
    begun = false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2: %3").arg(queue, file, in.errorString());
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, d.Dest, d.Info, job, title.constData(), CUPS_FORMAT_AUTO, 0,
                              nullptr, 1)
        != HTTP_STATUS_CONTINUE)
        return CupsError(queue);
    begun = true;
    char buffer[65536];
    qint64 n = 0;
    bool written = true;
    while (written && (n = in.read(buffer, sizeof buffer)) > 0)
        written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, size_t(n)) == HTTP_STATUS_CONTINUE;
    // The request is ended in any case; a short write fails it. The answer is read here, not by
    // cupsFinishDestDocument, which reports a lost answer as the last status before it.
    ipp_t *answer = cupsGetResponse(CUPS_HTTP_DEFAULT, ResourceOf(d).constData());
    const bool finished = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(answer);
    if (n < 0)
        return QStringLiteral("%1: %2: %3").arg(queue, file, in.errorString());
    if (!answer)
        return QStringLiteral("%1: 未收到打印机的应答").arg(queue);
    return written && finished ? QString() : CupsError(queue);
}

// Whether the queue shows the job cancelled (or aborted) before it ever began printing; else its
// state, or the reason it cannot be asked.
bool CancelledBeforeItBegan(TDestination &d, const QString &queue, int job, QString &why)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(d));
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "time-at-processing"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    ipp_t *answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t *state = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t *begun = ippFindAttribute(answer, "time-at-processing", IPP_TAG_ZERO);
    const int value = state ? ippGetInteger(state, 0) : 0;
    // A job that has begun may have put something on paper, however it ended.
    const bool neverBegun = begun && ippGetValueTag(begun) == IPP_TAG_NOVALUE;
    const bool ended = value == IPP_JSTATE_CANCELED || value == IPP_JSTATE_ABORTED;
    if (!state)
        why = CupsError(queue);
    else if (!ended || !neverBegun)
        why = QString::fromLatin1(ippEnumString("job-state", value));
    ippDelete(answer);
    return state && ended && neverBegun;
}

}   // namespace

int CreateCupsJob(const QString &queue, const QByteArray &title, int optionCount, cups_option_t *options,
                  QString &why)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        TDestination *d = DestinationOf(queue, why);
        if (!d)
            return 0;
        int job = 0;
        if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, d->Dest, d->Info, &job, title.constData(), optionCount, options)
                <= IPP_STATUS_OK_CONFLICTING
            && job > 0)
            return job;
        why = CupsError(queue);
        // A job that was not made prints nothing: once more with the queue looked up anew.
        Destinations().erase(queue);
    }
    return 0;
}

TCupsSend SendCupsDocument(const QString &queue, int job, const QString &file, const QByteArray &title,
                           QString &why)
{
    TDestination *d = DestinationOf(queue, why);
    bool begun = false;
    if (d) {
        why = SendDocument(*d, queue, job, file, title, begun);
        if (why.isEmpty())
            return TCupsSend::Sent;
    }
    // A job whose document never left prints nothing.
    if (!begun) {
        DropCupsJob(queue, job);
        Destinations().erase(queue);
        return TCupsSend::Withdrawn;
    }
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, d->Dest, job);
    QString state;
    const bool withdrawn = CancelledBeforeItBegan(*d, queue, job, state);
    Destinations().erase(queue);
    if (withdrawn)
        return TCupsSend::Withdrawn;
    why = QStringLiteral("%1 (%2-%3, %4)").arg(why, queue).arg(job).arg(state);
    return TCupsSend::Uncertain;
}

void DropCupsJob(const QString &queue, int job)
{
    QString why;
    if (TDestination *d = DestinationOf(queue, why))
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, d->Dest, job);
}

void ForgetCupsDestinations()
{
    Destinations().clear();
}

std::optional<QList<TCupsJobInfo>> OwnOpenCupsJobs(const QString &queue)
{
    QString why;
    TDestination *d = DestinationOf(queue, why);
    if (!d)
        return std::nullopt;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(*d));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    static const char *const wanted[] = {"job-id", "job-state", "number-of-documents", "time-at-creation"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    ipp_t *answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!answer)
        return std::nullopt;
    QList<TCupsJobInfo> jobs;
    // One group of attributes per job.
    TCupsJobInfo job;
    const auto take = [&] {
        if (job.Id > 0)
            jobs << job;
        job = TCupsJobInfo();
    };
    for (ipp_attribute_t *a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer)) {
        const char *name = ippGetName(a);
        if (!name) {
            take();
            continue;
        }
        if (ippGetGroupTag(a) != IPP_TAG_JOB)
            continue;
        if (!std::strcmp(name, "job-id"))
            job.Id = ippGetInteger(a, 0);
        else if (!std::strcmp(name, "job-state"))
            job.State = ippGetInteger(a, 0);
        else if (!std::strcmp(name, "number-of-documents"))
            job.Documents = ippGetInteger(a, 0);
        else if (!std::strcmp(name, "time-at-creation"))
            job.Created = ippGetInteger(a, 0);
    }
    take();
    ippDelete(answer);
    return jobs;
}

QStringList WithdrawEmptyJobsAmong(const QString &queue, QList<TCupsJobInfo> &jobs, int job, const QDateTime &from,
                                   const QDateTime &to, const QList<int> &spare)
{
    QStringList withdrawn;
    QString why;
    TDestination *d = nullptr;
    for (auto it = jobs.begin(); it != jobs.end();) {
        const bool named = job > 0 ? it->Id == job
                                   : it->Created >= from.toSecsSinceEpoch() && it->Created <= to.toSecsSinceEpoch()
                                         && !spare.contains(it->Id);
        if (!named || it->Documents != 0 || it->State < IPP_JSTATE_PENDING || it->State > IPP_JSTATE_STOPPED) {
            ++it;
            continue;
        }
        if (!d)
            d = DestinationOf(queue, why);
        if (d && cupsCancelDestJob(CUPS_HTTP_DEFAULT, d->Dest, it->Id) <= IPP_STATUS_OK_CONFLICTING)
            withdrawn << QStringLiteral("%1-%2").arg(queue).arg(it->Id);
        it = jobs.erase(it);
    }
    return withdrawn;
}

QStringList WithdrawEmptyCupsJobs(const QString &queue, int job, const QDateTime &from, const QDateTime &to,
                                  const QList<int> &spare)
{
    std::optional<QList<TCupsJobInfo>> jobs = OwnOpenCupsJobs(queue);
    if (!jobs)
        return {};
    return WithdrawEmptyJobsAmong(queue, *jobs, job, from, to, spare);
}

TCupsJobFate CupsJobFate(const QString &queue, int job)
{
    QString why;
    TDestination *d = DestinationOf(queue, why);
    if (!d)
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? TCupsJobFate::Unknown : TCupsJobFate::Unreachable;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(*d));
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "number-of-documents", "time-at-processing"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    ipp_t *answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t status = cupsLastError();
    ipp_attribute_t *state = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t *documents = ippFindAttribute(answer, "number-of-documents", IPP_TAG_INTEGER);
    ipp_attribute_t *begun = ippFindAttribute(answer, "time-at-processing", IPP_TAG_ZERO);
    const int value = state ? ippGetInteger(state, 0) : 0;
    const bool hasDocument = documents && ippGetInteger(documents, 0) > 0;
    const bool neverBegun = !begun || ippGetValueTag(begun) == IPP_TAG_NOVALUE;
    ippDelete(answer);
    if (!state)
        return status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_ERROR_GONE ? TCupsJobFate::Unknown
                                                                                      : TCupsJobFate::Unreachable;
    // A job whose count of documents the queue does not give may have one.
    if (hasDocument || !documents || !neverBegun)
        return TCupsJobFate::Document;
    if (value >= IPP_JSTATE_PENDING && value <= IPP_JSTATE_STOPPED)
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, d->Dest, job);
    return TCupsJobFate::NoDocument;
}

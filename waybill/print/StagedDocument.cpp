#include "waybill/print/StagedDocument.h"

#include "waybill/print/CupsJob.h"
#include "waybill/print/StagingFile.h"
#include "waybill/print/StagingLeftovers.h"

#include "common/base/Log.h"
#include "common/base/TempName.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Options a print dialog leaves on the printer for CUPS (name, value, name, value ...).
const auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// A document written as a PDF into a staging file of its own; a file never handed over goes.
class TStagedPdf : public TStagedDocument
{
public:
    TStagedPdf(QPrinter *printer, const QString &pattern, int mode)
        : m_printer(printer), m_pattern(pattern), m_mode(mode)
    {
    }
    ~TStagedPdf() override
    {
        m_writer.reset();
        if (!m_delivered)
            m_file.Remove();
    }
    QPaintDevice *Begin(QString &why) override
    {
        if (!MakeFile(why))
            return nullptr;
        // The page as the printer's own engine would write it.
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setResolution(m_printer->resolution());
        m_writer->setTitle(m_printer->docName());
        m_writer->setCreator(m_printer->creator());
        m_writer->setPdfVersion(m_printer->pdfVersion());
        const QPageLayout layout = m_printer->pageLayout();
        if (!m_writer->setPageLayout(layout) || !m_writer->pageLayout().isEquivalentTo(layout)) {
            why = QStringLiteral("%1: %2").arg(m_file.FileName(), layout.pageSize().name());
            return nullptr;
        }
        return m_writer.get();
    }
    bool Finish(bool sync, QString &why) override
    {
        m_writer.reset();
        return m_file.Finish(sync, why);
    }

protected:
    virtual bool MakeFolder(QString &) { return true; }
    bool MakeFile(QString &why)
    {
        return !m_file.FileName().isEmpty() || (MakeFolder(why) && m_file.Create(m_pattern, m_mode, why));
    }

    QPrinter *m_printer;
    TStagingFile m_file;
    bool m_delivered = false;

private:
    QString m_pattern;
    int m_mode;
    std::unique_ptr<QPdfWriter> m_writer;
};

class TStagedFile : public TStagedPdf
{
public:
    TStagedFile(QPrinter *printer, const QString &target)
        // A temporary name ending in ".part", which the start-up clean-up knows.
        : TStagedPdf(printer, TempPattern(target, QStringLiteral(".part")), 0666), m_target(target)
    {
    }
    // The staging file is made first: the print's pending records name it.
    bool Open(QString &why) override { return MakeFile(why); }
    THandOver HandOver(QString &why) override
    {
        // A file left at the target is replaced in one step.
        if (!m_file.MoveTo(m_target, why))
            return THandOver::NotDelivered;
        m_delivered = true;
        return THandOver::Delivered;
    }

    TDocumentTrace Trace() const override
    {
        TDocumentTrace trace;
        trace.Staged = m_file.FileName();
        trace.Target = m_target;
        struct stat st = {};
        if (::stat(QFile::encodeName(trace.Staged).constData(), &st) == 0)
            trace.FileId = FileIdOf(st);
        return trace;
    }

private:
    QString m_target;
};

class TStagedCupsJob : public TStagedPdf
{
public:
    explicit TStagedCupsJob(QPrinter *printer)
        : TStagedPdf(printer, QDir(PrintStagingPath()).filePath(QStringLiteral("qap-print-XXXXXX")), 0600),
          // A queue instance ("queue/instance") prints on its queue.
          m_queue(printer->printerName().section(QLatin1Char('/'), 0, 0))
    {
    }
    ~TStagedCupsJob() override
    {
        // A job that never got its document prints nothing; it goes from the queue.
        if (m_job > 0 && !m_delivered)
            DropCupsJob(m_queue, m_job);
        m_ticket.Remove();
    }
    bool Open(QString &why) override
    {
        if (m_job > 0)
            return true;
        // The job's ticket names it while it waits for its document: the next start withdraws the
        // job of a program killed meanwhile. Without one the print goes on (a staging folder that
        // cannot be written fails it with its own reason when the document is staged).
        QString noTicket;
        if (PrintStagingFolder(&noTicket).isEmpty()
            || !m_ticket.Create(QDir(PrintStagingPath()).filePath(QStringLiteral("qap-job-XXXXXX")), 0600, noTicket)
            || m_ticket.write(m_queue.toUtf8() + '\n') < 0) {
            LogError(QStringLiteral("No ticket for the job on %1: %2").arg(m_queue, noTicket.isEmpty() ? m_ticket.errorString() : noTicket));
            m_ticket.Remove();
        }
        cups_option_t *options = nullptr;
        const int count = JobOptions(&options);
        m_job = CreateCupsJob(m_queue, m_printer->docName().toLocal8Bit(), count, options, why);
        cupsFreeOptions(count, options);
        if (m_job <= 0) {
            m_ticket.Remove();
            return false;
        }
        // Without its number the ticket still has the job found by the time it was made.
        if (m_ticket.isOpen())
            m_ticket.write(QByteArray::number(m_job) + '\n');
        return true;
    }
    THandOver HandOver(QString &why) override
    {
        if (!Open(why)) {
            m_file.Remove();
            return THandOver::NotDelivered;
        }
        const TCupsSend sent = SendCupsDocument(m_queue, m_job, m_file.FileName(), m_printer->docName().toLocal8Bit(), why);
        m_file.Remove();
        m_ticket.Remove();
        // The job is the queue's now, or it was cancelled already.
        m_delivered = true;
        switch (sent) {
        case TCupsSend::Sent:
            return THandOver::Delivered;
        case TCupsSend::Withdrawn:
            return THandOver::NotDelivered;
        case TCupsSend::Uncertain:
            break;
        }
        return THandOver::Unknown;
    }

    TDocumentTrace Trace() const override
    {
        TDocumentTrace trace;
        trace.Queue = m_queue;
        trace.Job = m_job;
        return trace;
    }

    // Read back and sent at once: written whole is all it needs.
    bool Finish(bool, QString &why) override { return TStagedPdf::Finish(false, why); }

protected:
    bool MakeFolder(QString &why) override { return !PrintStagingFolder(&why).isEmpty(); }

private:
    // The options Qt would send for the printer's page, copies, sides and colour, and those a
    // print dialog left on it.
    int JobOptions(cups_option_t **options) const
    {
        int count = 0;
        auto add = [&](const QByteArray &name, const QByteArray &value) {
            count = cupsAddOption(name.constData(), value.constData(), count, options);
        };
        const QPageLayout layout = m_printer->pageLayout();
        add("media", layout.pageSize().key().toLocal8Bit());
        const int copies = m_printer->copyCount();
        if (copies > 1) {
            add("copies", QByteArray::number(copies));
            if (m_printer->collateCopies())
                add("Collate", "True");
        }
        const bool portrait = layout.orientation() == QPageLayout::Portrait;
        switch (m_printer->duplex()) {
        case QPrinter::DuplexNone:
            add("sides", "one-sided");
            break;
        case QPrinter::DuplexAuto:
            add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
            break;
        case QPrinter::DuplexLongSide:
            add("sides", "two-sided-long-edge");
            break;
        case QPrinter::DuplexShortSide:
            add("sides", "two-sided-short-edge");
            break;
        }
        if (!portrait)
            add("landscape", "");
        // The queue's engine drew grey pages for a grey printer; the queue does it now.
        if (m_printer->colorMode() == QPrinter::GrayScale)
            add("print-color-mode", "monochrome");
        const QStringList extra = m_printer->printEngine()->property(CupsOptionsKey).toStringList();
        for (int i = 0; i + 1 < extra.size(); i += 2)
            add(extra.at(i).toLocal8Bit(), extra.at(i + 1).toLocal8Bit());
        return count;
    }

    const QString m_queue;
    int m_job = 0;
    TStagingFile m_ticket;
};

}   // namespace

QString FileIdOf(const struct stat &st)
{
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

std::unique_ptr<TStagedDocument> StageBesideOutputFile(QPrinter *printer)
{
    if (!printer || printer->outputFileName().isEmpty())
        return nullptr;
    return std::make_unique<TStagedFile>(printer, printer->outputFileName());
}

std::unique_ptr<TStagedDocument> StageForCupsQueue(QPrinter *printer)
{
    if (!printer || printer->outputFormat() != QPrinter::NativeFormat || !printer->outputFileName().isEmpty()
        || printer->printerName().isEmpty())
        return nullptr;
    // Never the shared temporary folder: the slip carries the recipient's data.
    return std::make_unique<TStagedCupsJob>(printer);
}

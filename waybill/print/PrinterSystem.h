#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QPaintDevice;
class QPrinter;

// A document drawn into a file of its own, away from the printer: it reaches the printer only
// when it is handed over, and one never handed over is thrown away. It is drawn as a PDF of the
// printer's page, resolution and title, written into the file through checked writes.
// Where a staged document goes. It is kept with the records of its print until they are
// confirmed, so that the next start can tell whether the document reached its printer.
struct TDocumentTrace
{
    QString Staged;   // the staging file
    QString Target;   // an output file the staging file is renamed to
    QString FileId;   // device and inode of the staging file ("dev:inode"), kept by the rename
    QString Queue;    // a CUPS queue and the job that takes the document
    int Job = 0;
};

class TStagedDocument
{
public:
    enum class THandOver {
        Delivered,
        NotDelivered,   // certainly not at the printer
        Unknown,        // failed, but the printer may have it
    };
    virtual ~TStagedDocument() = default;
    // Before anything of the print is used up: a printer that makes its job ahead of the
    // document (a queue) makes it now, so that a queue that refuses jobs refuses here. False
    // with the reason; the print then fails with nothing used.
    virtual bool Open(QString &) { return true; }
    // Makes the file and gives the device to draw the document on, set up as the printer is
    // then; nullptr with the reason when the file cannot be made.
    virtual QPaintDevice *Begin(QString &why) = 0;
    // After the painter ended: true when the document is in its file whole (synced to the disk
    // when asked); else the reason, with the system's own. A document not whole is never
    // handed over.
    virtual bool Finish(bool sync, QString &why) = 0;
    // Gives the finished document to the printer; why says what failed (for Unknown also the
    // job the printer may hold).
    virtual THandOver HandOver(QString &why) = 0;
    // After Open: where the document goes (empty when nothing tells).
    virtual TDocumentTrace Trace() const { return {}; }
};

// The system's printers as the print road sees them (CUPS through Qt). Tests and benchmarks
// install one that prints into PDF files.
class IPrinterSystem
{
public:
    virtual ~IPrinterSystem() = default;
    virtual QStringList PrinterNames() = 0;
    // Empty when the system has no default printer.
    virtual QString DefaultPrinterName() = 0;
    // A new printer object set to the default printer (to the first one when there is no
    // default), full page, at the printer's resolution.
    virtual std::unique_ptr<QPrinter> NewPrinter() = 0;
    // False when the name is not an installed printer.
    virtual bool SelectPrinter(QPrinter *printer, const QString &name) = 0;
    // A printer for one print, as NewPrinter makes it. A system where making a printer is costly
    // hands out one it kept, put back as new; HandBack returns it after a print that ended well.
    virtual std::unique_ptr<QPrinter> TakePrinter();
    virtual void HandBack(std::unique_ptr<QPrinter> printer);
    // Sends the printer's next document into a staging file, before the document starts; the
    // printer must outlive what it returns. Nullptr when the printer cannot stage: its document
    // then reaches the printer when it ends. Here a printer that writes a file stages into a file
    // beside it, handed over by renaming it; the system's printer queues stage in the program's
    // staging folder.
    virtual std::unique_ptr<TStagedDocument> StageDocument(QPrinter *printer);
};

IPrinterSystem &PrinterSystem();
// Installs a printer system (nullptr goes back to the system's); returns the one it replaces.
IPrinterSystem *SetPrinterSystem(IPrinterSystem *system);
// The system's printers back in place, their kept printer dropped and their list read anew
// (tests start from here).
void ResetPrinterSystem();

// The default printer name, else the first printer, else empty.
QString DefaultOrFirstPrinter(IPrinterSystem &system);

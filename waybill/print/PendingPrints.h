#pragma once

#include "waybill/print/PrinterSystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The records of a print on its way to the printer. They are kept in PP_PRINT_PENDING, committed
// before the document is handed over; the waybill, history and address-book rows are written in
// the unit that holds the pending row and commit with its removal only after the hand-over. When
// the program was killed or the database went away meanwhile, the next start confirms a pending
// print whose document reached its printer (writing its rows) and withdraws one that never went
// out. Until then no record window, export or lookup sees them.

// One row of PP_EXT_LETTER the print writes (iType 0 and 2 only when their key is new then).
struct TPendingRow
{
    int IType = 1;
    QStringList Names;
    QStringList Values;
    QString Key;   // the recipient or sender key text of an address-book row
};

// A waybill number the print took: Config.ini [LetterSN] key, the number and the next one.
struct TPendingNumber
{
    QString Key;
    QString Number;
    QString Next;
};

struct TPendingPrint
{
    QString Title;
    int LinkPriceId = 0;
    QByteArray Record;
    bool RecordOnly = false;
    QList<TPendingRow> Rows;
    QList<TPendingNumber> Numbers;
    TDocumentTrace Trace;

    QByteArray Bytes() const;
    static std::optional<TPendingPrint> FromBytes(const QByteArray &bytes);
};

// Only the address-book rows whose key is new now.
void KeepNewAddresses(TPendingPrint &print);
// Writes the rows of a print in the caller's unit of work, with `recheck` each address-book row
// only when its key is new; `created` dates them (else the server's clock). False with the
// reason.
bool WritePrintRows(const TPendingPrint &print, const QDateTime *created, bool recheck, QString &why);

// In the caller's unit: keeps the print as pending for this program folder; its id, or 0 with the
// reason.
qint64 SavePendingPrint(const TPendingPrint &print, QString &why);
// In the caller's unit, after the pending print was committed: holds its row until the unit
// ends, so that no other program's start takes it while this program still prints it. False,
// with the reason, when it is gone (another program's start took it first).
bool HoldPendingPrint(qint64 id, QString &why);
// In the caller's unit, which holds the pending print and wrote its rows: the print is
// confirmed. taken false: another program settled it meanwhile (the unit must roll back).
bool ConfirmPendingPrint(qint64 id, bool &taken, QString &why);
// In a unit of its own: a print that never reached its printer is dropped. False with the reason.
bool WithdrawPendingPrint(qint64 id, QString &why);

// What the start did with the pending prints of this program folder.
struct TPendingOutcome
{
    int Confirmed = 0;
    int Withdrawn = 0;
    int Left = 0;   // undecided (the queue cannot be asked) or held by a running program
};
// Confirms each pending print of this program folder whose document reached its printer (the
// output file that the staging file became, a queue's job with its document, or a printer that
// leaves no trace), and withdraws each one whose document never went out, giving its waybill
// numbers back where no later number was taken. Every step is logged.
TPendingOutcome SettlePendingPrints();

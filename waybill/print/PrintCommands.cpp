// The print commands of the main window and repeat printing.
#include "waybill/print/PrintRoutine.h"
#include "waybill/print/PendingPrints.h"

#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/print/PrintDialogs.h"
#include "waybill/print/PrintFailure.h"
#include "waybill/print/PrintGuard.h"
#include "waybill/print/PrintRules.h"
#include "waybill/print/PrinterSystem.h"

#include "common/base/CommFun.h"
#include "common/base/IniFile.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "common/db/FbErrorText.h"
#include "printmodel/job/PrintJob.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/job/PrinterUnits.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

#include <cmath>

namespace {

// Runs the print commands: a single slip, a sheet of layout cells, a preview, saving without
// printing, and repeats of the last job. Each command first takes a TBusyGuard on FBusy and
// returns at once when another command holds it. Slips go through PrintCurrentTemplate, which
// PrintLayoutCells calls once per cell with one shared painter. A staged sheet commits its records
// as pending, is handed over, and only then has them confirmed, so the order of those steps
// matters. Repeats draw the stored job again through PrintLastJobOnce and save no records.
void FailedBox(const QString &text)
{
    AppMessageBox(nullptr, text, QStringLiteral("打印失败!~~~"), MB_OK | MB_ICONWARNING);
}

// A print that failed: its line in the error log and its box, which says it once.
void FailedPrintBox(const QString &why)
{
    LogPrintFailure(why);
    AppMessageBox(nullptr, QStringLiteral("打印失败!\r\n") + why, QStringLiteral("错误!"), MB_OK | MB_ICONERROR);
}

// Offsets and paper size for a repeat; a paper side of 0 means that the printer's paper is left as
// it is.
struct TLastPrint
{
    int Left = 0, Top = 0;
    double PaperWidth = 0, PaperHeight = 0;
};

// Absent keys read as 0, so without stored values a repeat starts at the origin and
// PrintLastJobOnce skips the custom paper.
TLastPrint ReadLastPrintKeys()
{
    TIniFile &ini = ConfigIni();
    const QString section = QStringLiteral("LastPrintInfo");
    TLastPrint last;
    last.Left = ini.ReadInteger(section, QStringLiteral("nLeft"), 0);
    last.Top = ini.ReadInteger(section, QStringLiteral("nTop"), 0);
    last.PaperWidth = ini.ReadFloat(section, QStringLiteral("LastPaperWidth"), 0);
    last.PaperHeight = ini.ReadFloat(section, QStringLiteral("LastPaperHeigth"), 0);
    return last;
}

}   // namespace

// Fills the hooks through which the commands open their dialogs, so that a caller can put others
// in their place. OffsetBalloon gets no default here, which is why Balloon tests it before the
// call.
TPrintRoad::TPrintRoad()
{
    MainFont = QApplication::font();
    ChoosePrinter = [](const QStringList &names, int &index) { return RunPrinterDialog(names, index); };
    AskRepeat = [](int &count, int &pause) { return RunRepeatDialog(count, pause); };
    ShowPreview = [](const QList<QImage> &pages) { PagePreviewWindow(pages, true); };
    DesktopAlert = [](const QString &text, int ms) { ShowDesktopAlert(text, ms); };
}

TPrintRoad::TBusyGuard::~TBusyGuard()
{
    // A guard that did not take the flag belongs to a command started while another one runs.
    // Clearing the flag or ending the retained transaction here would pull both from under the
    // outer command.
    if (!Taken)
        return;
    Flag = false;
    // A command's prints are done: the transaction kept between them ends.
    FbTransaction.EndRetained();
}

// The balloon appears only while RunCounter is below 20 and a hook is set.
void TPrintRoad::Balloon()
{
    RunLogged(QStringLiteral("偏移提示"), [&] {
        if (RunCounter < 20 && OffsetBalloon)
            OffsetBalloon();
    });
}

void TPrintRoad::PrintCommand()
{
    TBusyGuard busy(FBusy);
    if (!busy.Taken)
        return;
    TPrintRunOptions options;
    options.OwnPrinter = true;
    options.AskWhenCut = true;
    // Only a refusal gets its box here; a plain Failed result passes without one.
    if (PrintCurrentTemplate(PrinterModeChoose, options) == TPrintResult::Refused)
        FailedBox(QStringLiteral("打印数据未保存"));
    Balloon();
}

void TPrintRoad::QuickPrintCommand()
{
    TBusyGuard busy(FBusy);
    if (!busy.Taken)
        return;
    // Counts below 1 are raised to 1, so the cell count is at least 1 and xCount can serve as a
    // divisor later.
    const int x = std::max(1, Layout.XCount);
    const int y = std::max(1, Layout.YCount);
    const int cells = x * y;
    // A layout of one cell is printed as an ordinary slip. With 2 across and 3 down, six cells
    // share one sheet.
    if (Layout.On && cells > 1) {
        if (PrinterSystem().PrinterNames().isEmpty()) {
            AppMessageBox(nullptr, QStringLiteral("未发现打印机!"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        } else {
            std::unique_ptr<QPrinter> printer = PrinterSystem().NewPrinter();
            // The layout holds millimetres and the conversion takes centimetres, hence the
            // division by 10: a width of 100 becomes 10 cm. Sizes under 1 mm are raised to 1 mm
            // first, so a cell never has a zero or negative size.
            const int cellWidth = CmToDevicePixels(printer.get(), 1, std::max(1.0, Layout.XWidth) / 10);
            const int cellHeight = CmToDevicePixels(printer.get(), 0, std::max(1.0, Layout.YWidth) / 10);
            PrintLayoutCells(printer.get(), x, cells, cellWidth, cellHeight);
        }
    } else {
        TPrintRunOptions options;
        options.OwnPrinter = true;
        PrintCurrentTemplate(PrinterModeDefault, options);
    }
    Balloon();
}

namespace {

// The records of a sheet's cells: committed as pending (ids), then written in a new unit that
// holds them until it commits after the hand-over. False with the reason.
bool WriteSheetRecords(QList<TPendingPrint> &prints, const TDocumentTrace &trace,
                       std::optional<TScopedTransaction> &unit, QList<qint64> &pending, QString &why)
{
    for (TPendingPrint &print : prints) {
        // The cells share one document, so each pending record carries the same trace, by which a
        // later start can tell whether that document reached its printer.
        print.Trace = trace;
        const qint64 id = SavePendingPrint(print, why);
        if (id <= 0)
            return false;
        pending << id;
    }
    // The pending rows must be durable before the hand-over, or a program killed in between would
    // leave a printed sheet without any trace. When the commit fails none of them exists, so the
    // ids are cleared and the caller has nothing to withdraw.
    if (!unit->CommitRetaining()) {
        pending.clear();
        why = FbLastError.trimmed();
        return false;
    }
    // The rows of the waybills need a unit apart from the committed pending ones, so that they can
    // still be rolled back if the hand-over fails. It must be our own, as the caller commits it
    // later.
    unit.emplace();
    if (!unit->Owned()) {
        why = FbLastError.trimmed();
        return false;
    }
    // All pending rows are held before the first record is written, so a start of another program
    // cannot settle one of them halfway through. On failure the ids stay in the list for the
    // caller to withdraw.
    for (const qint64 id : pending)
        if (!HoldPendingPrint(id, why))
            return false;
    // Cells of one recipient: the first one's address-book row counts for the others.
    for (const TPendingPrint &print : prints)
        if (!WritePrintRows(print, nullptr, true, why))
            return false;
    // The unit is left open on purpose: the rows are written but become visible to others only
    // when the caller commits after the hand-over.
    return true;
}

// Confirms all cells or reports failure at the first one that cannot be confirmed, after which the
// caller rolls the whole unit back. An empty list succeeds, so a sheet without pending records
// goes straight to its commit.
bool ConfirmSheetRecords(const QList<qint64> &pending)
{
    for (const qint64 id : pending) {
        bool taken = false;
        QString why;
        if (!ConfirmPendingPrint(id, taken, why) || !taken) {
            // The caller builds its message from FbLastError, so the reason is put there; a record
            // settled elsewhere may come without a reason and gets a text of its own.
            FbLastError = why.isEmpty() ? QStringLiteral("打印记录已被另一程序处理") : why;
            return false;
        }
    }
    return true;
}

}   // namespace

TPrintResult TPrintRoad::PrintLayoutCells(QPrinter *printer, int xCount, int cells, int cellWidth, int cellHeight)
{
    // Set before pageLayout is read below, because the orientation decides which paper side counts
    // as the width in the size check.
    if (AppSettings.LandscapePrint)
        printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(ProductTitle());
    printer->setFullPage(true);
    xCount = std::max(1, xCount);
    // Cells beyond the sheet would be cut by the printer: the layout is refused before anything
    // goes out.
    // Compared in millimetres, with half a millimetre for the rounding to printer pixels.
    const QPageLayout sheet = printer->pageLayout();
    const QRectF paper = sheet.fullRect(QPageLayout::Millimeter);
    // At least 1, since it divides below. At 300 dpi, 600 pixels give 600 * 25.4 / 300 = 50.8 mm.
    const double dpi = std::max(1, printer->resolution());
    const auto toMm = [dpi](qint64 pixels) { return double(pixels) * 25.4 / dpi; };
    // A sheet with fewer cells than columns is measured by the cells it has: 2 cells with xCount 3
    // need 2 columns.
    const int columns = std::min(std::max(1, cells), xCount);
    // Rounds up, so a partly filled row counts in full: 7 cells in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (std::max(1, cells) + xCount - 1) / xCount;
    // The products are made in 64 bits, so that large counts and cell sizes cannot overflow an int
    // before the comparison.
    const double cellsWidth = toMm(qint64(columns) * cellWidth), cellsHeight = toMm(qint64(rows) * cellHeight);
    if (cellsWidth > paper.width() + 0.5 || cellsHeight > paper.height() + 0.5) {
        const auto mm = [toMm](qint64 pixels) { return QString::number(std::lround(toMm(pixels))); };
        const QString sheetName =
            sheet.pageSize().name().isEmpty() ? QStringLiteral("当前纸张") : sheet.pageSize().name();
        // The first arg call fills %1 to %9 with its nine strings; the total height needs the
        // second call for %10.
        AppMessageBox(nullptr,
                      QStringLiteral("打印布局超出纸张，没有打印!\r\n纸张: %1 %2 x %3 毫米(%4)\r\n单元格: %5 x %6 个，"
                                     "每个 %7 x %8 毫米，共 %9 x %10 毫米\r\n请修改打印布局或选择更大的纸张")
                          .arg(sheetName, QString::number(std::lround(paper.width())),
                               QString::number(std::lround(paper.height())),
                               sheet.orientation() == QPageLayout::Landscape ? QStringLiteral("横向")
                                                                             : QStringLiteral("纵向"),
                               QString::number(columns), QString::number(rows), mm(cellWidth), mm(cellHeight),
                               mm(qint64(columns) * cellWidth))
                          .arg(mm(qint64(rows) * cellHeight)),
                      QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return TPrintResult::Refused;
    }
    // Records an earlier print could not confirm are completed first.
    if (FPendingLeft && !FbTransaction.InTransaction())
        FPendingLeft = SettlePendingPrints().Left > 0;
    // The sheet is staged as one slip is, and reaches the printer only whole; its queue's job is
    // made before a cell takes its numbers.
    const std::unique_ptr<TStagedDocument> staged = PrinterSystem().StageDocument(printer);
    QString why;
    if (staged && !staged->Open(why)) {
        FailedPrintBox(HandOverFailureText(TStagedDocument::THandOver::NotDelivered, why));
        return TPrintResult::Failed;
    }
    // Without a staged document the painter draws straight to the printer, and the Finish and
    // HandOver steps below are skipped.
    QPaintDevice *device = staged ? staged->Begin(why) : printer;
    if (!device) {
        FailedPrintBox(QStringLiteral("打印文档无法暂存: ") + why);
        return TPrintResult::Failed;
    }
    QPainter painter;
    if (!painter.begin(device)) {
        FailedPrintBox(QStringLiteral("打印机无法开始打印"));
        return TPrintResult::Failed;
    }
    TPrintResult result = TPrintResult::Ok;
    // The records of the sheet's cells commit once the sheet was handed to the printer; their
    // numbers go back when it certainly was not.
    std::optional<TScopedTransaction> unit(std::in_place, TScopedTransaction::JoinCaller);
    QList<std::function<void()>> putBacks;
    // The member points at a local list, through which the cells printed below can leave the steps
    // that give their numbers back.
    FSheetPutBacks = &putBacks;
    // A staged sheet of our own unit keeps its cells' records pending until its hand-over.
    QList<TPendingPrint> sheetPrints;
    // WriteSheetRecords commits the unit and opens another, which only its owner may do. Inside a
    // caller's unit, or without staging, sheetPrints stays empty and that step is skipped.
    if (staged && unit->Owned())
        FSheetPrints = &sheetPrints;
    // Both members point at locals of this call, so they are cleared on an exception as well;
    // otherwise they would dangle once it ends.
    const auto sheetDone = qScopeGuard([this] {
        FSheetPutBacks = nullptr;
        FSheetPrints = nullptr;
    });
    for (int i = 0; i < cells; ++i) {
        TPrintRunOptions options;
        options.Printer = printer;
        options.Painter = &painter;
        // Cells fill the sheet row by row. With xCount 3, cell 4 has remainder 1 and quotient 1,
        // so it starts one cell width right and one cell height down.
        options.CellOriginX = (i % xCount) * cellWidth;
        options.CellOriginY = (i / xCount) * cellHeight;
        result = PrintCurrentTemplate(PrinterModeDefault, options);
        // The first failed cell ends the loop, but the sheet still goes out with the cells before
        // it, so their records are kept as well.
        if (result != TPrintResult::Ok)
            break;
    }
    FSheetPutBacks = nullptr;
    FSheetPrints = nullptr;
    bool ended = painter.end() && printer->printerState() != QPrinter::Error;
    // A staged sheet that was not handed over never reached the printer.
    auto handed = TStagedDocument::THandOver::NotDelivered;
    QList<qint64> pending;
    // Each step runs only when the one before it succeeded: finish the document, commit the
    // pending records, then hand over. Records saved after the hand-over could be lost for a sheet
    // already printed. A failure before HandOver leaves handed at NotDelivered, which allows
    // numbers and records to be taken back.
    if (!ended) {
        why = QStringLiteral("打印机报告错误, 未能打印");
    } else if (staged && !staged->Finish(!AppSettings.KeepNoPrintRecords, why)) {
        ended = false;
        why = QStringLiteral("打印文档未能完整写入: ") + why;
    } else if (!sheetPrints.isEmpty() && !WriteSheetRecords(sheetPrints, staged->Trace(), unit, pending, why)) {
        ended = false;
        why = QStringLiteral("保存打印记录错误\r\n") + why;
    } else if (staged && (handed = staged->HandOver(why)) != TStagedDocument::THandOver::Delivered) {
        ended = false;
        why = HandOverFailureText(handed, why);
    }
    // The numbers go back in reverse order, the latest first: after 101, 102 and 103 were taken,
    // 103 is returned before 102. When the hand-over is in doubt they stay taken, as the paper may
    // carry them.
    if (!ended && staged && handed == TStagedDocument::THandOver::NotDelivered)
        for (auto it = putBacks.rbegin(); it != putBacks.rend(); ++it)
            RunLogged(QStringLiteral("编号退回"), *it);
    // A unit joined from the caller is neither committed nor rolled back here; its owner decides.
    if (unit && unit->Owned()) {
        if (!ended) {
            // This undoes the waybill rows and releases the held pending rows. The pending rows
            // themselves were committed earlier and survive it, so the withdrawal below, in units
            // of its own, has to come after.
            unit->Rollback();
        } else if (!ConfirmSheetRecords(pending) || !unit->Commit()) {   // a failed cell too: the cells before it went out on the sheet
            // The sheet has already been handed over at this point, so only its records are
            // undone; the numbers are not given back.
            unit->Rollback();
            LogPrintFailure(QStringLiteral("保存打印记录错误 ") + FbLastError);
            QString text = QStringLiteral("保存打印记录错误\r\n") + FbErrorText(FbLastError);
            if (!pending.isEmpty()) {
                // Makes the next layout print call SettlePendingPrints first, if no transaction is
                // open then, instead of leaving the records until a restart.
                FPendingLeft = true;
                text += QStringLiteral("\r\n单据已送往打印机，它的打印记录已暂存，将在程序下次启动时补全");
            }
            ErrorBox(text, true);
            return TPrintResult::Failed;
        }
    }
    // The pending records of a sheet that never went out go; those of one that may have are
    // settled by the next start.
    if (!ended && handed == TStagedDocument::THandOver::NotDelivered)
        for (const qint64 id : pending) {
            QString failed;
            // A withdrawal that fails is only logged: the row stays pending and a later settlement
            // decides on it.
            if (!WithdrawPendingPrint(id, failed))
                LogError(QStringLiteral("打印记录: ") + failed);
        }
    if (!ended && result == TPrintResult::Ok) {
        FailedPrintBox(why);
        return TPrintResult::Failed;
    }
    // A failed cell has said why; the sheet's own failure goes to the log.
    if (!ended)
        LogPrintFailure(why);
    // May be a failed cell's result even though the sheet went out with the cells before it.
    return result;
}

QList<QImage> TPrintRoad::PreviewBitmaps(const QList<QByteArray> &records)
{
    QList<QImage> pages;
    for (const QByteArray &record : records) {
        // The sizes come from the record, so they are held between 1 and 20000: a zero side would
        // give a null image and a huge one would exhaust memory.
        const int w = std::clamp(RecordPictureWidth(record), 1, 20000);
        const int h = std::clamp(RecordPictureHeight(record), 1, 20000);
        std::optional<TPrintJobRec> job =
            TPrintJobRec::FromBytes(record.constData() + PrintRecordHeaderBytes,
                                    std::max<qsizetype>(0, record.size() - PrintRecordHeaderBytes));
        QImage page(w, h, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the page is filled before drawing. A record that
        // does not decode stays a white page, which keeps pages and records in step.
        page.fill(Qt::white);
        if (job) {
            UnrotatePrintJob(&*job);
            // The painter lives in this inner block so that it has ended before the page is copied
            // into the list.
            QPainter painter(&page);
            RenderPrintJob(&*job, &painter, 0, 0, rpAll);
        }
        pages << page;
    }
    return pages;
}

void TPrintRoad::PreviewCommand()
{
    TBusyGuard busy(FBusy);
    if (!busy.Taken)
        return;
    if (PrinterSystem().PrinterNames().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("未发现打印机!\r\n无法生成预览"), QStringLiteral("提示"),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    QList<QByteArray> previews;
    TPrintRunOptions options;
    // With CollectOnly the records are gathered in previews, from which PreviewBitmaps draws the
    // pages.
    options.OwnPrinter = true;
    options.CollectOnly = true;
    options.Previews = &previews;
    ShowWait(QStringLiteral("生成预览..."));
    QList<QImage> pages;
    RunLogged(QStringLiteral("预览"), [&] {
        PrintCurrentTemplate(PrinterModeDefault, options);
        pages = PreviewBitmaps(previews);
    });
    // The wait window goes before the preview opens, so it does not cover the pages.
    HideWait();
    if (ShowPreview)
        ShowPreview(pages);
}

void TPrintRoad::RecordOnlyCommand()
{
    TBusyGuard busy(FBusy);
    if (!busy.Taken)
        return;
    if (AppMessageBox(nullptr, QStringLiteral("确定要录单?"), QStringLiteral("提示"), MB_YESNO | MB_ICONINFORMATION)
        != IDYES)
        return;
    QList<QByteArray> previews;
    TPrintRunOptions options;
    options.OwnPrinter = true;
    options.CollectOnly = true;
    options.RecordOnly = true;
    // The records are collected as for a preview but never shown here; the list is dropped when
    // the command ends.
    options.Previews = &previews;
    ShowWait(QStringLiteral("打印数据保存中..."));
    // Starts as Failed, so a run that ends before assigning it does not count as a success.
    TPrintResult result = TPrintResult::Failed;
    RunLogged(QStringLiteral("录单"), [&] { result = PrintCurrentTemplate(PrinterModeDefault, options); });
    HideWait();
    if (result == TPrintResult::Refused)
        FailedBox(QStringLiteral("开单数据未保存"));
}

// Prints one copy and returns true only when it was delivered; otherwise why holds the reason, and
// the callers show it.
bool TPrintRoad::PrintLastJobOnce(QPrinter *printer, const TPrintJobRec &job, int left, int top, double paperWidth,
                                  double paperHeight, QString &why)
{
    if (!printer) {
        why = QStringLiteral("没有打印机");
        return false;
    }
    const QString name = DefaultOrFirstPrinter(PrinterSystem());
    if (!name.isEmpty())
        PrinterSystem().SelectPrinter(printer, name);
    if (AppSettings.LandscapePrint)
        printer->setPageOrientation(QPageLayout::Portrait);
    // Both sides must be known for a custom paper. Digits after the first decimal are cut, not
    // rounded: 24.15 becomes 241.
    if (paperWidth != 0 && paperHeight != 0)
        SetPrinterCustomPaper(printer, int(std::trunc(paperWidth * 10)), int(std::trunc(paperHeight * 10)));
    printer->setDocName(ProductTitle());
    printer->setFullPage(true);
    // Staged as a slip is: a copy counts only when the printer took it.
    const std::unique_ptr<TStagedDocument> staged = PrinterSystem().StageDocument(printer);
    if (staged && !staged->Open(why)) {
        why = HandOverFailureText(TStagedDocument::THandOver::NotDelivered, why);
        return false;
    }
    QPaintDevice *device = staged ? staged->Begin(why) : printer;
    if (!device) {
        why = QStringLiteral("打印文档无法暂存: ") + why;
        return false;
    }
    QPainter painter;
    if (!painter.begin(device)) {
        why = QStringLiteral("打印机无法开始打印");
        return false;
    }
    RenderPrintJob(&job, &painter, left, top, rpAll);
    if (!painter.end() || printer->printerState() == QPrinter::Error) {
        why = QStringLiteral("打印机报告错误, 未能打印");
        return false;
    }
    if (staged && !staged->Finish(false, why)) {
        why = QStringLiteral("打印文档未能完整写入: ") + why;
        return false;
    }
    // A print drawn straight to the printer has no hand-over of its own, so it counts as delivered
    // once the painter ended without an error. Any other outcome than Delivered is a failure,
    // which makes a batch stop there.
    const auto handed = staged ? staged->HandOver(why) : TStagedDocument::THandOver::Delivered;
    if (handed != TStagedDocument::THandOver::Delivered) {
        why = HandOverFailureText(handed, why);
        return false;
    }
    return true;
}

void TPrintRoad::RepeatLastPrint()
{
    TBusyGuard busy(FBusy);
    if (!busy.Taken)
        return;
    // Without a stored job this command ends silently, unlike the batch, which tells the user.
    std::optional<TPrintJobRec> job = LoadLastPrintJob();
    if (!job)
        return;
    const TLastPrint last = ReadLastPrintKeys();
    if (PrinterSystem().PrinterNames().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("未发现打印机!"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    QString why;
    bool printed = false;
    RunLogged(QStringLiteral("重复打印"), [&] {
        std::unique_ptr<QPrinter> printer = PrinterSystem().NewPrinter();
        printed = PrintLastJobOnce(printer.get(), *job, last.Left, last.Top, last.PaperWidth, last.PaperHeight, why);
    });
    if (!printed && !why.isEmpty())
        FailedPrintBox(why);
}

void TPrintRoad::BatchRepeatPrint()
{
    TBusyGuard busy(FBusy);
    if (!busy.Taken)
        return;
    int count = 1;
    // The stored value, or 10, is only the suggestion; AskRepeat may change both count and pause
    // through its references.
    int pause = ConfigIni().ReadInteger(QStringLiteral("Animal"), QStringLiteral("RePrintTick"), 10);
    if (!AskRepeat || !AskRepeat(count, pause))
        return;
    // Whatever the dialog returned, between 1 and 999 copies are printed.
    count = std::clamp(count, 1, 999);
    std::optional<TPrintJobRec> job = LoadLastPrintJob();
    if (!job) {
        AppMessageBox(nullptr, QStringLiteral("未发现上次打印的数据!"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    const TLastPrint last = ReadLastPrintKeys();
    if (PrinterSystem().PrinterNames().isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("未发现打印机!"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    ShowWait(QStringLiteral("打印中..."));
    int printed = 0;
    QString why;
    RunLogged(QStringLiteral("批量重复打印"), [&] {
        std::unique_ptr<QPrinter> printer = PrinterSystem().NewPrinter();
        for (int copy = 1; copy <= count; ++copy) {
            if (!PrintLastJobOnce(printer.get(), *job, last.Left, last.Top, last.PaperWidth, last.PaperHeight, why))
                break;
            ++printed;
            ShowWait(QStringLiteral("打印准备中..."));
            // The pause, in seconds, falls only between copies: 3 copies with a pause of 10 wait
            // twice for 10000 ms, and nothing follows the last one.
            if (copy < count)
                DelayWithMessages(pause * 1000);
        }
    });
    HideWait();
    // Also true when the loop ended early without a reason, so the box then shows only the counts,
    // such as 2 of 5.
    if (printed < count) {
        const QString text = QStringLiteral("批量重复打印未完成: 已打印 %1 份, 共 %2 份").arg(printed).arg(count);
        LogPrintFailure(text + QStringLiteral(": ") + why);
        AppMessageBox(nullptr, why.isEmpty() ? text : text + QStringLiteral("\r\n") + why, QStringLiteral("提示"),
                      MB_OK | MB_ICONWARNING);
    }
}

// One run of the print routine, stage by stage: checks, paper, offsets, numbers (taken and kept
// on disk before anything is drawn), job, records (committed as pending, PendingPrints.h, then
// written, not committed), document (ends with the hand-over to the printer), then the commit
// of the records. A kill at any moment leaves the database consistent and never a waybill number
// printed twice; a slip handed over whose records were not committed has them pending, and the
// next start writes them when its document reached the printer.
//
// A printer that can stage its document (into a file of its own, see TStagedDocument) has it
// drawn and finished on the document thread while this thread writes the records; the
// hand-over waits for both and the commit follows it at once.
#include "waybill/print/PrintRoutine.h"

#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/print/PdfEnd.h"
#include "waybill/print/PendingPrints.h"
#include "waybill/print/PrintFailure.h"
#include "waybill/print/PrintGuard.h"
#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintedNumbers.h"
#include "waybill/print/PrintRules.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/print/TextFit.h"
#include "waybill/templates/WaybillFields.h"

#include "common/base/Log.h"
#include "common/base/TaskThread.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "common/db/FbErrorText.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrintJob.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/controls/GoodsSN.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// A printer or its queue that did not take the slip: the box gives the reason alone.
class EPrinterFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

const char *const PrinterErrorText = "打印机报告错误, 未能打印";
const QString NotWholeText = QStringLiteral("打印文档未能完整写入: ");

qint64 TickCount()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

TPrintSettingValues CurrentSettingValues()
{
    TPrintSettingValues s;
    s.GlobalOffsetOn = AppSettings.GlobalOffsetOn;
    s.GlobalOffsetX = AppSettings.GlobalOffsetX;
    s.GlobalOffsetY = AppSettings.GlobalOffsetY;
    s.CustomPaper = AutoCustomPaperInForce();
    s.WidthCompensation = AppSettings.PaperWidthCompensation;
    return s;
}

void WarnBox(const QString &text)
{
    AppMessageBox(nullptr, text, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

using TPrintControls = QList<QPair<QWidget *, IQAPElment *>>;

// The visible controls of the current list, in order, up to the first entry that is gone.
TPrintControls PrintControls()
{
    TPrintControls controls;
    TControlList *list = CurrentControlList();
    for (int i = 0; list && i < list->Count(); ++i) {
        QWidget *control = list->Control(i);
        if (!control)
            break;
        if (IQAPElment *element = list->Element(i))
            controls << qMakePair(control, element);
    }
    return controls;
}

template <typename Interface>
Interface *DesignAs(IQAPElment *element)
{
    return QapQuery<Interface>(element ? element->GetDesign() : nullptr);
}

// Sends the planned custom paper to our own printer (a caller's sheet, the layout cells, keeps
// its paper) and settles the paper the print comes out on: the planned one when it is the
// printer's, else the printer's own sheet. The record and the last-print keys keep that paper,
// so that a reprint and a repeat print give the same page.
void SettlePaper(TPaperPlan &paper, QPrinter *printer, bool ownPrinter, bool send)
{
    bool custom = paper.SetPaper && ownPrinter;
    if (custom && send)
        custom = SetPrinterCustomPaper(printer, paper.WidthTenths, paper.LengthTenths);
    if (custom || !printer)
        return;
    const QSizeF sheet = printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    if (sheet.width() > 0 && sheet.height() > 0) {
        paper.Width = sheet.width();
        paper.Height = sheet.height();
    }
}

// The thread that draws and finishes staged documents, kept between prints (Qt keeps its fonts
// per thread) and ended before the application's fonts go.
TTaskThread &DocumentThread()
{
    static TTaskThread thread;
    static const bool stopAtExit = (qAddPostRoutine([] { DocumentThread().Stop(); }), true);
    Q_UNUSED(stopAtExit);
    return thread;
}

}   // namespace

// The state of one print and its stages, in the order the routine runs them.
class TPrintRun
{
public:
    TPrintRun(TPrintRoad &road, int mode, const TPrintRunOptions &options)
        : Road(road), Mode(mode), Options(options), Collect(options.CollectOnly)
    {
    }
    ~TPrintRun()
    {
        WaitForDocumentThread();
        Staged.reset();
        // The printer goes back to the printer system only after a print that ended well.
        if (HandBack && OwnPrinter)
            PrinterSystem().HandBack(std::move(OwnPrinter));
    }

    TPrintResult Run();

private:
    // Checks: page, printer, notice, refusals. False: refused (its box was shown).
    bool Checks();
    bool ChoosePrinter();
    void NoticeNothingKept();
    // The text fields that do not fit their boxes: a question or memo lines. False: not to print.
    bool TellCutTexts();
    // A memo line for every text the records keep shorter than it is.
    void WarnLongTexts();
    bool AskControls();
    // Paper size and orientation.
    void Paper();
    // Offsets in printer pixels and the scale factors.
    void Offsets();
    // Print items, waybill columns, the drawn job scaled to the printer.
    void Job();
    // The page picture, the stored record, the records or the preview copy, written in one unit
    // of work that commits only after the document was handed over.
    void WriteRecords();
    QByteArray StoredRecord(const QString &pictureKey);
    void WriteRecordRows(const QByteArray &record);
    // The records of a print that goes to paper are committed as pending, then written in a unit
    // that holds them until it commits after the hand-over.
    void CommitPending(TPendingPrint print);
    bool CommitRecords();
    void UndoRecords();
    // The numbers of this print: waybill numbers under the lock of Config.ini, serials and goods
    // numbers in one step of their database counters, all on disk before anything is drawn.
    // Raises when a number could not be taken.
    void TakeNumbers();
    // A waybill number taken that a print printed before is printed again only on a yes.
    bool AskPrintedBefore();
    // After the print the numbering controls show their next numbers; a print that never reached
    // the printer gives its waybill numbers back.
    void FollowNumbers();
    void PutBackNumbers();
    // The document: start, draw, end (the hand-over), and the last print for repeat printing.
    void StartDocument();
    void DrawDocument();
    void EndDocument();
    // A staged document: its printer's job made before the numbers are taken, drawn and finished
    // on the document thread while this thread writes the records, then handed over.
    void OpenStaged();
    void StagedDocument();
    void FinishStaged();
    void WaitForDocumentThread();
    void HandOver();
    void SaveLastPrint();
    void Step(TPrintStep step);
    // Undoes what the print took and says why; `unexpected` for an error other than the printer's.
    TPrintResult Failed(const QString &message, bool unexpected);

    TPrintRoad &Road;
    const int Mode;
    const TPrintRunOptions &Options;
    const bool Collect;

    TEditPanels *Page = nullptr;
    TPrintControls Controls;
    std::unique_ptr<QPrinter> OwnPrinter;
    QPrinter *Printer = nullptr;
    std::unique_ptr<QPainter> OwnPainter;
    QPainter *Painter = nullptr;
    bool HandBack = false;
    bool ChoiceCancelled = false;   // the printer choice was closed
    bool HandedOver = false;   // the document may have reached the printer
    std::unique_ptr<TStagedDocument> Staged;
    bool OnDocumentThread = false;

    TPrintPageValues PageValues;
    TPrintSettingValues Settings;
    int DpiX = 0, DpiY = 0;
    TPaperPlan PaperPlan;
    TPrintOffsets Offs;
    double RX = 0, RY = 0, SX = 0, SY = 0;
    int CellX = 0, CellY = 0;
    TPrintItemList Items;
    TColumnLists Columns;
    std::optional<TPrintJobRec> Drawn;
    std::optional<TScopedTransaction> Unit;   // the records' unit of work, when it is ours
    bool SavePoint = false;   // the records sit behind a savepoint in the caller's unit
    qint64 PendingId = 0;   // the pending row of a print that goes to paper, committed
    bool SheetPrint = false;   // the records went to the sheet's list
    QList<TPendingNumber> TakenNumbers;
    QList<std::function<void()>> PutBacks;
    QList<std::function<void()>> Follows;
    QString PrintedNumber;   // the first waybill number taken, kept with the waybill row
};

TPrintResult TPrintRoad::PrintCurrentTemplate(int mode, const TPrintRunOptions &options)
{
    TPrintRun run(*this, mode, options);
    return run.Run();
}

TPrintResult TPrintRun::Run()
{
    if (!Checks())
        return ChoiceCancelled ? TPrintResult::Cancelled : TPrintResult::Refused;
    // Records an earlier print could not confirm are completed first.
    if (Road.FPendingLeft && !Collect && !FbTransaction.InTransaction())
        Road.FPendingLeft = SettlePendingPrints().Left > 0;
    PageValues = PageValuesOf(*Page);
    // The option follows the setting, also when the setting was changed directly.
    AutoCustomPaperOption = AppSettings.AutoPaperLength;
    Settings = CurrentSettingValues();
    try {
        DpiX = Printer->logicalDpiX();
        DpiY = Printer->logicalDpiY();
        Paper();
        Offsets();
        if (!Collect && Options.OwnPrinter)
            OpenStaged();
        if (!Collect) {
            Step(TPrintStep::BeforeNumbering);
            TakeNumbers();
            if (!AskPrintedBefore()) {
                PutBackNumbers();
                return TPrintResult::Cancelled;
            }
            Step(TPrintStep::AfterNumbering);
        }
        Job();
        if (Staged) {
            StagedDocument();
        } else {
            WriteRecords();
            if (!Collect) {
                Step(TPrintStep::BeforeDocument);
                StartDocument();
                DrawDocument();
                EndDocument();
                Step(TPrintStep::DocumentEnded);
                Step(TPrintStep::BeforeCommit);
            }
        }
        const bool committed = CommitRecords();
        if (!Collect) {
            FollowNumbers();
            Step(TPrintStep::AfterCommit);
            SaveLastPrint();
        }
        if (!committed) {
            LogPrintFailure(QStringLiteral("保存打印记录错误 ") + FbLastError);
            QString text = QStringLiteral("保存打印记录错误\r\n") + FbErrorText(FbLastError);
            if (PendingId)
                text += QStringLiteral("\r\n单据已送往打印机，它的打印记录已暂存，将在程序下次启动时补全");
            ErrorBox(text, true);
            return TPrintResult::Failed;
        }
        HandBack = !OwnPainter || !OwnPainter->isActive();
    } catch (const EPrinterFailure &e) {
        return Failed(QString::fromUtf8(e.what()), false);
    } catch (const std::exception &e) {
        return Failed(QString::fromUtf8(e.what()), true);
    } catch (...) {
        return Failed(QString(), true);
    }
    return TPrintResult::Ok;
}

TPrintResult TPrintRun::Failed(const QString &message, bool unexpected)
{
    WaitForDocumentThread();
    if (OwnPainter && OwnPainter->isActive()) {
        // A document that cannot be withdrawn goes out when it is ended.
        if (!Printer->abort())
            HandedOver = true;
        if (OwnPainter->isActive())
            OwnPainter->end();
    }
    UndoRecords();
    if (!HandedOver)
        PutBackNumbers();
    else
        FollowNumbers();
    LogPrintFailure(message);
    // An unexpected error keeps its own head; a printer's failure is said once, with its reason.
    const QString head = unexpected ? QStringLiteral("打印失败!\r\n打印失败:\r\n") : QStringLiteral("打印失败!\r\n");
    AppMessageBox(nullptr, head + message, QStringLiteral("错误!"), MB_OK | MB_ICONERROR);
    return TPrintResult::Failed;
}

void TPrintRun::Step(TPrintStep step)
{
    if (Road.StepHook)
        Road.StepHook(step);
}

// ---------------------------------------------------------------------------------------------
// Checks

bool TPrintRun::Checks()
{
    // The memo tells what the last print did.
    Road.ClearMemo();
    Page = CurrentPage;
    if (!Page) {
        WarnBox(QStringLiteral("请先选择一个模板"));
        return false;
    }
    if (Page->RealWidth <= 0 || Page->RealHeight <= 0) {
        WarnBox(QStringLiteral("请设置模板的真实长宽"));
        return false;
    }
    if (!ChoosePrinter())
        return false;
    NoticeNothingKept();
    Controls = PrintControls();
    return AskControls() && TellCutTexts();
}

bool TPrintRun::ChoosePrinter()
{
    IPrinterSystem &printers = PrinterSystem();
    Printer = Options.Printer;
    if (!Options.OwnPrinter)
        return Printer && (Collect || Options.Painter);
    OwnPrinter = printers.TakePrinter();
    Printer = OwnPrinter.get();
    Printer->setDocName(ProductTitle());
    if (Collect)
        return true;
    const QStringList names = printers.PrinterNames();
    if (names.isEmpty()) {
        WarnBox(QStringLiteral("未发现打印机!"));
        return false;
    }
    QString chosen;
    if (Road.SelectTemplateDefaultPrinter(Printer)) {
        chosen = Page->DefaultPrint;
    } else {
        chosen = printers.DefaultPrinterName();
        if (!chosen.isEmpty())
            printers.SelectPrinter(Printer, chosen);
        if (Mode == PrinterModeChoose) {
            int index = -1;
            if (!Road.ChoosePrinter || !Road.ChoosePrinter(names, index)) {
                ChoiceCancelled = true;
                return false;
            }
            if (index >= 0 && index < names.size() && printers.SelectPrinter(Printer, names.at(index)))
                chosen = names.at(index);
        }
    }
    if (chosen.isEmpty() || !names.contains(chosen)) {
        WarnBox(QStringLiteral("请选择打印机"));
        return false;
    }
    return true;
}

void TPrintRun::NoticeNothingKept()
{
    if (!AppSettings.KeepNoPrintRecords)
        return;
    const qint64 tick = TickCount();
    if (!Road.FLastNoticeTick || std::abs(tick - *Road.FLastNoticeTick) > 90000) {
        if (Road.DesktopAlert)
            Road.DesktopAlert(QStringLiteral("  您已设置为不保存任何打印信息 \r\n  可在设置中心中更改设置"), 3000);
        Road.FLastNoticeTick = tick;
    }
}

void TPrintRun::WarnLongTexts()
{
    const bool keepRecords = (!Collect || Options.RecordOnly) && !AppSettings.KeepNoPrintRecords;
    if (!keepRecords || Columns.CutTexts.isEmpty())
        return;
    // The slip by its waybill number, else by its template.
    const qsizetype at = Columns.Names.indexOf(QStringLiteral("VALUE_31"));
    const QString number = at >= 0 ? Columns.Values.at(at).trimmed() : QString();
    const QString slip = number.isEmpty() ? QStringLiteral("模板“%1”").arg(Page->Title) : QStringLiteral("运单%1").arg(number);
    for (const TColumnLists::TCut &cut : Columns.CutTexts)
        Road.AddMemo(QStringLiteral("%1的“%2”长度超过%3，允许最大的数据长度为%3，超出部分的数据未能以文本文件方式保存到历史记录中...")
                         .arg(slip, StoreCodeCaption(cut.Code))
                         .arg(cut.Kept));
}

bool TPrintRun::TellCutTexts()
{
    if (Collect)
        return true;
    QList<QWidget *> widgets;
    for (const auto &c : Controls)
        widgets << c.first;
    const QStringList cut = CutTextFields(widgets, QSize(Page->GetPageWidth(), Page->GetPageHeight()));
    if (cut.isEmpty())
        return true;
    if (!Options.AskWhenCut) {
        for (const QString &name : cut)
            Road.AddMemo(QStringLiteral("“%1”的文字超出了打印框，打印不全").arg(name));
        return true;
    }
    const QString question = QStringLiteral("以下字段的文字超出了打印框，打印不全:\r\n%1\r\n\r\n仍然打印吗?")
                                 .arg(cut.join(QStringLiteral("\r\n")));
    if (AppMessageBox(nullptr, question, QStringLiteral("提示"), MB_YESNO | MB_ICONWARNING) == IDYES)
        return true;
    ChoiceCancelled = true;
    return false;
}

bool TPrintRun::AskControls()
{
    if (Collect)
        return true;
    QString reasons;
    bool refused = false;
    for (const auto &c : Controls)
        if (auto *query = DesignAs<IQapQueryPrintInfo>(c.second))
            refused = !query->QueryPrintInfo(reasons) || refused;
    if (refused)
        ErrorBox(QStringLiteral("提示:无法打印数据  \r\n") + reasons, true, true);
    return !refused;
}

// ---------------------------------------------------------------------------------------------
// Paper, offsets, job

void TPrintRun::Paper()
{
    PaperPlan = PlanPaper(PageValues, Settings, AnyControlRotated(), DpiX, DpiY);
    if (!Collect && PaperPlan.RotationAlert && Road.DesktopAlert)
        Road.DesktopAlert(QStringLiteral("模板中包含有旋转打印项，纸张高度被自动修改!"), 3000);
    SettlePaper(PaperPlan, Printer, Options.OwnPrinter, !Collect);
    if (Collect)
        return;
    if (Options.OwnPrinter && AppSettings.LandscapePrint)
        Printer->setPageOrientation(QPageLayout::Portrait);
}

void TPrintRun::Offsets()
{
    Offs = ComputeOffsets(PageValues, Settings, DpiX, DpiY);
    RX = Collect ? 0 : PrinterScale(DpiX);
    RY = Collect ? 0 : PrinterScale(DpiY);
    SX = DesignScaleX(PageValues);
    SY = DesignScaleY(PageValues);
    CellX = Options.OwnPrinter ? 0 : Options.CellOriginX;
    CellY = Options.OwnPrinter ? 0 : Options.CellOriginY;
}

void TPrintRun::Job()
{
    QList<TStoreEntry> entries;
    for (const auto &c : Controls) {
        if (IQAPPrintData *data = c.second->GetPrintData()) {
            const int n = data->GetCount(0);
            for (int i = 0; i < n; ++i)
                RunLogged(QStringLiteral("打印项 %1/%2").arg(c.second->GetID()).arg(i), [&] {
                    if (auto item = data->GetItem(i))
                        Items << std::move(*item);
                });
        }
        if (auto *store = DesignAs<IQAPDBStore>(c.second)) {
            TStoreEntry e;
            e.Code = store->GetDbStoreFlag();
            e.CanStore = store->CanStore();
            if (e.Code >= 1 && e.CanStore)
                store->GetStoreValue(e.Value);
            entries << e;
        }
    }
    Columns = CollectColumns(entries, true, Page->Title, StoredTextMax);
    WarnLongTexts();

    const std::optional<TPrintJobRec> job = BuildPrintJob(Items);
    Drawn = CopyPrintJob(job ? &*job : nullptr);
    if (!Drawn)
        return;
    EmptyPrintStep(&*Drawn);
    ScalePrintJob(&*Drawn, RX * SX, RY * SY);
    if (PrintJobHas(&*Drawn, pjtColouredText))
        Road.AddMemo(QStringLiteral("打印数据中有彩色文字，打印机可能不支持此功能而无打印结果"));
    if (PrintJobHas(&*Drawn, pjtStretchedPicture))
        Road.AddMemo(QStringLiteral("打印数据中有缩放格式的图片，打印机可能不支持此功能而无打印结果"));
}

// ---------------------------------------------------------------------------------------------
// Records

void TPrintRun::WriteRecords()
{
    if (FbTransaction.InTransaction()) {
        // The caller's unit (the cells of one sheet): this print's rows can be taken back alone.
        TScopedQuery query;
        SavePoint = ExecQuerySql(query.Query, QStringLiteral("SAVEPOINT QAP_PRINT"), false);
    } else {
        Unit.emplace();
        if (!Unit->Owned())
            Unit.reset();
    }
    const QString key = PagePictureKey(*Page);
    const bool keepRecords = (!Collect || Options.RecordOnly) && !AppSettings.KeepNoPrintRecords;
    QString why;
    bool cached = true;
    RunLogged(QStringLiteral("打印底图缓存"), [&] {
        if (!PrintDataCacheExists(key))
            cached = SavePrintDataCache(key, Page->GetImageData(), &why) || Page->GetImageData().isEmpty();
    });
    // Records whose background is not stored could not be drawn again.
    if (!cached && keepRecords)
        throw std::runtime_error(("保存打印历史纪录失败:\r\n" + why).toStdString());
    if (!cached)
        LogError(QStringLiteral("保存打印历史纪录失败: ") + why);
    QByteArray record = StoredRecord(key);
    if (!Collect || Options.RecordOnly) {
        if (!AppSettings.KeepNoPrintRecords)
            WriteRecordRows(record);
    } else if (Options.Previews) {
        SetRecordPictureSize(record, PageValues.PictureWidth, PageValues.PictureHeight);
        Options.Previews->append(record);
    }
}

QByteArray TPrintRun::StoredRecord(const QString &pictureKey)
{
    // The header, then the unscaled job led by the background item.
    TPrintItemRec background(PageBackgroundKeyBytes);
    QFont font = Road.MainFont;
    TColor colour = 0;
    InitPrintItemFromFont(background, font, colour);
    background.SetRotationOn(false);
    background.SetRotation(0);
    background.SetKind(pikPageBackground);
    background.SetPrintRect({0, 0, PageValues.PictureWidth, PageValues.PictureHeight});
    SetPrintItemBackgroundKey(background, pictureKey);
    TPrintItemList items = Items;
    items.prepend(background);
    const std::optional<TPrintJobRec> recordJob = BuildPrintJob(items);
    TPrintRecordHeaderValues header;
    header.Title = Page->Title;
    header.ScaleX = float(SX);
    header.ScaleY = float(SY);
    header.OffsetX = Offs.DX + CellX;
    header.OffsetY = Offs.DY + CellY;
    header.OffsetXmm = OffsetMmX(PageValues, Settings, DpiX);
    header.OffsetYmm = OffsetMmY(PageValues, Settings, DpiY);
    header.PaperWidth = PaperPlan.Width;
    header.PaperHeight = PaperPlan.Height;
    QByteArray record = BuildPrintRecordHeader(header);
    if (recordJob)
        record += recordJob->Bytes();
    return record;
}

void TPrintRun::WriteRecordRows(const QByteArray &record)
{
    TPendingPrint print;
    print.Title = Page->Title;
    print.LinkPriceId = Page->LinkPriceId;
    print.Record = record;
    print.RecordOnly = Collect;
    QStringList names = Columns.Names, values = Columns.Values;
    if (!Collect)
        AddPrintedNumberColumns(names, values, PrintedNumber);
    print.Rows << TPendingRow{0, Columns.Names, Columns.Values, Columns.RecipientKey}
               << TPendingRow{1, names, values, QString()}
               << TPendingRow{2, Columns.SenderNames, Columns.SenderValues, Columns.SenderKey};
    // A cell of a staged sheet: the sheet commits its cells' records as pending before its
    // hand-over and writes them then.
    if (!Collect && !Options.OwnPrinter && Road.FSheetPrints) {
        print.Numbers = TakenNumbers;
        Road.FSheetPrints->append(print);
        SheetPrint = true;
        return;
    }
    KeepNewAddresses(print);
    // A print of our own unit that goes to paper commits them as pending first.
    if (!Collect && Unit)
        CommitPending(print);
    // A row that cannot be written stops the print before the hand-over; the unit is rolled back.
    QString why;
    if (!WritePrintRows(print, nullptr, false, why))
        throw std::runtime_error(("保存打印记录错误\r\n" + FbErrorText(why)).toStdString());
}

void TPrintRun::CommitPending(TPendingPrint print)
{
    if (Staged)
        print.Trace = Staged->Trace();
    print.Numbers = TakenNumbers;
    QString why;
    PendingId = SavePendingPrint(print, why);
    if (PendingId <= 0) {
        PendingId = 0;
        throw std::runtime_error(("保存打印记录错误\r\n" + FbErrorText(why)).toStdString());
    }
    if (!Unit->CommitRetaining()) {
        PendingId = 0;
        Unit.reset();
        throw std::runtime_error(("保存打印记录错误\r\n" + FbErrorText(FbLastError)).toStdString());
    }
    // Held until the rows commit: a start beside this program leaves the print to it.
    Unit.emplace();
    if (!Unit->Owned() || !HoldPendingPrint(PendingId, why))
        throw std::runtime_error(("保存打印记录错误\r\n" + FbErrorText(why.isEmpty() ? FbLastError : why)).toStdString());
}

bool TPrintRun::CommitRecords()
{
    // The caller's unit commits when its sheet was handed over.
    if (!Unit)
        return true;
    if (PendingId) {
        QString why;
        bool taken = false;
        if (!ConfirmPendingPrint(PendingId, taken, why) || !taken) {
            Unit->Rollback();
            Unit.reset();
            if (!taken && why.isEmpty()) {   // settled by another program: its rows stand
                PendingId = 0;
                return true;
            }
            FbLastError = why;
            Road.FPendingLeft = true;
            return false;
        }
    }
    // The transaction is kept for the next print, whose inserts stay prepared.
    const bool committed = Unit->CommitRetaining();
    Unit.reset();
    if (!committed && PendingId)
        Road.FPendingLeft = true;
    else
        PendingId = 0;
    return committed;
}

void TPrintRun::UndoRecords()
{
    if (Unit)
        Unit->Rollback();
    Unit.reset();
    if (SheetPrint && Road.FSheetPrints && !Road.FSheetPrints->isEmpty())
        Road.FSheetPrints->removeLast();
    SheetPrint = false;
    // Pending records of a document that never went out go; those of one that may have are
    // settled by the next start.
    if (PendingId && !HandedOver) {
        QString why;
        if (!WithdrawPendingPrint(PendingId, why))
            LogError(QStringLiteral("打印记录: ") + why);
    }
    PendingId = 0;
    if (SavePoint && FbTransaction.InTransaction()) {
        TScopedQuery query;
        if (!ExecQuerySql(query.Query, QStringLiteral("ROLLBACK TO SAVEPOINT QAP_PRINT"), false))
            LogError(QStringLiteral("打印记录: ") + FbLastError.trimmed());
    }
    SavePoint = false;
}

// ---------------------------------------------------------------------------------------------
// Numbering

void TPrintRun::TakeNumbers()
{
    QString reasons;
    for (const auto &c : Controls) {
        if (!DesignAs<IQapAutoValue>(c.second))
            continue;
        if (auto *letter = qobject_cast<TPCostomLetterSN *>(c.first)) {
            // The number must never come back after a crash: nothing is drawn without it on disk.
            if (!letter->TakeNumber())
                throw std::runtime_error("快递单号无法保存到 Config.ini");
            if (!letter->TakenNext().isEmpty())
                TakenNumbers << TPendingNumber{letter->ConfigKey(), letter->TakenNumber(), letter->TakenNext()};
            PutBacks << [letter = QPointer<TPCostomLetterSN>(letter), number = letter->TakenNumber(),
                         next = letter->TakenNext()] {
                if (letter)
                    letter->GiveBackNumber(number, next);
            };
            Follows << [letter = QPointer<TPCostomLetterSN>(letter)] {
                if (letter)
                    letter->FollowNumber();
            };
        } else if (auto *goods = qobject_cast<TPCostomGoodsSN *>(c.first)) {
            const QString shown = goods->text();
            QString why;
            if (!goods->TakeNumber(QDate::currentDate(), why))
                reasons += QStringLiteral("\r\n") + why;
            PutBacks << [goods = QPointer<TPCostomGoodsSN>(goods), shown] {
                if (goods)
                    goods->setText(shown);
            };
        } else if (auto *serial = qobject_cast<TCustomProductSerial *>(c.first)) {
            auto follow = [serial = QPointer<TCustomProductSerial>(serial)] {
                if (serial)
                    RunLogged(QStringLiteral("产品流水号"), [&] { serial->SerialDesign()->FollowCounters(); });
            };
            PutBacks << follow;
            Follows << follow;
            serial->SerialDesign()->TakeCounters(reasons);
        } else {
            Follows << [autoValue = DesignAs<IQapAutoValue>(c.second), id = c.second->GetID()] {
                RunLogged(QStringLiteral("编号控件 ") + id, [&] { autoValue->AdvanceValue(); });
            };
        }
    }
    if (!reasons.isEmpty())
        throw std::runtime_error(("编号无法取得:" + reasons).toStdString());
}

bool TPrintRun::AskPrintedBefore()
{
    QStringList numbers;
    for (const auto &c : Controls)
        if (auto *letter = qobject_cast<TPCostomLetterSN *>(c.first))
            if (const QString number = letter->TakenNumber().trimmed(); !number.isEmpty() && !numbers.contains(number))
                numbers << number;
    PrintedNumber = numbers.value(0);
    for (const QString &number : numbers) {
        const std::optional<TPrintedBefore> before = FindPrintedNumber(number);
        if (before && AppMessageBox(nullptr, PrintedBeforeQuestion(*before), QStringLiteral("提示"),
                                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
                          != IDYES)
            return false;
    }
    return true;
}

void TPrintRun::FollowNumbers()
{
    for (const auto &follow : Follows)
        RunLogged(QStringLiteral("编号"), follow);
    Follows.clear();
    // A cell's numbers went out only when its sheet does.
    if (Road.FSheetPutBacks && !Options.OwnPrinter)
        *Road.FSheetPutBacks << PutBacks;
    PutBacks.clear();
}

void TPrintRun::PutBackNumbers()
{
    for (auto it = PutBacks.rbegin(); it != PutBacks.rend(); ++it)
        RunLogged(QStringLiteral("编号退回"), *it);
    PutBacks.clear();
    Follows.clear();
}

// ---------------------------------------------------------------------------------------------
// Document

void TPrintRun::StartDocument()
{
    Painter = Options.Painter;
    if (!Options.OwnPrinter)
        return;
    Printer->setFullPage(true);
    QPaintDevice *device = Printer;
    if (Staged) {
        QString why;
        device = Staged->Begin(why);
        if (!device)
            throw EPrinterFailure(("打印文档无法暂存: " + why).toStdString());
    }
    OwnPainter = std::make_unique<QPainter>();
    if (!OwnPainter->begin(device))
        throw EPrinterFailure("打印机无法开始打印");
    Painter = OwnPainter.get();
}

void TPrintRun::DrawDocument()
{
    // The caller ends a shared sheet: what is drawn on it goes out.
    if (!Options.OwnPrinter)
        HandedOver = true;
    // The form is pre-printed, so no background.
    if (Drawn)
        RenderPrintJob(&*Drawn, Painter, Offs.DX + CellX, Offs.DY + CellY, rpAll);
}

void TPrintRun::EndDocument()
{
    // A printer that failed leaves no trace in the records.
    if (OwnPainter) {
        HandedOver = true;
        const bool ended = OwnPainter->end();
        if (!ended || Printer->printerState() == QPrinter::Error)
            throw EPrinterFailure(PrinterErrorText);
        // A file cut short is no print: it goes, and the numbers with it.
        QString why;
        const QString file = Printer->outputFileName();
        if (!file.isEmpty() && !PdfFileEnds(file, why)) {
            HandedOver = false;
            QFile::remove(file);
            throw EPrinterFailure((NotWholeText + why).toStdString());
        }
    } else if (Printer->printerState() == QPrinter::Error) {
        throw EPrinterFailure(PrinterErrorText);
    }
}

void TPrintRun::OpenStaged()
{
    Staged = PrinterSystem().StageDocument(Printer);
    QString why;
    if (Staged && !Staged->Open(why))
        throw EPrinterFailure(HandOverFailureText(TStagedDocument::THandOver::NotDelivered, why).toStdString());
}

void TPrintRun::StagedDocument()
{
    OnDocumentThread = true;
    DocumentThread().Start([this] { FinishStaged(); });
    WriteRecords();
    OnDocumentThread = false;
    DocumentThread().Wait();
    Step(TPrintStep::BeforeDocument);
    HandOver();
    Step(TPrintStep::DocumentEnded);
    Step(TPrintStep::BeforeCommit);
}

// On the document thread: the page goes into the staging file only, and counts only when it
// is there whole; a recorded slip's file is on the disk before its records commit.
void TPrintRun::FinishStaged()
{
    try {
        StartDocument();
        DrawDocument();
        if (!OwnPainter->end())
            throw EPrinterFailure(PrinterErrorText);
        QString why;
        if (!Staged->Finish(!AppSettings.KeepNoPrintRecords, why))
            throw EPrinterFailure((NotWholeText + why).toStdString());
    } catch (...) {
        if (OwnPainter && OwnPainter->isActive())
            OwnPainter->end();
        throw;
    }
}

void TPrintRun::WaitForDocumentThread()
{
    if (!OnDocumentThread)
        return;
    OnDocumentThread = false;
    // Only the first failure is reported; the document is thrown away with its staging file.
    RunLogged(QStringLiteral("打印文档"), [] { DocumentThread().Wait(); });
}

void TPrintRun::HandOver()
{
    QString why;
    const TStagedDocument::THandOver handed = Staged->HandOver(why);
    if (handed == TStagedDocument::THandOver::Delivered) {
        HandedOver = true;
        return;
    }
    // A document the printer may have keeps its numbers.
    HandedOver = handed == TStagedDocument::THandOver::Unknown;
    throw EPrinterFailure(HandOverFailureText(handed, why).toStdString());
}

void TPrintRun::SaveLastPrint()
{
    if (!Drawn)
        return;
    QString why;
    if (!SaveLastPrintInfo(&*Drawn, Offs.DX, Offs.DY, PaperPlan.Width, PaperPlan.Height, &why)) {
        LogError(why);
        // The slip went out; what a repeat of it needs did not stay.
        WarnBox(QStringLiteral("已打印，但本次打印的信息 (LastPrintInfo) 无法保存，重复打印上一张可能不对:\r\n") + why);
    }
}

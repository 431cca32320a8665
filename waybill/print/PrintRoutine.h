#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;
class TEditPanels;
class TPrintJobRec;
struct TPendingPrint;

// What a caller asks of one run of the print routine.
struct TPrintRunOptions
{
    // True: the routine makes its own printer, chooses it, sets paper and orientation and starts
    // and ends the document. False: it draws with the caller's painter on the caller's printer.
    bool OwnPrinter = false;
    QPrinter *Printer = nullptr;
    QPainter *Painter = nullptr;      // the caller's painter on Printer (OwnPrinter false)
    bool CollectOnly = false;         // nothing goes to paper
    bool RecordOnly = false;          // with CollectOnly: write the records
    QList<QByteArray> *Previews = nullptr;   // collect-only copies of the stored record
    int CellOriginX = 0;              // printer pixels, OwnPrinter false only
    int CellOriginY = 0;
    // A text field whose text leaves its box: asked about before anything prints (No prints
    // nothing); otherwise told in the memo while the print goes on.
    bool AskWhenCut = false;
};

// Ok: printed (or collected). Refused: a check failed and said so. Cancelled: the user closed
// the printer choice; nothing was printed or shown. Failed: the print did not reach the printer,
// or broke off; its box was shown.
enum class TPrintResult { Ok, Refused, Failed, Cancelled };

// The boundaries one print passes, in this order. The numbers are taken and kept before anything
// is drawn, the records committed as pending before the document reaches the printer; only then
// they are confirmed (BeforeCommit to AfterCommit). A document the printer system can stage is drawn beside the writing of
// the records, and reaches the printer between BeforeDocument and DocumentEnded; any other
// document starts after BeforeDocument and reaches the printer when it ends.
enum class TPrintStep { BeforeNumbering, AfterNumbering, BeforeDocument, DocumentEnded, BeforeCommit, AfterCommit };

// Printer modes of the routine.
constexpr int PrinterModeChoose = 0;
constexpr int PrinterModeDefault = 1;

// The print layout of the open template: copies in a grid of cells on one sheet.
struct TPrintLayout
{
    bool On = false;         // BoUserPrintSetting
    int XCount = 1;          // PrintXCount
    double XWidth = 1;       // PrintXWidth, millimetres
    int YCount = 1;          // PrintYCount
    double YWidth = 1;       // PrintYWidth, millimetres
};

// The print road of the main window: the print routine and the commands that run it.
class TPrintRoad
{
public:
    TPrintRoad();

    TPrintResult PrintCurrentTemplate(int mode, const TPrintRunOptions &options);
    // The page's own printer, when it is on and installed.
    bool SelectTemplateDefaultPrinter(QPrinter *printer);

    // Commands. Each is ignored while another print runs.
    void PrintCommand();        // 打印
    void QuickPrintCommand();   // 快速连续打印
    void PreviewCommand();      // 预览
    void RecordOnlyCommand();   // 录单
    void RepeatLastPrint();     // 重复打印
    void BatchRepeatPrint();    // 批量重复打印

    // One print of the same slip per layout cell on one document; stops at the first print
    // that is not Ok. Cells: X x Y of the given printer-pixel size.
    TPrintResult PrintLayoutCells(QPrinter *printer, int xCount, int cells, int cellWidth, int cellHeight);
    // Preview pages of collected records: background from the cache, items at design size.
    static QList<QImage> PreviewBitmaps(const QList<QByteArray> &records);
    // Prints the last print once on the given printer, staged as a slip is; false with the
    // reason when the printer did not take it.
    bool PrintLastJobOnce(QPrinter *printer, const TPrintJobRec &job, int left, int top, double paperWidth,
                          double paperHeight, QString &why);

    bool Busy() const { return FBusy; }
    // The lines the routine added to the message memo, in order.
    const QStringList &MemoLines() const { return FMemoLines; }
    void ClearMemo();

    // The open template's layout, set when a template is opened.
    TPrintLayout Layout;
    // Font of the page-background item.
    QFont MainFont;

    // Replaceable windows (tests install their own).
    // The printer dialog: the names, the chosen index (-1 none); false when closed without a choice.
    std::function<bool(const QStringList &names, int &index)> ChoosePrinter;
    // The repeat dialog: count and pause in seconds; false when closed without "确定".
    std::function<bool(int &count, int &pauseSeconds)> AskRepeat;
    std::function<void(const QList<QImage> &pages)> ShowPreview;
    std::function<void(const QString &text, int milliseconds)> DesktopAlert;
    std::function<void(const QString &line)> MemoSink;
    std::function<void()> MemoClearSink;
    // The balloon after print and quick print for new users.
    std::function<void()> OffsetBalloon;
    // Called at every boundary of a print that goes to paper (tests stop the print there).
    std::function<void(TPrintStep step)> StepHook;

private:
    friend class TPrintRun;
    // Holds the busy flag for one command; Taken is false when another print runs.
    struct TBusyGuard
    {
        explicit TBusyGuard(bool &flag) : Flag(flag), Taken(!flag) { Flag = true; }
        ~TBusyGuard();
        TBusyGuard(const TBusyGuard &) = delete;
        TBusyGuard &operator=(const TBusyGuard &) = delete;
        bool &Flag;
        bool Taken;
    };
    void AddMemo(const QString &line);
    void Balloon();
    std::optional<qint64> FLastNoticeTick;
    // While the cells of a sheet print: the give-backs of their numbers, in the order taken.
    QList<std::function<void()>> *FSheetPutBacks = nullptr;
    QStringList FMemoLines;
    bool FBusy = false;
    // Records of a print were left pending by a confirmation that failed.
    bool FPendingLeft = false;
    // While the cells of a staged sheet print: their records, written by the sheet.
    QList<TPendingPrint> *FSheetPrints = nullptr;
};

TPrintRoad &PrintRoad();
// A new road with no windows replaced, the page picture digest and the print-data cache memory
// forgotten, the system's printers back in place (tests start from here).
void ResetPrintRoad();

// The values of a page the routine reads, with the paper feed defaulting to the real size.
struct TPrintPageValues;
TPrintPageValues PageValuesOf(const TEditPanels &page);
// The print-data cache key of the page's picture (the digest of its picture text).
QString PagePictureKey(const TEditPanels &page);

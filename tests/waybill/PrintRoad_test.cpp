/*
 * Runs the waybill print commands from start to finish and checks what they leave behind: PDF
 * files, waybill and address-book rows, history, the background cache, the last-print file and the
 * running number. A test puts fields on a page, sets answers for printer choice and message boxes,
 * starts a print, and then reads the result back from the database, the files and the recorded box
 * texts. The print road, the current page and the application settings are shared objects reached
 * from outside the fixture, so a test sets its switches before it prints. Box texts, PDFs and rows
 * add up within a test, so later checks either clear the box list or count on from the earlier
 * prints.
 */
#include "PrintSupport.h"
#include "printmodel/SerialFixture.h"

#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintRules.h"

#include "common/base/IniFile.h"
#include "common/base/Md5Digester.h"
#include "printmodel/controls/DateEdit.h"
#include "printmodel/controls/GoodsSN.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/controls/ProductSerialDb.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/job/StoredPrintRecord.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"

#include "waybill/print/PrintDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

// A control that refuses every print with a reason.
class RefusingDesign : public QObject, public IQAPDesign, public IQapQueryPrintInfo
{
public:
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override { return 0; }
    QString GetName() const override { return {}; }
    QString GetHelpText() const override { return {}; }
    void SetName(const QString &) override {}
    QObject *GetDesignObject2() override { return this; }
    // Appends its reason to the text instead of replacing it, so what the caller or another
    // control has already put there survives. Returning false is what stops the print; the text
    // merely explains it.
    bool QueryPrintInfo(QString &text) override
    {
        ++Asked;
        text += QStringLiteral("面单号已用完");
        return false;
    }
    int Asked = 0;
};

// The smallest control the page accepts as one of its elements: it offers a design object that
// refuses and no print data. A refusal in a test can therefore come from the query alone, not from
// drawing.
class RefusingControl : public QLabel, public IQAPElment
{
public:
    // Registers the widget together with its element interface, which is how the page's code gets
    // from a plain widget to the control. The destructor must undo it, or the registry would keep
    // a pointer to a dead widget.
    explicit RefusingControl(QWidget *parent) : QLabel(parent) { RegisterControl(this, this); }
    ~RefusingControl() override { ForgetControl(this); }
    IQAPDesign *GetDesign() override { return &Design; }
    IQAPPrintData *GetPrintData() override { return nullptr; }
    QString GetID() const override { return QStringLiteral("R1"); }
    QString GetInstanceKey() const override { return QStringLiteral("R1"); }
    QWidget *GetControl() override { return this; }
    void Reshow() override {}
    // Held by value and handed out by address in GetDesign, so the pointer is good for as long as
    // the control lives and must not be deleted by whoever gets it.
    RefusingDesign Design;
};

// Helpers shared by the print tests: filling a page, printing without questions and counting what
// was recorded. GoogleTest builds a new fixture object for each test, so the page and its fields
// do not carry over.
class PrintRoadTest : public ::testing::Test
{
protected:
    // Places a recipient name (2), a recipient address (4), a sender name (101) and a running
    // number that starts at 1000. The codes decide where a text is recorded: the sender name of
    // code 101, for instance, is later found in waybill column 16.
    void FillWaybill()
    {
        f.Edit(100, 100, 2, QStringLiteral("张三"));
        f.Edit(100, 150, 4, QStringLiteral("北京市海淀区中关村大街1号"));
        f.Edit(100, 300, 101, QStringLiteral("李四"));
        sn = new TQapLetterSN(f.Page->DesignPanel());
        sn->setGeometry(500, 40, 200, 30);
        sn->setText(QStringLiteral("1000"));
        // Links the number to waybill column VALUE_31. Without the flag the number would still be
        // on the page, but the check for VALUE_31 = '1000' would find no row.
        DesignInterfaceOf<IQAPDBStore>(sn)->SetDbStoreFlag(31);
    }
    // Counts rows of one kind in the shared letter table: 0 is the recipient book, 1 the waybills,
    // 2 the sender book.
    qint64 Rows(int iType)
    {
        return CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = %1").arg(iType));
    }
    qint64 History() { return CountOf(QStringLiteral("select count(*) from PP_PrintHistory")); }
    // Prints the current page on the default printer, without the printer choice, and returns the
    // result itself. The commands return nothing, so tests that need to tell refused from failed
    // come through here.
    TPrintResult Quick()
    {
        TPrintRunOptions o;
        o.OwnPrinter = true;
        return PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o);
    }
    // Returns the stored print data of one history row, counted from 0 with the oldest first. A
    // failed query or an index past the end gives an empty text, which the decoding checks in the
    // callers then report.
    QString HistoryText(int index = 0)
    {
        TScopedQuery q;
        QString text;
        if (OpenQuerySql(q.Query, QStringLiteral("select PrintData from PP_PrintHistory order by ID")) && q->MoveTo(index))
            text = q->FieldAsString(QStringLiteral("PrintData"));
        return text;
    }

    PrintPage f;
    // Null until a test creates the number control. Tests that build their own page without a
    // number leave it null and must not read it.
    TQapLetterSN *sn = nullptr;
};

// One print is followed through everything it should leave behind, then repeated to see which of
// these grow. Waybills and history grow with each print, while address-book and cache rows are
// reused as long as their content is the same.
TEST_F(PrintRoadTest, PrintLeavesRecordsHistoryCacheAndLastPrint)
{
    FillWaybill();
    ASSERT_EQ(Quick(), TPrintResult::Ok) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty()) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.Printers.Written().size(), 1);
    EXPECT_EQ(sn->text(), QStringLiteral("1001")) << "numbering advances after a print";
    EXPECT_EQ(Rows(0), 1);
    EXPECT_EQ(Rows(1), 1);
    EXPECT_EQ(Rows(2), 1);
    EXPECT_EQ(History(), 1);
    // The join proves that the history row hangs on the waybill row, not on one of the two book
    // rows written by the same print.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory h join PP_EXT_LETTER l on l.ID = h.LinkId "
                                     "where l.iType = 1 and h.isGZip = 1 and h.OPID = -99")),
              1);
    // The waybill keeps 1000, the number that was on the slip, although the control already shows
    // 1001. Advancing the number before the row is written would break this check.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and VALUE_2 = '张三' and "
                                     "VALUE_31 = '1000' and VALUE_16 = '李四' and VALUE_30 = '测试模板' and ExtId = 0 "
                                     "and AppId = 2 and OpCode = -99 and Status = 0 and InnerID is not null")),
              1);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintDataChache")), 1);

    // The stored record: long header, unscaled job led by the background item.
    const auto record = DecodeStoredPrintRecord(true, HistoryText());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->HeaderSize, 314);
    EXPECT_FLOAT_EQ(record->ScaleX, 1.0f);
    EXPECT_NEAR(record->PaperWidthMm, 210, 0.1) << "automatic paper off: the printer's A4";
    ASSERT_GE(record->Job.ItemCount(), 4);
    EXPECT_EQ(record->Job.Item(0).Kind(), pikPageBackground);
    // The record names the background by the MD5 of the picture's text instead of holding the
    // picture. The picture itself must then be found in the cache under that key, which the last
    // check of this block confirms.
    EXPECT_EQ(GetPrintItemBackgroundKey(record->Job.Item(0)), Md5TextAnsi(f.Page->GetImageData()));
    EXPECT_EQ(record->Job.Item(1).PrintRect().Left, 100) << "design pixels";
    EXPECT_FALSE(ReadPrintDataCache(GetPrintItemBackgroundKey(record->Job.Item(0))).isEmpty());

    // The last-print file holds the drawn job scaled to 600 dpi.
    const auto last = LoadLastPrintJob();
    ASSERT_TRUE(last);
    // Equal sizes mean the file holds the job and nothing before or after it.
    EXPECT_EQ(QFileInfo(LastPrintInfoPath()).size(), last->TotalSize());
    // Design pixels count 96 to the inch, so 100 becomes 100 x 600 / 96 = 625. The history record
    // above keeps the unscaled 100 for the same item.
    EXPECT_EQ(last->Item(0).PrintRect().Left, 625);
    EXPECT_NEAR(ConfigIni().ReadFloat(QStringLiteral("LastPrintInfo"), QStringLiteral("LastPaperWidth"), 0), 210, 0.1);

    // The same recipient and sender again: only a new waybill row.
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    EXPECT_EQ(Rows(0), 1);
    EXPECT_EQ(Rows(1), 2);
    EXPECT_EQ(Rows(2), 1);
    EXPECT_EQ(History(), 2);
    // The page picture has not changed, so its key is the same and the second print adds no cache
    // row.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintDataChache")), 1);

    // Taken out of the books, they come back with the next print; their waybills do not count.
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_EXT_LETTER where iType in (0, 2)")));
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    EXPECT_EQ(Rows(0), 1);
    EXPECT_EQ(Rows(1), 3);
    EXPECT_EQ(Rows(2), 1);
}

// A blank sender or recipient (nothing or only blanks in its fields) is no address-book entry:
// the waybill row is written, the empty book row is not.
TEST_F(PrintRoadTest, BlankSenderOrRecipientAddsNoAddressBookRow)
{
    TQAPEdit *recipient = f.Edit(100, 100, 2, QString());
    f.Edit(100, 150, 4, QString());
    TQAPEdit *sender = f.Edit(100, 300, 101, QStringLiteral("  "));
    // The expected book counts are running totals over the three prints. The first adds a
    // recipient, the second adds a sender, and the third, blank on both sides, leaves 1 and 1.
    const struct
    {
        const char *Recipient, *Sender;
        qint64 Recipients, Senders;   // book rows afterwards
    } prints[] = {
        {"张三", "  ", 1, 0},
        {"", "李四", 1, 1},
        {" ", "", 1, 1},
    };
    int waybills = 0;
    for (const auto &p : prints) {
        recipient->setText(QString::fromUtf8(p.Recipient));
        sender->setText(QString::fromUtf8(p.Sender));
        ASSERT_EQ(Quick(), TPrintResult::Ok) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Rows(1), ++waybills);
        EXPECT_EQ(Rows(0), p.Recipients) << p.Recipient << "/" << p.Sender;
        EXPECT_EQ(Rows(2), p.Senders) << p.Recipient << "/" << p.Sender;
    }
}

// A printer that cannot start is a failure, not a refusal: the checks have passed and printing
// itself breaks. The number must stay at 1000 and no waybill, history row or last-print file may
// appear, or a later repeat would replay a slip that never existed.
TEST_F(PrintRoadTest, PrintThatNeverReachedThePrinterLeavesNoTrace)
{
    FillWaybill();
    f.Printers.Broken = true;
    EXPECT_EQ(Quick(), TPrintResult::Failed);
    ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
    EXPECT_TRUE(f.Boxes.BoxTexts().first().startsWith(QStringLiteral("打印失败!\r\n")));
    // The heading may stand in the box once. A reason that brings the same words along must not
    // double them.
    EXPECT_EQ(f.Boxes.BoxTexts().first().count(QStringLiteral("打印失败")), 1) << f.Boxes.BoxTexts().first().toStdString();
    EXPECT_EQ(sn->text(), QStringLiteral("1000"));
    EXPECT_EQ(Rows(1), 0);
    EXPECT_EQ(History(), 0);
    EXPECT_FALSE(QFile::exists(LastPrintInfoPath()));

    // The command says nothing more about a failure.
    f.Boxes.Calls.clear();
    // The command runs the same failing print and gets the result back. One box in total shows
    // that it adds no message of its own to the one already given.
    PrintRoad().PrintCommand();
    EXPECT_EQ(f.Boxes.BoxTexts().size(), 1);
}

// Goes through the conditions that stop a print before it starts, one at a time. For each of them
// the message and the result must fit, and neither a waybill row nor a new number may come of it.
TEST_F(PrintRoadTest, ChecksRefuseWithTheirMessages)
{
    FillWaybill();
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        int mode;
        QString box;   // empty: none
        TPrintResult result = TPrintResult::Refused;
    };
    // The refusing control stands last on purpose. It stays on the page after its case, and would
    // refuse the prints of any case placed behind it. Mode 0 brings up the printer choice, which
    // is why the closed dialog uses it and the others use 1.
    const QList<Case> cases{
        {"no page", [&] { CurrentPage = nullptr; }, 1, QStringLiteral("请先选择一个模板")},
        {"no real size", [&] { f.Page->RealHeight = 0; }, 1, QStringLiteral("请设置模板的真实长宽")},
        {"no printer", [&] { f.Printers.Names.clear(); }, 1, QStringLiteral("未发现打印机!")},
        {"no default printer", [&] { f.Printers.Default.clear(); }, 1, QStringLiteral("请选择打印机")},
        {"dialog closed", [&] { f.ChooseConfirmed = false; }, 0, QString(), TPrintResult::Cancelled},
        {"a control refuses", [&] { new RefusingControl(f.Page->DesignPanel()); }, 1,
         QStringLiteral("提示:无法打印数据  \r\n面单号已用完")},
    };
    for (const Case &c : cases) {
        f.Boxes.Calls.clear();
        // What a case may change is saved here and put back at the end of the loop, so a case
        // starts from a page that could be printed. A new case that alters something else must add
        // it to both places.
        const auto savedPage = CurrentPage;
        const auto names = f.Printers.Names;
        const auto def = f.Printers.Default;
        CurrentPage = f.Page.get();
        c.arrange();
        TPrintRunOptions o;
        o.OwnPrinter = true;
        EXPECT_EQ(PrintRoad().PrintCurrentTemplate(c.mode, o), c.result) << c.what;
        if (c.box.isEmpty())
            EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty()) << c.what;
        else
            EXPECT_TRUE(!f.Boxes.BoxTexts().isEmpty() && f.Boxes.BoxTexts().first().contains(c.box))
                << c.what << ": " << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Rows(1), 0) << c.what;
        EXPECT_EQ(sn->text(), QStringLiteral("1000")) << c.what;
        // The true height of the fixture's page in millimetres, which the case without a real size
        // has set to 0.
        f.Page->RealHeight = 127;
        f.Printers.Names = names;
        f.Printers.Default = def;
        f.ChooseConfirmed = true;
        CurrentPage = savedPage;
    }
}

// Esc on the real printer choice of the print command: nothing printed, kept or said.
TEST_F(PrintRoadTest, EscOnThePrinterChoicePrintsNothingAndShowsNoBox)
{
    FillWaybill();
    // Replaces the fixture's prepared answer with the real dialog, since the Esc key can be tested
    // on nothing else.
    PrintRoad().ChoosePrinter = [](const QStringList &names, int &index) { return RunPrinterDialog(names, index); };
    bool shown = false;
    QTimer poll;
    poll.setInterval(20);
    // The print command does not return while its dialog is open, so the key press has to come
    // from a timer that the dialog's own event loop serves. Ticks before the dialog is visible do
    // nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *choice = qobject_cast<TFrmPrint *>(QApplication::activeModalWidget());
        if (!choice || !choice->isVisible())
            return;
        shown = true;
        choice->XListBox1->setCurrentRow(1);   // a printer marked, then Esc
        QTest::keyClick(choice, Qt::Key_Escape);
    });
    poll.start();
    PrintRoad().PrintCommand();
    poll.stop();
    // Without this the checks below could pass although the dialog never appeared and Esc was
    // never pressed.
    ASSERT_TRUE(shown);
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty()) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(f.Printers.Written().isEmpty());
    EXPECT_EQ(Rows(1), 0);
    EXPECT_EQ(sn->text(), QStringLiteral("1000"));
}

// Two ways to a printer other than the default: picked in the choice, or named by the template.
// The template's printer goes first, and the choice is then skipped altogether.
TEST_F(PrintRoadTest, ChosenPrinterAndTemplatePrinter)
{
    FillWaybill();
    f.ChosenIndex = 1;
    TPrintRunOptions o;
    o.OwnPrinter = true;
    EXPECT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeChoose, o), TPrintResult::Ok);
    EXPECT_EQ(f.Printers.Selected.last(), QStringLiteral("Other"));

    f.Page->BoUseDocDefaultPrint = true;
    f.Page->DefaultPrint = QStringLiteral("Other");
    // If the choice did come up, this answer would cancel the print. The Ok below therefore proves
    // that nobody was asked.
    f.ChooseConfirmed = false;   // not asked: the template's printer is installed
    f.Printers.Selected.clear();
    EXPECT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeChoose, o), TPrintResult::Ok);
    EXPECT_EQ(f.Printers.Selected, QStringList{QStringLiteral("Other")});
}

// With record keeping switched off, two prints leave no waybill, book or history row. The
// background cache is still filled and the number still advances from 1000 to 1002, because both
// slips did go to the printer.
TEST_F(PrintRoadTest, NoRecordsKeptButTheCacheAndOneReminder)
{
    FillWaybill();
    AppSettings.KeepNoPrintRecords = true;
    EXPECT_EQ(Quick(), TPrintResult::Ok);
    EXPECT_EQ(Quick(), TPrintResult::Ok);
    EXPECT_EQ(Rows(0) + Rows(1) + Rows(2) + History(), 0);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintDataChache")), 1);
    EXPECT_EQ(f.Alerts.size(), 1) << "at most once in 90 s";
    EXPECT_EQ(sn->text(), QStringLiteral("1002"));
}

// Both commands go through the page without printing it. Recording alone writes a waybill and its
// history after a Yes, and the preview writes nothing; neither uses up a number.
TEST_F(PrintRoadTest, RecordOnlyAndPreviewPutNothingOnPaper)
{
    FillWaybill();
    f.Boxes.BoxAnswers = {IDYES};
    PrintRoad().RecordOnlyCommand();
    // ExtId 1 marks a waybill that was recorded without being printed; a printed one has 0.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and ExtId = 1")), 1);
    EXPECT_EQ(History(), 1);
    EXPECT_FALSE(QFile::exists(LastPrintInfoPath()));
    EXPECT_EQ(sn->text(), QStringLiteral("1000"));

    f.Boxes.BoxAnswers = {IDNO};
    PrintRoad().RecordOnlyCommand();
    EXPECT_EQ(Rows(1), 1) << "No keeps it unsaved";

    PrintRoad().PreviewCommand();
    EXPECT_EQ(Rows(1), 1);
    EXPECT_TRUE(f.Printers.Written().isEmpty());
    ASSERT_EQ(f.PreviewPages.size(), 1);
    const QImage page = f.PreviewPages.first();
    // The page measures 230 x 127 mm, which at 96 dpi is 230 / 25.4 x 96 = 869 and 127 / 25.4 x 96
    // = 480 pixels.
    EXPECT_EQ(page.size(), QSize(869, 480));
    EXPECT_LT(qGray(page.pixel(400, 10)), 100) << "the background comes from the cache";
    EXPECT_FALSE(DarkBox(page.convertToFormat(QImage::Format_Grayscale8), QRect(100, 100, 300, 30)).isEmpty())
        << "the recipient name is drawn at its design place";
}

// Two columns of 100 mm and three rows of 60 mm give six slips on one sheet. A cell counts as a
// print of its own in the books: six waybills, six history rows and six numbers, 1000 to 1005.
TEST_F(PrintRoadTest, LayoutCellsAt600Dpi)
{
    FillWaybill();
    PrintRoad().Layout = {true, 2, 100, 3, 60};
    PrintRoad().QuickPrintCommand();
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty()) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.Printers.Written().size(), 1) << "one sheet";
    EXPECT_EQ(Rows(1), 6);
    EXPECT_EQ(History(), 6);
    EXPECT_EQ(sn->text(), QStringLiteral("1006"));
    QList<QPoint> origins;
    for (int i = 0; i < 6; ++i) {
        // The stored text is Base64 with an underscore in place of the slash, so the slash must
        // come back before decoding. The data is then inflated, with 16 MB as the upper limit.
        const auto raw = InflateCapped(QByteArray::fromBase64(HistoryText(i).replace(QLatin1Char('_'), QLatin1Char('/')).toLatin1()),
                                       1 << 24);
        ASSERT_TRUE(raw && raw->size() > 314);
        // Reads the cell's origin straight from the record header, as two 16-bit values, x at byte
        // 150 and y at byte 152. The size check before it keeps both reads inside the data.
        origins << QPoint(ReadLe<int16_t>(raw->constData(), 150), ReadLe<int16_t>(raw->constData(), 152));
    }
    // Origins are in 600 dpi dots with the fraction dropped: 100 mm is 2362.2, 60 mm is 1417.3 and
    // 120 mm is 2834.6. The order shows that cells are filled from left to right and then
    // downwards.
    EXPECT_EQ(origins, (QList<QPoint>{{0, 0}, {2362, 0}, {0, 1417}, {2362, 1417}, {0, 2834}, {2362, 2834}}));

    // One cell is not a layout: a print of its own.
    PrintRoad().Layout = {true, 1, 100, 1, 60};
    PrintRoad().QuickPrintCommand();
    EXPECT_EQ(Rows(1), 7);
    EXPECT_EQ(f.Printers.Written().size(), 2);
}

// Cells that do not fit the sheet are refused before anything is printed or recorded.
TEST_F(PrintRoadTest, LayoutCellsBeyondTheSheetAreRefused)
{
    FillWaybill();
    struct
    {
        TPrintLayout Layout;
        const char *Cells;
    } cases[] = {
        {{true, 1, 231, 2, 127}, "单元格: 1 x 2 个，每个 231 x 127 毫米，共 231 x 254 毫米"},   // too wide
        {{true, 2, 100, 3, 110}, "单元格: 2 x 3 个，每个 100 x 110 毫米，共 200 x 330 毫米"},   // too high
    };
    for (const auto &c : cases) {
        f.Boxes.Calls.clear();
        PrintRoad().Layout = c.Layout;
        PrintRoad().QuickPrintCommand();
        ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
        const QString text = f.Boxes.BoxTexts().first();
        EXPECT_TRUE(text.startsWith(QStringLiteral("打印布局超出纸张，没有打印!"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("纸张: A4 210 x 297 毫米(纵向)"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Cells))) << text.toStdString();
        EXPECT_TRUE(f.Printers.Written().isEmpty());
        EXPECT_EQ(Rows(1), 0);
        EXPECT_EQ(History(), 0);
        EXPECT_EQ(sn->text(), QStringLiteral("1000"));
    }
    // Cells that fill the sheet exactly print.
    f.Boxes.Calls.clear();
    // 2 x 105 mm is 210 and 1 x 297 mm is 297, the exact size of A4. Rounding in the size check
    // must not turn this layout away.
    PrintRoad().Layout = {true, 2, 105, 1, 297};
    PrintRoad().QuickPrintCommand();
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty()) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.Printers.Written().size(), 1);
}

// A repeat draws the job from the last-print file again, so it adds a PDF but no waybill row and
// no new number. The batch form is tried with its dialog confirmed, closed, broken off and without
// usable data.
TEST_F(PrintRoadTest, RepeatPrintReplaysTheLastJobWithoutRecords)
{
    FillWaybill();
    AppSettings.AutoPaperLength = true;   // the repeat sets the last paper in any case
    // Nothing printed yet: repeat says nothing, batch says so.
    PrintRoad().RepeatLastPrint();
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty());
    PrintRoad().BatchRepeatPrint();
    EXPECT_EQ(f.Boxes.BoxTexts(), QStringList{QStringLiteral("未发现上次打印的数据!")});

    ASSERT_EQ(Quick(), TPrintResult::Ok);
    PrintRoad().RepeatLastPrint();
    ASSERT_EQ(f.Printers.Written().size(), 2);
    const QImage first = RenderPdf(f.Printers.Written().at(0), 100, f.Db.dir());
    const QImage again = RenderPdf(f.Printers.Written().at(1), 100, f.Db.dir());
    ASSERT_FALSE(first.isNull());
    // Compares the share of differing pixels, not the file bytes, since two PDFs of the same page
    // need not be identical as files.
    EXPECT_LT(DifferentShare(first, again), 0.0001);
    EXPECT_EQ(Rows(1), 1);
    EXPECT_EQ(sn->text(), QStringLiteral("1001"));

    f.RepeatCount = 2;
    f.Boxes.Calls.clear();
    PrintRoad().BatchRepeatPrint();   // one printer object for the series: one file here
    EXPECT_EQ(f.Printers.Written().size(), 3);
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty());
    f.RepeatConfirmed = false;
    PrintRoad().BatchRepeatPrint();
    EXPECT_EQ(f.Printers.Files.size(), 3) << "closing the dialog cancels";

    // A damaged file counts as absent; a batch that breaks off says how far it got.
    f.RepeatConfirmed = true;
    f.Printers.Broken = true;
    PrintRoad().BatchRepeatPrint();
    // The printer breaks on the first of the two copies, so the message must count 0 as printed
    // and not the number asked for.
    EXPECT_TRUE(f.Boxes.BoxTexts().last().contains(QStringLiteral("已打印 0 份, 共 2 份")));
    f.Printers.Broken = false;
    QFile file(LastPrintInfoPath());
    // Cut to 40 bytes, the file is still there but too short for the job it held. It has to be
    // treated like a missing file, with the same message.
    ASSERT_TRUE(file.resize(40));
    f.Boxes.Calls.clear();
    PrintRoad().BatchRepeatPrint();
    EXPECT_EQ(f.Boxes.BoxTexts(), QStringList{QStringLiteral("未发现上次打印的数据!")});
    EXPECT_EQ(Rows(1), 1);
}

// With automatic paper the sheet is widened by the left offset; the record keeps that sheet,
// so the reprint is the same page, pixel for pixel.
TEST_F(PrintRoadTest, ReprintOfAHistoryRowDrawsTheSamePage)
{
    FillWaybill();
    AppSettings.AutoPaperLength = true;
    f.Page->PrintLeft = 5;
    f.Page->PrintTop = 3;
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    const auto record = DecodeStoredPrintRecord(true, HistoryText());
    ASSERT_TRUE(record);
    // The page is 230 mm wide and the left offset is 5 mm, which makes 235. The top offset of 3 mm
    // does not lengthen the sheet; it stays at 127.
    EXPECT_DOUBLE_EQ(record->PaperWidthMm, 235) << "the paper used, widened by the left offset";
    EXPECT_DOUBLE_EQ(record->PaperHeightMm, 127);

    // The reprint gets a printer of its own and only the stored text, so whatever the page, its
    // offsets and the settings contributed has to come out of the record.
    std::unique_ptr<QPrinter> printer = f.Printers.NewPrinter();
    std::optional<TPrintJobRec> job;
    QString why;
    ASSERT_TRUE(ReprintStoredJob(true, HistoryText(), QStringLiteral("重打"), printer.get(), job, &why))
        << why.toStdString();
    printer.reset();
    ASSERT_EQ(f.Printers.Written().size(), 2);
    const QSizeF size = PdfPageSizeMm(f.Printers.Written().at(0));
    EXPECT_NEAR(size.width(), 235, 0.4);
    EXPECT_EQ(PdfPageSizeMm(f.Printers.Written().at(1)), size);
    const QImage original = RenderPdf(f.Printers.Written().at(0), 300, f.Db.dir());
    const QImage reprint = RenderPdf(f.Printers.Written().at(1), 300, f.Db.dir());
    ASSERT_FALSE(original.isNull());
    EXPECT_FALSE(DarkBox(original).isEmpty());
    // The sizes must agree before the pixels are compared, and the original must show something
    // dark, or two empty pages would pass as equal.
    EXPECT_EQ(reprint.size(), original.size());
    EXPECT_EQ(DifferingPixels(original, reprint), 0);
}

// Without automatic paper the slip comes out on the printer's own sheet, and so does its repeat.
TEST_F(PrintRoadTest, RepeatPrintWithoutAutomaticPaperUsesTheOriginalSheet)
{
    FillWaybill();
    AppSettings.AutoPaperLength = false;
    // With automatic paper this offset would widen the sheet to 234 mm. Here it may move the
    // drawing but must leave the sheet at 210 mm.
    f.Page->PrintLeft = 4;
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    const QSizeF sheet = PdfPageSizeMm(f.Printers.Written().at(0));
    EXPECT_NEAR(sheet.width(), 210, 0.4) << "the PDF printer's A4";
    EXPECT_NEAR(sheet.height(), 297, 0.4);
    const QString section = QStringLiteral("LastPrintInfo");
    EXPECT_NEAR(ConfigIni().ReadFloat(section, QStringLiteral("LastPaperWidth"), 0), 210, 0.1);
    // A missing key would read as the default 0 and fall outside the tolerance, so this also
    // proves that the print has written the height.
    EXPECT_NEAR(ConfigIni().ReadFloat(section, QStringLiteral("LastPaperHeigth"), 0), 297, 0.1);
    const auto record = DecodeStoredPrintRecord(true, HistoryText());
    ASSERT_TRUE(record);
    EXPECT_NEAR(record->PaperWidthMm, 210, 0.1);

    PrintRoad().RepeatLastPrint();
    ASSERT_EQ(f.Printers.Written().size(), 2);
    EXPECT_EQ(PdfPageSizeMm(f.Printers.Written().at(1)), sheet);
    const QImage original = RenderPdf(f.Printers.Written().at(0), 150, f.Db.dir());
    const QImage again = RenderPdf(f.Printers.Written().at(1), 150, f.Db.dir());
    ASSERT_FALSE(original.isNull());
    EXPECT_EQ(DifferingPixels(original, again), 0);
}

// A second command can arrive while the first still waits in its dialog, because the dialog keeps
// handling events. It must be dropped, or two prints would work on the same page and number at
// once.
TEST_F(PrintRoadTest, CommandStartedDuringAPrintIsIgnored)
{
    FillWaybill();
    int inner = 0;
    PrintRoad().ChoosePrinter = [&](const QStringList &, int &index) {
        index = 0;
        // The quick print would not need the choice and could run to its end here. Were it let
        // through, there would be two waybill rows below instead of one.
        PrintRoad().QuickPrintCommand();   // started while the printer dialog is open
        ++inner;
        return true;
    };
    PrintRoad().PrintCommand();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(Rows(1), 1);
    // The mark has to be cleared when the outer command ends, otherwise later commands would be
    // ignored as well.
    EXPECT_FALSE(PrintRoad().Busy());
}

// The memo tells what the records could not keep, counted in characters against the column (and
// the sender row): the field and the slip by name. A print clears the last print's lines.
TEST_F(PrintRoadTest, MemoNamesOnlyTheTextsTheRecordsCut)
{
    sn = new TQapLetterSN(f.Page->DesignPanel());
    sn->setGeometry(500, 40, 200, 30);
    // The waybill number is part of the memo lines. The first print uses 1000, so the one that
    // cuts texts is expected to speak of 1001.
    sn->setText(QStringLiteral("1000"));
    DesignInterfaceOf<IQAPDBStore>(sn)->SetDbStoreFlag(31);
    auto *name = f.Edit(100, 50, 2, QString(100, QChar(0x5F20)));      // fills its 100 characters
    auto *address = f.Edit(100, 100, 4, QString(50, QChar(0x5730)));  // 100 bytes, 50 characters
    auto *sender = f.Edit(100, 150, 104, QStringLiteral("寄件地址"));
    auto *red = f.Edit(100, 200, 3, QStringLiteral("红字"));
    red->EditDesign()->SetFontColor(0x0000FF);
    const QString coloured = QStringLiteral("打印数据中有彩色文字，打印机可能不支持此功能而无打印结果");
    // The lines of this print but those of texts wider than their boxes.
    const auto memo = [] {
        // The long texts also run over their small boxes and cause lines about that. They are
        // filtered out because they depend on box and font, not on what the records can hold.
        QStringList lines = PrintRoad().MemoLines();
        lines.removeIf([](const QString &l) { return l.contains(QStringLiteral("打印框")); });
        return lines;
    };
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    // Both long texts are exactly at or under their limits, so the coloured text is the one thing
    // to report. An address counted in bytes would come out twice as long as it is.
    EXPECT_EQ(memo(), QStringList{coloured});
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and char_length(VALUE_4) = 50 "
                                     "and char_length(VALUE_2) = 100")),
              1);

    const struct
    {
        TQAPEdit *Edit;
        QString Text;
        QString Line;   // empty: the text is kept whole
    } cases[] = {
        {name, QString(101, QChar(0x5F20)), QStringLiteral("“收件人--名称”长度超过100")},
        {address, QString(301, QChar(0x5730)), QStringLiteral("“收件人--地址”长度超过300")},
        // The waybill column takes 300, the sender's own row the longest stored text.
        {sender, QString(101, QChar(0x5BC4)), QStringLiteral("“寄件人地址”长度超过100")},
    };
    for (const auto &c : cases)
        c.Edit->setText(c.Text);
    // Back to black, so the line about coloured text must be gone from the next print while the
    // three about cut texts appear.
    red->EditDesign()->SetFontColor(0);
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    QStringList expected;
    for (const auto &c : cases)
        expected << QStringLiteral("运单1001的") + c.Line
                        + QStringLiteral("，允许最大的数据长度为%1，超出部分的数据未能以文本文件方式保存到历史记录中...")
                              .arg(c.Line.right(3));
    // The last three characters of each expected phrase are its limit, 100 or 300, and are reused
    // in the sentence. The lists are compared in order, so the cases must stand in the order in
    // which the memo reports them.
    EXPECT_EQ(memo(), expected);

    for (const auto &c : cases)
        c.Edit->setText(QStringLiteral("短"));
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    EXPECT_TRUE(PrintRoad().MemoLines().isEmpty()) << PrintRoad().MemoLines().join(QLatin1Char('|')).toStdString();
}

// A date control keeps the day it shows in the waybill row, stored as a date or as its texts.
TEST_F(PrintRoadTest, DateControlsKeepTheDayTheyShow)
{
    // A month and a day of one digit tell the two forms apart: March 1 is stored as 'March-1'
    // without padding in one, and as '0301' with zeros in the other.
    const QDate day(QDate::currentDate().year(), 3, 1);
    const struct
    {
        int Code;
        bool AsDate;
        QString Stored;
    } cases[] = {
        {64, true, QStringLiteral("%1-March-1").arg(day.year())},
        {65, false, QString::number(day.year()) + QStringLiteral("0301")},
    };
    int top = 100;
    for (const auto &c : cases) {
        auto *date = new TQAPDateEdit(f.Page->DesignPanel());
        date->setGeometry(100, top += 50, 300, 30);
        // Switched off before the date is set, so that the control shows the given day and not the
        // current one.
        date->SetBoNow(false);
        date->SetDate(day);
        QObject *design = DesignInterfaceOf<IQAPDesign>(date)->GetDesignObject();
        // The property is set by name, and setProperty returns true only for one the class
        // declares. A renamed property stops the test here instead of leaving the default in place
        // unnoticed.
        ASSERT_TRUE(design->setProperty("DbSaveAsDate", c.AsDate));
        DesignInterfaceOf<IQAPDBStore>(date)->SetDbStoreFlag(c.Code);
    }
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    for (const auto &c : cases) {
        TScopedQuery q;
        ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select VALUE_%1 from PP_EXT_LETTER where iType = 1").arg(c.Code)));
        EXPECT_EQ(q->FieldValue(0).toString().toStdString(), c.Stored.toStdString()) << c.Code;
    }
}

// Text fields are kept in their waybill columns up to code 89; a text field of a higher code has
// no column of its own.
TEST_F(PrintRoadTest, TextFieldsUpToCode89KeepTheirColumns)
{
    f.Edit(100, 100, 88, QStringLiteral("八十八"));
    f.Edit(100, 150, 89, QStringLiteral("八十九"));
    f.Edit(100, 200, 90, QStringLiteral("九十"));
    ASSERT_EQ(Quick(), TPrintResult::Ok) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select VALUE_88, VALUE_89, VALUE_90 from PP_EXT_LETTER where iType = 1")));
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldValue(0).toString(), QStringLiteral("八十八"));
    EXPECT_EQ(q->FieldValue(1).toString(), QStringLiteral("八十九"));
    // The query asks for VALUE_90 by name, so the column does exist; it stays null because a text
    // field with code 90 is not written to it.
    EXPECT_TRUE(q->FieldValue(2).isNull()) << q->FieldValue(2).toString().toStdString();
}

// A product serial with a range prints its highest value, and refuses the one after: in bill mode
// (the bill range stored for it) and as a counter of its own range.
TEST_F(PrintRoadTest, LastValueOfARangePrintsAndTheNextIsRefused)
{
    // A counter limited by its own minimum and maximum, 1 to 1050. The other row has no such
    // limits here and takes its end from the bill range 1001 to 1050, so both must stop after the
    // same value.
    TSerialRule counter = CounterRule(QStringLiteral("箱号"), 3, 4);
    counter.SetAutoIncrement(true);
    counter.SetHasRange(true);
    counter.SetMinValue(1);
    counter.SetMaxValue(1050);
    const struct
    {
        TSerialRule Rule;
        std::optional<TSerialBillRange> Bills;
    } rows[] = {
        {BillRule(QStringLiteral("票据号"), 2, 50), TSerialBillRange{1001, 1050}},
        {counter, std::nullopt},
    };
    for (const auto &row : rows) {
        const int counterNo = row.Rule.Counter();
        SCOPED_TRACE(row.Rule.Name().toStdString());
        auto *serial = new TProductSerial(f.Page->DesignPanel());
        serial->setGeometry(500, 80, 200, 30);
        serial->SetID(QStringLiteral("BILLS%1").arg(counterNo));
        serial->SerialDesign()->SetRuleCount(1);
        serial->SerialDesign()->SetRule(row.Rule.Rec, 0);
        serial->EditDesign()->SetDbStoreFlag(8);
        if (row.Bills) {
            ASSERT_TRUE(StoreSerialBillRange(serial->GetID(), 0, *row.Bills));
        }
        // Puts the counter on the last allowed value, so a single print reaches the end of the
        // range.
        RestartSerialCounter(counterNo, 1050);
        const qint64 stored = Rows(1);
        const qsizetype written = f.Printers.Written().size();

        f.Boxes.Calls.clear();
        ASSERT_EQ(Quick(), TPrintResult::Ok) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        // Counts all waybills with 1050 in column 8, the earlier row's included. It matches the
        // earlier total plus one because the waybills in this test all print that same value.
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1 and VALUE_8 = '1050'")),
                  stored + 1);
        EXPECT_EQ(f.Printers.Written().size(), written + 1);
        // After the last value the counter stands at 1051, outside the range. The refused print
        // that follows must find it there and leave it there.
        EXPECT_EQ(GetSerialCounter(counterNo, 0), 1051);

        f.Boxes.Calls.clear();
        EXPECT_EQ(Quick(), TPrintResult::Refused);
        // The message has to name the rule, so that the user knows which of several serials has
        // run out.
        EXPECT_TRUE(f.Boxes.BoxTexts().join(QLatin1Char('|')).contains(row.Rule.Name()))
            << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Rows(1), stored + 1);
        EXPECT_EQ(f.Printers.Written().size(), written + 1);
        EXPECT_EQ(GetSerialCounter(counterNo, 0), 1051);
        // Takes the exhausted serial off the page. Left there, it would refuse the print of the
        // next row before that row's own serial is tried.
        delete serial;
    }
}

// A Windows font name prints with the font the run panel shows it in: one installed CJK font
// carries the Latin and the Chinese characters alike.
TEST_F(PrintRoadTest, WindowsFontNamePrintsWithTheFontOnScreen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    auto *edit = f.Edit(100, 100, 2, QStringLiteral("张三 010-62345678"));
    edit->EditDesign()->SetFontName(QStringLiteral("宋体"));
    const QString onScreen = QFontInfo(edit->font()).family();
    EXPECT_EQ(onScreen, QStringLiteral("WenQuanYi Micro Hei"));
    ASSERT_EQ(Quick(), TPrintResult::Ok);
    ASSERT_EQ(f.Printers.Written().size(), 1);
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {f.Printers.Written().first()});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdffonts prints two heading lines and then one line per font, so three lines mean a single
    // font in the PDF. A fourth would show that Latin and Chinese characters came from different
    // fonts.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    // Font names in a PDF carry no blanks, so they are removed from the family name, on a copy
    // because remove changes the string it is called on.
    EXPECT_TRUE(lines.last().startsWith(QString(onScreen).remove(QLatin1Char(' ')))) << lines.last().toStdString();
}

}   // namespace

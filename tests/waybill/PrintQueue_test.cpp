// The sample template printed as a user prints it: every text at its place, through Qt's PDF
// output and through the system's PDF printer queue (scripts/cups-setup makes it).
#include "PrintSupport.h"

#include "MarkedQueue.h"

#include "waybill/templates/TemplateHeader.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "common/base/IniFile.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/job/StoredPrintRecord.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/PageXml.h"
#include "support/PrintQueue.h"
#include "waybill/print/StagingLeftovers.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QThread>

#include <cups/cups.h>

#include <csignal>

#include <iostream>

namespace {

// The last stored print record of the history, decoded.
std::optional<TStoredPrintRecord> LastStoredRecord()
{
    TScopedQuery q;
    QString text;
    if (OpenQuerySql(q.Query, QStringLiteral("select PrintData from PP_PrintHistory order by ID desc")) && q->RecordCount() > 0)
        text = q->FieldAsString(QStringLiteral("PrintData"));
    return DecodeStoredPrintRecord(true, text);
}

// What a user types into the sample template, by control ID.
const QList<QPair<const char *, QString>> SampleValues{
    {"SAMPLE_WAYBILL_NO", QStringLiteral("1234500017")},
    {"SAMPLE_SENDER_NAME", QStringLiteral("李四")},
    {"SAMPLE_SENDER_PHONE", QStringLiteral("010-62345678")},
    {"SAMPLE_SENDER_COMPANY", QStringLiteral("北京示例商贸有限公司")},
    {"SAMPLE_SENDER_ADDRESS", QStringLiteral("北京市海淀区中关村大街1号")},
    {"SAMPLE_SENDER_ZIP", QStringLiteral("100080")},
    {"SAMPLE_RECIPIENT_NAME", QStringLiteral("张三")},
    {"SAMPLE_RECIPIENT_PHONE", QStringLiteral("13800138000")},
    {"SAMPLE_RECIPIENT_COMPANY", QStringLiteral("上海测试科技")},
    {"SAMPLE_RECIPIENT_ADDRESS", QStringLiteral("上海市浦东新区世纪大道100号")},
    {"SAMPLE_RECIPIENT_ZIP", QStringLiteral("200120")},
    {"SAMPLE_GOODS", QStringLiteral("文件资料")},
    {"SAMPLE_PIECES", QStringLiteral("2")},
    {"SAMPLE_WEIGHT", QStringLiteral("3")},
    {"SAMPLE_FREIGHT", QStringLiteral("12")},
    {"SAMPLE_INSURED", QStringLiteral("500")},
};

QWidget *ControlById(const QString &id)
{
    for (QWidget *control : RunControlList().Controls())
        if (IQAPElment *element = ElementOf(control); element && element->GetID().trimmed() == id)
            return control;
    return nullptr;
}

// The sample template of a new database, opened, with its settings, filled as a user fills it
// and moved right and down (3 and 2 mm unless told). The pieces are centred, the freight
// right-aligned and the goods turned a quarter (the paper grows to the form's width).
class SamplePrint
{
public:
    explicit SamplePrint(int left = 3, int top = 2)
    {
        f.Page = std::make_unique<TEditPanels>(0, &f.Scroll);
        CurrentPage = f.Page.get();
        Opened = OpenSampleTemplate(*f.Page);
        LoadStartupSettings();
        AppSettings.LandscapePrint = false;
        f.Page->RealType = 1;
        f.Page->PrintLeft = left;
        f.Page->PrintTop = top;
        for (const auto &[id, value] : SampleValues) {
            QWidget *control = ControlById(QString::fromLatin1(id));
            if (!control) {
                Missing << QString::fromLatin1(id);
                continue;
            }
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->setText(value);
            else
                control->setProperty("ZipCodeStr", value);
        }
        if (QWidget *pieces = ControlById(QStringLiteral("SAMPLE_PIECES")))
            DesignInterfaceOf<IQAPTextDesign>(pieces)->SetTextStyle(2);
        if (QWidget *freight = ControlById(QStringLiteral("SAMPLE_FREIGHT")))
            DesignInterfaceOf<IQAPTextDesign>(freight)->SetTextStyle(3);
        if (QWidget *goods = ControlById(QStringLiteral("SAMPLE_GOODS")))
            DesignInterfaceOf<IQAPFontDesign>(goods)->SetFontExtStyle(900);
    }

    PrintPage f;
    bool Opened = false;
    QStringList Missing;
};

// Where the ink of a text item should be on a page of the given resolution: its print rectangle
// in design pixels at the form's real size, moved by the offsets, the text laid out in it as the
// item says (alignment, a quarter turn that starts at the bottom).
QRectF ExpectedInk(const TPrintItemView &item, double mmPerPxX, double mmPerPxY, double offsetXmm, double offsetYmm,
                   int dpi)
{
    const QString text = GetPrintItemText(item);
    const bool rotated = item.RotationOn() && item.Rotation() > 0;
    QFont font(item.FontName());
    font.setPointSize(item.FontSize());
    if (item.Rotation() == 0 || rotated) {
        font.setBold(item.FontBold());
        font.setItalic(item.FontItalic());
    }
    QImage probe(1, 1, QImage::Format_Grayscale8);
    probe.setDotsPerMeterX(qRound(dpi / 0.0254));
    probe.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QFontMetricsF fm(font, &probe);
    const TPrintRect r = item.PrintRect();
    const auto X = [&](int px) { return (offsetXmm + px * mmPerPxX) / 25.4 * dpi; };
    const auto Y = [&](int px) { return (offsetYmm + px * mmPerPxY) / 25.4 * dpi; };
    const double left = X(r.Left), right = X(r.Right), top = Y(r.Top), bottom = Y(r.Bottom);
    const double width = fm.horizontalAdvance(text);
    double x = left;
    if (item.HAlignOn() && item.HAlign() == 2)
        x = (right - left - width) / 2 + left;
    else if (item.HAlignOn() && item.HAlign() == 3)
        x = right - width;
    double y = top;
    if (item.VAlignOn())
        y = item.VAlign() == 1 ? top : item.VAlign() == 2 ? (bottom - top - fm.height()) / 2 + top : bottom - fm.height();
    const QRectF ink = fm.tightBoundingRect(text);   // about the start of the baseline
    if (!rotated)
        return ink.translated(x, y + fm.ascent());
    // Turned counter-clockwise about the top-left of its text cell, which stands at the bottom.
    return QRectF(QPointF(x + fm.ascent() + ink.top(), bottom - ink.right()),
                  QPointF(x + fm.ascent() + ink.bottom(), bottom - ink.left()));
}

struct TPlaceReport
{
    int Texts = 0;
    // Each text's place off its ideal one in pixels, in the record's order: along its line (the
    // edge its alignment keeps) and across it (its centre).
    QList<QPointF> Off;
    double WorstEdgeMm = 0, WorstCentreMm = 0;
    QString WorstEdgeText, WorstCentreText;
};

// Checks every text of the last stored record on the printed page (rendered at 600 dpi): within
// the tolerance of its place, the edge that matches its alignment and its centre across the
// line; no ink anywhere else.
TPlaceReport CheckTextPlaces(const QString &pdf, const TEditPanels &page, const QString &work, const char *route,
                             double toleranceMm)
{
    constexpr int dpi = 600;
    const double tolerancePx = toleranceMm / 25.4 * dpi;
    const double marginPx = 1.5 / 25.4 * dpi;
    TPlaceReport report;
    const auto record = LastStoredRecord();
    EXPECT_TRUE(record) << route;
    const QImage image = RenderPdf(pdf, dpi, work);
    EXPECT_FALSE(image.isNull()) << route;
    if (!record || image.isNull())
        return report;
    const double mmX = double(page.RealWidth) / page.GetPageWidth();
    const double mmY = double(page.RealHeight) / page.GetPageHeight();
    QImage rest = image.copy();
    for (int i = 0; i < record->Job.ItemCount(); ++i) {
        const TPrintItemView item = record->Job.Item(i);
        const QString text = GetPrintItemText(item);
        if (item.Kind() != pikText || text.trimmed().isEmpty())
            continue;
        ++report.Texts;
        const QRectF expected = ExpectedInk(item, mmX, mmY, page.PrintLeft, page.PrintTop, dpi);
        const QRect area = expected.adjusted(-marginPx, -marginPx, marginPx, marginPx).toAlignedRect();
        const QRect box = DarkBox(image, area);
        QPainter(&rest).fillRect(area, Qt::white);
        const QString what = QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(route), text);
        EXPECT_FALSE(box.isEmpty()) << what.toStdString() << " not printed";
        if (box.isEmpty())
            continue;
        const QRectF ink(box.left(), box.top(), box.width(), box.height());
        const bool rotated = item.RotationOn() && item.Rotation() > 0;
        double edge = 0, centre = 0;
        if (rotated) {   // starts at the bottom; its line runs across x
            edge = ink.bottom() - expected.bottom();
            centre = ink.center().x() - expected.center().x();
        } else {
            const int align = item.HAlignOn() ? item.HAlign() : 1;
            edge = align == 2   ? ink.center().x() - expected.center().x()
                   : align == 3 ? ink.right() - expected.right()
                                : ink.left() - expected.left();
            centre = ink.center().y() - expected.center().y();
        }
        report.Off << QPointF(edge, centre);
        EXPECT_LE(std::abs(edge), tolerancePx) << what.toStdString() << ": edge off by " << edge / dpi * 25.4 << " mm";
        EXPECT_LE(std::abs(centre), tolerancePx)
            << what.toStdString() << ": centre off by " << centre / dpi * 25.4 << " mm";
        if (std::abs(edge) / dpi * 25.4 > report.WorstEdgeMm) {
            report.WorstEdgeMm = std::abs(edge) / dpi * 25.4;
            report.WorstEdgeText = text;
        }
        if (std::abs(centre) / dpi * 25.4 > report.WorstCentreMm) {
            report.WorstCentreMm = std::abs(centre) / dpi * 25.4;
            report.WorstCentreText = text;
        }
    }
    EXPECT_TRUE(DarkBox(rest).isEmpty()) << route << ": ink outside the texts' places at " << DarkBox(rest).x() << ","
                                         << DarkBox(rest).y();
    std::cout << route << ": " << report.Texts << " texts; worst edge " << report.WorstEdgeMm << " mm ("
              << report.WorstEdgeText.toStdString() << "), worst centre " << report.WorstCentreMm << " mm ("
              << report.WorstCentreText.toStdString() << ")\n";
    return report;
}

// The paper: the form's width plus the left offset; the quarter-turned field makes it as long
// as the form is wide, plus the top offset.
void ExpectSamplePaper(const QString &pdf, const TEditPanels &page)
{
    const QSizeF size = PdfPageSizeMm(pdf);
    EXPECT_NEAR(size.width(), page.PrintPaperWidth + page.PrintLeft, 0.4);
    EXPECT_NEAR(size.height(), page.PrintPaperWidth + page.PrintTop, 0.4);
}

// The page as the document has it: the recorded paper in the whole points Qt writes.
QSizeF DocumentPageMm()
{
    const auto record = LastStoredRecord();
    if (!record)
        return {};
    const auto wholePoints = [](double mm) { return qRound(mm / 25.4 * 72) * 25.4 / 72; };
    return {wholePoints(record->PaperWidthMm), wholePoints(record->PaperHeightMm)};
}

// Every text of the sample template through Qt's own PDF output.
TEST(PrintPlaces, SampleTemplateTextsThroughQtPdfOutput)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    SamplePrint s;
    ASSERT_TRUE(s.Opened);
    ASSERT_TRUE(s.Missing.isEmpty()) << s.Missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(AppSettings.AutoPaperLength) << "a new database prints on the form's own paper";
    TPrintRunOptions o;
    o.OwnPrinter = true;
    ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o), TPrintResult::Ok)
        << s.f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(s.f.Printers.Written().size(), 1);
    const QString pdf = s.f.Printers.Written().first();
    ExpectSamplePaper(pdf, *s.f.Page);
    EXPECT_EQ(PdfPageSizeMm(pdf), DocumentPageMm());
    const TPlaceReport report = CheckTextPlaces(pdf, *s.f.Page, s.f.Db.dir(), "Qt PDF", 0.25);
    EXPECT_EQ(report.Texts, 28) << "fields, zip-code cells and the date; the waybill number is recorded only";
}

class PrintQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PdfQueueThere())
            QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString()
                                                                  << " (scripts/cups-setup makes it)");
        // 5 mm right: a paper of 236 mm, 668.98 pt, which Qt writes as 669 pt; a queue that
        // cuts its paper to whole points would print it on 668 pt and centre the page.
        s = std::make_unique<SamplePrint>(5, 2);
        SetPrinterSystem(nullptr);   // the system's printers
        ASSERT_TRUE(s->Opened);
        ASSERT_TRUE(s->Missing.isEmpty()) << s->Missing.join(QLatin1Char(' ')).toStdString();
        s->f.Page->BoUseDocDefaultPrint = true;
        s->f.Page->DefaultPrint = PdfQueueName;
    }
    void TearDown() override { s.reset(); }

    // The print road titles its jobs with the product title: the next ones carry a title of
    // this test's own.
    QString TitleNextJobs(const QString &what)
    {
        const QString title = own.Title(what);
        EXPECT_TRUE(ConfigIni().WriteString(QStringLiteral("Maker"), QStringLiteral("Title"), title));
        return title;
    }
    // The file the queue wrote for the one job titled so; empty with a failure when none came.
    QString FileOfJob(const QString &title)
    {
        QString why;
        const QString file = own.WaitForFile(title, why);
        EXPECT_FALSE(file.isEmpty()) << why.toStdString();
        return file;
    }

    OwnQueueJobs own;
    std::unique_ptr<SamplePrint> s;
};

TEST_F(PrintQueue, SampleTemplatePrintsAtItsPlacesLayoutAndRepeat)
{
    const QString work = s->f.Db.dir();
    EXPECT_TRUE(AppSettings.AutoPaperLength) << "a new database prints on the form's own paper";
    TPrintRunOptions o;
    o.OwnPrinter = true;
    // The same slip into a PDF file first: where the texts land without a queue.
    SetPrinterSystem(&s->f.Printers);
    s->f.Page->BoUseDocDefaultPrint = false;
    ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o), TPrintResult::Ok);
    ASSERT_EQ(s->f.Printers.Written().size(), 1);
    const TPlaceReport file = CheckTextPlaces(s->f.Printers.Written().first(), *s->f.Page, work, "PDF file", 0.25);
    SetPrinterSystem(nullptr);
    s->f.Page->BoUseDocDefaultPrint = true;

    const QString slipTitle = TitleNextJobs(QStringLiteral("slip"));
    ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeChoose, o), TPrintResult::Ok)
        << s->f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    const QString slip = FileOfJob(slipTitle);
    ASSERT_FALSE(slip.isEmpty());
    ExpectSamplePaper(slip, *s->f.Page);
    EXPECT_EQ(PdfPageSizeMm(slip), DocumentPageMm()) << "the queue prints the page at the document's size";
    const TPlaceReport report = CheckTextPlaces(slip, *s->f.Page, work, "PDF queue", 0.25);
    EXPECT_EQ(report.Texts, 28) << "fields, zip-code cells and the date; the waybill number is recorded only";
    // Through the queue every text stands where it stands in the file, within 0.1 mm.
    ASSERT_EQ(report.Off.size(), file.Off.size());
    double worst = 0;
    for (int i = 0; i < report.Off.size(); ++i) {
        const QPointF moved = report.Off.at(i) - file.Off.at(i);
        worst = std::max({worst, std::abs(moved.x()) * 25.4 / 600, std::abs(moved.y()) * 25.4 / 600});
    }
    EXPECT_LE(worst, 0.1) << "a text moved by " << worst << " mm through the queue";
    std::cout << "PDF queue against the file: worst edge " << worst << " mm\n";
    const QImage page = RenderPdf(slip, 150, work);
    ASSERT_FALSE(page.isNull());

    // Repeat print gives the same page again.
    const QString repeatTitle = TitleNextJobs(QStringLiteral("repeat"));
    PrintRoad().RepeatLastPrint();
    const QString repeat = FileOfJob(repeatTitle);
    ASSERT_FALSE(repeat.isEmpty());
    EXPECT_EQ(PdfPageSizeMm(repeat), PdfPageSizeMm(slip));
    EXPECT_LT(DifferentShare(page, RenderPdf(repeat, 150, work)), 0.0001);

    // Quick print into a 2 x 3 layout: six slips in their cells of the queue's own sheet.
    PrintRoad().Layout = {true, 2, 100, 3, 60};
    const QString layoutTitle = TitleNextJobs(QStringLiteral("layout"));
    PrintRoad().QuickPrintCommand();
    const QString layoutSheet = FileOfJob(layoutTitle);
    ASSERT_FALSE(layoutSheet.isEmpty());
    const QImage sheet = RenderPdf(layoutSheet, 50, work);
    ASSERT_FALSE(sheet.isNull());
    int cellsInked = 0;
    for (int cell = 0; cell < 6; ++cell) {
        const int cx = (cell % 2) * CmToDevicePixelsAt(50, 10), cy = (cell / 2) * CmToDevicePixelsAt(50, 6);
        cellsInked += !DarkBox(sheet, QRect(cx, cy, CmToDevicePixelsAt(50, 10), CmToDevicePixelsAt(50, 6))).isEmpty();
    }
    EXPECT_EQ(cellsInked, 6);

    // Repeat after the layout: the last cell's slip at the template's offsets, on the sheet the
    // layout came out on.
    const QString cellTitle = TitleNextJobs(QStringLiteral("cell"));
    PrintRoad().RepeatLastPrint();
    const QString cell = FileOfJob(cellTitle);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(PdfPageSizeMm(cell), PdfPageSizeMm(layoutSheet));
    const QImage repeated = RenderPdf(cell, 150, work);
    // Another sheet may round its height to another whole point, so the ink may move by a pixel.
    const QRect common = QRect(QPoint(), page.size()) & QRect(QPoint(), repeated.size());
    const QRect inkFirst = DarkBox(page, common), inkRepeated = DarkBox(repeated, common);
    ASSERT_FALSE(inkFirst.isEmpty());
    for (const auto &[a, b] : {std::pair{inkFirst.topLeft(), inkRepeated.topLeft()},
                               std::pair{inkFirst.bottomRight(), inkRepeated.bottomRight()}}) {
        EXPECT_LE(std::abs(a.x() - b.x()), 1);
        EXPECT_LE(std::abs(a.y() - b.y()), 1);
    }

    // One waybill and one history row per recorded slip (the file, the queue, six cells), none
    // for the repeats.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")), 8);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 8);
}

}   // namespace

#include "waybill/print/CupsJob.h"

namespace {

// The system's printer list and default, read in one look, are the ones Qt's printers know.
TEST(SystemPrinters, ListAndDefaultAsQtNamesThem)
{
    ResetPrinterSystem();
    EXPECT_EQ(PrinterSystem().PrinterNames(), QPrinterInfo::availablePrinterNames());
    EXPECT_EQ(PrinterSystem().DefaultPrinterName(), QPrinterInfo::defaultPrinterName());
    ResetPrinterSystem();
}

// A job the queue cannot take fails with the reason and leaves no job of its own waiting.
TEST(CupsJob, FailuresNameTheQueueAndLeaveNoJob)
{
    if (!QPrinterInfo::availablePrinterNames().contains(PdfQueueName))
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString());
    OwnQueueJobs own;
    ForgetCupsDestinations();
    QString why;
    EXPECT_EQ(CreateCupsJob(QStringLiteral("QapNoSuchQueue"), "t", 0, nullptr, why), 0);
    EXPECT_TRUE(why.startsWith(QStringLiteral("QapNoSuchQueue: "))) << why.toStdString();
    // The document cannot be read: the job made for it is cancelled.
    const QString title = own.Title(QStringLiteral("unread"));
    why.clear();
    const int job = CreateCupsJob(PdfQueueName, title.toUtf8(), 0, nullptr, why);
    ASSERT_GT(job, 0) << why.toStdString();
    EXPECT_EQ(SendCupsDocument(PdfQueueName, job, QStringLiteral("/nonexistent/slip.pdf"), title.toUtf8(), why),
              TCupsSend::Withdrawn);
    EXPECT_TRUE(why.startsWith(PdfQueueName + QStringLiteral(": /nonexistent/slip.pdf: "))) << why.toStdString();
    const auto jobs = own.Jobs(title, why);
    ASSERT_TRUE(jobs) << why.toStdString();
    ASSERT_EQ(jobs->size(), 1) << "the job was made";
    EXPECT_EQ(jobs->first().State, IPP_JSTATE_CANCELED) << "job " << jobs->first().Id;
    EXPECT_EQ(own.Files(title), QStringList());
    ForgetCupsDestinations();
}

// A program killed after its job was made and before the job got its document: the job waits on
// the queue for a document that never comes (and counts against the queue's job limit); the next
// start withdraws it.
TEST(CupsJob, KillBetweenTheJobAndItsDocumentLeavesNoWaitingJobAfterTheNextStart)
{
    if (!PdfQueueThere())
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << PdfQueueName.toStdString());
    OwnQueueJobs own;
    PrintPage f;
    const QString mark = own.Title(QStringLiteral("killed"));
    CloseFireBirdDb();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QAP_KILLED_JOB_DIR"), f.Db.dir());
    env.insert(QStringLiteral("QAP_KILLED_JOB_MARK"), mark);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CupsJobChild.KilledBeforeItsDocument")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
    QString why;
    auto jobs = own.Jobs(mark, why);
    ASSERT_TRUE(jobs) << why.toStdString();
    ASSERT_EQ(jobs->size(), 1) << "the killed program made its job";
    EXPECT_EQ(jobs->first().State, IPP_JSTATE_HELD) << "the job waits for its document";
    RemoveStagingLeftovers(QDateTime::currentDateTime().addMSecs(1));
    jobs = own.Jobs(mark, why);
    ASSERT_TRUE(jobs) << why.toStdString();
    ASSERT_EQ(jobs->size(), 1);
    EXPECT_EQ(jobs->first().State, IPP_JSTATE_CANCELED) << "job " << jobs->first().Id;
    EXPECT_EQ(QDir(PrintStagingPath()).entryList(QDir::Files), QStringList());
    OpenFireBirdDb(ScratchDb::RelativeName());
}

// The program of the test above: prints to the PDF queue in its folder and is killed once the
// job is made, before its document goes.
TEST(CupsJobChild, KilledBeforeItsDocument)
{
    const QString folder = qEnvironmentVariable("QAP_KILLED_JOB_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by CupsJob.KillBetweenTheJobAndItsDocumentLeavesNoWaitingJobAfterTheNextStart";
    PrintPage f;
    SetAppDir(folder);
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
    MarkedQueue queue(qEnvironmentVariable("QAP_KILLED_JOB_MARK"));
    f.Page->BoUseDocDefaultPrint = true;
    f.Page->DefaultPrint = PdfQueueName;
    NumberedWaybill(f, QStringLiteral("WAYBILL1"), QStringLiteral("8000"));
    PrintRoad().StepHook = [](TPrintStep step) {
        if (step == TPrintStep::BeforeDocument)
            ::raise(SIGKILL);
    };
    PrintOnOwnPrinter();
    ADD_FAILURE() << "not killed";
}

// The job is made before the numbers are taken; a hand-over that then fails before the document
// left (the scheduler gone, the staged document gone) gives the number back: the job got no
// document, so it prints nothing, whether its cancel reached the queue or not. Nothing is
// recorded and the staged document is gone.
TEST_F(PrintQueue, DocumentThatNeverLeftGivesItsNumberBack)
{
    const QString key = QStringLiteral("SAMPLE_WAYBILL_NO");
    const QString number = QStringLiteral("1234500017");
    const struct
    {
        const char *What;
        std::function<void()> AtHandOver;
        std::function<void()> After;
        ipp_jstate_t JobState;
    } cases[] = {
        {"the scheduler cannot be reached", [] { cupsSetServer("127.0.0.1:1"); }, [] { cupsSetServer(nullptr); },
         IPP_JSTATE_HELD},
        {"the staged document is gone",
         [] {
             for (const QString &file : QDir(PrintStagingFolder()).entryList({QStringLiteral("qap-print-*")}, QDir::Files))
                 QFile::remove(QDir(PrintStagingFolder()).filePath(file));
         },
         [] {}, IPP_JSTATE_CANCELED},
    };
    QWidget *control = ControlById(key);
    ASSERT_TRUE(control);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(ConfigIni().WriteString(QStringLiteral("LetterSN"), key, number));
        const qint64 rows = CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1"));
        const qint64 history = CountOf(QStringLiteral("select count(*) from PP_PrintHistory"));
        const QString title = TitleNextJobs(QStringLiteral("refused%1").arg(&c - cases));
        s->f.Boxes.Calls.clear();
        bool staged = false;
        PrintRoad().StepHook = [&staged, &c](TPrintStep step) {
            if (step != TPrintStep::BeforeDocument)
                return;
            staged = !QDir(PrintStagingFolder()).entryList({QStringLiteral("qap-print-*")}, QDir::Files).isEmpty();
            c.AtHandOver();
        };
        TPrintRunOptions o;
        o.OwnPrinter = true;
        const TPrintResult result = PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o);
        PrintRoad().StepHook = nullptr;
        c.After();
        EXPECT_TRUE(staged) << "the document was staged for the queue";
        EXPECT_EQ(result, TPrintResult::Failed);
        ASSERT_EQ(s->f.Boxes.BoxTexts().size(), 1);
        EXPECT_TRUE(s->f.Boxes.BoxTexts().first().contains(QStringLiteral("打印机未能接收打印文档: ")))
            << s->f.Boxes.BoxTexts().first().toStdString();
        EXPECT_EQ(ConfigIni().ReadString(QStringLiteral("LetterSN"), key, QString()), number);
        EXPECT_EQ(qobject_cast<QLineEdit *>(control)->text(), number);
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")), rows);
        EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), history);
        EXPECT_EQ(QDir(PrintStagingFolder()).entryList(QDir::Files), QStringList());
        QThread::msleep(1000);
        QString why;
        const auto jobs = own.Jobs(title, why);
        ASSERT_TRUE(jobs) << why.toStdString();
        ASSERT_EQ(jobs->size(), 1) << "the job was made before the numbers";
        EXPECT_EQ(jobs->first().State, c.JobState) << "job " << jobs->first().Id;
        EXPECT_EQ(own.Files(title), QStringList());
    }
}

}   // namespace

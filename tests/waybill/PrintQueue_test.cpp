// The sample template through the system's PDF printer queue (scripts/cups-setup makes it).
#include "PrintSupport.h"

#include "waybill/templates/TemplateHeader.h"

#include "common/base/Base64.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/PageXml.h"
#include "support/PrintQueue.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QThread>

namespace {

const QString QueueName = QStringLiteral("QapPdf");
const QString QueueFolder = QStringLiteral("/var/spool/cups-pdf/QapPdf");

QStringList QueueFiles()
{
    return QDir(QueueFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Waits for the queue to write the given number of new files; their paths in job order.
QStringList WaitForNewFiles(const QStringList &before, int count)
{
    QElapsedTimer timer;
    timer.start();
    QStringList fresh;
    while (timer.elapsed() < 90000) {
        fresh.clear();
        for (const QString &name : QueueFiles())
            if (!before.contains(name))
                fresh << name;
        if (fresh.size() >= count && QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                        QStringLiteral("lpstat -o %1 | grep -q .").arg(QueueName)})
                                         != 0)
            break;
        QThread::msleep(200);
    }
    std::sort(fresh.begin(), fresh.end(), [](const QString &a, const QString &b) {
        static const QRegularExpression id(QStringLiteral("job_(\\d+)"));
        return id.match(a).captured(1).toInt() < id.match(b).captured(1).toInt();
    });
    for (QString &f : fresh)
        f = QDir(QueueFolder).filePath(f);
    return fresh;
}

// Page size in millimetres from pdfinfo.
QSizeF PdfPageSizeMm(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

// Opens the sample template of the scratch database on the page.
bool OpenSampleTemplate(TEditPanels &page)
{
    TScopedQuery q;
    QString pageText, headerText, title;
    if (OpenQuerySql(q.Query, QStringLiteral("select i.TITLE, i.RPDATA, c.CUSTOMDATA from PP_ITEMS i join PP_CUSTOMDATA c "
                                       "on c.INNERID = i.INNERID where i.ITEMTYPE = 1"))
        && q->RecordCount() > 0) {
        title = q->FieldAsString(QStringLiteral("TITLE"));
        pageText = Base64DecodeTextSafe(q->FieldAsString(QStringLiteral("RPDATA")));
        headerText = Base64DecodeTextSafe(q->FieldAsString(QStringLiteral("CUSTOMDATA")));
    }
    if (pageText.isEmpty() || !LoadPageFromXml(&page, pageText))
        return false;
    const TTemplateHeader header = ReadTemplateHeader(headerText);
    page.Title = title;
    page.RealWidth = header.RealWidth;
    page.RealHeight = header.RealHeight;
    page.RealType = header.RealType;
    page.PrintLeft = header.PrintLeft;
    page.PrintTop = header.PrintTop;
    page.PrintPaperWidth = header.PrintPaperWidth;
    page.PrintPaperHeight = header.PrintPaperHeight;
    page.UpdateBackground();
    return true;
}

class PrintQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QPrinterInfo::availablePrinterNames().contains(QueueName) || !QDir(QueueFolder).exists())
            QAP_SKIP_WITHOUT_PRINT_QUEUE("no PDF printer queue " << QueueName.toStdString()
                                                                  << " (scripts/cups-setup makes it)");
        f = std::make_unique<PrintPage>();
        SetPrinterSystem(nullptr);   // the system's printers
        f->Page = std::make_unique<TEditPanels>(0, &f->Scroll);
        CurrentPage = f->Page.get();
        ASSERT_TRUE(OpenSampleTemplate(*f->Page));
        f->Page->BoUseDocDefaultPrint = true;
        f->Page->DefaultPrint = QueueName;
        f->Page->RealType = 1;
        f->Page->PrintLeft = 3;
        f->Page->PrintTop = 2;
        AppSettings.AutoPaperLength = true;
        int n = 0;
        for (QWidget *control : RunControlList().Controls())
            if (auto *edit = qobject_cast<QLineEdit *>(control); edit && control->inherits("TQAPEdit"))
                edit->setText(QStringLiteral("测试%1").arg(++n));
        ASSERT_GT(n, 5);
    }
    void TearDown() override { f.reset(); }

    std::unique_ptr<PrintPage> f;
};

TEST_F(PrintQueue, SampleTemplatePrintsAtItsPlacesLayoutAndRepeat)
{
    const QString work = f->Db.dir();
    QStringList before = QueueFiles();
    TPrintRunOptions o;
    o.OwnPrinter = true;
    ASSERT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeChoose, o), TPrintResult::Ok)
        << f->Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    QStringList files = WaitForNewFiles(before, 1);
    ASSERT_EQ(files.size(), 1);
    const QString slip = files.first();

    // The paper: the template's size, widened by the left offset.
    const QSizeF size = PdfPageSizeMm(slip);
    EXPECT_NEAR(size.width(), f->Page->PrintPaperWidth + 3, 1.0);
    EXPECT_NEAR(size.height(), f->Page->PrintPaperHeight, 1.0);

    // Every text stands in its print rectangle plus the offsets; nothing else is on the page (the
    // background is not sent). 150 dpi render: 0.5 mm is 3 pixels.
    const auto job = LoadLastPrintJob();
    ASSERT_TRUE(job);
    const QImage page = RenderPdf(slip, 150, work);
    ASSERT_FALSE(page.isNull());
    const int dpi = PrinterSystem().NewPrinter()->logicalDpiX();   // the queue's resolution
    const double k = 150.0 / dpi;
    const int dx = CmToDevicePixelsAt(dpi, 0.3), dy = CmToDevicePixelsAt(dpi, 0.2);
    QImage outside = page.copy();
    int textsFound = 0;
    for (int i = 0; i < job->ItemCount(); ++i) {
        const TPrintRect r = job->Item(i).PrintRect();
        const QRect rect(QPoint(int((r.Left + dx) * k) - 3, int((r.Top + dy) * k) - 3),
                         QPoint(int((r.Right + dx) * k) + 3, int((r.Bottom + dy) * k) + 3));
        if (job->Item(i).Kind() == pikText && !GetPrintItemText(job->Item(i)).isEmpty())
            textsFound += !DarkBox(page, rect).isEmpty();
        QPainter(&outside).fillRect(rect, Qt::white);
    }
    EXPECT_GE(textsFound, 6);
    EXPECT_TRUE(DarkBox(outside).isEmpty()) << "ink outside the print rectangles";

    // Quick print into a 2 x 3 layout: six slips in their cells.
    PrintRoad().Layout = {true, 2, 100, 3, 60};
    QueueFiles().swap(before);
    PrintRoad().QuickPrintCommand();
    files = WaitForNewFiles(before, 1);
    ASSERT_EQ(files.size(), 1);
    const QImage sheet = RenderPdf(files.first(), 50, work);
    ASSERT_FALSE(sheet.isNull());
    int cellsInked = 0;
    for (int cell = 0; cell < 6; ++cell) {
        const int cx = (cell % 2) * CmToDevicePixelsAt(50, 10), cy = (cell / 2) * CmToDevicePixelsAt(50, 6);
        cellsInked += !DarkBox(sheet, QRect(cx, cy, CmToDevicePixelsAt(50, 10), CmToDevicePixelsAt(50, 6))).isEmpty();
    }
    EXPECT_EQ(cellsInked, 6);

    // Repeat print gives the last page again (the last cell's slip at the template's offsets).
    QueueFiles().swap(before);
    const auto lastJob = LoadLastPrintJob();
    PrintRoad().RepeatLastPrint();
    files = WaitForNewFiles(before, 1);
    ASSERT_EQ(files.size(), 1);
    const QImage again = RenderPdf(files.first(), 150, work);
    EXPECT_LT(DifferentShare(page, again), 0.002);

    // One waybill and one history row per recorded slip, none for the repeat.
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")), 7);
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_PrintHistory")), 7);
}

}   // namespace

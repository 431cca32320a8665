// What the print road keeps between prints: the picture key of a page and the system's printer.
#include "PrintSupport.h"

#include "common/base/Md5Digester.h"
#include "printmodel/job/PrinterUnits.h"
#include "support/PrintQueue.h"
#include "support/TempAppDir.h"
#include "waybill/print/StagingLeftovers.h"

#include <QPrinterInfo>

namespace {

QString JpegText(QColor colour)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(colour);
    return Base64Jpeg(picture);
}

// The kept key follows every change of the picture, also on a page made at the same address.
TEST(PagePictureKey, FollowsThePicture)
{
    QScrollArea scroll;
    auto page = std::make_unique<TEditPanels>(0, &scroll);
    EXPECT_EQ(PagePictureKey(*page), Md5TextAnsi(QString()));

    page->SetImageData(JpegText(Qt::red));
    const QString red = PagePictureKey(*page);
    EXPECT_EQ(red, Md5TextAnsi(page->GetImageData()));
    EXPECT_EQ(PagePictureKey(*page), red);

    page->SetImageData(JpegText(Qt::blue));
    const QString blue = PagePictureKey(*page);
    EXPECT_NE(blue, red);
    EXPECT_EQ(blue, Md5TextAnsi(page->GetImageData()));

    // A picture drawn over in place.
    auto *picture = const_cast<TQapPicture *>(page->Picture());
    QImage changed = picture->Image;
    changed.fill(Qt::green);
    picture->SetImage(changed);
    EXPECT_EQ(PagePictureKey(*page), Md5TextAnsi(page->GetImageData()));
    EXPECT_NE(PagePictureKey(*page), blue);

    page.reset();
    page = std::make_unique<TEditPanels>(0, &scroll);
    page->SetImageData(JpegText(Qt::red));
    EXPECT_EQ(PagePictureKey(*page), red);
}

// The system's printer is kept between prints and comes back as new: the default queue, its
// own paper, no document name. Needs the PDF queue of scripts/cups-setup.
TEST(SystemPrinters, KeptPrinterComesBackAsNew)
{
    SetPrinterSystem(nullptr);
    IPrinterSystem &printers = PrinterSystem();
    if (!QPrinterInfo::availablePrinterNames().contains(PdfQueueName))
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no QapPdf queue (scripts/cups-setup makes it)");

    std::unique_ptr<QPrinter> printer = printers.TakePrinter();
    const QString queue = printer->printerName();
    const QPageLayout fresh = printer->pageLayout();
    QPrinter *made = printer.get();
    printer->setDocName(QStringLiteral("slip"));
    ASSERT_TRUE(SetPrinterCustomPaper(printer.get(), 1234, 567));
    printer->setPageOrientation(QPageLayout::Landscape);
    printers.HandBack(std::move(printer));

    printer = printers.TakePrinter();
    EXPECT_EQ(printer.get(), made);
    EXPECT_EQ(printer->printerName(), queue);
    EXPECT_TRUE(printer->docName().isEmpty());
    EXPECT_TRUE(printer->pageLayout().isEquivalentTo(fresh));
    EXPECT_TRUE(printer->fullPage());

    // A printer given back while another is out is a second one.
    std::unique_ptr<QPrinter> second = printers.TakePrinter();
    EXPECT_NE(second.get(), printer.get());
    printers.HandBack(std::move(second));
    printers.HandBack(std::move(printer));
}

// A queue's document is drawn into a file of its own and reaches the queue only when handed
// over; one never handed over leaves nothing behind and the printer is kept as before.
TEST(SystemPrinters, QueueDocumentStaysOffTheQueueUntilHandedOver)
{
    SetPrinterSystem(nullptr);
    IPrinterSystem &printers = PrinterSystem();
    if (!QPrinterInfo::availablePrinterNames().contains(PdfQueueName))
        QAP_SKIP_WITHOUT_PRINT_QUEUE("no QapPdf queue (scripts/cups-setup makes it)");

    // The document carries a title of this test's own; other programs' jobs are not looked at.
    OwnQueueJobs own;
    const QString title = own.Title(QStringLiteral("staged"));
    const auto expectNoJob = [&own, &title](const char *when) {
        QString why;
        const auto jobs = own.Jobs(title, why);
        ASSERT_TRUE(jobs) << why.toStdString();
        EXPECT_TRUE(jobs->isEmpty()) << "job " << jobs->first().Id << " went to the queue " << when;
    };
    TempAppDir folder;   // a staging folder of this test's own
    std::unique_ptr<QPrinter> printer = printers.TakePrinter();
    ASSERT_TRUE(printers.SelectPrinter(printer.get(), PdfQueueName));
    printer->setDocName(title);
    QString stagingFile;
    {
        std::unique_ptr<TStagedDocument> staged = printers.StageDocument(printer.get());
        ASSERT_TRUE(staged);
        QString why;
        QPaintDevice *device = staged->Begin(why);
        ASSERT_TRUE(device) << why.toStdString();
        const QStringList files = QDir(PrintStagingPath()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1) << "the document has a file of its own in the staging folder";
        stagingFile = QDir(PrintStagingPath()).filePath(files.first());
        EXPECT_TRUE(printer->outputFileName().isEmpty()) << "the printer itself is left as it is";
        EXPECT_EQ(device->logicalDpiX(), printer->logicalDpiX());
        QPainter painter;
        ASSERT_TRUE(painter.begin(device));
        painter.drawText(100, 100, QStringLiteral("运单"));
        ASSERT_TRUE(painter.end());
        ASSERT_TRUE(staged->Finish(false, why)) << why.toStdString();
        QFile file(stagingFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("%PDF")) << "the finished document is in the staging file";
        expectNoJob("while staged");
    }
    EXPECT_FALSE(QFile::exists(stagingFile));
    expectNoJob("when dropped");
    EXPECT_TRUE(printer->outputFileName().isEmpty());
    QPrinter *made = printer.get();
    printers.HandBack(std::move(printer));
    printer = printers.TakePrinter();
    EXPECT_EQ(printer.get(), made) << "the printer is kept as after a print";
    printers.HandBack(std::move(printer));
}

}   // namespace

/*
 * Checks the conversion between centimetres and device pixels, the saved last print, the decoding
 * of stored print records and their reprint to a PDF. StoredRecord writes records field by field
 * at fixed byte positions, so decoding is tested against a layout spelled out here. Two reprint
 * tests measure the finished PDF with command-line tools and are skipped where a tool they look
 * for is missing. Process-wide settings, the automatic paper option and the umask, are put back
 * before a test ends.
 */
#include "PrintTestSupport.h"

#include "printmodel/job/PrinterUnits.h"

#include "common/base/IniFile.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <zlib.h>

namespace {

// Serves as a device of a given resolution, since a QImage reports its dpi from dots per metre,
// rounded. 96 dpi becomes 3780 dots per metre, and 3780 * 0.0254 = 96.01 leads back to 96. The
// image's size plays no part.
QImage ImageAtDpi(int dpi)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

// A stored record: header (314 or 158 bytes) followed by the job. Both forms hold the scales.
QByteArray StoredRecord(const TPrintJobRec &job, bool longHeader, float scale, double offsetX, double offsetY,
                        double paperWidth, double paperHeight)
{
    // Fields not written below stay 0. The four doubles start at byte 154 and run to 186, past the
    // end of the 158-byte header, so the short form ignores the offset and paper arguments.
    QByteArray record(longHeader ? 314 : 158, '\0');
    char *d = record.data();
    // This is the length of the header alone, because the job is appended only in the return
    // statement.
    WriteLe<int32_t>(d, 0, int32_t(record.size()));
    WriteLe<float>(d, 142, scale);
    WriteLe<float>(d, 146, scale);
    if (longHeader) {
        WriteLe<int16_t>(d, 4, 1);
        WriteLe<int16_t>(d, 6, 1);
        WriteLe<int16_t>(d, 150, 0);
        WriteLe<double>(d, 154, offsetX);
        WriteLe<double>(d, 162, offsetY);
        WriteLe<double>(d, 170, paperWidth);
        WriteLe<double>(d, 178, paperHeight);
    }
    return record + job.Bytes();
}

// Only '/' is replaced; '+' stays, so this is not the usual URL-safe Base64 alphabet.
QString SafeBase64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64()).replace(u'/', u'_');
}

QByteArray Deflate(const QByteArray &bytes)
{
    // compressBound gives the largest size the output can take. compress2 replaces it with the
    // real length, and the array has to be cut to that, or zeros would follow the stream.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
              uLong(bytes.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// Gives back standard output only. A program that cannot be started yields an empty text and no
// error, so a missing tool looks like empty output.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Sets the global option for one scope. The old value is read before the new one is set, and the
// destructor restores it even when a fatal check leaves the test early.
struct AutoPaper
{
    explicit AutoPaper(bool on) : saved(AutoCustomPaperOption) { AutoCustomPaperOption = on; }
    ~AutoPaper() { AutoCustomPaperOption = saved; }
    bool saved;
};

}   // namespace

// Mixes real resolutions with 1 dpi, where one inch is one pixel and an exact half is easy to
// make. At 600 dpi 0.1 cm is 23.6 pixels, so 24; at 300 dpi 1 cm is 118.1, so 118.
TEST(PrinterUnits, CentimetresAndDeviceResolution)
{
    const QImage at600 = ImageAtDpi(600);
    const QImage at300 = ImageAtDpi(300);
    const QImage at96 = ImageAtDpi(96);
    EXPECT_EQ(CmToDevicePixels(&at600, 1, 2.54), 600);
    EXPECT_EQ(CmToDevicePixels(&at600, 0, 0.1), 24);
    EXPECT_EQ(CmToPixelsX(&at300, 1.0), 118);
    EXPECT_EQ(CmToDevicePixelsAt(1, 2.54 * 2.5), 2);   // halves go to the even neighbour
    EXPECT_EQ(CmToDevicePixelsAt(1, 2.54 * 3.5), 4);
    EXPECT_DOUBLE_EQ(DevicePixelsToCm(&at300, 0, 300), 2.54);
    EXPECT_DOUBLE_EQ(DpiRatioX(&at96, &at600), 6.25);
    // A missing device or a zero on the first side gives a ratio of 1, so nothing is scaled. With
    // both sides zero the result is 0.
    EXPECT_DOUBLE_EQ(DpiRatioY(nullptr, &at600), 1);
    EXPECT_DOUBLE_EQ(DpiRatio(0, 300), 1);
    EXPECT_DOUBLE_EQ(DpiRatio(0, 0), 0);
}

// The file holds the bare job, so its size is the job's own, while offsets and paper size go to
// the configuration under their own keys.
TEST(LastPrintInfo, WritesTheJobAndItsSection)
{
    TempAppDir app;
    const TPrintJobRec job = MakeJob({MakeTextItem("AB", {0, 0, 1, 1}), MakeTextItem("CDE", {0, 0, 1, 1})});
    QString error;
    ASSERT_TRUE(SaveLastPrintInfo(&job, 12, -3, 230.5, 127, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(LastPrintInfoPath()).size(), job.TotalSize());
    const auto loaded = LoadLastPrintJob(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->Bytes(), job.Bytes());
    EXPECT_EQ(ConfigIni().ReadInteger("LastPrintInfo", "nLeft", 0), 12);
    EXPECT_EQ(ConfigIni().ReadInteger("LastPrintInfo", "nTop", 0), -3);
    EXPECT_DOUBLE_EQ(ConfigIni().ReadFloat("LastPrintInfo", "LastPaperWidth", 0), 230.5);
    // The key has to be written exactly as here; any other spelling would read the default of 0.
    EXPECT_DOUBLE_EQ(ConfigIni().ReadFloat("LastPrintInfo", "LastPaperHeigth", 0), 127);

    // A damaged file is refused.
    QFile file(LastPrintInfoPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(job.Bytes().left(100));
    file.close();
    EXPECT_FALSE(LoadLastPrintJob(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(LastPrintInfo, AFailedWriteIsReported)
{
    TempAppDir app;
    // The inner folder keeps the outer one from being empty, so it cannot be removed as simply as
    // an empty one.
    ASSERT_TRUE(QDir(app.path()).mkpath("LastPrintInfo.dat/blocked"));   // a folder in the file's place
    const TPrintJobRec job = MakeJob({MakeTextItem("AB", {0, 0, 1, 1})});
    QString error;
    EXPECT_FALSE(SaveLastPrintInfo(&job, 1, 2, 3, 4, &error));
    EXPECT_FALSE(error.isEmpty());
    // After a failed write the keys therefore describe a newer print than the file does.
    EXPECT_EQ(ConfigIni().ReadInteger("LastPrintInfo", "nTop", 0), 2);   // the keys still follow
    EXPECT_FALSE(LoadLastPrintJob());
}

// The last-print file shared by the accounts that print: its lock file opens for each of them,
// whatever the umask of the one that made it.
TEST(LastPrintInfo, LockFileFollowsTheFileWhateverTheUmask)
{
    TempAppDir app;
    const TPrintJobRec job = MakeJob({MakeTextItem("AB", {0, 0, 1, 1})});
    QFile file(LastPrintInfoPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Set by chmod because the umask cuts the mode given at creation. 0666 is the mode the lock
    // file is expected to take over.
    ASSERT_EQ(::chmod(QFile::encodeName(LastPrintInfoPath()).constData(), 0666), 0);
    // Under 077 a lock created with 0666 would end up as 0666 & ~077 = 0600 and shut the other
    // accounts out.
    const mode_t old = ::umask(077);
    // The result is kept and checked only once the umask, which holds for the whole process, is
    // back; a fatal check in between would leave it changed.
    const bool saved = SaveLastPrintInfo(&job, 1, 2, 3, 4);
    ::umask(old);
    EXPECT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(LastPrintInfoPath() + ".lock").constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
}

// A lock that cannot be taken (its name is a folder) refuses the write and says so: the file is
// never written unlocked.
TEST(LastPrintInfo, ALockThatCannotBeTakenRefusesTheWrite)
{
    TempAppDir app;
    const TPrintJobRec job = MakeJob({MakeTextItem("AB", {0, 0, 1, 1})});
    ASSERT_TRUE(QDir().mkpath(LastPrintInfoPath() + ".lock"));
    QString why;
    EXPECT_FALSE(SaveLastPrintInfo(&job, 1, 2, 3, 4, &why));
    EXPECT_FALSE(why.isEmpty());
    // The file did not exist before the call, so its absence shows that nothing was written.
    EXPECT_FALSE(QFile::exists(LastPrintInfoPath()));
}

// Takes both header lengths through decoding, one plain and one compressed, then changes single
// fields to see which values are defaulted and which make the record invalid.
TEST(StoredRecord, DecodesBothFormsAndRefusesDamage)
{
    const TPrintJobRec job = MakeJob({MakeTextItem("AB", {96, 96, 192, 120})});
    const QByteArray longRecord = StoredRecord(job, true, 1.5f, 10, 5, 230, 127);
    const QByteArray shortRecord = StoredRecord(job, false, 0, 0, 0, 0, 0);

    QString error;
    auto plain = DecodeStoredPrintRecord(false, QString::fromLatin1(longRecord.toBase64()), &error);
    ASSERT_TRUE(plain) << error.toStdString();
    EXPECT_EQ(plain->HeaderSize, 314);
    EXPECT_FLOAT_EQ(plain->ScaleX, 1.5f);
    EXPECT_DOUBLE_EQ(plain->OffsetXmm, 10);
    EXPECT_DOUBLE_EQ(plain->PaperHeightMm, 127);
    EXPECT_EQ(plain->Job.Bytes(), job.Bytes());

    // The compressed form also uses the '_' alphabet, while the plain record above is in standard
    // Base64.
    auto packed = DecodeStoredPrintRecord(true, SafeBase64(Deflate(shortRecord)), &error);
    ASSERT_TRUE(packed) << error.toStdString();
    EXPECT_EQ(packed->HeaderSize, 158);
    EXPECT_EQ(packed->Job.Bytes(), job.Bytes());
    EXPECT_FLOAT_EQ(packed->ScaleX, 1.0f) << "a stored factor of 0 counts as 1";

    // The short form keeps its scales (only offsets and paper are left out).
    QByteArray shortScaled = StoredRecord(job, false, 1.25f, 0, 0, 0, 0);
    // Overwrites the Y scale alone, so that the two differ and a mix-up would show.
    WriteLe<float>(shortScaled.data(), 146, 0.75f);
    auto scaled = DecodeStoredPrintRecord(false, QString::fromLatin1(shortScaled.toBase64()), &error);
    ASSERT_TRUE(scaled) << error.toStdString();
    EXPECT_FLOAT_EQ(scaled->ScaleX, 1.25f);
    EXPECT_FLOAT_EQ(scaled->ScaleY, 0.75f);
    EXPECT_DOUBLE_EQ(scaled->OffsetXmm, 0);
    EXPECT_DOUBLE_EQ(scaled->PaperWidthMm, 0);
    // Each scale is defaulted on its own: the X of 1.5 stays while the Y of 0 counts as 1.
    QByteArray longZero = longRecord;
    WriteLe<float>(longZero.data(), 146, 0.0f);
    auto zero = DecodeStoredPrintRecord(false, QString::fromLatin1(longZero.toBase64()), &error);
    ASSERT_TRUE(zero) << error.toStdString();
    EXPECT_FLOAT_EQ(zero->ScaleX, 1.5f);
    EXPECT_FLOAT_EQ(zero->ScaleY, 1.0f);

    // A zero scale is accepted, but a scale that is not a finite number makes the whole record
    // invalid, in the long and the short form alike.
    QByteArray nanScale = longRecord;
    WriteLe<float>(nanScale.data(), 142, std::numeric_limits<float>::quiet_NaN());
    QByteArray shortNan = shortRecord;
    WriteLe<float>(shortNan.data(), 146, std::numeric_limits<float>::infinity());
    QByteArray hugeJob = longRecord;
    // Byte 314 is where the job begins after the long header. Its first four bytes now claim a
    // size far beyond the data.
    WriteLe<int32_t>(hugeJob.data(), 314, 0x7fffffff);
    // The cut records fail at different depths: 320 bytes leave the header and only 6 bytes of the
    // job, while the next case lacks just the last byte.
    const struct
    {
        const char *name;
        bool compressed;
        QString text;
    } cases[] = {
        {"empty", false, QString()},
        {"not zlib", true, SafeBase64("not zlib at all")},
        {"zlib cut", true, SafeBase64(Deflate(longRecord).left(40))},
        {"header only", false, QString::fromLatin1(longRecord.left(320).toBase64())},
        {"job cut", false, QString::fromLatin1(longRecord.left(longRecord.size() - 1).toBase64())},
        {"job size", false, QString::fromLatin1(hugeJob.toBase64())},
        {"nan scale", false, QString::fromLatin1(nanScale.toBase64())},
        {"short form infinite scale", false, QString::fromLatin1(shortNan.toBase64())},
    };
    for (const auto &c : cases) {
        // Declared anew for each case, so a message left by an earlier one cannot pass for this
        // one.
        QString why;
        EXPECT_FALSE(DecodeStoredPrintRecord(c.compressed, c.text, &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
    // Inflated sizes are capped.
    EXPECT_FALSE(InflateCapped(Deflate(QByteArray(100000, 'x')), 50000));
    EXPECT_TRUE(InflateCapped(Deflate(QByteArray(100000, 'x')), 100000));
}

// Gives each test its own folder, removed with it, and one PDF path inside. dir has to be declared
// before pdf, because the path is taken from it during initialisation.
class ReprintPdf : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath("reprint.pdf");

    // At 300 dpi a job laid out on the 96-dpi grid grows by 300 / 96 = 3.125. Full page makes
    // coordinates count from the paper's corner, so the expected places need no allowance for
    // margins.
    void MakePrinter(QPrinter &printer)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(300);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::A4));
    }
    // Takes what follows the label up to the end of its line and collapses the padding blanks, as
    // in "652 x 360 pts".
    QString PageSize() { return RunTool("pdfinfo", {pdf}).section("Page size:", 1).section('\n', 0, 0).simplified(); }
};

TEST_F(ReprintPdf, LongHeaderPrintsOnItsOwnPaperAtItsOffsets)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    AutoPaper autoPaper(true);
    // A text cell one inch from the page's corner on the 96-dpi grid; the record moves it by
    // 10 mm right and 5 mm down.
    const TPrintJobRec job = MakeJob({MakeTextItem(QStringLiteral("Waybill"), {96, 96, 400, 130}, 12)});
    const QString record = QString::fromLatin1(StoredRecord(job, true, 1.0f, 10, 5, 230, 127).toBase64());
    QPrinter printer(QPrinter::HighResolution);
    MakePrinter(printer);
    std::optional<TPrintJobRec> printed;
    QString error;
    ASSERT_TRUE(ReprintStoredJob(false, record, QStringLiteral("单号"), &printer, printed, &error))
        << error.toStdString();
    ASSERT_TRUE(printed);
    // The rectangle is only scaled: 400 * 3.125 = 1250, and 130 * 3.125 = 406.25 becomes 406. The
    // shift of 10 and 5 mm is not part of it and shows only in the PDF.
    EXPECT_EQ(printed->Item(0).PrintRect(), (TPrintRect{300, 300, 1250, 406}));   // x 300/96

    EXPECT_EQ(PageSize(), QStringLiteral("652 x 360 pts"));   // 230 x 127 mm in whole points
    const QString words = RunTool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Waybill</word>)re");
    const auto m = word.match(words);
    ASSERT_TRUE(m.hasMatch()) << words.toStdString();
    // 1 inch + 10 mm = 100.35 pt from the left; 1 inch + 5 mm = 86.17 pt from the top (the cell top).
    EXPECT_NEAR(m.captured(1).toDouble(), 72 + 10 / 25.4 * 72, 2.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 72 + 5 / 25.4 * 72, 2.5);
}

TEST_F(ReprintPdf, ShortHeaderPrintsWithItsScalesButWithoutOffsetsOrOwnPaper)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    // Automatic paper is on, yet the short record brings no paper size, so the printer's A4 has to
    // stay.
    AutoPaper autoPaper(true);
    const TPrintJobRec job = MakeJob({MakeTextItem(QStringLiteral("Waybill"), {96, 96, 400, 130}, 12)});
    // The short form's scale 1.5 moves the cell from 1 inch to 1.5 inch.
    const QString record = SafeBase64(Deflate(StoredRecord(job, false, 1.5f, 0, 0, 0, 0)));
    QPrinter printer(QPrinter::HighResolution);
    MakePrinter(printer);
    std::optional<TPrintJobRec> printed;
    ASSERT_TRUE(ReprintStoredJob(true, record, QStringLiteral("t"), &printer, printed));
    ASSERT_TRUE(printed);
    // The record's scale and the resolution ratio multiply: 1.5 * 3.125 = 4.6875, so 96 becomes
    // 450, 400 becomes 1875 and 130 becomes 609.
    EXPECT_EQ(printed->Item(0).PrintRect(), (TPrintRect{450, 450, 1875, 609}));
    EXPECT_EQ(PageSize().section(' ', 0, 2), QStringLiteral("595 x 842"));   // A4 as it was
    const auto m = QRegularExpression(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)")re").match(RunTool("pdftotext", {"-bbox", pdf, "-"}));
    ASSERT_TRUE(m.hasMatch());
    // 1.5 inches are 108 points, and no offset is added in either direction.
    EXPECT_NEAR(m.captured(1).toDouble(), 108, 2.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 108, 2.5);
}

TEST_F(ReprintPdf, CustomPaperOnlyWhenAutomaticPaperIsInForce)
{
    AutoPaper autoPaper(false);
    const TPrintJobRec job = MakeJob({MakeTextItem(QStringLiteral("x"), {0, 0, 10, 10})});
    QPrinter printer(QPrinter::HighResolution);
    MakePrinter(printer);
    std::optional<TPrintJobRec> printed;
    ASSERT_TRUE(ReprintStoredJob(false, QString::fromLatin1(StoredRecord(job, true, 1, 0, 0, 230, 127).toBase64()),
                                 QStringLiteral("t"), &printer, printed));
    // The record asks for 230 mm, but with the option off the 210 mm of A4 remain.
    EXPECT_NEAR(printer.pageLayout().pageSize().size(QPageSize::Millimeter).width(), 210, 0.5);

    // A damaged record prints nothing and says why.
    QString error;
    // The text decodes to three bytes, fewer than the length field alone takes. printed still
    // holds the job of the earlier call, so the failing call has to empty it.
    EXPECT_FALSE(ReprintStoredJob(false, QStringLiteral("AAAA"), QStringLiteral("t"), &printer, printed, &error));
    EXPECT_FALSE(printed);
    EXPECT_FALSE(error.isEmpty());

    // Sizes are in tenths of a millimetre. This call sets the paper although the automatic option
    // is off; a side of 0 is refused.
    EXPECT_TRUE(SetPrinterCustomPaper(&printer, 2300, 1270));
    EXPECT_NEAR(printer.pageLayout().pageSize().size(QPageSize::Millimeter).width(), 230, 0.1);
    EXPECT_FALSE(SetPrinterCustomPaper(&printer, 0, 1270));
}

// A CUPS queue reads the paper's name into hundredths of a millimetre and gives it back in
// points cut to whole ones (231 mm, 654.8 pt, came back as 654 pt while Qt wrote 655). The paper
// set for the form is named so that it comes back as the whole points Qt writes, whether the
// queue cuts or rounds.
TEST(PrinterUnits, CustomPaperComesBackFromAQueueInThePointsOfThePage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    const QRegularExpression custom(QStringLiteral(R"(^Custom\.([\d.]+)x([\d.]+)mm$)"));
    // Covers widths from 50 to about 450 mm. A step of 7 tenths reaches every last digit, and the
    // added 1003 keeps the height from ending in the same digit as the width.
    for (int tenths = 500; tenths <= 4500; tenths += 7) {
        SCOPED_TRACE(tenths);
        ASSERT_TRUE(SetPrinterCustomPaper(&printer, tenths, tenths + 1003));
        const QPageSize page = printer.pageLayout().pageSize();
        const QSize written = page.sizePoints();
        // An inch is 254 tenths of a millimetre and 72 points: 2100 gives 595.3, so 595.
        EXPECT_EQ(written, QSize(qRound(tenths / 254.0 * 72), qRound((tenths + 1003) / 254.0 * 72)));
        const auto m = custom.match(page.key());
        if (!m.hasMatch()) {   // a standard paper of those points, as A4 for 2100
            EXPECT_NE(page.id(), QPageSize::Custom) << page.key().toStdString();
            continue;
        }
        // The first check cuts at both steps, the second rounds at both. For a page of 655 points,
        // a name of 231 mm would give 654.80 and be cut to 654, while 23107 hundredths give
        // 655.003, which is 655 either way.
        for (const auto &[mm, points] : {std::pair{m.captured(1).toDouble(), written.width()},
                                         std::pair{m.captured(2).toDouble(), written.height()}}) {
            EXPECT_EQ(int(double(int(mm * 100)) * 72 / 2540), points) << page.key().toStdString();
            EXPECT_EQ(qRound(double(qRound(mm * 100)) * 72 / 2540), points) << page.key().toStdString();
        }
    }
}

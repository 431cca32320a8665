/*
 * Draws barcodes into images and reads them back with the zbar library, which makes an independent
 * reader the judge of the bars, check digits and rotation. The first tests call DrawBarcode
 * directly and also measure pixels: where bars end, on which side the text band lies, what stays
 * white. The later ones take the longer path from a control through its print item and a print job
 * to the renderer, and need RegisterPrintControls first so that the renderer has a barcode
 * painter. Images carry their resolution and are filled white before painting, and painting ends
 * before pixels are read.
 */
#include "printmodel/barcode/BarcodeDraw.h"
#include "printmodel/barcode/QapBarcode.h"
#include "printmodel/controls/BarcodeControl.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/PrintJob.h"
#include "printmodel/job/PrintRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTransform>

#include <gtest/gtest.h>
#include <zbar.h>

#include <climits>
#include <string>
#include <vector>

using namespace zbar;

namespace {

// QImage counts dots per metre: 300 / 0.0254 is about 11811.
constexpr int DotsPerMeter300 = 11811;   // 300 dpi
// White border in pixels on every side. Readers need blank paper before the first bar and after
// the last, and the border also catches ink drawn outside the rectangle.
constexpr int Margin = 80;

struct Decoded
{
    std::string type;
    std::string data;
};

// Returns each symbol zbar finds, as type name and data. An unreadable image gives an empty list,
// so callers assert the size before they take the first entry.
std::vector<Decoded> DecodeImage(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // Qt pads each image line to a multiple of 4 bytes, whereas zbar expects the rows without
    // gaps. A 910 pixel wide image has lines of 912 bytes, so the rows are copied one at a time.
    std::vector<unsigned char> pixels(size_t(gray.width()) * size_t(gray.height()));
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), pixels.begin() + ptrdiff_t(y) * gray.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // ZBAR_NONE here addresses all symbologies at once and turns each of them on.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, unsigned(gray.width()), unsigned(gray.height()));
    // Without a cleanup handler zbar doesn't free the buffer. It stays the vector's own, and the
    // vector must live until the zbar image is destroyed.
    zbar_image_set_data(zimage, pixels.data(), pixels.size(), nullptr);
    zbar_scan_image(scanner, zimage);
    // Type and data are copied into strings, because the symbols belong to the image that is
    // destroyed below.
    std::vector<Decoded> found;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(zimage); s; s = zbar_symbol_next(s))
        found.push_back({zbar_get_symbol_name(zbar_symbol_get_type(s)), zbar_symbol_get_data(s)});
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return found;
}

// The barcode drawn at 300 dpi into a 2.5 x 1 inch rectangle (turned for quarter turns).
QImage Render(TQapBarcode &bc, QRect *where = nullptr)
{
    // Comparing doubles exactly works here because the angles come from whole numbers that a
    // double holds without rounding.
    const bool upright = bc.Angle == 90.0 || bc.Angle == 270.0;
    const QSize size = upright ? QSize(300, 750) : QSize(750, 300);
    QImage image(size + QSize(2 * Margin, 2 * Margin), QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeter300);
    image.setDotsPerMeterY(DotsPerMeter300);
    image.fill(Qt::white);
    const QRect rect(QPoint(Margin, Margin), size);
    QPainter painter(&image);
    DrawBarcode(bc, &painter, rect, true, true);
    // The painter must let go of the image before it is returned and read.
    painter.end();
    if (where)
        *where = rect;
    return image;
}

// Share of pixels darker than mid-grey, from 0 to 1. QRect's right and bottom are the last pixels
// inside, so the loops with <= visit exactly width times height of them. The area must not be
// empty, since its size is the divisor.
double DarkShare(const QImage &image, const QRect &area)
{
    long dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return double(dark) / double(area.width() * area.height());
}

}   // namespace

TEST(BarcodeDecode, RenderedBarcodesReadBackAtEveryQuarterTurn)
{
    struct Case
    {
        TQapBarcodeType type;
        QByteArray text;
        std::string zbarType;
        std::string expected;
    };
    // The EAN-13 text has 12 digits and comes back with 13: 5+0+2+4+2+4 is 17, the other six
    // digits sum to 22 and count three times, giving 83, and 7 is missing to 90.
    const std::vector<Case> cases = {
        {bcCodeEAN13, "590123412345", "EAN-13", "5901234123457"},
        {bcCode128B, "QapLetter-128", "CODE-128", "QapLetter-128"},
        {bcCode128A, "CODE 128 A", "CODE-128", "CODE 128 A"},
        {bcCode128C, "20261216", "CODE-128", "20261216"},
        {bcCode39, "QAP-39", "CODE-39", "QAP-39"},
    };
    for (const Case &c : cases) {
        for (int angle : {0, 90, 180, 270}) {
            SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(angle));
            TQapBarcode bc;
            bc.CodeType = c.type;
            bc.Checksum = true;
            bc.Angle = angle;
            bc.SetText(c.text);
            const auto found = DecodeImage(Render(bc));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].type, c.zbarType);
            // Code 39's optional check character is part of the data a reader gives back.
            const std::string data = c.type == bcCode39 ? found[0].data.substr(0, c.expected.size()) : found[0].data;
            EXPECT_EQ(data, c.expected);
        }
    }
}

// The bars drawn at 600 dpi fill their rectangle: no ink outside it, and every bar, one module
// wide or more, ends on the rectangle's far edge from the band side (the bottom at 0 degrees),
// or on the band's edge when the caption is drawn. Checked on the page turned back upright.
TEST(BarcodeDecode, BarsEndOnOneLineInsideTheirRectangleAtEveryQuarterTurn)
{
    struct Case
    {
        TQapBarcodeType type;
        QByteArray text;
        std::string expected;   // empty: zbar does not read the symbology
    };
    const std::vector<Case> cases = {
        {bcCodeEAN13, "590123412345", "5901234123457"},
        {bcCode128B, "SF1234567890", "SF1234567890"},
        {bcCode39, "QAP-39", "QAP-39"},
        {bcCode93, "QAP93", "QAP93"},
        {bcCode_2_5_interleaved, "12345678", "12345678"},
        {bcCodePostNet, "12345", ""},
    };
    // 120 pixels at 600 dpi are 0.2 inch of white on each side.
    constexpr int margin = 120;
    const QSize along(1500, 480);   // 2.5 x 0.8 inch
    for (const Case &c : cases) {
        for (const bool caption : {false, true}) {
            // EAN guard bars run into the caption band on purpose.
            if (caption && c.type == bcCodeEAN13)
                continue;
            for (int angle : {0, 90, 180, 270}) {
                SCOPED_TRACE(c.text.toStdString() + (caption ? " with caption at " : " at ") + std::to_string(angle));
                TQapBarcode bc;
                bc.CodeType = c.type;
                // Only the EAN text lacks its last digit; the other texts are drawn as they stand,
                // without an added check.
                bc.Checksum = c.type == bcCodeEAN13;
                bc.Angle = angle;
                bc.SetText(c.text);
                // A remainder other than 0 means 90 or 270 degrees, where the bars run the other
                // way and the rectangle needs width and height exchanged.
                const QSize size = angle % 180 ? along.transposed() : along;
                QImage image(size + QSize(2 * margin, 2 * margin), QImage::Format_Grayscale8);
                image.setDotsPerMeterX(23622);
                image.setDotsPerMeterY(23622);
                image.fill(Qt::white);
                {
                    // The inner block ends the painter's life before the image is transformed and
                    // scanned.
                    QPainter painter(&image);
                    DrawBarcode(bc, &painter, QRect(QPoint(margin, margin), size), caption, true);
                }
                // Qt turns clockwise for positive angles, which undoes the barcode's own turn. At
                // 90 degrees the text band is on the right, and a clockwise quarter turn brings it
                // to the bottom. One set of measurements then serves all four angles.
                const QImage upright = image.transformed(QTransform().rotate(angle));
                const QRect rect(QPoint(margin, margin), along);
                ASSERT_EQ(upright.size(), along + QSize(2 * margin, 2 * margin));

                QRect ink;
                // The start values lie beyond any pixel position, so the first bar replaces them.
                // Without a single bar their difference would overflow, hence the assertion on the
                // count before they are used.
                int minEnd = INT_MAX, maxEnd = INT_MIN, tallTop = INT_MAX, bars = 0;
                for (int x = 0; x < upright.width(); ++x) {
                    // For each column, these hold the top and the bottom of its first unbroken
                    // dark run, or -1 for a white column.
                    int first = -1, end = -1;
                    for (int y = 0; y < upright.height(); ++y) {
                        const bool dark = upright.constScanLine(y)[x] < 128;
                        if (dark)
                            ink |= QRect(x, y, 1, 1);
                        // Only a dark pixel directly below the run extends it. Once there is a
                        // white gap, later dark pixels, such as a caption glyph under the bar,
                        // leave the end where it was. A full bar without caption runs from 120 to
                        // 599, the last row of a 480 pixel high rectangle.
                        if (dark && first < 0)
                            first = end = y;
                        else if (dark && end == y - 1)
                            end = y;
                    }
                    // With the caption, the columns of its glyphs are left out: the tall bars.
                    if (first < 0 || (caption && first > rect.top() + 1))
                        continue;
                    // Counts dark columns, so a bar several pixels wide adds one for each of them.
                    ++bars;
                    minEnd = std::min(minEnd, end);
                    maxEnd = std::max(maxEnd, end);
                    tallTop = std::min(tallTop, first);
                }
                ASSERT_GT(bars, 0);
                EXPECT_TRUE(rect.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                << ink.height();
                // One pixel of play allows for rounding when units are scaled to pixels.
                EXPECT_LE(maxEnd - minEnd, 1) << "bar ends from " << minEnd << " to " << maxEnd;
                EXPECT_LE(std::abs(tallTop - rect.top()), 1);
                // With a caption the bars stop at the band, whose position isn't measured here;
                // that they all stop on one line is already checked above.
                if (!caption) {
                    EXPECT_LE(std::abs(maxEnd - rect.bottom()), 1);
                }
                // The reader gets the image as drawn, still turned, and not the one turned back.
                // Only the leading characters are compared, so a trailing check character would
                // not matter.
                if (!c.expected.empty()) {
                    const auto found = DecodeImage(image);
                    ASSERT_EQ(found.size(), 1u);
                    EXPECT_EQ(found[0].data.substr(0, c.expected.size()), c.expected);
                }
            }
        }
    }
}

// The text band lies below the bars at 0 degrees, right of them at 90, above at 180 and left at
// 270: a strip inside the band is mostly paper, the strip on the far side mostly bars.
TEST(BarcodeDecode, TextBandSideFollowsTheAngle)
{
    for (int angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(angle);
        TQapBarcode bc;
        bc.CodeType = bcCode128B;
        bc.Angle = angle;
        bc.SetText("BAND");
        QRect r;
        const QImage image = Render(bc, &r);
        // The strips are 12 pixels thick, at the outer edges of a rectangle that measures 300
        // pixels across the bars.
        const int k = 12;
        QRect band, far;
        switch (angle) {
        // The rectangle covers rows 80 to 379. The band strip takes rows 367 to 378 and the far
        // strip rows 80 to 91; the other angles use the same two strips on the matching sides.
        case 0: band = QRect(r.left(), r.bottom() - k, r.width(), k); far = QRect(r.left(), r.top(), r.width(), k); break;
        case 90: band = QRect(r.right() - k, r.top(), k, r.height()); far = QRect(r.left(), r.top(), k, r.height()); break;
        case 180: band = QRect(r.left(), r.top(), r.width(), k); far = QRect(r.left(), r.bottom() - k, r.width(), k); break;
        default: band = QRect(r.left(), r.top(), k, r.height()); far = QRect(r.right() - k, r.top(), k, r.height()); break;
        }
        EXPECT_LT(DarkShare(image, band), 0.2);
        EXPECT_GT(DarkShare(image, far), 0.35);
    }
}

TEST(BarcodeDecode, DrawingSetsHeightAndKeepsACopy)
{
    TQapBarcode bc;
    bc.CodeType = bcCode39;
    bc.SetText("A");
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QPicture copy;
    // Off-page and empty rectangles draw nothing.
    DrawBarcode(bc, &painter, QRect(-300, 0, 200, 50), true, true, true, &copy);
    // A width of 0 leaves no room for bars. Together with the rectangle that ends left of the
    // image, it must leave the copy unrecorded and DataHeight at its initial 0.
    DrawBarcode(bc, &painter, QRect(0, 0, 0, 50), true, true, true, &copy);
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(bc.DataHeight, 0);

    // "A" is framed by start and stop. At a ratio of 2, each character has 6 narrow and 3 wide
    // elements, 12 units, and a gap of 1: 3 * 13 - 1 = 38.
    const int dw = bc.DataWidth();   // 3 characters of 13 units, less the last gap
    EXPECT_EQ(dw, 38);
    // Twice the data width gives 2 pixels per unit, so 100 pixels of height become 50 units. The
    // copy is recorded at one pixel per unit, 38 by 50.
    DrawBarcode(bc, &painter, QRect(0, 0, 2 * dw, 100), false, false, true, &copy);
    EXPECT_EQ(bc.DataHeight, 50);   // the rectangle's height in narrow units
    EXPECT_EQ(copy.boundingRect().size(), QSize(dw, 50));
    // The same rectangle with the caption on: the band takes 16 of the 50 units and leaves 34 for
    // the bars.
    DrawBarcode(bc, &painter, QRect(0, 0, 2 * dw, 100), true, true);
    EXPECT_EQ(bc.DataHeight, 50 - (14 + 2));   // Arial 9 pt is 12 px: band of 14 plus 2
}

// A barcode control's item goes through the renderer's slot onto a 300 dpi page and reads back;
// an item whose text its symbology cannot carry draws nothing and stops nothing.
TEST(BarcodeDecode, PrintedItemReadsBackThroughTheRenderer)
{
    RegisterPrintControls();
    QWidget page;
    auto *good = new TQap1dCode(&page);
    auto *bad = new TQap1dCode(&page);
    auto *design = static_cast<TPBarCodeDesigned *>(good->DesignObject());
    design->SetBarCode1DType(bcCode128B);
    design->SetBarCodeText(QStringLiteral("SF1234567890"));
    // Text type 1, the default, means bars only; 0 departs from it.
    design->SetBarCodeTextType(0);
    auto *badDesign = static_cast<TPBarCodeDesigned *>(bad->DesignObject());
    badDesign->SetBarCode1DType(bcCodeEAN13);
    badDesign->SetBarCodeText(QStringLiteral("12A"));

    TPrintItemList items;
    // The rectangles are given as left, top, right, bottom in page dots, so both are 750 wide and
    // lie one below the other without touching.
    for (auto [control, rect] : {std::pair{good, TPrintRect{80, 80, 830, 380}}, std::pair{bad, TPrintRect{80, 500, 830, 700}}}) {
        auto item = control->GetPrintData()->GetItem(0);
        ASSERT_TRUE(item);
        // An item starts with the place of its control on the designer page. It is moved to page
        // dots here so that the bars are wide enough to read at 300 dpi.
        item->SetPrintRect(rect);
        items.append(*item);
    }
    const auto job = BuildPrintJob(items);
    ASSERT_TRUE(job);
    QImage image(1000, 800, QImage::Format_RGB32);
    image.setDotsPerMeterX(DotsPerMeter300);
    image.setDotsPerMeterY(DotsPerMeter300);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPrintJob(&*job, &painter, 0, 0, rpAll);
    painter.end();

    // Exactly one symbol must be found, the good one. The rectangle of the other item is then
    // checked to be pure white, without even part of a barcode.
    const auto found = DecodeImage(image);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data, "SF1234567890");
    EXPECT_EQ(DarkShare(image, QRect(80, 500, 750, 200)), 0.0);
}

// With the check on, the bars and the caption beside them carry the same text: the typed digits
// of a UPC-E with their check digit, an EAN-128 text of letters with its digit.
TEST(BarcodeDecode, CheckDigitIsInTheBarsAndInTheCaption)
{
    RegisterPrintControls();
    struct Case
    {
        TQapBarcodeType type;
        QString text;
        std::string decoded;   // as the reader gives it
        QString caption;
    };
    // 425261 stands for 0 42100 00526. Its digits in odd places sum to 13 and count three times,
    // the others add 7, giving 46 and a check digit of 4. The reader puts the number system 0 in
    // front; the caption doesn't. In 90abc only 9 and 0 count: 9 * 1 + 0 * 3 = 9, so 1 is added.
    const std::vector<Case> cases = {
        {bcCodeUPC_E0, QStringLiteral("425261"), "04252614", QStringLiteral("4252614")},
        {bcCodeEAN128B, QStringLiteral("90abc"), "90abc1", QStringLiteral("90abc1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QWidget page;
        auto *bar = new TQap1dCode(&page);
        bar->resize(250, 100);
        auto *design = static_cast<TPBarCodeDesigned *>(bar->DesignObject());
        design->SetBarCode1DType(c.type);
        design->SetBarCode1DCheckSum(true);
        design->SetBarCodeText(c.text);
        auto barcode = bar->GetPrintData()->GetItem(0);
        auto caption = bar->GetPrintData()->GetItem(1);
        ASSERT_TRUE(barcode && caption);
        EXPECT_EQ(GetPrintItemText(*caption), c.caption);
        // Only the barcode item goes into the job. The caption is compared as text, so no glyphs
        // are on the page for the reader to deal with.
        barcode->SetPrintRect(TPrintRect{80, 80, 830, 380});
        TPrintItemList items;
        items.append(*barcode);
        const auto job = BuildPrintJob(items);
        ASSERT_TRUE(job);
        QImage image(1000, 500, QImage::Format_RGB32);
        image.setDotsPerMeterX(DotsPerMeter300);
        image.setDotsPerMeterY(DotsPerMeter300);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderPrintJob(&*job, &painter, 0, 0, rpAll);
        painter.end();
        const auto found = DecodeImage(image);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].data, c.decoded);
    }
}

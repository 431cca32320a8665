/*
 * Checks RenderPrintJob in two ways: a recording device shows the exact baselines, angles and
 * counts of the draw calls, and a white image shows where ink lands. A test builds items, Record
 * or Render wraps them in a job and paints it with a pass and an offset, and the outcome is
 * compared with places worked out from the item's rectangle. Expected text positions come from
 * font metrics taken on the same kind of device, not from fixed numbers. Two tests swap global
 * hooks and have to put them back, because later tests in the process share them.
 */
#include "PrintTestSupport.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Takes over family and point size only. Bold, underline and the other styles stay out, so metrics
// from this font are those of the plain face even for an item with styles set.
QFont FontOf(const TPrintItemRec &item)
{
    QFont font(item.FontName());
    font.setPointSize(item.FontSize());
    return font;
}

// Draws one job on the recording device.
RecordingEngine &Record(RecordingDevice &device, const TPrintItemList &items, int pass = rpAll, int dx = 0, int dy = 0)
{
    // The painter ends when this function returns, while the result still refers to the engine
    // inside the caller's device. That device has to outlive every use of the reference, and a
    // device used twice would add to the same lists.
    const TPrintJobRec job = MakeJob(items);
    QPainter painter(&device);
    RenderPrintJob(&job, &painter, dx, dy, pass);
    return device.engine;
}

// Same defaults as Record, for checks that need the finished pixels and not the calls.
QImage Render(const TPrintItemList &items, int width, int height, int pass = rpAll, int dx = 0, int dy = 0)
{
    QImage image = WhiteImage(width, height);
    const TPrintJobRec job = MakeJob(items);
    QPainter painter(&image);
    RenderPrintJob(&job, &painter, dx, dy, pass);
    return image;
}

// Gives a picture in the text form used by the items here: JPEG in Base64 with each '/' turned
// into '_'. Quality 100 keeps the colour close enough to the original for IsRed.
QString JpegBase64Safe(const QColor &color, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 100);
    QString text = QString::fromLatin1(jpeg.toBase64());
    text.replace(u'/', u'_');
    return text;
}

// JPEG does not give a colour back exactly, so this accepts a range. White fails through its green
// and blue of 255, black through its red of 0.
bool IsRed(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

}   // namespace

// Runs a table of alignment switches and values; x and top are the cell's expected place inside a
// 100 x 40 rectangle. For a text 60 wide, horizontal value 2 gives (100 - 60) / 2 = 20 and value 3
// gives 40. With a switch off, its stored value has no effect.
TEST(RenderText, AlignmentPlacesTheTextCell)
{
    const QString text = QStringLiteral("Waybill");
    TPrintItemRec probe = MakeTextItem(text, {0, 0, 100, 40});
    // A point size turns into pixels by the device's resolution: 12 points at this device's 96 dpi
    // are 16 pixels. Measured on a device of another resolution, the widths would not match those
    // the renderer works with.
    RecordingDevice metricsDevice;
    const QFontMetrics fm(FontOf(probe), &metricsDevice);
    const int width = fm.horizontalAdvance(text);

    const struct
    {
        bool hOn;
        int hAlign;
        bool vOn;
        int vAlign;
        int x;     // from the rectangle's left
        int top;   // top of the text cell, from the rectangle's top
    } cases[] = {
        {true, 2, false, 0, (100 - width) / 2, 0},
        {true, 3, false, 0, 100 - width, 0},
        {true, 0, false, 0, 0, 0},            // unknown alignment: left
        {false, 3, true, 1, 0, 0},            // alignment off: left
        {false, 0, true, 2, 0, (40 - fm.height()) / 2},
        {false, 0, true, 4, 0, 40 - fm.height()},   // unknown vertical alignment: bottom
        {false, 0, false, 3, 0, 0},
        {true, 2, true, 2, (100 - width) / 2, (40 - fm.height()) / 2},
    };
    // At the page's corner and away from it: every placement counts from the rectangle's own
    // left and top.
    for (const QPoint origin : {QPoint(0, 0), QPoint(37, 23)}) {
        for (const auto &c : cases) {
            TPrintItemRec item = probe;
            item.SetPrintRect({origin.x(), origin.y(), origin.x() + 100, origin.y() + 40});
            item.SetHAlignOn(c.hOn);
            item.SetHAlign(c.hAlign);
            item.SetVAlignOn(c.vOn);
            item.SetVAlign(c.vAlign);
            RecordingDevice device;
            // Offsets 7 and 11 differ, so a swapped or forgotten one shows. With origin (37, 23)
            // and a cell at (0, 0) the baseline is expected at x = 44 and y = 34 + ascent.
            const auto &rec = Record(device, {item}, rpText, 7, 11);
            // Has to be fatal, since the next checks read element 0.
            ASSERT_EQ(rec.texts.size(), 1);
            EXPECT_EQ(rec.texts[0].baseline, QPointF(origin.x() + c.x + 7, origin.y() + c.top + fm.ascent() + 11))
                << c.hAlign << "/" << c.vAlign << " at " << origin.x() << "," << origin.y();
            EXPECT_EQ(rec.texts[0].angle, 0);
        }
    }
}

// Rotation is stored in tenths of a degree, counter-clockwise, while the engine reports Qt's
// clockwise angle: 900 comes back as -90 and 2700 as 90. The start moves with the turn: at 900 the
// text climbs from the rectangle's bottom, at 2700 it runs down from the top.
TEST(RenderText, QuarterTurnsStartWhereTheyShould)
{
    TPrintItemRec item = MakeTextItem(QStringLiteral("ROT"), {100, 50, 130, 250});
    item.SetFontBold(true);
    item.SetFontUnderLine(true);
    item.SetFontStrikeOut(true);
    item.SetRotationOn(true);
    item.SetRotation(900);
    RecordingDevice metricsDevice;
    const int ascent = QFontMetrics(FontOf(item), &metricsDevice).ascent();

    RecordingDevice device;
    const auto &rec = Record(device, {item}, rpText, 3, 4);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_NEAR(rec.texts[0].angle, -90, 0.01);   // counter-clockwise
    // Starts at the bottom of its rectangle; the cell's top faces left.
    EXPECT_NEAR(rec.texts[0].baseline.x(), 100 + 3 + ascent, 0.01);
    EXPECT_NEAR(rec.texts[0].baseline.y(), 250 + 4, 0.01);
    EXPECT_TRUE(rec.texts[0].font.bold());
    EXPECT_TRUE(rec.texts[0].font.underline());
    EXPECT_TRUE(rec.texts[0].font.strikeOut());
    EXPECT_FALSE(rec.texts[0].font.italic());

    item.SetRotation(2700);
    RecordingDevice device2;
    const auto &rec2 = Record(device2, {item}, rpText);
    ASSERT_EQ(rec2.texts.size(), 1);
    // Brings the angle into the range from 0 to 360, so that 90 and -270, the same quarter turn,
    // both pass.
    EXPECT_NEAR(std::fmod(rec2.texts[0].angle + 360, 360), 90, 0.01);
    // The cell's top now faces right and lies on the rectangle's left edge at 100, so the baseline
    // is one ascent to the left of it.
    EXPECT_NEAR(rec2.texts[0].baseline.x(), 100 - ascent, 0.01);
    EXPECT_NEAR(rec2.texts[0].baseline.y(), 50, 0.01);

    // Rotation switched off: unrotated, and with a rotation stored, without any style.
    item.SetRotationOn(false);
    RecordingDevice device3;
    const auto &rec3 = Record(device3, {item}, rpText);
    ASSERT_EQ(rec3.texts.size(), 1);
    EXPECT_EQ(rec3.texts[0].angle, 0);
    EXPECT_FALSE(rec3.texts[0].font.bold());
    EXPECT_FALSE(rec3.texts[0].font.underline());
}

// Seven characters at 3 columns make lines of 3, 3 and 1. The extra gap of 5 and a fixed 2 pixels
// are added once, above the first line; after that the line height alone separates the lines. With
// a height of 18 the cells would start at y = 27, 45 and 63.
TEST(RenderText, WrappedLinesAndSpreadCharacters)
{
    TPrintItemRec item = MakeTextItem(QStringLiteral("MMMMMMM"), {10, 20, 400, 300});
    item.SetWrapColumns(3);
    item.SetExtraLineGap(5);
    RecordingDevice metricsDevice;
    const QFontMetrics fm(FontOf(item), &metricsDevice);
    RecordingDevice device;
    const auto &rec = Record(device, {item}, rpText);
    ASSERT_EQ(rec.texts.size(), 3);
    const QStringList expected{"MMM", "MMM", "M"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.texts[i].text, expected[i]);
        EXPECT_EQ(rec.texts[i].baseline, QPointF(10, 20 + fm.height() * i + 5 + 2 + fm.ascent()));
    }

    // Three characters in a rectangle 30 pixels wider than the text: 10 pixels after each.
    TPrintItemRec spread = MakeTextItem(QStringLiteral("ABC"), {0, 0, 0, 20});
    // The item begins with an empty rectangle, because the one it needs depends on this width.
    const int width = fm.horizontalAdvance(QStringLiteral("ABC"));
    spread.SetPrintRect({0, 0, width + 30, 20});
    spread.SetSpreadChars(1);
    RecordingDevice device2;
    const auto &rec2 = Record(device2, {spread}, rpText);
    ASSERT_EQ(rec2.texts.size(), 3);
    // The spare 30 pixels are shared by all three characters, the last included, so the second
    // starts 10 and the third 20 pixels beyond the plain advances, which are summed character by
    // character.
    EXPECT_EQ(rec2.texts[1].baseline.x(), fm.horizontalAdvance(u'A') + 10);
    EXPECT_EQ(rec2.texts[2].baseline.x(), fm.horizontalAdvance(u'A') + fm.horizontalAdvance(u'B') + 20);

    // One character, or a spread value other than 0 and 1.
    spread.SetSpreadChars(1);
    // A single character cannot be spread and is drawn in one call. A spread value of 2 draws
    // nothing at all, even with the same ABC as above.
    SetPrintItemText(spread, QStringLiteral("A"));
    RecordingDevice device3;
    EXPECT_EQ(Record(device3, {spread}, rpText).texts.size(), 1);
    SetPrintItemText(spread, QStringLiteral("ABC"));
    spread.SetSpreadChars(2);
    RecordingDevice device4;
    EXPECT_EQ(Record(device4, {spread}, rpText).texts.size(), 0);
}

// Draws the same three items under each pass and counts the calls by kind. rpAll draws every kind
// once; rpPicture finds no item of its kind, and the values 7 and -1 match nothing, so the device
// stays empty.
TEST(RenderPasses, EachPassDrawsOnlyItsKind)
{
    TPrintItemRec text = MakeTextItem("t", {0, 0, 50, 20});
    TPrintItemRec line;
    line.SetKind(pikLine);
    line.SetPrintRect({10, 10, 20, 110});
    SetPrintItemLine(line, {0, 1, false, 1, 0});
    TPrintItemRec shape;
    shape.SetKind(pikShape);
    shape.SetPrintRect({0, 0, 100, 40});
    SetPrintItemShape(shape, {0, 1, false, 1, 0, false});
    const TPrintItemList items{text, line, shape};

    const struct
    {
        int pass;
        int texts, lines, ellipses;
    } cases[] = {{rpAll, 1, 1, 1}, {rpText, 1, 0, 0}, {rpLines, 0, 1, 0}, {rpShapes, 0, 0, 1},
                 {rpPicture, 0, 0, 0}, {7, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const auto &c : cases) {
        RecordingDevice device;
        const auto &rec = Record(device, items, c.pass);
        EXPECT_EQ(rec.texts.size(), c.texts) << c.pass;
        EXPECT_EQ(rec.lines.size(), c.lines) << c.pass;
        // The two are added because a circle or ellipse may reach an engine through either call,
        // and which one does not matter here.
        EXPECT_EQ(rec.ellipses.size() + rec.paths.size(), c.ellipses) << c.pass;
    }
    // A line of type 1 in a rectangle 10 wide stands at left + 5.
    RecordingDevice device;
    const auto &rec = Record(device, {line}, rpLines, 100, 0);
    ASSERT_EQ(rec.lines.size(), 1);
    // The middle of the rectangle is 10 + (20 - 10) / 2 = 15 and the offset adds 100; y covers the
    // full height from 10 to 110.
    EXPECT_EQ(rec.lines[0], QLineF(115, 10, 115, 110));
}

// A slot gets the item's rectangle as stored and the offset as separate arguments, so adding the
// two is left to the slot. The same run holds two failures that must not stop the job: a slot that
// throws and a background without a reader.
TEST(RenderSlots, SlotsGetTheStoredRectangleAndTheOffsets)
{
    // Static, so that the lambda can use it without capturing. It keeps its contents if the test
    // runs again in the same process, hence the clear.
    static QList<QString> calls;
    calls.clear();
    TPrintItemRec barcode;
    barcode.SetKind(pikBarcode1D);
    barcode.SetPrintRect({1, 2, 3, 4});
    SetPrintItemAnsiText(barcode, "12345");
    const TRenderHook saved = RenderHookBarcode1D;
    RenderHookBarcode1D = [](QPainter *, const TPrintRect &r, const TPrintItemView &item, int dx, int dy) {
        calls.append(QStringLiteral("%1,%2,%3,%4 %5 %6 %7")
                         .arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom)
                         .arg(QString::fromLatin1(item.Payload(), item.PayloadSize()))
                         .arg(dx).arg(dy));
        // Has to be caught for this item alone: the text further down the list is still expected
        // to be drawn.
        throw std::runtime_error("a failing painter costs only its item");
    };
    TPrintItemRec background;
    background.SetKind(pikPageBackground);
    SetPrintItemBackgroundKey(background, QStringLiteral("key"));
    const TCachedImageHook savedHook = CachedImageHook;
    CachedImageHook = nullptr;

    RecordingDevice device;
    const auto &rec = Record(device, {barcode, background, MakeTextItem("after", {0, 0, 9, 9})}, rpAll, 5, 6);
    EXPECT_EQ(calls, QList<QString>{QStringLiteral("1,2,3,4 12345 5 6")});
    EXPECT_EQ(rec.images.size(), 0);   // no background reader: nothing, no error
    EXPECT_EQ(rec.texts.size(), 1);

    // Only non-fatal checks stand between the swap and this point, so a failed one still gets here
    // and the hooks are put back.
    RenderHookBarcode1D = saved;
    CachedImageHook = savedHook;
}

// Paints five items at once with dy = 5 and probes pixels on both sides of the expected edges, so
// the rows checked are the stored ones plus 5.
TEST(RenderImage, BackgroundPictureLinesAndShapesLandOnThePixels)
{
    const QString red = JpegBase64Safe(Qt::red, 40, 30);
    const TCachedImageHook savedHook = CachedImageHook;
    QString askedKey;
    // The hook captures locals by reference, so it must not stay installed once this test ends.
    // The blanks and the line break around the Base64 text have to be ignored in decoding.
    CachedImageHook = [&](const QString &key) {
        askedKey = key;
        return QStringLiteral("  ") + red + QStringLiteral("\r\n");
    };
    TPrintItemRec background;
    background.SetKind(pikPageBackground);
    background.SetPrintRect({10, 10, 200, 200});
    SetPrintItemBackgroundKey(background, QStringLiteral("0123456789abcdef0123456789abcdef"));

    TPrintItemRec stretched;
    stretched.SetKind(pikPicture);
    stretched.SetStretch(true);
    stretched.SetPrintRect({100, 100, 180, 160});
    SetPrintItemText(stretched, red);

    TPrintItemRec line;
    line.SetKind(pikLine);
    line.SetPrintRect({10, 200, 110, 220});
    SetPrintItemLine(line, {0, 0, false, 1, 0});

    TPrintItemRec square;
    square.SetKind(pikShape);
    square.SetPrintRect({0, 240, 100, 280});
    SetPrintItemShape(square, {0, 5, false, 1, 0, false});

    TPrintItemRec disc;
    disc.SetKind(pikShape);
    disc.SetPrintRect({150, 240, 190, 280});
    // The colour holds red in its low byte: 0x0000ff is expected to come out red, not blue.
    SetPrintItemShape(disc, {0, 9, false, 1, 0x0000ff, true});

    const QImage image = Render({background, stretched, line, square, disc}, 300, 300, rpAll, 0, 5);
    EXPECT_EQ(askedKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Background at its own size from (10, 15).
    EXPECT_TRUE(IsRed(image, 12, 17));
    // 40 x 30 pixels from (10, 15) cover x 10 to 49 and y 15 to 44. Were the picture fitted to its
    // 190 x 190 rectangle, (52, 17) would be red too.
    EXPECT_TRUE(IsRed(image, 48, 43));
    EXPECT_FALSE(IsRed(image, 52, 17));
    EXPECT_FALSE(IsRed(image, 12, 47));
    // The picture stretched to 80 x 60 from (100, 105).
    EXPECT_TRUE(IsRed(image, 102, 107));
    EXPECT_TRUE(IsRed(image, 177, 162));
    EXPECT_FALSE(IsRed(image, 182, 162));
    // Line through the middle: y = 200 + 10 + 5.
    EXPECT_TRUE(IsDark(image, 60, 215));
    EXPECT_FALSE(IsDark(image, 60, 213));
    EXPECT_FALSE(IsDark(image, 60, 217));
    // Square of 40 centred in 100 x 40: sides at x = 30 and x = 70.
    EXPECT_TRUE(IsDark(image, 30, 265));
    // The side of 40 is the rectangle's shorter one, and (100 - 40) / 2 = 30 is the left edge. The
    // probe at x = 50 stays light because only the outline is drawn.
    EXPECT_TRUE(IsDark(image, 70, 265));
    EXPECT_FALSE(IsDark(image, 50, 265));
    EXPECT_FALSE(IsDark(image, 20, 265));
    EXPECT_FALSE(IsDark(image, 80, 265));
    // Filled circle in red at the centre.
    EXPECT_TRUE(IsRed(image, 170, 265));
    // (152, 247) is 18 pixels from the centre (170, 265) both ways, about 25.5 in a straight line:
    // beyond the radius of 20, yet inside the square around the circle.
    EXPECT_FALSE(IsRed(image, 152, 247));   // corner outside the circle

    // Pass 3 only: the background and nothing else.
    const QImage only = Render({background, line}, 300, 300, rpPageBackground);
    EXPECT_TRUE(IsRed(only, 12, 12));
    EXPECT_FALSE(IsDark(only, 60, 210));
    CachedImageHook = savedHook;
}

// Looks at rasterised glyphs, so the limits are loose: ink need not fill its cell, and a soft edge
// may reach slightly past it.
TEST(RenderImage, TextInkFollowsAlignmentAndRotation)
{
    TPrintItemRec right = MakeTextItem(QStringLiteral("MMMM"), {0, 0, 200, 40}, 16);
    right.SetHAlignOn(true);
    right.SetHAlign(3);
    const QRect ink = InkBox(Render({right}, 220, 60));
    // An image without ink gives a null rectangle, whose edges would make the comparisons below
    // meaningless.
    ASSERT_TRUE(ink.isValid());
    EXPECT_GT(ink.left(), 100);
    EXPECT_LE(ink.right(), 200);

    TPrintItemRec turned = MakeTextItem(QStringLiteral("MMMM"), {50, 20, 90, 220}, 16);
    turned.SetRotationOn(true);
    turned.SetRotation(900);
    const QRect up = InkBox(Render({turned}, 300, 300));
    ASSERT_TRUE(up.isValid());
    EXPECT_GT(up.height(), 2 * up.width());   // reads upward
    EXPECT_LE(up.bottom(), 222);
    EXPECT_GE(up.left(), 48);
    EXPECT_LT(up.right(), 100);
}

// Three fields in the payload describe the block: where the rows begin, the width and the height.
// Rows have 3 bytes a pixel and no padding, so 3 x 2 pixels need 2 * 9 = 18 bytes. A block that
// does not fit in the payload is refused.
TEST(RenderBitmap, PixelRowsComeFromThePayloadOnly)
{
    const int width = 3, height = 2;
    const int rows = Bitmap2DMinPayload;
    TPrintItemRec item(rows + width * height * 3);
    item.SetKind(pikBarcode2D);
    item.SetPrintRect({10, 10, 20, 20});
    char *p = item.MutablePayload();
    WriteLe<uint32_t>(p, Bitmap2DRowsField, rows);
    WriteLe<int32_t>(p, Bitmap2DWidthField, width);
    WriteLe<int32_t>(p, Bitmap2DHeightField, height);
    // Only the third byte of each pixel is written; the other two have to be 0 already for the
    // pixel to be red.
    for (int i = 0; i < width * height; ++i) {   // B, G, R: all red
        p[rows + 3 * i + 2] = char(0xff);
    }
    // Drawn at its own 3 x 2 size from (11, 12), not stretched over the 10 x 10 rectangle: x = 13
    // is the last column and 14 stays white.
    const QImage image = Render({item}, 40, 40, rpPainterSlots, 1, 2);
    EXPECT_TRUE(IsRed(image, 11, 12));
    EXPECT_TRUE(IsRed(image, 13, 13));
    EXPECT_FALSE(IsRed(image, 14, 12));

    QImage bitmap;
    // 1000 rows of 9 bytes would need 9000 bytes where 18 are present.
    WriteLe<int32_t>(p, Bitmap2DHeightField, 1000);   // rows beyond the payload
    EXPECT_FALSE(BitmapFromPixelBuffer(item.Payload(), item.PayloadSize(), bitmap));
    WriteLe<int32_t>(p, Bitmap2DHeightField, height);
    // The height is valid again, so only the start is wrong. Added in 32 bits, 0xfffffff0 + 18
    // would wrap to 2 and seem to fit, which the check has to rule out.
    WriteLe<uint32_t>(p, Bitmap2DRowsField, 0xfffffff0u);
    EXPECT_FALSE(BitmapFromPixelBuffer(item.Payload(), item.PayloadSize(), bitmap));
}

TEST(RenderPasses, ItemsFarOffAnyPageAreSkipped)
{
    // Stored coordinates near the ends of int: no arithmetic may overflow, nothing is drawn.
    TPrintItemRec shape;
    shape.SetKind(pikShape);
    // The width is 2037671275 + 222730916 = 2260402191, more than an int can hold, so even right
    // minus left cannot be worked out in int.
    shape.SetPrintRect({-222730916, 0, 2037671275, 40});
    SetPrintItemShape(shape, {0, 5, false, 2000000000, 0, false});
    TPrintItemRec wide = MakeTextItem(QStringLiteral("far"), {2147483000, 0, 2147483647, 20});
    wide.SetHAlignOn(true);
    wide.SetHAlign(2);
    TPrintItemRec near = MakeTextItem(QStringLiteral("near"), {0, 0, 50, 20});
    RecordingDevice device;
    // This offset moves even the near item off the page. Added to the left edge of the wide one it
    // gives 4294966000, beyond int.
    const auto &rec = Record(device, {shape, wide, near}, rpAll, 2147483000, 0);
    EXPECT_EQ(rec.drawn(), 0);
    RecordingDevice device2;
    // Without the offset the near text is drawn and the far one is passed over. Only texts are
    // counted, so this number says nothing about the shape.
    EXPECT_EQ(Record(device2, {shape, wide, near}).texts.size(), 1);
}

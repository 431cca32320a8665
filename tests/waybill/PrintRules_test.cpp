/*
 * Checks the arithmetic and the stored forms behind a print: paper size, offsets, scales, the
 * binary record header and the column lists for the database. Inputs are built by hand and the
 * results compared with numbers worked out beforehand. Small helpers fill in a page or a stored
 * control value, so a case names just what matters to it. The tests share no state and can run in
 * any order.
 */
#include "waybill/print/PrintRules.h"

#include "common/base/Md5Digester.h"
#include "printmodel/job/PrintItem.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// The real size is fixed at 230 x 127 mm, so cases differ in paper, offsets and unit. A realType
// of 1 makes the offsets millimetres, -1 makes them printer pixels.
TPrintPageValues Page(double paperWidth, double paperHeight, int left = 0, int top = 0, int realType = 1)
{
    TPrintPageValues p;
    p.RealWidth = 230;
    p.RealHeight = 127;
    p.PaperWidth = paperWidth;
    p.PaperHeight = paperHeight;
    p.PrintLeft = left;
    p.PrintTop = top;
    p.RealType = realType;
    return p;
}

TEST(PrintPaper, RotationRuleCompensationAndTopOffset)
{
    struct Case
    {
        const char *what;
        TPrintPageValues page;
        bool rotated, custom, compensation;
        double width, height;
        bool alert, setPaper;
        int widthTenths, lengthTenths;
    };
    // The order of steps shows in the numbers: with rotation, 127 first grows to the page's 230,
    // and the offset comes on top, 230 + 8 = 238. Adding the offset first would give 135 and then
    // 230. The growth also goes by the width before its own compensation: the pixel case ends at
    // 230 + 4 = 234, not 238.
    const Case cases[] = {
        {"rotated, short paper grows to the width", Page(230, 150), true, false, true, 230, 230, true, false, 0, 0},
        {"rotated, long paper stays", Page(230, 250), true, false, true, 230, 250, false, false, 0, 0},
        {"rotated, equal sizes alert anyway", Page(230, 230), true, false, true, 230, 230, true, false, 0, 0},
        {"custom paper with left offset added", Page(230, 127, 5), false, true, true, 235, 127, false, true, 2350, 1270},
        {"custom paper without compensation", Page(230, 127, 5), false, true, false, 230, 127, false, true, 2300, 1270},
        // The top offset lengthens the paper only when a control is rotated.
        {"top offset without rotation is not added", Page(230, 127, 0, 8), false, true, true, 230, 127, false, true,
         2300, 1270},
        {"top offset with rotation is added", Page(230, 127, 0, 8), true, true, true, 230, 238, true, true, 2300,
         2380},
        // Pixels at 600 dpi: 118 px = 4.99 mm, cut to 4.
        {"pixel offsets are cut to whole millimetres", Page(230, 127, 118, 118, -1), true, true, true, 234, 234,
         true, true, 2340, 2340},
    };
    for (const Case &c : cases) {
        TPrintSettingValues s;
        s.CustomPaper = c.custom;
        s.WidthCompensation = c.compensation;
        const TPaperPlan plan = PlanPaper(c.page, s, c.rotated, 600, 600);
        EXPECT_DOUBLE_EQ(plan.Width, c.width) << c.what;
        EXPECT_DOUBLE_EQ(plan.Height, c.height) << c.what;
        EXPECT_EQ(plan.RotationAlert, c.alert) << c.what;
        EXPECT_EQ(plan.SetPaper, c.setPaper) << c.what;
        // Tenths of a millimetre, so 235 mm is 2350. They stay 0 when the plan doesn't set the
        // paper, though Width and Height are still filled in.
        EXPECT_EQ(plan.WidthTenths, c.widthTenths) << c.what;
        EXPECT_EQ(plan.LengthTenths, c.lengthTenths) << c.what;
    }
}

TEST(PrintOffsets, PrinterPixelsAt600Dpi)
{
    TPrintSettingValues s;
    s.GlobalOffsetX = 2;
    s.GlobalOffsetY = -1;

    // Millimetres: 5 mm = 118.11 -> 118, 10 mm = 236.2 -> 236, 2 mm = 47, -1 mm = -24.
    TPrintOffsets mm = ComputeOffsets(Page(230, 127, 5, 10, 1), s, 600, 600);
    EXPECT_EQ(mm.L, 118);
    EXPECT_EQ(mm.T, 236);
    // GL and GT are worked out even with the switch off; the switch decides just whether they
    // enter DX and DY.
    EXPECT_EQ(mm.GL, 47);
    EXPECT_EQ(mm.GT, -24);
    EXPECT_EQ(mm.DX, 118) << "global offsets only when switched on";
    EXPECT_EQ(mm.DY, 236);
    s.GlobalOffsetOn = true;
    mm = ComputeOffsets(Page(230, 127, 5, 10, 1), s, 600, 600);
    EXPECT_EQ(mm.DX, 165);
    // Each part is rounded before the sum: 236 - 24 = 212. Rounding the 9 mm total once would give
    // 212.6 -> 213.
    EXPECT_EQ(mm.DY, 212);

    // Pixels (REALTYPE absent): taken as they stand.
    const TPrintOffsets px = ComputeOffsets(Page(230, 127, 30, -12, -1), s, 600, 600);
    // The global offsets follow the page's unit: here 2 and -1 are pixels too, so 30 + 2 = 32 and
    // -12 - 1 = -13.
    EXPECT_EQ(px.DX, 32);
    EXPECT_EQ(px.DY, -13);

    // The header's millimetres always hold the global offsets.
    s.GlobalOffsetOn = false;
    EXPECT_DOUBLE_EQ(OffsetMmX(Page(230, 127, 5, 10, 1), s, 600), 7);
    // 600 px and the global -1 px are added first, then 599 px are turned into about 25.36 mm.
    EXPECT_NEAR(OffsetMmY(Page(230, 127, 5, 600, -1), s, 600), 599.0 / 600 * 25.4, 1e-9);
}

// A printer with two resolutions: each offset in millimetres goes by the resolution of its axis.
TEST(PrintOffsets, EachAxisByItsOwnResolution)
{
    // The offsets differ per axis so that mixed-up resolutions show: at 600 x 300 a swap would
    // give L 59 and T 236 instead of 118 for both.
    TPrintSettingValues s;
    s.GlobalOffsetOn = true;
    s.GlobalOffsetX = 2;
    s.GlobalOffsetY = 4;
    const struct
    {
        int DpiX, DpiY;
        int L, T, GL, GT, DX, DY;
    } cases[] = {
        // 5 mm = 118.1 px at 600 dpi, 59.1 at 300; 10 mm = 236.2 / 118.1; 2 mm = 47.2 / 23.6;
        // 4 mm = 94.5 / 47.2.
        {600, 300, 118, 118, 47, 47, 165, 165},
        {300, 600, 59, 236, 24, 94, 83, 330},
    };
    for (const auto &c : cases) {
        const TPrintOffsets o = ComputeOffsets(Page(230, 127, 5, 10, 1), s, c.DpiX, c.DpiY);
        SCOPED_TRACE(testing::Message() << c.DpiX << " x " << c.DpiY);
        EXPECT_EQ(o.L, c.L);
        EXPECT_EQ(o.T, c.T);
        EXPECT_EQ(o.GL, c.GL);
        EXPECT_EQ(o.GT, c.GT);
        EXPECT_EQ(o.DX, c.DX);
        EXPECT_EQ(o.DY, c.DY);
    }
}

TEST(PrintScale, DesignToScreenAndScreenToPrinter)
{
    TPrintPageValues p = Page(230, 127);
    p.PictureWidth = 869;    // 230 mm at 96 dpi is 869.29 -> 869 screen pixels
    p.PictureHeight = 240;   // 127 mm -> 480
    EXPECT_DOUBLE_EQ(DesignScaleX(p), 1.0);
    EXPECT_DOUBLE_EQ(DesignScaleY(p), 2.0);
    // Screen pixels count as 96 to the inch, so 600 / 96 = 6.25 printer pixels for each.
    EXPECT_DOUBLE_EQ(PrinterScale(600), 6.25);
    p.PictureWidth = 0;   // a missing picture counts as one pixel
    EXPECT_DOUBLE_EQ(DesignScaleX(p), 869.0);
}

TEST(PrintRecordHeader, BytesAtTheirOffsets)
{
    TPrintRecordHeaderValues v;
    // Long enough to pass the 64-byte limit, with characters of several bytes, so that a cut
    // counted in characters would differ from one in bytes.
    v.Title = QStringLiteral("顺丰'速运") + QString(70, QLatin1Char('x'));
    v.ScaleX = 1.5f;
    v.ScaleY = 0.25f;
    v.OffsetX = 40000;   // beyond 16 bits: clamped, not wrapped
    v.OffsetY = -7;
    v.OffsetXmm = 5.5;
    v.OffsetYmm = -2;
    v.PaperWidth = 230;
    v.PaperHeight = 127.5;
    QByteArray h = BuildPrintRecordHeader(v);
    // Must stop the test on failure, as the reads below go to fixed offsets up to byte 313.
    ASSERT_EQ(h.size(), 314);
    const char *d = h.constData();
    EXPECT_EQ(ReadLe<int32_t>(d, 0), 314);
    EXPECT_EQ(ReadLe<int16_t>(d, 4), 1);
    EXPECT_EQ(ReadLe<int16_t>(d, 6), 1);
    EXPECT_EQ(QByteArray(d + 8, 69), QByteArray(69, '\0'));
    // A length byte at 77 and 64 text bytes fill 77 to 141, which is why the first scale starts at
    // 142.
    EXPECT_EQ(uint8_t(d[77]), 64) << "the title is cut to 64 bytes";
    // Compared with as many characters of the title as came back, so the test needn't know how
    // many fit into 64 bytes.
    EXPECT_EQ(ReadShortString(d + 77, 65), v.Title.left(ReadShortString(d + 77, 65).size()));
    EXPECT_TRUE(ReadShortString(d + 77, 65).startsWith(QStringLiteral("顺丰'速运")));
    EXPECT_FLOAT_EQ(ReadLe<float>(d, 142), 1.5f);
    EXPECT_FLOAT_EQ(ReadLe<float>(d, 146), 0.25f);
    // Wrapping to 16 bits would have turned 40000 into -25536.
    EXPECT_EQ(ReadLe<int16_t>(d, 150), 32767);
    EXPECT_EQ(ReadLe<int16_t>(d, 152), -7);
    EXPECT_DOUBLE_EQ(ReadLe<double>(d, 154), 5.5);
    EXPECT_DOUBLE_EQ(ReadLe<double>(d, 162), -2);
    EXPECT_DOUBLE_EQ(ReadLe<double>(d, 170), 230);
    EXPECT_DOUBLE_EQ(ReadLe<double>(d, 178), 127.5);
    EXPECT_EQ(ReadLe<int32_t>(d, 186), 0);
    EXPECT_EQ(ReadLe<int32_t>(d, 190), 0);
    EXPECT_EQ(QByteArray(d + 194, 120), QByteArray(120, '\0'));
    // The picture size is written into a finished header, in place, and read back from the same
    // bytes.
    SetRecordPictureSize(h, 869, 480);
    EXPECT_EQ(RecordPictureWidth(h), 869);
    EXPECT_EQ(RecordPictureHeight(h), 480);
}

TStoreEntry Text(int code, const QString &text, bool canStore = true)
{
    TStoreEntry e;
    e.Code = code;
    e.CanStore = canStore;
    e.Value.TypeCode = 6;
    e.Value.TextValue = text;
    return e;
}

// The caller sets the value field that belongs to the type; CanStore keeps its default.
TStoreEntry Typed(int code, int type)
{
    TStoreEntry e;
    e.Code = code;
    e.Value.TypeCode = type;
    return e;
}

// Names and values are parallel lists, matched by index. The marker tells an absent column from an
// empty value. Only the first match is returned, so duplicates need a separate count.
QString ValueOf(const QStringList &names, const QStringList &values, const QString &column)
{
    const int i = names.indexOf(column);
    return i < 0 ? QStringLiteral("<none>") : values.at(i);
}

TEST(PrintColumns, KindsCutsKeysAndTheFirstControlOfAColumn)
{
    TStoreEntry tick = Typed(66, 1);
    tick.Value.BoolValue = true;
    TStoreEntry whole = Typed(24, 2);
    whole.Value.IntValue = -3;
    TStoreEntry money = Typed(1100, 3);
    // Money is a whole number of ten-thousandths: 125000 / 10000 = 12.5. Code 1100 ends up in
    // column VALUE_100.
    money.Value.MoneyValue = 125000;   // 12.5 yuan
    TStoreEntry decimal = Typed(95, 4);
    decimal.Value.FloatValue = 2.345;
    TStoreEntry date = Typed(64, 5);
    // Dates are day counts from 30 December 1899; this one is 41338.
    date.Value.FloatValue = QDate(1899, 12, 30).daysTo(QDate(2013, 3, 5));
    // 350 characters pass the 300 limit of the address column; the 250 of the sender below fit the
    // main row but not the sender row's 100.
    const QString address(350, QChar(0x8def));
    const QString sender(250, QLatin1Char('s'));
    // The order matters: where two entries claim one column, the earlier one wins.
    const QList<TStoreEntry> entries{
        Text(2, QStringLiteral("张三")),
        Text(4, address),
        Text(2, QStringLiteral("second of code 2")),   // same code: skipped
        Text(16, QStringLiteral("column 16 first")),   // column 16 taken first
        Text(101, QStringLiteral("李四")),             // sender name, also column 16
        Text(104, sender),
        Text(114, QStringLiteral("月结")),             // text column above 89: sender row only
        Text(0, QStringLiteral("never")),
        Text(-1, QStringLiteral("never")),
        Text(7, QStringLiteral("cannot store"), false),
        Text(1000, QStringLiteral("no such column")),
        Text(29, QStringLiteral("reserved")),
        tick, whole, money, decimal, date,
    };
    const TColumnLists l = CollectColumns(entries, true, QStringLiteral("模板'1"), 100);
    const auto v = [&](const char *c) { return ValueOf(l.Names, l.Values, QString::fromLatin1(c)); };
    const auto sv = [&](const char *c) { return ValueOf(l.SenderNames, l.SenderValues, QString::fromLatin1(c)); };

    EXPECT_EQ(v("VALUE_2"), QStringLiteral("张三"));
    EXPECT_EQ(v("VALUE_4"), address.left(300));
    EXPECT_EQ(v("VALUE_16"), QStringLiteral("column 16 first"));
    EXPECT_EQ(l.Names.count(QStringLiteral("VALUE_16")), 1) << "a column named twice loses the row";
    // Code 104 lands in column 19, as 101 does in 16; all 250 characters are kept here.
    EXPECT_EQ(v("VALUE_19"), sender.left(250));
    EXPECT_EQ(v("VALUE_114"), QStringLiteral("<none>"));
    EXPECT_EQ(v("VALUE_1000"), QStringLiteral("<none>"));
    EXPECT_EQ(v("VALUE_7"), QStringLiteral("<none>"));
    EXPECT_EQ(v("VALUE_66"), QStringLiteral("1"));
    EXPECT_EQ(v("VALUE_24"), QStringLiteral("-3"));
    EXPECT_EQ(v("VALUE_100"), QStringLiteral("12.50"));
    EXPECT_EQ(v("VALUE_95"), QStringLiteral("2.35"));
    EXPECT_EQ(v("VALUE_64"), QStringLiteral("2013-March-5"));
    EXPECT_EQ(v("VALUE_30"), QStringLiteral("模板'1"));
    // Column 29 belongs to the key, so the control with code 29 is dropped and the name still
    // occurs once.
    EXPECT_EQ(l.Names.count(QStringLiteral("VALUE_29")), 1);
    // Hashing the uncut text keeps addresses apart that differ only after character 300. The
    // skipped second entry of code 2 isn't part of it.
    EXPECT_EQ(v("VALUE_29"), Md5TextAnsi(QStringLiteral("张三") + address)) << "the key holds the whole address";

    EXPECT_EQ(sv("VALUE_16"), QStringLiteral("李四")) << "the sender row has its own columns";
    EXPECT_EQ(sv("VALUE_19"), sender.left(100));
    EXPECT_EQ(sv("VALUE_114"), QStringLiteral("月结"));
    // Sender texts join in entry order and uncut, though VALUE_19 of that row holds just 100
    // characters.
    EXPECT_EQ(l.SenderKey, QStringLiteral("李四") + sender + QStringLiteral("月结"));
    EXPECT_EQ(sv("VALUE_29"), Md5TextAnsi(l.SenderKey));
    EXPECT_EQ(sv("VALUE_30"), QStringLiteral("模板'1"));
}

TEST(PrintColumns, StoredForms)
{
    EXPECT_EQ(MoneyText(0), QStringLiteral("0.00"));
    // 12.505 rounds its half up to 12.51, while -12.5049 below stays at -12.50.
    EXPECT_EQ(MoneyText(125050), QStringLiteral("12.51"));
    EXPECT_EQ(MoneyText(-125049), QStringLiteral("-12.50"));
    // -0.0049 rounds to zero and must lose its minus sign.
    EXPECT_EQ(MoneyText(-49), QStringLiteral("0.00"));
    // The smallest value has no positive counterpart in 64 bits, so simply negating it to format
    // the digits would overflow.
    EXPECT_EQ(MoneyText(std::numeric_limits<int64_t>::min()), QStringLiteral("-922337203685477.58"));
    EXPECT_EQ(DayCountDateText(QDate(1899, 12, 30).daysTo(QDate(2024, 12, 31))), QStringLiteral("2024-December-31"));
    // A count beyond any date gives a fixed text; its day has two digits, unlike the "March-5"
    // form of a converted date.
    EXPECT_EQ(DayCountDateText(1e300), QStringLiteral("1900-January-01"));
}

}   // namespace

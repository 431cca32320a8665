/*
 * Fixes the byte layout of print items and print jobs and the arithmetic done on their rectangles.
 * An item is a 213-byte header followed by a payload for text, line or shape. A job is a 36-byte
 * head, one 36-byte entry for each item and then the items themselves. The tests build such
 * blocks, read single fields at their offsets, then repeat, scale, unrotate and copy them and feed
 * damaged ones to the reader. Two fake classes stand in for a control and its design where an item
 * is made from a control.
 */
#include "PrintTestSupport.h"

#include "common/base/GbkCodec.h"
#include "printmodel/model/ControlPrintItem.h"
#include "printmodel/model/QapInterfaces.h"

#include <QFont>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A control with a text design that can be turned.
class FakeDesign : public IQAPTextDesign, public IQAPFontDesign
{
public:
    // In tenths of a degree, so 900 is a quarter turn. It is handed out as the font's extended
    // style, and its setter is the one setter here that changes anything.
    int rotation = 0;
    QString fontName = QStringLiteral("宋体");
    // A system colour by default, so that the tests can see it turned into plain black in an item.
    TColor color = clWindowText;

    QObject *GetDesignObject() override { return nullptr; }
    int GetTextStyle() const override { return 0; }
    QString GetName() const override { return {}; }
    QString GetHelpText() const override { return {}; }
    void SetName(const QString &) override {}
    QObject *GetDesignObject2() override { return nullptr; }
    bool HasTextStyle() const override { return true; }
    void SetTextStyle(int) override {}
    QString GetFontName() const override { return fontName; }
    void SetFontName(const QString &) override {}
    int GetFontSize() const override { return 11; }
    void SetFontSize(int) override {}
    bool GetFontBold() const override { return true; }
    void SetFontBold(bool) override {}
    bool GetFontItalic() const override { return false; }
    void SetFontItalic(bool) override {}
    bool GetFontUnderLine() const override { return true; }
    void SetFontUnderLine(bool) override {}
    bool GetFontStrikeOut() const override { return false; }
    void SetFontStrikeOut(bool) override {}
    TColor GetFontColor() const override { return color; }
    void SetFontColor(TColor) override {}
    int CanRotate() const override { return 1; }
    int GetFontExtStyle() const override { return rotation; }
    void SetFontExtStyle(int r) override { rotation = r; }
};

// Carries its design as a member, so a test can turn the control through the field and the pointer
// from GetDesign lasts as long as the control. It has no print data; items are built from it
// directly.
class FakeControl : public QWidget, public IQAPElment
{
public:
    using QWidget::QWidget;
    FakeDesign design;
    IQAPDesign *GetDesign() override { return &design; }
    IQAPPrintData *GetPrintData() override { return nullptr; }
    QString GetID() const override { return QStringLiteral("ID"); }
    QString GetInstanceKey() const override { return QStringLiteral("KEY"); }
    QWidget *GetControl() override { return this; }
    void Reshow() override {}
};

// Reads four bytes, lowest first. The offset must leave four bytes in the array.
int32_t Int32At(const QByteArray &b, int offset)
{
    return ReadLe<int32_t>(b.constData(), offset);
}

}   // namespace

TEST(PrintItemLayout, FieldsLandAtTheirOffsets)
{
    TPrintItemRec item = MakeTextItem(QStringLiteral("AB"), {1, 2, 3, 4});
    item.SetFontBold(true);
    item.SetFontColor(0x00112233);
    item.SetHAlignOn(true);
    item.SetHAlign(3);
    item.SetRotationOn(true);
    item.SetRotation(2700);
    item.SetVAlignOn(true);
    item.SetVAlign(2);
    item.SetStretch(true);
    item.SetDesignRect({5, 6, 7, 8});
    item.SetBarcodeType(18);
    item.SetBarcodeTextType(1);
    item.SetWrapLineIndex(300);
    item.SetSpreadChars(1);
    item.SetWrapColumns(7);
    item.SetExtraLineGap(-3);
    const QByteArray &b = item.Bytes();

    // Two characters of UTF-16 take four bytes and have no terminator: 213 + 4 = 217.
    ASSERT_EQ(b.size(), 213 + 4);
    EXPECT_EQ(Int32At(b, 0), 213);
    EXPECT_EQ(Int32At(b, 4), 4);
    EXPECT_EQ(ReadLe<int16_t>(b.constData(), 8), 1);
    // The name is stored as a length byte and then its characters. Its field has 66 bytes, from 13
    // to 78, so the font size follows at 79.
    EXPECT_EQ(uint8_t(b[12]), 15);   // "Liberation Sans"
    EXPECT_EQ(b.mid(13, 15), QByteArray("Liberation Sans"));
    EXPECT_EQ(b[28], 0);
    EXPECT_EQ(Int32At(b, 79), 12);
    EXPECT_EQ(b[83], 1);
    EXPECT_EQ(Int32At(b, 87), 0x00112233);
    EXPECT_EQ(b[91], 1);
    EXPECT_EQ(Int32At(b, 92), 3);
    EXPECT_EQ(b[96], 1);
    EXPECT_EQ(Int32At(b, 97), 2700);
    EXPECT_EQ(Int32At(b, 101), pikText);
    EXPECT_EQ((QList<int>{Int32At(b, 105), Int32At(b, 109), Int32At(b, 113), Int32At(b, 117)}),
              (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(Int32At(b, 121), 2);
    EXPECT_EQ(b[125], 1);
    EXPECT_EQ(Int32At(b, 126), 2);
    EXPECT_EQ(b[134], 1);
    EXPECT_EQ((QList<int>{Int32At(b, 169), Int32At(b, 173), Int32At(b, 177), Int32At(b, 181)}),
              (QList<int>{5, 6, 7, 8}));
    EXPECT_EQ(uint8_t(b[185]), 18);
    EXPECT_EQ(uint8_t(b[188]), 1);
    EXPECT_EQ(uint8_t(b[189]), 255);   // capped
    EXPECT_EQ(uint8_t(b[190]), 1);
    EXPECT_EQ(uint8_t(b[191]), 7);
    // This byte is signed, since the gap between lines may be negative.
    EXPECT_EQ(int8_t(b[192]), -3);
    // The rest of the header must be zero, so that equal items give equal bytes.
    EXPECT_EQ(b.mid(193, 20), QByteArray(20, '\0'));
    EXPECT_EQ(b.mid(213), QByteArray("A\0B\0", 4));
    EXPECT_EQ(GetPrintItemText(item), QStringLiteral("AB"));
}

TEST(PrintItemLayout, LineAndShapePayloads)
{
    TPrintItemRec line;
    SetPrintItemLine(line, {3, 1, true, 2, 0x0000ff});
    // Drops the common header, so the offsets below count from the start of the payload.
    const QByteArray l = line.Bytes().mid(213);
    ASSERT_EQ(l.size(), 25);
    // A payload begins with its own size, which lets a reader tell a cut one from a whole one.
    EXPECT_EQ(Int32At(l, 0), 25);
    EXPECT_EQ(ReadLe<int16_t>(l.constData(), 4), 1);
    EXPECT_EQ(Int32At(l, 8), 3);
    EXPECT_EQ(Int32At(l, 12), 1);
    EXPECT_EQ(l[16], 1);
    EXPECT_EQ(Int32At(l, 17), 2);
    EXPECT_EQ(Int32At(l, 21), 0xff);

    TPrintItemRec shape;
    SetPrintItemShape(shape, {0, 5, false, 1, 0, true});
    const QByteArray s = shape.Bytes().mid(213);
    ASSERT_EQ(s.size(), 26);
    EXPECT_EQ(Int32At(s, 0), 26);
    EXPECT_EQ(Int32At(s, 12), 5);
    // The fill flag is a single byte behind the last number, which makes the shape payload 26
    // bytes long.
    EXPECT_EQ(s[25], 1);
}

TEST(PrintItemLayout, FontNameIsCutToItsField)
{
    TPrintItemRec item;
    item.SetFontName(QString(70, u'x'));
    EXPECT_EQ(item.FontName(), QString(64, u'x'));
    // 64 Chinese characters are 128 GBK bytes: cut at a character boundary to fit 66 bytes.
    item.SetFontName(QString(64, u'宋'));
    // The field holds 66 bytes and a Chinese character takes two in GBK, so 33 of them fit. Here
    // the byte limit applies before the limit of 64 characters.
    EXPECT_EQ(item.FontName(), QString(33, u'宋'));
    EXPECT_EQ(uint8_t(item.Bytes()[12]), 66);
}

TEST(PrintItemHeader, WindowTextColourIsStoredAsBlack)
{
    QFont font(QStringLiteral("Liberation Serif"), 14);
    font.setItalic(true);
    TColor color = clWindowText;
    TPrintItemRec item;
    // The colour is passed by reference and changed as well: the caller's variable holds black
    // afterwards, not the system colour.
    InitPrintItemFromFont(item, font, color);
    EXPECT_EQ(item.FontColor(), 0);
    EXPECT_EQ(color, clBlack);
    EXPECT_EQ(item.FontName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(item.FontSize(), 14);
    EXPECT_TRUE(item.FontItalic());

    color = 0x0000ff;
    InitPrintItemFromFont(item, font, color);
    EXPECT_EQ(item.FontColor(), 0x0000ff);

    FakeDesign design;
    // Overwrites the font fields left by the calls above with those of the design, and again turns
    // the window text colour into 0.
    FillPrintItemHeader(&item, &design);
    EXPECT_EQ(item.FontName(), QStringLiteral("宋体"));
    EXPECT_EQ(item.FontColor(), 0);
    EXPECT_TRUE(item.FontBold());
    EXPECT_TRUE(item.FontUnderLine());
}

TEST(PrintJobBuild, OneTwoCharacterTextGivesTheDocumentedBlock)
{
    const TPrintJobRec job = MakeJob({MakeTextItem(QStringLiteral("AB"), {0, 0, 10, 10})});
    const QByteArray &b = job.Bytes();
    // 36 bytes of head, 36 for the one entry and 217 for the item make 289.
    ASSERT_EQ(b.size(), 289);
    EXPECT_EQ(job.TotalSize(), 289);
    EXPECT_EQ(job.ItemCount(), 1);
    EXPECT_EQ(Int32At(b, 16), 1);
    EXPECT_EQ(ReadLe<int16_t>(b.constData(), 12), 1);
    // The entry right behind the head starts with the full size of its item, header and payload
    // together.
    EXPECT_EQ(Int32At(b, 36), 217);
    EXPECT_EQ(b.mid(40, 32), QByteArray(32, '\0'));
    // The first item starts behind the head and the one entry, 36 + 36 = 72; with two items it
    // would be 108.
    EXPECT_EQ(job.ItemOffset(0), 72);
    EXPECT_EQ(Int32At(b, 72), 213);
    EXPECT_GT(job.CreatedAt(), 40000.0);   // days since 1899-12-30

    // An empty list and a null pointer both give no job, so the result has to be tested before it
    // is used.
    EXPECT_FALSE(BuildPrintJob(TPrintItemList{}).has_value());
    EXPECT_FALSE(BuildPrintJob(nullptr).has_value());
}

TEST(PrintJobBuild, RepeatAppendsShiftedCopiesEvenIntoItsSource)
{
    TPrintItemList items{MakeTextItem("a", {0, 10, 5, 20}), MakeTextItem("b", {0, 30, 5, 40})};
    // The source is also the target. Just the two items present at the start may be copied, or the
    // growing list would feed on its own copies. The tops 10 and 30 come back as 110 and 130, then
    // as 210 and 230.
    RepeatPrintItems(items, items, 2, 100);
    ASSERT_EQ(items.size(), 6);
    const QList<int> tops{10, 30, 110, 130, 210, 230};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i].PrintRect().Top, tops[i]) << i;
        EXPECT_EQ(items[i].PrintRect().Bottom, tops[i] + 10) << i;
    }
    TPrintItemList none;
    // Zero repeats add nothing, not even one plain copy of the source.
    RepeatPrintItems(items, none, 0, 100);
    EXPECT_TRUE(none.isEmpty());
}

TEST(PrintJobBuild, ScaleTruncatesAndStopsAtOverflow)
{
    TPrintJobRec job = MakeJob({MakeTextItem("a", {10, 10, 20, 30}), MakeTextItem("b", {2000000000, 0, 2000000001, 1}),
                                MakeTextItem("c", {1, 1, 2, 2})});
    // The first item becomes 20,30 with its width of 10 doubled and its height of 20 tripled,
    // hence 40 and 90. In the second, 2000000000 times 2 does not fit 32 bits: it stays as it was
    // and so does the third, while the first remains scaled.
    ScalePrintJob(&job, 2, 3);
    EXPECT_EQ(job.Item(0).PrintRect(), (TPrintRect{20, 30, 40, 90}));
    EXPECT_EQ(job.Item(1).PrintRect(), (TPrintRect{2000000000, 0, 2000000001, 1}));   // overflow: walk ends
    EXPECT_EQ(job.Item(2).PrintRect(), (TPrintRect{1, 1, 2, 2}));

    // A factor of zero changes nothing, although the other factor is valid.
    ScalePrintJob(&job, 0, 3);
    EXPECT_EQ(job.Item(0).PrintRect(), (TPrintRect{20, 30, 40, 90}));
    ScalePrintJob(&job, 0.333, 0.5);
    // Downwards 30 becomes 15, and the height of 60 becomes 30, which puts the bottom at 45.
    EXPECT_EQ(job.Item(0).PrintRect(), (TPrintRect{6, 15, 12, 45}));   // 6.66 -> 6; 6.66 + 6 -> 12
}

TEST(PrintJobBuild, UnrotateAndQueries)
{
    TPrintItemRec turned = MakeTextItem("a", {100, 100, 120, 200});
    turned.SetDesignRect({10, 10, 110, 30});
    turned.SetRotationOn(true);
    turned.SetRotation(900);
    turned.SetWrapLineIndex(2);
    TPrintItemRec picture;
    picture.SetKind(pikPicture);
    picture.SetStretch(true);
    TPrintJobRec job = MakeJob({turned, picture});

    EXPECT_TRUE(PrintJobHas(&job, pjtRotatedText));
    EXPECT_TRUE(PrintJobHas(&job, pjtStretchedPicture));
    EXPECT_FALSE(PrintJobHas(&job, pjtColouredText));
    // A question with an unknown code is answered with false, as is one about a null job.
    EXPECT_FALSE(PrintJobHas(&job, 3));
    EXPECT_FALSE(PrintJobHas(nullptr, 0));

    UnrotatePrintJob(&job);
    EXPECT_EQ(job.Item(0).PrintRect(), (TPrintRect{10, 60, 110, 80}));
    EXPECT_EQ(job.Item(0).Rotation(), 0);
    EXPECT_FALSE(PrintJobHas(&job, pjtRotatedText));

    const auto copy = CopyPrintJob(&job);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Bytes(), job.Bytes());

    // Damaged data: a wrapped line near the end of the coordinates stays where it is.
    TPrintItemRec far = MakeTextItem("b", {0, 0, 10, 10});
    far.SetDesignRect({0, 2147481148, 10, 2147481158});
    far.SetWrapLineIndex(255);
    TPrintJobRec farJob = MakeJob({far});
    UnrotatePrintJob(&farJob);
    EXPECT_EQ(farJob.Item(0).PrintRect(), (TPrintRect{0, 2147481148, 10, 2147481158}));
}

TEST(PrintJobRead, AcceptsItsOwnBlocks)
{
    // The second item has no text and an empty rectangle; both are valid and must not be taken for
    // damage.
    const TPrintJobRec job = MakeJob({MakeTextItem("甲乙", {1, 2, 3, 4}), MakeTextItem("", {0, 0, 0, 0})});
    QString error;
    const auto read = TPrintJobRec::FromBytes(job.Bytes(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->ItemCount(), 2);
    EXPECT_EQ(GetPrintItemText(read->Item(0)), QStringLiteral("甲乙"));
}

TEST(PrintJobRead, RefusesDamagedBlocks)
{
    TPrintItemRec line;
    line.SetKind(pikLine);
    SetPrintItemLine(line, {});
    const QByteArray good = MakeJob({MakeTextItem("AB", {0, 0, 1, 1}), line}).Bytes();
    // Works on a fresh copy of the good block, so that a row damages just the one field it names.
    auto patched = [&](int offset, int32_t value) {
        QByteArray b = good;
        WriteLe<int32_t>(b.data(), offset, value);
        return b;
    };
    // The first item follows the head and two entries, 36 + 2 * 36 = 108, and the second comes 217
    // bytes later, at 325.
    const qsizetype item0 = 36 + 2 * 36;
    const qsizetype item1 = item0 + 217;
    QByteArray shortLine = good.left(good.size() - 1);
    // The total size and the item's payload length are set to match the cut, so these two agree
    // with the data while the line payload lacks its last byte.
    WriteLe<int32_t>(shortLine.data(), 0, int32_t(shortLine.size()));
    WriteLe<int32_t>(shortLine.data(), int(item1 + 4), 24);

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header cut", good.left(20)},
        {"truncated", good.left(good.size() - 3)},
        {"total size larger", patched(0, int32_t(good.size() + 10))},
        {"no items", patched(16, 0)},
        {"negative count", patched(16, -1)},
        {"count beyond block", patched(16, 1000)},
        {"item header size", patched(int(item0), 214)},
        {"negative payload", patched(int(item0 + 4), -4)},
        {"payload past end", patched(int(item0 + 4), 0x7fffffff)},
        {"payload short of end", patched(int(item1 + 4), 20)},
        {"line payload cut", shortLine},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(TPrintJobRec::FromBytes(c.bytes, &error)) << c.name;
        // A refusal has to come with a reason as well, not just an empty result.
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(ControlRects, QuarterTurnsFollowTheRotation)
{
    QWidget page;
    // The size of the page matters: places of turned controls are worked out from the parent's
    // width of 800 and height of 500.
    page.resize(800, 500);
    auto *control = new FakeControl(&page);
    control->setGeometry(100, 50, 200, 30);
    EXPECT_EQ(GetControlDesignRect(control), (TPrintRect{100, 50, 300, 80}));
    // Without a control the result is a rectangle of zeros.
    EXPECT_EQ(GetControlPrintRect(nullptr, false, 0, 0), TPrintRect{});

    // The offsets passed are 5 across and 7 down. Unturned, both are added: 100 + 5 = 105 and 50 +
    // 7 = 57. For a quarter turn width and height change places, 200 by 30 becoming 30 by 200. The
    // flag noRotation gives the unturned place whatever the design says.
    const struct
    {
        int rotation;
        bool noRotation;
        TPrintRect expected;
    } cases[] = {
        {0, false, {105, 57, 305, 87}},
        {900, true, {105, 57, 305, 87}},
        {900, false, {57, 500, 87, 700}},    // left = top + y; top = 800 - 100 - 200
        {1800, false, {500, 420, 700, 450}}, // the place turned about the page centre
        {2700, false, {420, 100, 450, 300}}, // left = 500 - 50 - 30, no offsets
    };
    for (const auto &c : cases) {
        control->design.rotation = c.rotation;
        EXPECT_EQ(GetControlPrintRect(control, c.noRotation, 5, 7), c.expected) << c.rotation;
    }

    control->design.rotation = 900;
    const TPrintItemRec item = BuildControlPrintItem(control, pikText, 0);
    EXPECT_EQ(item.Rotation(), 900);
    EXPECT_TRUE(item.RotationOn());
    // The item keeps both places: the design rectangle as the control lies on the page, and the
    // print rectangle already turned. Unrotating a job relies on the first.
    EXPECT_EQ(item.DesignRect(), (TPrintRect{100, 50, 300, 80}));
    // The same place as the turned row above, but without an offset, so the left edge is 50 and
    // not 57.
    EXPECT_EQ(item.PrintRect(), (TPrintRect{50, 500, 80, 700}));
    EXPECT_EQ(item.FontName(), QStringLiteral("宋体"));
}

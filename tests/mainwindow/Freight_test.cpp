/*
 * Checks how freight is worked out from a price line and a weight, first as plain functions on
 * tables of numbers and then on a page of controls with price tables in a scratch database.
 * CalculateFreight takes the id of a price line, reads weight and fees from the page and writes
 * freight and total back, or shows a message and leaves both alone. The picker supplies that id
 * from the price list editor. Weights and money are whole numbers in units of 1/10000, so exact
 * comparison is possible.
 */
#include "PageSupport.h"

#include "mainwindow/prices/Freight.h"
#include "mainwindow/prices/PriceLists.h"

#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/NumEdit.h"
#include "common/ui/SingleTableEditFrm.h"
#include "common/ui/XStandard.h"
#include "printmodel/controls/QapEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

namespace {

// One kilogram or one yuan in the stored unit: 3 kg is 30000 and 12.34 yuan is 123400.
constexpr qint64 U = 10000;

// The weight above the base is cut to whole kilograms and divided by the step, with a started step
// counted whole. Base 1 kg for 10, step 2 kg for 5, weight 4 kg: the excess of 3 kg makes two
// steps, so 10 + 2 * 5 = 20.
TEST(ComputeFreight, CasesOfBaseWeightStepsAndRefusals)
{
    struct
    {
        double BW, BP, AW, AP;
        double W;
        bool Ok;
        double Freight;
    } cases[] = {
        {1, 10, 1, 5, 1, true, 10},      // at the base weight
        {1, 10, 1, 5, 0, true, 10},      // nothing or less
        {1, 10, 1, 5, -2, true, 10},
        {1, 10, 1, 5, 3, true, 20},      // two added steps
        {0.5, 10, 1, 5, 2, true, 15},    // the excess cut to whole kilograms
        {1.5, 10, 1, 5, 3, true, 15},
        {1, 10, 2, 5, 4, true, 20},      // a started step counts whole
        {1, 10, 2, 5, 5, true, 20},
        {1, 10, 2.7, 5, 4, true, 20},    // the step cut to 2 kg
        {1, 10, 1, 5, 10, true, 55},     // nine added steps
        {1, 10, 1, 5, 3.5, true, 20},    // a decimal weight: the excess 2.5 kg cut to 2
        {1, 10, 1, 5, 1.9999, true, 10},
        {1, 10, 0.5, 5, 1, true, 10},    // exactly the base weight: the step does not matter
        {1, 10, 0.5, 5, 3, false, 0},    // a step under 1 kg is refused
        {1, 10, 0, 5, 2, false, 0},
        {3, 10, 0.5, 5, 2, true, 10},    // within the base weight the step does not matter
        {1, 12.34, 1, 0.66, 4, true, 14.32},
    };
    for (const auto &c : cases) {
        // Rounded to the nearest unit, not cast: a product such as 1.13 * 10000 can come out just
        // below the whole number, and a cast would lose one unit.
        const TPriceLine line{llround(c.BW * U), llround(c.BP * U), llround(c.AW * U), llround(c.AP * U)};
        const TFreightResult r = ComputeFreight(line, llround(c.W * U));
        EXPECT_EQ(r.Ok, c.Ok) << c.BW << " " << c.AW << " " << c.W;
        // Compared for refused rows too, whose freight has to be 0. The error text is looked at
        // only when a refusal is expected.
        EXPECT_EQ(r.Freight, llround(c.Freight * U)) << c.BW << " " << c.AW << " " << c.W;
        if (!c.Ok) {
            EXPECT_EQ(r.Error, ShortStepMessage);
        }
    }
}

// The kind of the value decides which member is read. Several rows fill the other members with
// different numbers, so reading the wrong one gives a wrong weight.
TEST(ComputeFreight, TheChargedWeightComesFromTheMemberTheControlFills)
{
    struct
    {
        int TypeCode;
        int Int;
        // Already in units of 1/10000, so it is taken over unscaled, while whole kilograms are
        // multiplied: 10 becomes 100000.
        qint64 Money;
        double Float;
        const char *Text;
        qint64 Weight;
    } cases[] = {
        {2, 10, 0, 0, "", 10 * U},          // whole kilograms
        {4, 0, 0, 3.5, "", 35000},          // a float
        {4, 7, 0, 0.25, "9", 2500},         // only the member of its kind counts
        {3, 0, 123456, 0, "", 123456},      // a money field, as 1/10000 kg
        {6, 5, 0, 0, " 3.5 ", 35000},       // a decimal field keeps its text
        {6, 5, 0, 0, "10", 10 * U},
        {4, 0, 0, 1.13, "", 11300},         // 11299.999... kilograms/10000: the nearest, not cut
        {6, 5, 0, 0, "1.13", 11300},
        {6, 5, 0, 0, "3.5kg", 0},           // not a number
        {6, 5, 0, 0, "", 0},
        {6, 5, 0, 0, "1e300", 0},
        {4, 0, 0, std::nan(""), "", 0},
        {4, 0, 0, 1e300, "", 0},
        {1, 5, 5, 5, "5", 0},               // a check box weighs nothing
    };
    // Blanks around a number are accepted. Text that is no number, NaN and values too large for
    // the unit all give 0, and ComputeFreight charges a weight of 0 at the base price.
    for (const auto &c : cases) {
        TDataStoreValue v;
        v.TypeCode = c.TypeCode;
        v.IntValue = c.Int;
        v.MoneyValue = c.Money;
        v.FloatValue = c.Float;
        v.TextValue = QString::fromLatin1(c.Text);
        EXPECT_EQ(ChargedWeight(v), c.Weight) << c.TypeCode << " " << c.Float << " " << c.Text;
    }
}

// Fixture with a small price table: a courier, one price level under it, and three price lines
// under that level. The helpers set and read the edits of the page by control id.
class Freight : public TemplateFixture
{
protected:
    Freight()
    {
        // The three tables hang together through ROOTID: the level with ID 5 points to courier 1,
        // and the price lines point to level 5.
        exec("insert into PP_EXT_LETTERPRICENAME (ID, APPID, PRICENAME, INNERID) values (1, 2, '中通', 'N1')");
        exec("insert into PP_EXT_LETTERPRICENAMEDETAIL (ID, APPID, ROOTID, PRICENAME, INNERID) values (5, 2, 1, '标准', 'D5')");
        // Line 10: base 1 kg 10 yuan, 5 yuan per 1 kg; 11: another application's; 12: a half-kilogram step.
        exec("insert into PP_EXT_LETTERPRICELIST (ID, APPID, ROOTID, AREAID, BASEWEIGHT, BASEPRICE, ADDWEIGHT, ADDPRICE, INNERID) "
             "values (10, 2, 5, 11, 1, 10, 1, 5, 'L10')");
        exec("insert into PP_EXT_LETTERPRICELIST (ID, APPID, ROOTID, AREAID, BASEWEIGHT, BASEPRICE, ADDWEIGHT, ADDPRICE, INNERID) "
             "values (11, 3, 5, 11, 1, 99, 1, 99, 'L11')");
        exec("insert into PP_EXT_LETTERPRICELIST (ID, APPID, ROOTID, AREAID, BASEWEIGHT, BASEPRICE, ADDWEIGHT, ADDPRICE, INNERID) "
             "values (12, 2, 5, 11, 1, 10, 0.5, 5, 'L12')");
    }
    // ASSERT needs a function returning void and cannot stand in a constructor, so the inserts go
    // through this helper. A failure is reported with the database's last error.
    static void exec(const char *sql) { ASSERT_TRUE(ExecSql(QString::fromUtf8(sql))) << FbLastError.toStdString(); }
    // The ASSERT leaves only this helper, so a missing control is reported by id while the calling
    // test goes on.
    static void type(const char *id, const char *text)
    {
        auto *edit = Control<TQAPEdit>(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(QString::fromUtf8(text));
    }
    // Reads without a null check, so the control must be on the page that the test has opened.
    static QString text(const char *id) { return Control<TQAPEdit>(id)->text(); }
};

// A page with everything the calculation can use: weight, freight, total and seven edits for fees
// and discount. Tests about a missing control open a shorter list of their own.
const QList<TPageControl> kFullPage{{"TQAPEdit", "WEIGHT", 90},    {"TQAPEdit", "FREIGHT", 1100}, {"TQAPEdit", "COD_FEE", 1102},
                                    {"TQAPEdit", "DISCOUNT", 1103}, {"TQAPEdit", "INSURE", 1104},  {"TQAPEdit", "FUEL", 1120},
                                    {"TQAPEdit", "FEE_1106", 1106}, {"TQAPEdit", "FEE_1107", 1107}, {"TQAPEdit", "FEE_1108", 1108},
                                    {"TQAPEdit", "TOTAL", 1109}};

TEST_F(Freight, TheCalculationWritesFreightAndTotalOrRefusesWithoutWriting)
{
    ASSERT_TRUE(OpenMadePage(*manager, kFullPage));
    type("WEIGHT", "3");
    type("COD_FEE", "2.5");
    type("DISCOUNT", "1");
    type("INSURE", "3");
    type("FUEL", "0.5");
    type("FEE_1106", "0.25");
    type("FEE_1107", "0.5");
    type("FEE_1108", "1.25");
    // The six fees add up to 2.5 + 3 + 0.5 + 0.25 + 0.5 + 1.25 = 8, and the discount of 1 is taken
    // off, which leaves 7.
    EXPECT_EQ(PageFees(), 7 * U);
    ASSERT_TRUE(CalculateFreight(10));
    EXPECT_EQ(text("FREIGHT").toDouble(), 20.0);
    EXPECT_EQ(text("TOTAL").toDouble(), 27.0);

    // Refused: nothing is written, a message says why.
    struct
    {
        qint64 Line;
        QString Message;
    } refusals[] = {
        {11, NoPriceLineMessage},   // another application's line
        {99, NoPriceLineMessage},   // no line
        {12, ShortStepMessage},     // a step under 1 kg
    };
    for (const auto &r : refusals) {
        // Marker values that no calculation here produces. If a refused run wrote anything, even
        // an empty text, they would change.
        type("FREIGHT", "7");
        type("TOTAL", "8");
        boxes.Calls.clear();
        EXPECT_FALSE(CalculateFreight(r.Line));
        EXPECT_EQ(text("FREIGHT"), QStringLiteral("7")) << r.Line;
        EXPECT_EQ(text("TOTAL"), QStringLiteral("8")) << r.Line;
        // Exactly one box per refusal, and an ASSERT because the first entry is read by index
        // next.
        ASSERT_EQ(boxes.Calls.size(), 1);
        EXPECT_TRUE(boxes.Calls[0].Text.contains(r.Message)) << boxes.Calls[0].Text.toStdString();
    }
    // A discount above the fees gives a total below the freight.
    type("COD_FEE", "0");
    type("INSURE", "0");
    type("FUEL", "0");
    for (const char *fee : {"FEE_1106", "FEE_1107", "FEE_1108"})
        type(fee, "0");
    type("DISCOUNT", "4");
    type("WEIGHT", "1");
    // With the fees at zero only the discount of 4 remains. 1 kg costs the base price of 10, so
    // the total is 6.
    ASSERT_TRUE(CalculateFreight(10));
    EXPECT_EQ(text("FREIGHT").toDouble(), 10.0);
    EXPECT_EQ(text("TOTAL").toDouble(), 6.0);
}

// A base weight and a typed weight with the same decimals: the excess is whole kilograms.
TEST_F(Freight, ADecimalWeightExceedsTheBaseWeightByWholeKilograms)
{
    exec("insert into PP_EXT_LETTERPRICELIST (ID, APPID, ROOTID, AREAID, BASEWEIGHT, BASEPRICE, ADDWEIGHT, ADDPRICE, INNERID) "
         "values (13, 2, 5, 11, 0.13, 10, 1, 5, 'L13')");
    ASSERT_TRUE(OpenMadePage(*manager, kFullPage));
    Control<TQAPEdit>("WEIGHT")->SetDisplayFormat(dfDecimal);   // kilograms with decimals, as the sample's
    // 1.13 - 0.13 is exactly 1 kg in whole units (11300 - 1300 = 10000) and makes one step, 15. In
    // floating point the difference could fall just short and be cut to 0. 1.12 leaves 0.99 kg, no
    // full kilogram, so 10.
    for (const auto &[weight, freight] : {std::pair{"1.13", 15.0}, std::pair{"2.13", 20.0}, std::pair{"1.12", 10.0}}) {
        type("WEIGHT", weight);
        ASSERT_TRUE(CalculateFreight(13)) << weight;
        EXPECT_EQ(text("FREIGHT").toDouble(), freight) << weight;
    }
}

TEST_F(Freight, MissingControlsAreNamed)
{
    // The page has a total but no freight edit. The calculation must stop before writing, so the
    // total stays empty.
    ASSERT_TRUE(OpenMadePage(*manager, {{"TQAPEdit", "WEIGHT", 90}, {"TQAPEdit", "TOTAL", 1109}}));
    EXPECT_FALSE(CalculateFreight(10));
    EXPECT_TRUE(boxes.BoxTexts().last().contains(NoFreightControlMessage));
    EXPECT_TRUE(text("TOTAL").isEmpty());
}

TEST_F(Freight, WithoutTotalTheFreightIsStillWritten)
{
    // The total is optional, unlike the freight: 2 kg gives 10 + 5 = 15 and the call still
    // succeeds.
    ASSERT_TRUE(OpenMadePage(*manager, {{"TQAPEdit", "WEIGHT", 90}, {"TQAPEdit", "FREIGHT", 1100}}));
    type("WEIGHT", "2");
    ASSERT_TRUE(CalculateFreight(10));
    EXPECT_EQ(text("FREIGHT").toDouble(), 15.0);
}

TEST_F(Freight, ThePickerShowsThisApplicationsLinesAndSelectPicksTheCurrentRow)
{
    ASSERT_TRUE(OpenMadePage(*manager, kFullPage));
    type("WEIGHT", "3");
    TPricePicker picker;
    QList<qint64> shown;
    // Stands in for showing the editor. What it does before returning, a click on the button or
    // nothing, decides whether a line counts as picked.
    picker.ShowEditor = [&](TSingleTable_Edit_Frm &editor) {
        EXPECT_EQ(editor.BtnSave->text(), QStringLiteral("选择"));
        EXPECT_TRUE(editor.XLabel1->text() == QStringLiteral("选择价格列表"));
        TInetDataSet *rows = editor.MainData();
        for (rows->First(); !rows->Eof(); rows->Next())
            shown << rows->FieldByName(QStringLiteral("id")).AsLargeInt();
        // The loop above ends behind the last row, and the button picks the current row, so the
        // data set goes back to the first one.
        rows->First();
        editor.BtnSave->click();   // "选择" on the first row
    };
    ASSERT_TRUE(picker.PickPriceAndCalculate());
    EXPECT_EQ(shown, (QList<qint64>{10, 12}));
    EXPECT_EQ(text("FREIGHT").toDouble(), 20.0);

    picker.ShowEditor = [](TSingleTable_Edit_Frm &) {};   // closed without a pick
    type("FREIGHT", "1");
    // Returning without a pick gives false and leaves the freight at the marker value set just
    // before.
    EXPECT_FALSE(picker.PickPriceAndCalculate());
    EXPECT_EQ(text("FREIGHT"), QStringLiteral("1"));
}

TEST_F(Freight, TheEditorsAreSetUpAsTheirTables)
{
    struct
    {
        // A plain function pointer. The price list set-up takes a second argument, so its row uses
        // a lambda without captures, which converts to this type.
        void (*SetUp)(TSingleTable_Edit_Frm &);
        QString Title;
        int Width;
        QStringList Fields;
    } editors[] = {
        {SetUpCourierNameEditor, QStringLiteral("快递名称分类，如中通 ，圆通 "), 750,
         {QStringLiteral("id"), QStringLiteral("PriceName"), QStringLiteral("InnerID"), QStringLiteral("iValue1")}},
        {SetUpPriceLevelEditor, QStringLiteral("价格分类，如中通价格，圆通价格"), 950,
         {QStringLiteral("PriceName"), QStringLiteral("InnerID"), QStringLiteral("id")}},
        {[](TSingleTable_Edit_Frm &e) { SetUpPriceListEditor(e, false); },
         QStringLiteral("详细的价格列表，价格和重量均精确到2位小数，超过会四舍五入"), 950,
         {QStringLiteral("id"), QStringLiteral("AREAID"), QStringLiteral("BaseWeight"), QStringLiteral("BasePrice"),
          QStringLiteral("addWeight"), QStringLiteral("AddPrice"), QStringLiteral("InnerID")}},
    };
    for (const auto &e : editors) {
        TSingleTable_Edit_Frm editor;
        e.SetUp(editor);
        // The set-up function describes title, width and fields, and BuildEditors() works from
        // that description, so it has to come second.
        editor.BuildEditors();
        EXPECT_EQ(editor.XLabel1->text(), e.Title);
        EXPECT_EQ(editor.FormWidth, e.Width);
        QStringList fields;
        for (const auto &f : editor.Fields())
            fields << f->FieldName;
        EXPECT_EQ(fields, e.Fields);
        EXPECT_TRUE(editor.FilterByAppId);
        EXPECT_TRUE(editor.MainData() != nullptr);
    }
    // A new price line through the editor gets this application's id and the chosen level.
    TSingleTable_Edit_Frm lines;
    SetUpPriceListEditor(lines, false);
    lines.BuildEditors();
    // Three lines were inserted, and the one with the other APPID is filtered out.
    EXPECT_EQ(lines.MainData()->VisibleCount(), 2);
}

// 续重 of a price line typed over after Ctrl+A, then pasted over: each stored as shown.
TEST_F(Freight, APriceLinesStepIsTypedOverAndPastedOver)
{
    TSingleTable_Edit_Frm lines;
    SetUpPriceListEditor(lines, false);
    lines.BuildEditors();
    lines.show();
    const qint64 id = lines.MainData()->FieldByName(QStringLiteral("id")).AsLargeInt();
    // Asks the database and not the editor, so it shows what was really saved. A failed query or a
    // missing row gives -1, which matches neither expected value.
    auto stored = [id] {
        TScopedQuery q;
        if (!OpenQuerySql(q.Query, QStringLiteral("select ADDWEIGHT from PP_EXT_LETTERPRICELIST where ID = :Id"),
                          {{QStringLiteral("Id"), id}}) || q->RecordCount() == 0)
            return qint64(-1);
        return q->FieldValue(0).toLongLong();   // in units of 1/10000
    };
    // Editors are numbered like the fields, so index 4 is the fifth field; the check of its name
    // below catches a change in their order.
    auto *step = qobject_cast<TFloatEdit *>(lines.Editor(4));
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(lines.Fields()[4]->FieldName, QStringLiteral("addWeight"));

    lines.BtnEdit->click();
    step->setFocus();
    // Ctrl+A marks the old number so that the first key replaces it. Without that the new digits
    // would be added to the old text.
    QTest::keyClick(step, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(step, QStringLiteral("0.5"));
    lines.BtnSave->click();
    // 0.5 is stored as 5000. The editor accepts a step under 1 kg; it is ComputeFreight that
    // refuses it once the weight exceeds the base.
    EXPECT_EQ(stored(), U / 2);

    lines.BtnEdit->click();
    QGuiApplication::clipboard()->setText(QStringLiteral("0.75"));
    // Pasting takes another way into the edit than typing, so it gets its own round of edit and
    // save. 0.75 must arrive as 7500 and still be shown as typed.
    QTest::keyClick(step, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(step, Qt::Key_V, Qt::ControlModifier);
    lines.BtnSave->click();
    EXPECT_EQ(stored(), 3 * U / 4);
    EXPECT_EQ(step->text(), QStringLiteral("0.75"));
}

} // namespace

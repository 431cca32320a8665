// Text fields whose text leaves its box or the page on paper, and what the clerk is told.
#include "PrintSupport.h"

#include "waybill/print/TextFit.h"

#include "common/ui/MessageService.h"
#include "printmodel/controls/ShapeControl.h"
#include "printmodel/model/ControlRegistry.h"

namespace {

class TextFitTest : public ::testing::Test
{
protected:
    TextFitTest()
    {
        f.ChosenIndex = 0;
        // The page is 869 x 480; edits of 14 points, Latin letters some 13 pixels wide.
        f.Edit(100, 20, 2, QStringLiteral("张三"));
        f.Edit(100, 60, 1, QString(40, QLatin1Char('W')));   // wider than its 300 pixels
        auto *right = f.Edit(100, 100, 3, QString(40, QLatin1Char('W')));
        right->EditDesign()->SetTextStyle(3);
        auto *wrapped = f.Edit(100, 140, 4, QString(60, QLatin1Char('W')));
        wrapped->EditDesign()->SetAutoWrapble(true);   // lines inside its width
        auto *shifted = f.Edit(100, 260, 5, QString(60, QLatin1Char('W')));
        shifted->EditDesign()->SetAutoWrapble(true);
        shifted->SetPrintXOffSet(40);   // later lines run 40 pixels further, as the wrap allows
        auto *low = f.Edit(400, 400, 8, QString(60, QLatin1Char('W')));
        low->EditDesign()->SetAutoWrapble(true);   // its third line is below the page
        f.Edit(700, 20, 22, QString(15, QLatin1Char('W')));   // inside its box, past the page
    }
    QStringList Cut() const
    {
        return CutTextFields(CurrentControlList()->Controls(), QSize(f.Page->GetPageWidth(), f.Page->GetPageHeight()));
    }

    PrintPage f;
};

TEST_F(TextFitTest, FieldsOutsideTheirBoxOrThePageAreNamed)
{
    ASSERT_EQ(f.Page->GetPageWidth(), 869);
    const QStringList cut{QStringLiteral("收件人--公司/单位"), QStringLiteral("收件人--城市"),
                          QStringLiteral("商品1--名称"), QStringLiteral("订单号")};
    EXPECT_EQ(Cut(), cut);
}

// A wrapped field's lines below its edit may not run into the field under it; a shape framing
// the field is no field.
TEST(TextFit, AWrappedLineRunningIntoTheNextFieldIsNamed)
{
    const struct
    {
        int Letters;         // 40: three lines, 25: two
        int BelowLastLine;   // the next field's top, from the last line's top
        QStringList Cut;
    } cases[] = {{40, 10, {QStringLiteral("收件人--地址")}}, {40, 40, {}}, {25, 10, {QStringLiteral("收件人--地址")}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Letters << " letters, " << c.BelowLastLine);
        PrintPage f;
        auto *frame = new TQapShape(f.Page->DesignPanel());
        frame->setGeometry(90, 90, 330, 300);
        auto *address = f.Edit(100, 100, 4, QString(c.Letters, QLatin1Char('W')));
        address->EditDesign()->SetAutoWrapble(true);   // lines 30 pixels apart
        const int lines = address->GetPrintData()->GetCount(0);
        ASSERT_EQ(lines, c.Letters == 25 ? 2 : 3);
        f.Edit(100, 100 + 30 * (lines - 1) + c.BelowLastLine, 24, QStringLiteral("2"));
        EXPECT_EQ(CutTextFields(CurrentControlList()->Controls(), QSize(869, 480)), c.Cut);
    }
}

// What counts as cut: blanks are no text, and the first line of a wrapped field gets none of the
// room its shift gives the later lines.
TEST(TextFit, BlanksAreNoTextAndAWrappedFieldsFirstLineKeepsToItsBox)
{
    const struct
    {
        const char *What;
        QString Text;
        int Width;
        bool Wrapped;
        QStringList Cut;
    } cases[] = {
        {"blanks wider than the box", QString(120, QLatin1Char(' ')), 100, false, {}},
        {"a letter wider than the wrapped box", QStringLiteral("WW"), 8, true, {QStringLiteral("收件人--地址")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        PrintPage f;
        auto *edit = f.Edit(100, 100, 4, c.Text, c.Width);
        edit->EditDesign()->SetAutoWrapble(c.Wrapped);
        edit->SetPrintXOffSet(40);
        EXPECT_EQ(CutTextFields(CurrentControlList()->Controls(), QSize(869, 480)), c.Cut);
    }
}

// 打印 asks before a number is taken or anything printed: No prints nothing, Yes prints. The
// quick print does not stop: the memo names the fields.
TEST_F(TextFitTest, PrintAsksTheQuickPrintTellsTheMemo)
{
    f.Boxes.BoxAnswers = {IDNO};
    PrintRoad().PrintCommand();
    ASSERT_EQ(f.Boxes.BoxTexts().size(), 1);
    EXPECT_EQ(f.Boxes.BoxTexts().first(),
              QStringLiteral("以下字段的文字超出了打印框，打印不全:\r\n收件人--公司/单位\r\n收件人--城市\r\n"
                             "商品1--名称\r\n订单号\r\n\r\n仍然打印吗?"));
    EXPECT_TRUE(f.Printers.Written().isEmpty());
    EXPECT_EQ(CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER")), 0);

    PrintRoad().PrintCommand();   // Yes, the default
    EXPECT_EQ(f.Boxes.BoxTexts().size(), 2) << f.Boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.Printers.Written().size(), 1);
    EXPECT_TRUE(PrintRoad().MemoLines().isEmpty());

    PrintRoad().QuickPrintCommand();
    EXPECT_EQ(f.Boxes.BoxTexts().size(), 2) << "no question";
    EXPECT_EQ(f.Printers.Written().size(), 2);
    EXPECT_EQ(PrintRoad().MemoLines(),
              (QStringList{QStringLiteral("“收件人--公司/单位”的文字超出了打印框，打印不全"),
                           QStringLiteral("“收件人--城市”的文字超出了打印框，打印不全"),
                           QStringLiteral("“商品1--名称”的文字超出了打印框，打印不全"),
                           QStringLiteral("“订单号”的文字超出了打印框，打印不全")}));
}

} // namespace

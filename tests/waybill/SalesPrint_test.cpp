/*
 * Runs the quick sales print command on a scratch page and checks what a run of several copies
 * leaves behind. Each test sets the answers of the repeat dialog and the state of the printers on
 * the shared page object, calls the command through the print road, then reads the message boxes,
 * the printed files, the database rows and the number left on the page. Together they separate
 * refused copies, which let the run go on, from a printer failure, which ends it.
 */
#include "PrintSupport.h"

#include "waybill/print/SalesPrint.h"

#include "printmodel/controls/LetterSN.h"
#include "printmodel/model/ControlRegistry.h"

namespace {

class SalesPrint : public ::testing::Test
{
protected:
    SalesPrint()
    {
        f.Edit(100, 100, 2, QStringLiteral("张三"));
        f.Edit(100, 300, 101, QStringLiteral("李四"));
        sn = new TQapLetterSN(f.Page->DesignPanel());
        sn->setGeometry(500, 40, 200, 30);
        sn->setText(QStringLiteral("1000"));
        // The VALUE_31 query in the first test depends on this flag.
        DesignInterfaceOf<IQAPDBStore>(sn)->SetDbStoreFlag(31);
    }
    qint64 Waybills() { return CountOf(QStringLiteral("select count(*) from PP_EXT_LETTER where iType = 1")); }
    qint64 History() { return CountOf(QStringLiteral("select count(*) from PP_PrintHistory")); }
    // The boxes after the opening notice.
    QList<TScriptedMessageService::TCall> BoxesAfterNotice() const
    {
        QList<TScriptedMessageService::TCall> boxes = f.Boxes.CallsOf(QStringLiteral("box"));
        // ASSERT cannot be used in a function that returns a value, so a missing notice is
        // reported here and first() is guarded separately.
        EXPECT_FALSE(boxes.isEmpty());
        if (!boxes.isEmpty()) {
            EXPECT_EQ(boxes.first().Text, QStringLiteral("每次打印均会生成对账记录和历史打印记录"));
            EXPECT_EQ(boxes.first().Caption, QStringLiteral("提示:"));
            // The mask leaves only the icon bits, so the button flags do not matter.
            EXPECT_EQ(boxes.first().Flags & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
            boxes.removeFirst();
        }
        return boxes;
    }

    PrintPage f;
    TQapLetterSN *sn = nullptr;
};

TEST_F(SalesPrint, EveryCopyIsAPrintWithItsOwnRecords)
{
    f.RepeatCount = 3;
    EXPECT_EQ(QuickSalesPrintCommand(PrintRoad()), 3);
    EXPECT_TRUE(BoxesAfterNotice().isEmpty());
    EXPECT_EQ(f.Printers.Written().size(), 3) << "each copy is its own print on the default printer";
    EXPECT_EQ(f.Printers.Selected, QStringList(3, QStringLiteral("PdfOut")));
    EXPECT_EQ(Waybills(), 3);
    EXPECT_EQ(History(), 3);
    EXPECT_EQ(sn->text(), QStringLiteral("1003")) << "numbering advances with every copy";
    // Three distinct values in three rows: no two copies share a number.
    EXPECT_EQ(CountOf(QStringLiteral("select count(distinct VALUE_31) from PP_EXT_LETTER where iType = 1")), 3);
}

TEST_F(SalesPrint, RefusedCopiesSayUnsavedAndTheNextFollows)
{
    f.Printers.Default.clear();   // every copy is refused: no default printer
    f.RepeatCount = 3;
    EXPECT_EQ(QuickSalesPrintCommand(PrintRoad()), 0);
    int unsaved = 0;
    // Other boxes may appear with a refusal, so only the unsaved ones are counted: one for each of
    // the 3 copies.
    for (const auto &box : BoxesAfterNotice()) {
        if (box.Text != QStringLiteral("开单数据未保存"))
            continue;
        ++unsaved;
        EXPECT_EQ(box.Caption, QStringLiteral("打印失败!~~~"));
        EXPECT_EQ(box.Flags & MB_ICONMASK, unsigned(MB_ICONWARNING));
    }
    EXPECT_EQ(unsaved, 3);
    EXPECT_EQ(Waybills(), 0);
    // A refused copy uses up no number.
    EXPECT_EQ(sn->text(), QStringLiteral("1000"));
}

TEST_F(SalesPrint, CopyThatNeverReachedThePrinterEndsTheRunWithOneBox)
{
    // Unlike a missing default printer, this failure stops the run: 5 copies are asked for and one
    // is tried.
    f.Printers.Broken = true;
    f.RepeatCount = 5;
    EXPECT_EQ(QuickSalesPrintCommand(PrintRoad()), 0);
    const auto boxes = BoxesAfterNotice();
    ASSERT_EQ(boxes.size(), 1);
    // A printer's failure is said once, with its reason.
    EXPECT_TRUE(boxes.first().Text.startsWith(QStringLiteral("打印失败!\r\n")));
    // The opening line already holds the phrase, so a count of 1 means the reason after it does
    // not repeat it.
    EXPECT_EQ(boxes.first().Text.count(QStringLiteral("打印失败")), 1) << boxes.first().Text.toStdString();
    EXPECT_EQ(f.Printers.Files.size(), 1) << "no further copy is tried";
    EXPECT_EQ(Waybills() + History(), 0);
    EXPECT_EQ(sn->text(), QStringLiteral("1000"));
}

TEST_F(SalesPrint, NothingWhenTheDialogIsClosedOrAPrintRuns)
{
    // The count stays at 4, so the 0 returned must come from the unconfirmed dialog. The notice is
    // still expected, since it precedes the dialog.
    f.RepeatConfirmed = false;
    f.RepeatCount = 4;
    EXPECT_EQ(QuickSalesPrintCommand(PrintRoad()), 0);
    EXPECT_TRUE(BoxesAfterNotice().isEmpty());
    EXPECT_TRUE(f.Printers.Files.isEmpty()) << "closing the dialog cancels";

    // Started from inside a running print (its printer dialog is open): ignored, no notice.
    f.Boxes.Calls.clear();
    // Confirmed again, so the dialog cannot be what makes the inner call return 0.
    f.RepeatConfirmed = true;
    // Differs from the expected 0, which proves that the callback ran.
    int inner = -1;
    PrintRoad().ChoosePrinter = [&](const QStringList &, int &index) {
        index = 0;
        inner = QuickSalesPrintCommand(PrintRoad());
        return true;
    };
    PrintRoad().PrintCommand();
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty());
    // The outer print still finishes and records its one waybill; the inner call adds none.
    EXPECT_EQ(Waybills(), 1);
}

} // namespace

/*
 * Drives the designer window through its fixture and checks what each action leaves behind: in the
 * control itself, in the tool buttons, in the scripted message boxes and in the page and header
 * texts given to the store. A control is usually drawn, then selected, then changed through a
 * button or key. A selection set in code is followed by UpdateSelectionPanels where the panels
 * must follow it before the next click. Boxes, Pages and Headers grow during a test, so later
 * checks look at the last entry or at a running count.
 */
#include "DesignerSupport.h"

#include "designer/window/DesignFormat.h"
#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorItems.h"
#include "printmodel/model/PropCaptions.h"
#include "printmodel/page/TemplateXml.h"

#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using DesignerWindow = DesignerFixture;

// Shorthand for the text interface of a control. FormattingWorksOnTheControlsOwnState asserts that
// it is not null before working with it.
IQAPTextDesign *Text(QWidget *control)
{
    return DesignInterfaceOf<IQAPTextDesign>(control);
}

// Colours here are integers with blue in the high byte and red in the low one. Only exact magenta
// changes, losing one step of red: 0xFF00FF becomes 0xFF00FE, while pure red 0x0000FF and black 0
// pass through as they are.
TEST(DesignFormat, MagentaSwatchIsPaintedOneStepOff)
{
    EXPECT_EQ(SwatchPaintColor(0xFF00FF), 0xFF00FE);
    EXPECT_EQ(SwatchPaintColor(0x0000FF), 0x0000FF);
    EXPECT_EQ(SwatchPaintColor(0), 0);
    QImage templ(16, 16, QImage::Format_ARGB32);
    templ.fill(Qt::white);
    // The colour bar of a 16 by 16 template begins at row 12: (0, 12) and (15, 15) carry the
    // colour, and row 11 just above still has the white of the template.
    const QImage swatch = PaintSwatch(templ, 0xFF00FF);
    EXPECT_EQ(swatch.size(), QSize(16, 16));
    EXPECT_EQ(swatch.pixelColor(0, 12), QColor(0xFE, 0x00, 0xFF));   // $FF00FE is blue FF, red FE
    EXPECT_EQ(swatch.pixelColor(15, 15), QColor(0xFE, 0x00, 0xFF));
    EXPECT_EQ(swatch.pixelColor(8, 11), QColor(Qt::white));          // the picture above stays
}

// Three ways to delete are tried on one control: the key, which only shows a box, the button while
// an enabled formula names the control, which is refused, and the button with the formula off,
// which works.
TEST_F(DesignerWindow, DelKeyOnlyExplainsAndTheFormulaKeepsItsControl)
{
    QWidget *edit = Draw("EditBtn", {100, 100, 120, 24});
    ASSERT_NE(edit, nullptr);
    // Read while the control is still there, because the checks after the delete search the saved
    // texts for this ID.
    const QString id = ElementOf(edit)->GetID();
    ASSERT_FALSE(id.isEmpty());
    QTest::keyClick(Panel(), Qt::Key_Escape);
    EXPECT_TRUE(Designer->isVisible()) << "Esc does not close the designer";
    EXPECT_TRUE(Boxes.BoxTexts().isEmpty());
    Surface()->SetSelection({edit});
    QTest::keyClick(Panel(), Qt::Key_Delete);
    ASSERT_EQ(Boxes.CallsOf(QStringLiteral("box")).size(), 1);
    EXPECT_EQ(Boxes.CallsOf(QStringLiteral("box")).first().Text, QStringLiteral("请使用[删除组件]按钮删除，不支持Del键"));
    EXPECT_EQ(Boxes.CallsOf(QStringLiteral("box")).first().Caption, QStringLiteral("无法操作"));
    EXPECT_TRUE(edit->isVisible());

    Designer->SetFormulaEnabled(true);
    // The ID goes into the formula in lower case, so the refusal below also shows that finding a
    // control in the formula does not depend on the case of its letters.
    Designer->ExprText = QStringLiteral("[") + id.toLower() + QStringLiteral("]*2");
    ASSERT_TRUE(Designer->DelBtn->isEnabled());
    Designer->DelBtn->click();
    EXPECT_EQ(Boxes.BoxTexts().last(), QStringLiteral("此组件参与了公式计算，为保证公式的完整性，无法删除此组件"));
    EXPECT_TRUE(edit->isVisible());

    // Without the formula the control goes: hidden, absent from the saved page and header.
    Designer->SetFormulaEnabled(false);
    // This control outlives the delete. It is the one entry left in the control list, and it shows
    // that the saved page drops the deleted control and nothing else.
    QWidget *other = Draw("EditBtn", {100, 200, 120, 24});
    ASSERT_NE(other, nullptr);
    Surface()->SetSelection({edit});
    // The selection was set in code, so the panels are brought up to date by hand. SelectedControl
    // and the state of DelBtn then belong to edit when the button is clicked.
    Designer->UpdateSelectionPanels(Surface());
    Designer->DelBtn->click();
    EXPECT_TRUE(edit->isHidden());
    // A delete must clear the target, or the formatting buttons would go on working on a control
    // that has left the page. A click on empty page is different: there the last control stays the
    // target.
    EXPECT_EQ(Designer->SelectedControl, nullptr);
    EXPECT_FALSE(Designer->DelBtn->isEnabled());
    EXPECT_EQ(Designer->Cb_ControlList->count(), 1);
    ASSERT_TRUE(Designer->SaveTemplate());
    // Case is ignored so that a leftover of the ID in any spelling would be found.
    EXPECT_FALSE(Pages.last().contains(id, Qt::CaseInsensitive));
    EXPECT_FALSE(Headers.last().contains(id, Qt::CaseInsensitive));
    const QString otherId = ElementOf(other)->GetID();
    EXPECT_TRUE(Pages.last().contains(otherId));
    // Nothing was bound to this control, and its bind type is then saved as -1 under a key built
    // around its ID.
    EXPECT_EQ(GetXmlValue(Headers.last(), QStringLiteral("QAPDataBind_") + otherId + QStringLiteral("DataBindType")),
              QStringLiteral("-1"));
}

// Closing is tried in three states: untouched, changed with a store that refuses, and changed but
// already saved. The window may ask only in the second.
TEST_F(DesignerWindow, CloseAsksOnlyAfterAChangeAndARefusedSaveKeepsAsking)
{
    Designer->close();
    EXPECT_TRUE(Boxes.BoxTexts().isEmpty());
    EXPECT_FALSE(Designer->isVisible());

    Open(EmptyPageXml);
    ASSERT_NE(Draw("LabelBtn", {50, 50, 100, 24}), nullptr);
    // The store now turns the save down. The page text still reaches Pages, which is why its size
    // is 1 below although nothing was accepted.
    StoreAccepts = false;
    Boxes.BoxAnswers = {IDYES};
    Designer->close();
    ASSERT_EQ(Boxes.CallsOf(QStringLiteral("box")).size(), 1);
    EXPECT_EQ(Boxes.CallsOf(QStringLiteral("box")).first().Text, QStringLiteral("是否保存修改?"));
    EXPECT_EQ(Boxes.CallsOf(QStringLiteral("box")).first().Caption, QStringLiteral("提示"));
    EXPECT_EQ(Pages.size(), 1);
    EXPECT_TRUE(Designer->isVisible()) << "a refused save keeps the designer open";

    // No discards the change and closes. The box count runs over the whole test, so 2 means one
    // question for each of the two attempts to close.
    Boxes.BoxAnswers = {IDNO};
    Designer->close();
    EXPECT_EQ(Boxes.BoxTexts().size(), 2) << "still changed: asks again";
    EXPECT_FALSE(Designer->isVisible());

    // After "保存模板" closing asks nothing until something changes again.
    Open(EmptyPageXml);
    ASSERT_NE(Draw("LabelBtn", {50, 50, 100, 24}), nullptr);
    StoreAccepts = true;
    // An accepted save ends the changed state, so the close after it adds no box and the count
    // stays at 2.
    Designer->ToolButton13->click();
    EXPECT_EQ(Ids.last(), QStringLiteral("T1"));
    Designer->close();
    EXPECT_EQ(Boxes.BoxTexts().size(), 2);
    EXPECT_FALSE(Designer->isVisible());
}

// The control holds the valid format and the buttons mirror it. The test changes the format
// through the buttons, leaves the control, and selects it again to see the buttons filled from it.
TEST_F(DesignerWindow, FormattingWorksOnTheControlsOwnState)
{
    QWidget *label = Draw("LabelBtn", {50, 50, 160, 30});
    ASSERT_NE(label, nullptr);
    IQAPTextDesign *text = Text(label);
    ASSERT_NE(text, nullptr);

    // Bold toggles from the control's state, not the button's: two clicks restore it.
    text->SetFontBold(true);
    Designer->FontBoldBtn->setChecked(false);
    // The control is bold while the button is up. Clicking would put the button down, so a handler
    // that copied the button would leave the text bold; one that inverts the control's own state
    // gives not bold, as expected here.
    Designer->FontBoldBtn->click();
    EXPECT_FALSE(text->GetFontBold());
    Designer->FontBoldBtn->click();
    EXPECT_TRUE(text->GetFontBold());
    Designer->FontItalicBtn->click();
    Designer->FontUnderLineBtn->click();
    Designer->FontStrikeOutBtn->click();
    EXPECT_TRUE(text->GetFontItalic() && text->GetFontUnderLine() && text->GetFontStrikeOut());

    // Magenta is stored as it is; the swatch is one step off.
    Designer->ChooseColor = [](const QColor &) { return std::optional<QColor>(QColor(255, 0, 255)); };
    // ChooseColor supplies the colour, so the click needs no user input.
    Designer->FontColorBtn->click();
    EXPECT_EQ(text->GetFontColor(), 0xFF00FF);
    EXPECT_EQ(Designer->FontSwatch.pixelColor(3, 14), QColor(0xFE, 0x00, 0xFF));

    // Sizes only from the list.
    Designer->FontSizeCombobox->setEditText(QStringLiteral("80"));
    // 80 is only typed text without an entry in the list, so the handler must leave the size
    // alone. The entry 14 goes through the same handler and is taken.
    Designer->FontSizeComboboxSelect();
    EXPECT_NE(text->GetFontSize(), 80);
    Designer->FontSizeCombobox->setCurrentIndex(Designer->FontSizeCombobox->findText(QStringLiteral("14")));
    Designer->FontSizeComboboxSelect();
    EXPECT_EQ(text->GetFontSize(), 14);
    // findText gives -1 for a name that is not listed. The assertion stops the test on a machine
    // without this font, before -1 could be used as an index and clear the choice.
    const int font = Designer->FontComboBox->findText(QStringLiteral("Liberation Serif"));
    ASSERT_GE(font, 0);
    Designer->FontComboBox->setCurrentIndex(font);
    Designer->FontComboBoxClick();
    EXPECT_EQ(text->GetFontName(), QStringLiteral("Liberation Serif"));
    ASSERT_TRUE(Designer->TextStyleBtn3->isEnabled());
    Designer->TextStyleBtn3->click();
    // The style buttons exclude one another: choosing 3 must also release button 1.
    EXPECT_EQ(text->GetTextStyle(), 3);
    EXPECT_TRUE(Designer->TextStyleBtn3->isChecked());
    EXPECT_FALSE(Designer->TextStyleBtn1->isChecked());

    // The state comes back when the control is selected again.
    Click({400, 300});
    // The label covers 160 by 30 pixels from (50, 50), so (400, 300) is empty page. Deleting is
    // switched off there, though formatting keeps its target.
    EXPECT_FALSE(Designer->DelBtn->isEnabled());
    EXPECT_EQ(Designer->SelectedControl, label) << "the last selected control stays the target";
    // This point is inside the label, so the click selects it again and the buttons are filled
    // from its stored format.
    Click({60, 60});
    EXPECT_TRUE(Designer->FontItalicBtn->isChecked());
    EXPECT_EQ(Designer->FontComboBox->currentText(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(Designer->FontSizeCombobox->currentText(), QStringLiteral("14"));
    EXPECT_TRUE(Designer->TextStyleBtn3->isChecked());
    for (QToolButton *b : Designer->TextStyleExBtn)
        EXPECT_FALSE(b->isVisible());
    // Both lines of the caption show: the title and, under it, the prompt.
    EXPECT_EQ(Designer->BindingCaption(), QStringLiteral("数据绑定(此控件不支持)\r\n请用鼠标选择一个模版上的组件"));
    EXPECT_EQ(Designer->GroupBox1->title(), QStringLiteral("数据绑定(此控件不支持)"));
    EXPECT_TRUE(Designer->BindingHint->isVisible());
    EXPECT_EQ(Designer->BindingHint->text(), QStringLiteral("请用鼠标选择一个模版上的组件"));
    EXPECT_TRUE(Designer->GroupBox1->contentsRect().contains(Designer->BindingHint->geometry()));
    EXPECT_GE(Designer->BindingHint->width(), Designer->BindingHint->sizeHint().width() / 2);
    EXPECT_TRUE(Designer->StatusPanel0->text().endsWith(QStringLiteral("[按上方的删除组件按钮删除]")));
    EXPECT_GT(Designer->Inspector->Root()->Count(), 0) << "the grid shows the label";

    // A left press on a row shows its property's hint under the grid; rows carry captions.
    ASSERT_NE(Draw("EditBtn", {300, 200, 120, 24}), nullptr);
    // Looks in the first category for the first row that is shown and has a hint text. Hidden rows
    // are passed over, since nobody could press them.
    TJvCustomInspectorItem *category = Designer->Inspector->Root()->Item(0);
    TJvCustomInspectorItem *hinted = nullptr;
    for (int i = 0; i < category->Count() && !hinted; ++i)
        if (!category->Item(i)->Hidden() && !GetPropHint(category->Item(i)->Name()).isEmpty())
            hinted = category->Item(i);
    ASSERT_NE(hinted, nullptr);
    EXPECT_EQ(hinted->DisplayName(), GetPropCaption(hinted->Name()));
    // The press is handed to the handler directly, with a position inside the row, so no real
    // mouse event or row geometry is needed.
    Designer->Inspector->OnEditorMouseDown(Designer->Inspector, hinted, Qt::LeftButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(Designer->PropertyHelpLbl->text(), GetPropHint(hinted->Name()));
}

// Button 1 remembers the bounds of the selected control. Buttons 2 to 5 give the next one its
// width, height, left and top in turn, and button 6 gives width and height together.
TEST_F(DesignerWindow, RememberedBoundsGoOntoAnotherControl)
{
    QWidget *a = Draw("EditBtn", {40, 40, 200, 28});
    QWidget *b = Draw("EditBtn", {300, 120, 100, 24});
    ASSERT_TRUE(a && b);
    // Nothing has been remembered yet, so there is nothing to apply.
    EXPECT_FALSE(Designer->cPosBtn[2]->isEnabled());
    // Moved past the left edge before its bounds are remembered, so that a negative left of -5 is
    // among them for the case of button 4.
    a->move(-5, 40);
    Surface()->SetSelection({a});
    Designer->UpdateSelectionPanels(Surface());
    Designer->cPosBtn[1]->click();
    EXPECT_TRUE(Designer->cPosBtn[6]->isEnabled());
    EXPECT_EQ(Designer->cPosBtn[2]->toolTip(), QStringLiteral("根据保存的组件信息，快速设置选择组件的长度为:200"));
    // Esc selects the page itself: the remembered bounds never go onto the page.
    QTest::keyClick(Panel(), Qt::Key_Escape);
    ASSERT_EQ(Surface()->GetSelection(), TJvDesignObjectArray{Panel()});
    Designer->UpdateSelectionPanels(Surface());
    EXPECT_EQ(Designer->SelectedControl, Panel());
    const QSize page = Panel()->size();
    // With the page as the selected control, button 4 would move it and button 6 would resize it
    // to 200 by 28 if they did not leave it alone.
    Designer->cPosBtn[4]->click();
    Designer->cPosBtn[6]->click();
    EXPECT_EQ(Panel()->size(), page);
    EXPECT_EQ(Panel()->pos(), QPoint(0, 0));
    Surface()->SetSelection({b});
    Designer->UpdateSelectionPanels(Surface());
    // The cases build on each other because b keeps its bounds between clicks. It starts at 300,
    // 120 with 100 by 24: button 2 makes the width 200, button 3 the height 28, button 4 the left
    // 0 and button 5 the top 40. Changing their order changes the expected rectangles.
    struct TCase
    {
        int Button;
        QRect Expected;
    } cases[] = {{2, {300, 120, 200, 24}}, {3, {300, 120, 200, 28}}, {4, {0, 120, 200, 28}},   // -5 goes to 0
                 {5, {0, 40, 200, 28}}};
    for (const TCase &c : cases) {
        Designer->cPosBtn[c.Button]->click();
        EXPECT_EQ(b->geometry(), c.Expected) << c.Button;
    }
    // b already has the remembered size by now, so it is shrunk first; otherwise button 6 would
    // have nothing visible to do.
    b->resize(10, 10);
    Designer->cPosBtn[6]->click();
    EXPECT_EQ(b->size(), QSize(200, 28));
}

// The stored name and the drawn font are separate. The control, the font box and the saved page
// keep the Windows name, while QFontInfo reports the family really used on this machine, so the
// test needs WenQuanYi Micro Hei installed.
TEST_F(DesignerWindow, WindowsFontNamesAreKeptAndDrawnWithAnInstalledFont)
{
    QWidget *edit = Draw("EditBtn", {40, 40, 200, 28});
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Text(edit)->GetFontName(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(Designer->FontComboBox->currentText(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(QFontInfo(edit->font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    ASSERT_TRUE(Designer->SaveTemplate());
    EXPECT_TRUE(Pages.last().contains(QStringLiteral("MS Sans Serif")));
}

TEST_F(DesignerWindow, SavedPageReloadsUnchangedAndTakesABackgroundPicture)
{
    QWidget *a = Draw("EditBtn", {40, 40, 200, 28});
    QWidget *b = Draw("LabelBtn", {40, 100, 200, 28});
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(Designer->SaveTemplate());
    const QString saved = Pages.last();
    // Both IDs are taken before the page is opened again. The controls are then looked up by ID in
    // the reopened page, not through the old pointers.
    const QString idA = ElementOf(a)->GetID(), idB = ElementOf(b)->GetID();
    Open(saved);
    QWidget *a2 = FindControlById(idA);
    QWidget *b2 = FindControlById(idB);
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(a2->geometry(), QRect(40, 40, 200, 28));
    EXPECT_EQ(b2->geometry(), QRect(40, 100, 200, 28));
    EXPECT_EQ(Panel()->size(), QSize(MmToDesignPixels(231), MmToDesignPixels(127))) << "a white page of the real size";
    Designer->close();
    EXPECT_TRUE(Boxes.BoxTexts().isEmpty()) << "reopened unchanged";

    Open(saved);
    QTemporaryDir dir;
    const QString gif = dir.filePath(QStringLiteral("x.gif"));
    // No such file is ever written, so the refusal and its message depend on the name's extension
    // and not on the content.
    EXPECT_FALSE(Designer->LoadBackgroundFile(gif));
    EXPECT_EQ(Boxes.BoxTexts().last(), QStringLiteral("不支持选择的文件类型\r\n请选择.JPG | .BMP 类型"));
    // The picture takes the page's design size; other proportions are stretched only when agreed.
    const QSize page(MmToDesignPixels(231), MmToDesignPixels(127));
    // 300 by 200 is a ratio of 1.5, while 231 by 127 mm is about 1.82, far enough apart for the
    // question to come up.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QString bmp = dir.filePath(QStringLiteral("bg.bmp"));
    ASSERT_TRUE(picture.save(bmp));
    Boxes.BoxAnswers = {IDNO};
    EXPECT_FALSE(Designer->LoadBackgroundFile(bmp));
    EXPECT_TRUE(Boxes.BoxTexts().last().startsWith(QStringLiteral("所选图片的宽高比例与模版不同")))
        << Boxes.BoxTexts().last().toStdString();
    EXPECT_TRUE(Designer->DesignerPage->Picture()->Empty()) << "refused: the page keeps its white page";
    // A rescan off by 1% of the height at the most is stretched without a question; one pixel
    // more asks.
    const int allowed = std::max(1, page.height() / 100);
    for (const int off : {allowed, allowed + 1}) {
        QImage rescan(page.width(), page.height() + off, QImage::Format_RGB32);
        rescan.fill(Qt::white);
        const QString file = dir.filePath(QStringLiteral("rescan-%1.bmp").arg(off));
        ASSERT_TRUE(rescan.save(file));
        // Earlier questions are still in the list, so only the difference tells whether this file
        // asked.
        const qsizetype before = Boxes.BoxTexts().size();
        // With No as the answer, the load can succeed only if the question was never put.
        Boxes.BoxAnswers = {IDNO};
        EXPECT_EQ(Designer->LoadBackgroundFile(file), off == allowed) << off;
        EXPECT_EQ(Boxes.BoxTexts().size() - before, off == allowed ? 0 : 1) << off;
    }
    Boxes.BoxAnswers = {IDYES};
    // Agreed to, the picture is stretched to the page; the page does not take the picture's 300 by
    // 200.
    ASSERT_TRUE(Designer->LoadBackgroundFile(bmp));
    EXPECT_EQ(Panel()->size(), page);
    ASSERT_TRUE(Designer->SaveTemplate());
    Open(Pages.last());
    EXPECT_EQ(Panel()->size(), page) << "the picture is saved with the page";
    // The mask keeps the upper four bits of each channel and drops alpha, so small colour shifts
    // from saving and stretching do not fail the check: 0xF8 and 0xFF both count as 0xF0.
    EXPECT_EQ(Panel()->Background().Image.pixelColor(150, 100).rgb() & 0xF0F0F0, QColor(Qt::yellow).rgb() & 0xF0F0F0);
}

}   // namespace

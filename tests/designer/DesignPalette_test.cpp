#include "DesignerSupport.h"

#include "designer/window/DesignPalette.h"

namespace {

TEST(DesignPalette, GeometryForPanelWidths)
{
    struct TCase
    {
        int PanelWidth;
        int Columns;
        int Button;
        QPoint Pos;
    } cases[] = {
        {266, 4, 0, {5, 5}},    {266, 4, 3, {182, 5}},  {266, 4, 4, {5, 65}},   // the zip button
        {266, 4, 11, {182, 125}}, {132, 2, 3, {64, 65}}, {40, 1, 2, {5, 125}},  {0, 1, 1, {5, 65}},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(PaletteColumns(c.PanelWidth), c.Columns) << c.PanelWidth;
        EXPECT_EQ(PaletteButtonPos(c.Button, c.PanelWidth), c.Pos) << c.PanelWidth << " " << c.Button;
    }
}

using PaletteOnPage = DesignerFixture;

TEST_F(PaletteOnPage, TwelveButtonsInTheirOrderAndPlaces)
{
    const QStringList names = {"PlineBtn", "LabelBtn", "EditBtn", "DateTimeBtn", "ZipBtn", "CheckBoxBtn",
                               "PLetterSNBtn", "CnMoneyBtn", "AreaBtn", "PShapeBtn", "PCodeBtn", "PwdBtn"};
    const QStringList classes = {"TQapLine", "TQAPLabel", "TQAPEdit", "TQAPDateEdit", "TQAPZipCodeEdit",
                                 "TQAPCheckBox", "TQapLetterSN", "TQapCnMoneyEdit", "TQapAreaEdit", "TQapShape",
                                 "TPersonCardCodeEdit", "TPassWordEdit"};
    ASSERT_EQ(Designer->PaletteButtonList.size(), 12);
    for (int k = 0; k < 12; ++k) {
        QToolButton *b = Designer->PaletteButtonList[k];
        EXPECT_EQ(b->objectName(), names[k]);
        EXPECT_EQ(b->geometry(), QRect(PaletteButtonPos(k, 266), QSize(56, 55))) << k;
        EXPECT_TRUE(b->isVisible() && b->isEnabled());
        b->click();
        EXPECT_EQ(PendingAddClass, classes[k]);
    }
    EXPECT_EQ(PaletteButton("ZipBtn")->pos(), QPoint(5, 65));
    EXPECT_EQ(PaletteButton("AreaBtn")->text(), QStringLiteral("大头笔"));
    EXPECT_EQ(PaletteButton("PwdBtn")->text(), QStringLiteral("卡号"));
}

TEST_F(PaletteOnPage, AClassIsHandedOverOnceAndOnlyTheLastClickCounts)
{
    PaletteButton("LabelBtn")->click();
    QWidget *edit = Draw("EditBtn", {100, 100, 120, 24});
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->metaObject()->className(), "TQAPEdit");
    EXPECT_EQ(edit->geometry(), QRect(100, 100, 120, 24));
    EXPECT_TRUE(PendingAddClass.isEmpty());
    EXPECT_EQ(Surface()->GetSelection(), TJvDesignObjectArray{edit});
    EXPECT_EQ(Designer->SelectedControl, edit);

    // A second rectangle without a new click adds nothing; the list shows the new control.
    const int count = DesignerControlList().Count();
    Drag({300, 300}, {400, 340});
    EXPECT_EQ(DesignerControlList().Count(), count);
    EXPECT_EQ(Designer->Cb_ControlList->count(), 1);
    EXPECT_EQ(Designer->Cb_ControlList->itemText(0), DesignOf(edit)->GetHelpText());

    // Choosing it from the list selects it again.
    EXPECT_TRUE(Surface()->GetSelection().isEmpty());
    emit Designer->Cb_ControlList->textActivated(Designer->Cb_ControlList->itemText(0));
    EXPECT_EQ(Surface()->GetSelection(), TJvDesignObjectArray{edit});
    EXPECT_TRUE(Designer->DelBtn->isEnabled());
}

}   // namespace

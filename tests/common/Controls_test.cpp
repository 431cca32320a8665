/*
 * Checks the custom widgets without a person at the screen: button geometry is computed as plain
 * numbers, while clicks, hover and state changes are driven by synthetic Qt events. Expected
 * values are colours, sizes, states and texts read back from the widgets, not screenshots. The
 * tests share no fixture; the widgets are built on the stack and children are owned by their
 * parent.
 */
#include "common/ui/HintEdit.h"
#include "common/ui/MyLinkEx.h"
#include "common/ui/Pictures.h"
#include "common/ui/RukButtons.h"
#include "common/ui/XAdditional.h"
#include "common/ui/XBitBtn.h"
#include "common/ui/XStandard.h"
#include "common/ui/XWin32.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RukButtonLayout, PlacesImageAndCaptionByLayout)
{
    struct Row
    {
        TPNGButtonLayout layout;
        bool pressed;
        QPoint image, text;
    };
    // 75 x 40 button, 16 x 16 image, caption 30 x 12: the image box grows to 20 high.
    const Row rows[] = {
        {pbsImageAbove, false, {29, 4}, {22, 24}},
        {pbsImageAbove, true, {31, 6}, {24, 26}},
        {pbsImageBellow, false, {29, 16}, {22, 4}},
        {pbsImageLeft, false, {14, 10}, {35, 14}},
        {pbsImageRight, false, {49, 10}, {14, 14}},
    };
    for (const Row &r : rows) {
        // Image above: box and caption are 20 + 12 = 32 high, so the top is (40 - 32) / 2 = 4 and
        // the caption starts at 24; across, (75 - 16) / 2 gives 29 and (75 - 30) / 2 gives 22.
        // Side by side, the first part starts at (75 - 46) / 2 = 14 and the second follows 5
        // pixels after it. Pressed moves both by 2 right and 2 down.
        const TRukButtonPlaces places = RukButtonPlaces(75, 40, 16, 16, 30, 12, r.layout, r.pressed);
        EXPECT_EQ(places.Image, r.image) << int(r.layout) << r.pressed;
        EXPECT_EQ(places.Text, r.text) << int(r.layout) << r.pressed;
    }
    // Divisions round toward zero even when the box is larger than the button.
    EXPECT_EQ(RukButtonPlaces(10, 10, 16, 16, 0, 0, pbsImageAbove, false).Image, QPoint(-3, -3));
}

TEST(RukButton, DisabledImageIsAThirdOpaqueAndDerivedFromNormal)
{
    QImage normal(4, 4, QImage::Format_ARGB32);
    normal.fill(qRgba(10, 20, 30, 200));
    TSingleRukButton button;
    EXPECT_TRUE(button.ImageDisabled().isNull());
    button.setEnabled(false);
    // State numbers seen in these tests: 0 is up, 1 is pressed, 2 is disabled.
    EXPECT_EQ(button.State(), 2);
    EXPECT_TRUE(button.CurrentImage().isNull()); // nothing set: nothing to paint

    button.SetImageNormal(normal);
    // No disabled image was set, so it is made from the normal one: alpha 200 / 3 = 66, with the
    // colour channels kept.
    EXPECT_EQ(qAlpha(button.CurrentImage().pixel(1, 1)), 66);
    EXPECT_EQ(qRed(button.CurrentImage().pixel(1, 1)), 10);
    button.setEnabled(true);
    EXPECT_EQ(button.State(), 0);
    EXPECT_EQ(qAlpha(button.CurrentImage().pixel(1, 1)), 200);

    // A palette image has no alpha byte per pixel to scale, so it must come back unchanged.
    QImage palette = normal.convertToFormat(QImage::Format_Indexed8);
    EXPECT_EQ(DisabledImage(palette), palette);
}

TEST(RukButton, PressAndClickCycleTheState)
{
    TSingleRukButton button;
    button.resize(40, 40);
    button.show();
    QSignalSpy clicks(&button, &TCustomRukButton::clicked);
    // The point lies inside the 40 x 40 button, so press and release together count as one click.
    QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(button.State(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(button.State(), 0);
    EXPECT_EQ(clicks.count(), 1);
    // Released outside: back up without a click.
    QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {90, 90});
    EXPECT_EQ(button.State(), 0);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(PresetButtons, GlyphNumbersCaptionsAndPictures)
{
    // The glyph number is looked up from the class's meta object, so no button has to be built.
    // Classes without a preset glyph give 0.
    EXPECT_EQ(GetId(&TXExit::staticMetaObject), 103);
    EXPECT_EQ(GetId(&TXOk::staticMetaObject), 106);
    EXPECT_EQ(GetId(&TBitBtnDefault::staticMetaObject), 0);
    EXPECT_EQ(GetId(&TXBitBtn::staticMetaObject), 0);
    TXOk ok;
    TXExit exit;
    EXPECT_EQ(ok.text(), QStringLiteral("确定"));
    EXPECT_EQ(exit.text(), QStringLiteral("退出"));
    EXPECT_EQ(ok.size(), QSize(90, 30));
    EXPECT_FALSE(ok.icon().isNull());
    for (const char *name : {"ok1_small", "ok2_small", "search1", "search2", "search3", "Find", "Excel2"})
        EXPECT_FALSE(QtPicture(name).isNull()) << name;
    // The whole range 101 to 115 must have a picture, the preset numbers 103 and 106 included.
    for (int id = 101; id <= 115; ++id)
        EXPECT_FALSE(GlyphPicture(id).isNull()) << id;
}

TEST(XPanel, DisableAllDisablesEditsOnly)
{
    TXPanel panel;
    auto *edit = new TXEdit(&panel);
    auto *memo = new TXMemo(&panel);
    auto *radio = new TXRadioButton(&panel);
    auto *group = new TXRadioGroup(&panel);
    auto *hint = new THintEdit(&panel);
    auto *button = new TXButton(&panel);
    auto *label = new TXLabel(&panel);
    auto *check = new TXCheckBox(&panel);
    panel.SetDisableAll(false); // either value disables
    for (QWidget *w : std::initializer_list<QWidget *>{edit, memo, radio, group, hint})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Qt disables children along with their parent, so these staying enabled also shows that the
    // panel itself was not disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{button, label, check})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

TEST(XRadioGroup, ItemsAndIndex)
{
    TXRadioGroup group;
    // -1 stands for no choice, both at the start and when set on purpose after a choice.
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItems({"a", "b", "c"});
    group.SetItemIndex(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    // Setting items replaces the old list; it does not append to it.
    group.SetItems({"x"});
    EXPECT_EQ(group.Items(), QStringList({"x"}));
}

TEST(LinkLabel, EnterAndLeaveChangeColourUnderlineAndSize)
{
    TMylinkEx link;
    EXPECT_EQ(link.text(), "Link");
    EXPECT_TRUE(link.font().underline());
    // Zoom must be on before the enter event, because the size change is what the events below are
    // checked for.
    link.Zoom = true;
    const int size = link.font().pointSize();
    // The events are sent straight to the label, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter({1, 1}, {1, 1}, {1, 1});
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link.font().pointSize(), size + 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::black));
    // The label starts underlined, but leaving removes the underline unless AlwaysUnderline is
    // set, which the last lines check.
    EXPECT_FALSE(link.font().underline());
    EXPECT_EQ(link.font().pointSize(), size);
    link.SetAlwaysUnderline(true);
    QApplication::sendEvent(&link, &enter);
    QApplication::sendEvent(&link, &leave);
    EXPECT_TRUE(link.font().underline());
}

TEST(DateTimePicker, IsNowTakesTheCurrentTimeWhenLoaded)
{
    TXDateTimePicker picker;
    picker.setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // With ISNow still off, Loaded must keep the date that was set; only the second call, with the
    // flag on, replaces it.
    picker.Loaded();
    EXPECT_EQ(picker.date(), QDate(2000, 1, 1));
    picker.ISNow = true;
    picker.Loaded();
    EXPECT_EQ(picker.date(), QDate::currentDate());
}

} // namespace

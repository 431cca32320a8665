/*
 * Checks how line, shape and grid controls turn their design settings into pixels on screen and
 * into print items. A test places a control on a page, changes it through its design object, then
 * either grabs the widget into an image or asks its print data for an item. Items are built into a
 * job and rendered onto a second white image, where the ink is measured. So a setting goes in
 * through the design object and is looked for at the end of the screen path, the print path or
 * both.
 */
#include "PrintTestSupport.h"
#include "TemplatePageSupport.h"

#include "printmodel/controls/GridControl.h"
#include "printmodel/controls/LineControl.h"
#include "printmodel/controls/ShapeControl.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Paints at offset 0,0, so ink lands at the same coordinates as the items' print rectangles. An
// empty list yields no job and the image simply stays white.
QImage RenderItems(const TPrintItemList &items, int width = 300, int height = 200)
{
    QImage image = WhiteImage(width, height);
    const auto job = BuildPrintJob(items);
    QPainter p(&image);
    if (job)
        RenderPrintJob(&*job, &p, 0, 0, rpAll);
    return image;
}

// Asks for the children alone, without the window background flag, so Qt does not paint the
// widget's own background and what the control leaves untouched stays white.
QImage Grab(QWidget *control)
{
    QImage image(control->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(LineControl, PrintItemCarriesKindRectangleAlignmentAndPen)
{
    PageFixture f;
    auto *line = f.Add<TQapLine>(40, 50, 120, 30);
    auto *design = static_cast<TPLineDesigned *>(line->DesignObject());
    design->SetPenColor(255);
    design->SetPenWidth(3);
    design->SetPenStyle(2);
    design->SetlineType(3);
    design->SetAntiAliasing(true);
    design->SetTextStyleValue(2);

    IQAPPrintData *print = line->GetPrintData();
    ASSERT_EQ(print->GetCount(0), 1);
    const auto item = print->GetItem(0);
    ASSERT_TRUE(item);
    // The common item header takes 213 bytes and a line's payload 25, which makes 238.
    EXPECT_EQ(item->Size(), 238);
    EXPECT_EQ(item->Kind(), pikLine);
    // Right and bottom are position plus size: 40 + 120 = 160 and 50 + 30 = 80.
    EXPECT_EQ(item->PrintRect(), (TPrintRect{40, 50, 160, 80}));
    EXPECT_EQ(item->DesignRect(), (TPrintRect{40, 50, 160, 80}));
    EXPECT_TRUE(item->RotationOn());
    EXPECT_EQ(item->Rotation(), 0);
    EXPECT_TRUE(item->HAlignOn());
    EXPECT_EQ(item->HAlign(), 2);
    EXPECT_EQ(item->FontName(), QString());   // a line has no font
    // Offsets count from the start of the payload: the pen width stands at 17, the colour right
    // behind it at 21.
    EXPECT_EQ(ReadLe<int32_t>(item->Payload(), 17), 3);
    EXPECT_EQ(ReadLe<int32_t>(item->Payload(), 21), 255);
    const TLinePayload payload = GetPrintItemLine(item->View());
    EXPECT_EQ(payload.PenStyle, 2);
    EXPECT_EQ(payload.LineType, 3);
    EXPECT_TRUE(payload.AntiAliasing);

    // A control that is not to be printed reports no items and also gives none when asked, so a
    // caller that skips the count still gets an empty result.
    design->SetBoPrintLabel(false);
    EXPECT_EQ(print->GetCount(0), 0);
    EXPECT_FALSE(print->GetItem(0));
}

TEST(LineControl, VerticalLineIsDrawnAndPrintedThroughTheMiddle)
{
    PageFixture f;
    auto *line = f.Add<TQapLine>(100, 20, 10, 60);
    auto *design = static_cast<TPLineDesigned *>(line->DesignObject());
    design->SetlineType(1);
    design->SetPenWidth(1);

    // The control is 10 pixels wide, so a vertical line runs in its column 5 and column 2 stays
    // white.
    const QImage screen = Grab(line);
    EXPECT_TRUE(IsDark(screen, 5, 30));
    EXPECT_FALSE(IsDark(screen, 2, 30));

    TPrintItemList items;
    items.append(*line->GetPrintData()->GetItem(0));
    const QImage printed = RenderItems(items);
    // On the page the same column is 100 + 5 = 105; equal left and right edges show that the line
    // is one pixel wide.
    EXPECT_EQ(InkBox(printed).left(), 105);
    EXPECT_EQ(InkBox(printed).right(), 105);
}

TEST(LineControl, DesignFontSizeIdAndHelpText)
{
    PageFixture f;
    auto *a = f.Add<TQapLine>(0, 0, 10, 10);
    auto *b = f.Add<TQapLine>(0, 0, 10, 10);
    auto *design = static_cast<TPLineDesigned *>(a->DesignObject());
    // Columns are the size set, the size the design reports and the size on screen. 4 is kept in
    // the design but shown as 8, 0 becomes 1 in the design, and 12 passes through to both.
    struct Row {
        int set, design, screen;
    } rows[] = {{4, 4, 8}, {0, 1, 8}, {12, 12, 12}};
    for (const Row &r : rows) {
        design->SetFontSize(r.set);
        EXPECT_EQ(design->GetFontSize(), r.design) << r.set;
        EXPECT_EQ(a->font().pointSize(), r.screen) << r.set;
    }
    const QString id = a->GetID();
    // The ID belongs to the other line on the page, so the change is dropped and the old ID stays.
    design->SetControlId(b->GetID());
    EXPECT_EQ(a->GetID(), id);

    a->setObjectName(QStringLiteral("QapLine7"));
    EXPECT_EQ(design->GetHelpText(), QStringLiteral("直线控件7"));
    design->SetControlName(QStringLiteral("qapline7"));
    b->setObjectName(QStringLiteral("Other"));
    // Names are compared without regard to case: QAPLINE7 collides with the first line's name
    // although the spelling differs.
    static_cast<TPLineDesigned *>(b->DesignObject())->SetControlName(QStringLiteral("QAPLINE7"));
    EXPECT_EQ(b->objectName(), QStringLiteral("Other"));   // the name is in use
    EXPECT_EQ(design->GetDesignObject2(), nullptr);
    EXPECT_FALSE(QapQuery<IQAPTextDesign>(static_cast<IQAPDesign *>(design)));
}

TEST(ShapeControl, PrintItemAndHowTheRendererDrawsIt)
{
    PageFixture f;
    auto *shape = f.Add<TQapShape>(50, 30, 100, 40);
    auto *design = static_cast<TPShapeDesigned *>(shape->DesignObject());
    design->SetShapeType(5);
    design->SetpenWidth(1);
    design->SetpenColor(0x0000FF);   // red
    design->SetFullFill(true);

    const auto item = shape->GetPrintData()->GetItem(0);
    ASSERT_TRUE(item);
    // A shape's payload is one byte longer than a line's: 213 + 26 = 239.
    EXPECT_EQ(item->Size(), 239);
    EXPECT_EQ(item->Kind(), pikShape);
    EXPECT_EQ(item->PrintRect(), (TPrintRect{50, 30, 150, 70}));
    const TShapePayload payload = GetPrintItemShape(item->View());
    EXPECT_EQ(payload.ShapeType, 5);
    EXPECT_EQ(payload.PenColor, 0x0000FF);
    EXPECT_TRUE(payload.FullFill);

    TPrintItemList items;
    items.append(*item);
    const QImage printed = RenderItems(items);
    const QRect ink = InkBox(printed);
    // The rectangle is 100 by 40, so the square takes the shorter side, 40, and is centred at x =
    // 50 + 100 / 2 = 100. Two pixels are left for pen width and rounding.
    EXPECT_NEAR(ink.width(), 40, 2);     // a square in the middle of the rectangle
    EXPECT_NEAR(ink.center().x(), 100, 2);
    EXPECT_EQ(QColor(printed.pixel(100, 50)), QColor(Qt::red));

    design->SetShapeType(9);   // any other code: a circle
    RecordingDevice device;
    {
        // The painter lives in its own block so that it has finished with the device before the
        // recorded calls are counted.
        QPainter p(&device);
        const auto job = BuildPrintJob(TPrintItemList{*shape->GetPrintData()->GetItem(0)});
        RenderPrintJob(&*job, &p, 0, 0, rpShapes);
    }
    // Qt may pass a circle to the paint engine as an ellipse or as a path, so the two counts are
    // added.
    ASSERT_EQ(device.engine.ellipses.size() + device.engine.paths.size(), 1);

    design->SetBoPrintLabel(false);
    EXPECT_EQ(shape->GetPrintData()->GetCount(0), 0);
    EXPECT_FALSE(shape->GetPrintData()->GetItem(0));
}

TEST(ShapeControl, ScreenFillFollowsThePenColour)
{
    PageFixture f;
    auto *shape = f.Add<TQapShape>(0, 0, 60, 40);
    auto *design = static_cast<TPShapeDesigned *>(shape->DesignObject());
    design->SetShapeType(2);
    EXPECT_EQ(QColor(Grab(shape).pixel(30, 20)), QColor(Qt::white));   // not filled
    design->SetFullFill(true);
    // Colours hold red in the lowest byte and blue in the third, so 0xFF0000 is blue here, unlike
    // Qt's own RGB notation.
    design->SetpenColor(0xFF0000);   // blue
    EXPECT_EQ(QColor(Grab(shape).pixel(30, 20)), QColor(Qt::blue));
    shape->setObjectName(QStringLiteral("QapShape2"));
    EXPECT_EQ(design->GetHelpText(), QStringLiteral("多边型控件2"));
}

TEST(GridControl, BordersFollowTheFlagsAndNothingIsPrinted)
{
    PageFixture f;
    auto *grid = f.Add<TQAPGrid>(10, 10, 40, 30);
    TPGridDesigned *design = grid->GridDesign();
    QImage shown = Grab(grid);
    EXPECT_EQ(InkBox(shown), QRect());   // filled white, no border

    design->SetBoBottom(true);
    shown = Grab(grid);
    // The grab uses the control's own coordinates: in a height of 30 the bottom border is row 29,
    // across the full width of 40.
    EXPECT_EQ(InkBox(shown), QRect(0, 29, 40, 1));

    design->SetBoLeft(true);
    design->SetBoTop(true);
    design->SetBoRight(true);
    shown = Grab(grid);
    for (QPoint p : {QPoint(0, 15), QPoint(20, 0), QPoint(39, 15), QPoint(20, 29)})
        EXPECT_TRUE(IsDark(shown, p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_FALSE(IsDark(shown, 20, 15));

    IQAPPrintData *print = grid->GetPrintData();
    // The count is 4 although each of the four items comes back empty, so code that walks the
    // count has to test the item before using it.
    EXPECT_EQ(print->GetCount(0), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(print->GetItem(i));
    grid->setObjectName(QStringLiteral("QAPGrid3"));
    EXPECT_EQ(design->GetHelpText(), QStringLiteral("表格3"));
}

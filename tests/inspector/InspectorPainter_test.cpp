/*
 * Checks what the grid's painter draws and where it places the parts of a row. The screenshot test
 * only makes sure that images can be written for viewing, while the others compare exact
 * rectangles and pixel colours. Each change of selection, focus or divider is followed by a
 * repaint before rectangles or pixels are read, because those reflect the last paint. The
 * painter's link to a single grid and its built-in button images are tested without the fixture.
 */
#include "InspectorFixture.h"

#include "printmodel/model/PublishedProps.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The folder is fixed when the tests are built and the names are constant, so each run replaces
// the images of the last one.
QString ShotPath(const char *name)
{
    return QDir(QStringLiteral(QAP_BINARY_DIR)).filePath(QLatin1String(name));
}

// The grid as the designer shows it, in the Chinese font the tests install.
QImage GridShot(InspectorFixture &f)
{
    // The picture covers the whole grid widget and not just its viewport, so a point taken from a
    // row rectangle has to be shifted by the viewport's offset.
    f.Grid->viewport()->repaint();
    QApplication::processEvents();
    return f.Grid->grab().toImage();
}

}   // namespace

TEST(InspectorPainter, ScreenshotsOfATextEditAndABarcode)
{
    // The font belongs to the whole application. It is changed before the fixture creates its
    // widgets and put back at the end; an ASSERT that left the test early would pass the changed
    // font on to later tests.
    const QFont appFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    InspectorFixture f;
    f.Panel->setFixedHeight(640);
    auto *edit = f.Add(QStringLiteral("TQAPEdit"), QRect(20, 20, 200, 24));
    SetPropText(ElementOf(edit)->GetDesign()->GetDesignObject(), QStringLiteral("StarStr"), u"收件地址:"_qs);
    f.Inspect(edit);
    f.Select(QStringLiteral("StarStr"));
    const QImage editShot = GridShot(f);
    EXPECT_TRUE(editShot.save(ShotPath("inspector-text-edit.png"), "PNG"));

    auto *barcode = f.Add(QStringLiteral("TQap1dCode"), QRect(20, 80, 200, 60));
    SetPropText(ElementOf(barcode)->GetDesign()->GetDesignObject(), QStringLiteral("BarCodeText"),
                QStringLiteral("SF1234567890"));
    f.Inspect(barcode);
    f.Select(QStringLiteral("BarCodeText"));
    const QImage barcodeShot = GridShot(f);
    EXPECT_TRUE(barcodeShot.save(ShotPath("inspector-barcode.png"), "PNG"));
    // A value-list row selected, with its drop-down button beside the editor.
    auto *date = f.Add(QStringLiteral("TQAPDateEdit"), QRect(20, 160, 260, 24));
    f.Inspect(date);
    f.Select(QStringLiteral("QAPDateStyle"));
    EXPECT_TRUE(GridShot(f).save(ShotPath("inspector-date.png"), "PNG"));
    QApplication::setFont(appFont);
}

// Rows as the painter lays them out: indentation by level, the divider, the edit button.
TEST(InspectorPainter, RowRectanglesFollowLevelAndDivider)
{
    InspectorFixture f;
    auto *date = f.Add(QStringLiteral("TQAPDateEdit"), QRect(20, 20, 240, 24));
    f.Inspect(date);
    const int ih = f.Grid->ItemHeight();
    const int d = f.Grid->DividerAbs();
    // The positions below build on these two values, so the test stops if the designer's settings
    // differ.
    ASSERT_EQ(ih, 20);
    ASSERT_EQ(d, 183);
    TJvCustomInspectorItem *category = f.Grid->VisibleItem(0);
    EXPECT_TRUE(category->Rect(iprValueArea).isEmpty());
    // Each level indents by one row height: the category's name starts at 20, and that of a
    // property one level down at 40.
    EXPECT_EQ(category->Rect(iprNameArea).left(), ih);
    EXPECT_EQ(category->Rect(iprNameArea).right(), f.Grid->viewport()->width() - 1);
    EXPECT_EQ(category->Rect(iprBtnDstRect).size(), QSize(9, 9));

    TJvCustomInspectorItem *row = f.Row(QStringLiteral("OffSetYear"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Rect(iprItem).height(), ih);
    EXPECT_EQ(row->Rect(iprNameArea).left(), 2 * ih);
    // QRect's right edge is the last pixel inside. The name ends at 182, the divider takes 183 and
    // the value starts at 184.
    EXPECT_EQ(row->Rect(iprNameArea).right(), d - 1);
    EXPECT_EQ(row->Rect(iprValueArea).left(), d + 1);
    EXPECT_TRUE(row->Rect(iprEditButton).isEmpty());
    // A value-list row keeps room for its drop-down button.
    TJvCustomInspectorItem *style = f.Select(QStringLiteral("QAPDateStyle"));
    ASSERT_TRUE(style);
    EXPECT_EQ(style->Rect(iprEditButton).width(), ih);
    // The editor ends on the pixel just before the button, without gap or overlap.
    EXPECT_EQ(style->Rect(iprEditValue).right() + 1, style->Rect(iprEditButton).left());
    ASSERT_TRUE(style->EditCtrl());
    EXPECT_EQ(style->EditCtrl()->geometry(), style->Rect(iprEditValue));

    // A divider left of the row's indentation leaves it without a name area.
    f.Grid->SetDivider(30);
    f.Grid->viewport()->repaint();
    EXPECT_TRUE(row->Rect(iprNameArea).isEmpty());
    EXPECT_FALSE(row->Rect(iprValueArea).isEmpty());
}

// The selected name column is pale yellow while the grid has the focus and grey without it.
TEST(InspectorPainter, SelectionColourFollowsTheFocus)
{
    InspectorFixture f;
    auto *edit = f.Add(QStringLiteral("TQAPEdit"), QRect(20, 20, 200, 24));
    f.Inspect(edit);
    TJvCustomInspectorItem *row = f.Select(QStringLiteral("StarStr"));
    ASSERT_TRUE(row);
    // The cast is unchecked and relies on the designer's grid using this painter class.
    auto *painter = static_cast<TJvInspectorDotNETPainter *>(f.Grid->Painter());
    f.Grid->setFocus();
    QImage shot = GridShot(f);
    // A point near the right end of the name column, away from the start of the text, so that it
    // hits the background.
    const QPoint inName = row->Rect(iprNameArea).topRight() + QPoint(-2, 3);
    const QPoint offset = f.Grid->viewport()->mapTo(f.Grid, QPoint(0, 0));
    ASSERT_TRUE(f.Grid->Focused());
    EXPECT_EQ(QColor(shot.pixel(inName + offset)), painter->SelectedColor);
    EXPECT_EQ(painter->SelectedColor, QColor(255, 255, 210));

    // A sibling in the same window takes the focus, so the window stays active and only the grid
    // loses it.
    QLineEdit elsewhere(&f.Window);
    elsewhere.show();
    elsewhere.setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(f.Grid->Focused());
    shot = GridShot(f);
    EXPECT_EQ(QColor(shot.pixel(inName + offset)), painter->HideSelectColor);
    EXPECT_EQ(f.Grid->Selected(), row);
}

TEST(InspectorPainter, OnePainterServesOneGrid)
{
    // Declared before the grids and so destroyed after them, which keeps it alive while one is
    // still linked to it.
    TJvInspectorDotNETPainter painter;
    TJvInspector first, second;
    first.SetPainter(&painter);
    EXPECT_EQ(first.Style(), TInspectorStyle::isItemPainter);
    try {
        second.SetPainter(&painter);
        FAIL() << "a painter took a second grid";
    } catch (const EJvInspectorError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Inspector painter can only be linked to one inspector"));
    }
    // Unlinking returns the first grid to its default style and frees the painter for the second.
    first.SetPainter(nullptr);
    EXPECT_EQ(first.Style(), TInspectorStyle::isBorland);
    second.SetPainter(&painter);
    EXPECT_EQ(painter.Inspector(), &second);
}

TEST(InspectorPainter, BuiltInButtonImages)
{
    const QImage plus = TJvInspectorPainter::BuiltInExpandImage();
    const QImage minus = TJvInspectorPainter::BuiltInCollapseImage();
    ASSERT_EQ(plus.size(), QSize(9, 9));
    EXPECT_EQ(QColor(plus.pixel(0, 0)), QColor(Qt::black));
    // Column 4 is the middle of the 9 by 9 image. The plus has its upright stroke there and the
    // minus has none; the stroke of the minus runs along row 4 and stops before column 7.
    EXPECT_EQ(QColor(plus.pixel(4, 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(minus.pixel(4, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(minus.pixel(2, 4)), QColor(Qt::black));
    EXPECT_EQ(QColor(minus.pixel(7, 4)), QColor(Qt::white));
}

/*
 * Exercises the property grid through its settings and through mouse, wheel and key events,
 * including the cases where the inspected control or the rows vanish during use. Most tests take
 * InspectorFixture for the page and its controls; several add GridWithRows, a separate grid with a
 * known row height and size. Events go to the grid, its viewport or a row's editor, and the
 * outcome is read from the selection, the top row, the divider or the design object. Rows get
 * their rectangles when the grid paints, so a repaint has to come before a click aimed at a row.
 */
#include "InspectorFixture.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A grid with a text edit's design object under a category, shown and painted.
struct GridWithRows
{
    // The control must exist before its design object can be added, and the grid must be on screen
    // before the repaint that lays out the rows. Declare the fixture before this object, so that
    // the grid is destroyed while the control still lives.
    explicit GridWithRows(InspectorFixture &f, int height = 200)
    {
        edit = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 200, 24));
        grid.resize(300, height);
        grid.SetItemHeight(20);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.AddInstance(ElementOf(edit)->GetDesign()->GetDesignObject(), QStringLiteral("edit"), true);
        grid.viewport()->repaint();
    }
    QWidget *edit;
    TJvInspector grid;
};

}   // namespace

TEST(InspectorControl, CreationDefaultsAndDesignerSettings)
{
    TJvInspector grid;
    EXPECT_EQ(grid.ItemHeight(), 16);
    EXPECT_EQ(grid.Divider(), 75);
    EXPECT_EQ(grid.Style(), TInspectorStyle::isBorland);
    EXPECT_EQ(grid.size(), QSize(300, 100));
    EXPECT_EQ(grid.SelectedIndex(), -1);
    // A grid enters itself in this shared list when it is created.
    EXPECT_TRUE(TJvCustomInspector::Inspectors().contains(&grid));

    QWidget panel;
    TQAPPInspector *designer = NewDesignerInspector(&panel);
    EXPECT_EQ(designer->ItemHeight(), 20);
    EXPECT_EQ(designer->DividerAbs(), 183);
    // The style differs from the plain grid's because the designer's grid has a painter attached.
    EXPECT_EQ(designer->Style(), TInspectorStyle::isItemPainter);
    EXPECT_EQ(designer->EditorFont().pointSize(), 9);
}

TEST(InspectorControl, DividerIsClampedByTheRowHeight)
{
    TJvInspector grid;
    grid.SetItemHeight(20);
    grid.resize(300, 100);
    grid.show();
    const int width = grid.viewport()->width();
    // The divider keeps two row heights from either side. With rows of 20 a request for 10 becomes
    // 40, and 5000 becomes the width less 40.
    grid.SetDividerAbs(10);
    EXPECT_EQ(grid.DividerAbs(), 40);
    grid.SetDividerAbs(5000);
    EXPECT_EQ(grid.DividerAbs(), width - 40);
    // At a width of 60 the upper bound is at most 20, below the lower bound of 40, so the two
    // conflict.
    grid.resize(60, 100);
    grid.SetDividerAbs(30);
    EXPECT_EQ(grid.DividerAbs(), 40);   // the lower bound wins on a narrow grid
    // A relative divider keeps its pixel position when switched.
    grid.resize(300, 100);
    grid.SetDividerAbs(150);
    grid.SetRelativeDivider(true);
    EXPECT_NEAR(grid.DividerAbs(), 150, 3);
}

TEST(InspectorControl, SelectionIsClampedAndCanBeRefused)
{
    InspectorFixture f;
    GridWithRows g(f);
    const int count = g.grid.VisibleCount();
    // Enough rows are needed for the indexes used below to exist and for 1000 to be clearly out of
    // range.
    ASSERT_GT(count, 10);
    g.grid.SetSelectedIndex(1000);
    EXPECT_EQ(g.grid.SelectedIndex(), count - 1);
    // Any negative index ends as -1, which means that no row is selected.
    g.grid.SetSelectedIndex(-5);
    EXPECT_EQ(g.grid.SelectedIndex(), -1);

    g.grid.SetSelectedIndex(2);
    TJvCustomInspectorItem *row = g.grid.Selected();
    ASSERT_TRUE(row->Editing());
    // Set only after row 2 is selected, since the handler refuses every later change. The refusal
    // must also leave the open editor in place.
    g.grid.BeforeSelection = [](TJvCustomInspector *, TJvCustomInspectorItem *, bool &allow) { allow = false; };
    g.grid.SetSelectedIndex(3);
    EXPECT_EQ(g.grid.SelectedIndex(), 2);
    EXPECT_TRUE(row->Editing());
    EXPECT_TRUE(row->EditCtrl());
}

TEST(InspectorControl, KeysMoveTheSelectionAndScroll)
{
    InspectorFixture f;
    GridWithRows g(f, 120);
    g.grid.setFocus();
    g.grid.SetSelectedIndex(0);
    QTest::keyClick(&g.grid, Qt::Key_Down);
    EXPECT_EQ(g.grid.SelectedIndex(), 1);
    // The key goes where a user's key would go: to the row's editor if one is open, otherwise to
    // the grid.
    QTest::keyClick(g.grid.Selected()->EditCtrl() ? static_cast<QWidget *>(g.grid.Selected()->EditCtrl())
                                                   : static_cast<QWidget *>(&g.grid),
                    Qt::Key_PageDown);
    // Integer division drops a row that is only partly in view, so Page Down lands on the last
    // full row.
    const int rows = g.grid.viewport()->height() / 20;
    EXPECT_EQ(g.grid.SelectedIndex(), g.grid.TopIndex() + rows - 1);
    // Selecting far below scrolls the row into view.
    g.grid.SetSelectedIndex(20);
    // The first 20 is the row's index and the second its height: the bottom edge of row 20,
    // measured from the top row, must fit into the viewport.
    EXPECT_LE(g.grid.IdxToY(20) + 20 - g.grid.IdxToY(g.grid.TopIndex()), g.grid.viewport()->height());
    EXPECT_GT(g.grid.TopIndex(), 0);
}

TEST(InspectorControl, WheelMovesFiveRowsPerNotch)
{
    InspectorFixture f;
    GridWithRows g(f, 120);
    g.grid.SetTopIndex(8);
    // Confirms the start position, because the expected values depend on it: 8 - 5 = 3, and then 3
    // - 5 stops at 0.
    ASSERT_EQ(g.grid.TopIndex(), 8);
    const QPointF at(50, 50);
    // An angle delta of 120 is one notch of a common wheel; a positive value scrolls up.
    QWheelEvent up(at, g.grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.grid.viewport(), &up);
    EXPECT_EQ(g.grid.TopIndex(), 3);
    QApplication::sendEvent(g.grid.viewport(), &up);
    EXPECT_EQ(g.grid.TopIndex(), 0);
}

TEST(InspectorControl, CategoriesExpandCollapseAndClicksAreReported)
{
    InspectorFixture f;
    GridWithRows g(f);
    TJvCustomInspectorItem *category = g.grid.VisibleItem(0);
    ASSERT_TRUE(category->IsCategory());
    const int all = g.grid.VisibleCount();
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, category->Rect(iprBtnDstRect).center());
    EXPECT_FALSE(category->Expanded());
    EXPECT_EQ(g.grid.VisibleCount(), 1);
    // Collapsing changes the layout, so the grid paints again before the button's rectangle is
    // used for the next click. That click uses the right button, which toggles the category too.
    g.grid.viewport()->repaint();
    QTest::mouseClick(g.grid.viewport(), Qt::RightButton, Qt::NoModifier, category->Rect(iprBtnDstRect).center());
    EXPECT_TRUE(category->Expanded());
    EXPECT_EQ(g.grid.VisibleCount(), all);
    // A category row is never edited, whatever its flags.
    category->SetFlags(iifVisible | iifExpanded | iifAutoUpdate);
    EXPECT_TRUE(category->ReadOnly());
    EXPECT_FALSE(category->CanEdit());

    TJvCustomInspectorItem *clicked = nullptr;
    // Installed after the category clicks, so it records only the click on a property row.
    g.grid.OnEditorMouseDown = [&](TJvCustomInspector *, TJvCustomInspectorItem *item, Qt::MouseButton,
                                   Qt::KeyboardModifiers, int, int) { clicked = item; };
    g.grid.viewport()->repaint();
    TJvCustomInspectorItem *row = g.grid.VisibleItem(3);
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, row->Rect(iprNameArea).center());
    EXPECT_EQ(clicked, row);
    EXPECT_EQ(g.grid.Selected(), row);

    // A grid of one object with no category puts the rows at the top.
    TJvInspector flat;
    // An empty name adds the object without a category. This grid is never shown, since the row
    // list can be read without painting.
    flat.AddInstance(ElementOf(g.edit)->GetDesign()->GetDesignObject(), QString(), true);
    EXPECT_FALSE(flat.VisibleItem(0)->IsCategory());
    EXPECT_EQ(flat.VisibleItem(0)->Level(), 0);
}

// A check box row toggles with one click on its box, also when the row was not selected, and
// with Space while selected.
TEST(InspectorControl, CheckBoxRowsToggle)
{
    InspectorFixture f;
    QWidget *edit = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 200, 24));
    f.Inspect(edit);
    auto *row = dynamic_cast<TJvInspectorBooleanItem *>(f.Row(QStringLiteral("TryNum")));
    // The cast gives null when the row is absent or not a boolean one, and both cases end the test
    // here.
    ASSERT_TRUE(row && row->ShowAsCheckbox());
    QObject *design = ElementOf(edit)->GetDesign()->GetDesignObject();
    // The row must start unselected, so that the one click has to select and toggle at once.
    EXPECT_NE(f.Grid->Selected(), row);
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, row->CheckRect().center());
    EXPECT_EQ(f.Grid->Selected(), row);
    EXPECT_TRUE(design->property("TryNum").toBool());
    f.Grid->setFocus();
    QTest::keyClick(f.Grid, Qt::Key_Space);
    EXPECT_FALSE(design->property("TryNum").toBool());
}

TEST(InspectorControl, DeletedInstanceShowsUninitialised)
{
    InspectorFixture f;
    QWidget *edit = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 200, 24));
    f.Inspect(edit);
    TJvCustomInspectorItem *row = f.Row(QStringLiteral("StarStr"));
    ASSERT_TRUE(row);
    delete edit;
    // The row and its data object outlive the control. They report the loss, and reading the value
    // throws instead of reaching for the deleted object.
    EXPECT_FALSE(row->Data()->IsInitialized());
    EXPECT_FALSE(row->CanEdit());
    f.Grid->viewport()->repaint();   // drawing the orphaned rows raises nothing
    EXPECT_THROW(row->Data()->AsString(), EJvInspectorData);
    f.Grid->Clear();
}

// Dragging the divider moves it, within its bounds.
TEST(InspectorControl, DividerFollowsADrag)
{
    InspectorFixture f;
    GridWithRows g(f);
    // Puts the divider exactly under the point where the press lands, so that the press grabs it.
    g.grid.SetDivider(100);
    QWidget *vp = g.grid.viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
    // Built by hand to match a real drag: no button changes during the move, but the left one is
    // held.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 30), vp->mapToGlobal(QPointF(150, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(150, 30));
    EXPECT_EQ(g.grid.DividerAbs(), 150);
    EXPECT_EQ(g.grid.SelectedIndex(), -1);   // grabbing the divider selects nothing
}

// Leaving the grid writes what was typed, also without apply on change.
TEST(InspectorControl, LeavingTheGridWritesTheEditor)
{
    InspectorFixture f;
    GridWithRows g(f);
    QObject *design = ElementOf(g.edit)->GetDesign()->GetDesignObject();
    TJvCustomInspectorItem *row = nullptr;
    // The fixture's Row searches its own grid, not this one, so the rows are scanned here.
    for (int i = 0; i < g.grid.VisibleCount(); ++i)
        if (g.grid.VisibleItem(i)->Name() == QLatin1String("EndStr"))
            row = g.grid.VisibleItem(i);
    ASSERT_TRUE(row);
    g.grid.activateWindow();
    QApplication::setActiveWindow(&g.grid);
    g.grid.setFocus();
    g.grid.SetSelected(row);
    g.grid.viewport()->repaint();
    ASSERT_TRUE(row->EditCtrl());
    row->EditCtrl()->setFocus();
    QTest::keyClicks(row->EditCtrl(), QStringLiteral("kg"));
    // Typing alone has stored nothing yet; the write must come from the loss of focus below.
    EXPECT_TRUE(design->property("EndStr").toString().isEmpty());
    // A separate window takes the focus, so the whole grid is left and not just the editor.
    QLineEdit other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(design->property("EndStr").toString(), QStringLiteral("kg"));
}

// A handler that rebuilds the grid when a value is written (as a selection change does) takes
// the edited row and its data away in the middle of the write.
TEST(InspectorControl, GridClearedWhileAValueIsWritten)
{
    InspectorFixture f;
    GridWithRows g(f);
    QObject *design = ElementOf(g.edit)->GetDesign()->GetDesignObject();
    // Removes all rows while the write that called it is still running.
    g.grid.OnDataValueChanged = [](TJvCustomInspector *grid, TJvCustomInspectorData *) { grid->Clear(); };
    TJvCustomInspectorItem *row = nullptr;
    for (int i = 0; i < g.grid.VisibleCount(); ++i)
        if (g.grid.VisibleItem(i)->Name() == QLatin1String("StarStr"))
            row = g.grid.VisibleItem(i);
    ASSERT_TRUE(row);
    g.grid.SetSelected(row);
    ASSERT_TRUE(row->EditCtrl());
    QTest::keyClicks(row->EditCtrl(), QStringLiteral("to"));
    QTest::keyClick(row->EditCtrl(), Qt::Key_Return);
    // The row and its editor may be gone by now, so only the design object and the grid are
    // examined.
    EXPECT_EQ(design->property("StarStr").toString(), QStringLiteral("to"));
    EXPECT_EQ(g.grid.VisibleCount(), 0);
    QApplication::processEvents();
}

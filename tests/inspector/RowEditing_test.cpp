#include "InspectorFixture.h"

#include "printmodel/controls/DateEdit.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/QapLabel.h"
#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/page/PageXml.h"

#include <QFontDatabase>

#include <functional>

#include <gtest/gtest.h>

namespace {

QObject *DesignObjectOf(QWidget *control)
{
    return ElementOf(control)->GetDesign()->GetDesignObject();
}

QString PropText(QWidget *control, const char *prop)
{
    return GetPropText(DesignObjectOf(control), QLatin1String(prop)).value_or(QStringLiteral("<none>"));
}

// Picks an entry of the row's drop-down list as a click on it does.
void Choose(TJvCustomInspectorItem *row, const QString &entry)
{
    row->DropDown();
    ASSERT_TRUE(row->DroppedDown());
    const auto found = row->ListBox()->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    row->ListBox()->setCurrentItem(found.first());
    row->CloseUp(true);
}

void ClickCheckBox(InspectorFixture &f, TJvCustomInspectorItem *row)
{
    auto *box = dynamic_cast<TJvInspectorBooleanItem *>(row);
    ASSERT_TRUE(box);
    ASSERT_FALSE(box->CheckRect().isEmpty());
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, box->CheckRect().center());
}

const QString ChineseFont = QStringLiteral("WenQuanYi Micro Hei");

}   // namespace

// Each kind of row, edited as a user does: the design object and the visible control change at
// once, and the page's XML keeps the new value through a save and a load.
TEST(RowEditing, EveryRowKindChangesTheControlAndSurvivesSaveAndLoad)
{
    ASSERT_TRUE(QFontDatabase::families().contains(ChineseFont));
    InspectorFixture f;
    auto *label = f.Add<TQAPLabel>(QRect(20, 20, 160, 30), 1);
    auto *edit = f.Add<TQAPEdit>(QRect(20, 70, 200, 24), 1);
    auto *source = f.Add<TQAPEdit>(QRect(20, 110, 200, 24), 2);
    auto *date = f.Add<TQAPDateEdit>(QRect(20, 150, 260, 24), 1);
    ASSERT_TRUE(label && edit && source && date);

    // Rows the designer never shows (colour, font) are edited in a grid without its set-up.
    TJvInspector plain(&f.Window);
    plain.setGeometry(0, 0, 320, 600);

    struct TCase
    {
        const char *Kind;
        QWidget *Control;
        const char *Prop;
        bool DesignerRow;
        std::function<void(TJvCustomInspectorItem *)> Edit;
        QString Stored;                        // the property's text in the design object and XML
        std::function<bool()> ControlShows;    // the visible control took the value
    };
    const TCase cases[] = {
        {"text", label, "LableCaption", true, [&](TJvCustomInspectorItem *row) { f.Type(row, u"收件人"_qs); },
         u"收件人"_qs, [&] { return label->text() == u"收件人"_qs; }},
        {"integer", edit, "Left", true, [&](TJvCustomInspectorItem *row) { f.Type(row, QStringLiteral("35")); },
         QStringLiteral("35"), [&] { return edit->x() == 35; }},
        {"float", edit, "MinValue", true, [&](TJvCustomInspectorItem *row) { f.Type(row, QStringLiteral("2.5")); },
         QStringLiteral("2.5"), [&] { return edit->MinValue == 2.5; }},
        {"enumeration", date, "QAPDateStyle", true,
         [&](TJvCustomInspectorItem *row) { Choose(row, u"中文小写风格"_qs); }, QStringLiteral("DSCNSTDChar"),
         [&] { return date->GetDateStyle() == TQAPDateTypes::DSCNSTDChar; }},
        {"boolean", edit, "BoUpperCase", true, [&](TJvCustomInspectorItem *row) { ClickCheckBox(f, row); },
         QStringLiteral("True"), [&] { return edit->CharCase() == ecUpperCase; }},
        {"colour", label, "FontColor", false,
         [&](TJvCustomInspectorItem *row) {
             QTest::keyClicks(row->EditCtrl(), QStringLiteral("clRed"));
             QTest::keyClick(row->EditCtrl(), Qt::Key_Return);
         },
         QStringLiteral("255"), [&] { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }},
        {"font", label, "FontName", false, [&](TJvCustomInspectorItem *row) { Choose(row, ChineseFont); },
         ChineseFont, [&] { return label->font().family() == ChineseFont; }},
        {"link", edit, "QAPEditLink", true,
         [&](TJvCustomInspectorItem *row) {
             Choose(row, ElementOf(source)->GetDesign()->GetHelpText());
         },
         QStringLiteral("CLOne"),
         [&] {
             source->setFocus();
             QTest::keyClicks(source, QStringLiteral("SF"));
             return edit->text() == QLatin1String("SF");
         }},
    };

    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        TJvCustomInspectorItem *row = nullptr;
        if (c.DesignerRow) {
            f.Inspect(c.Control);
            row = f.Select(QLatin1String(c.Prop));
        } else {
            plain.Clear();
            plain.AddInstance(DesignObjectOf(c.Control), QString(), true);
            plain.show();
            plain.viewport()->repaint();
            for (int i = 0; i < plain.VisibleCount() && !row; ++i)
                if (plain.VisibleItem(i)->Name() == QLatin1String(c.Prop))
                    row = plain.VisibleItem(i);
            ASSERT_TRUE(row);
            plain.SetSelected(row);
            plain.viewport()->repaint();
        }
        ASSERT_TRUE(row);
        c.Edit(row);
        EXPECT_EQ(PropText(c.Control, c.Prop), c.Stored);
        EXPECT_TRUE(c.ControlShows());
        EXPECT_TRUE(f.Messages.BoxTexts().isEmpty()) << f.Messages.BoxTexts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(PropText(edit, "DateLinkId"), source->GetID());
    // The grid shows captions, the template keeps the stored names.
    f.Inspect(date);
    EXPECT_EQ(f.Row(QStringLiteral("QAPDateStyle"))->DisplayValue(), u"中文小写风格"_qs);
    f.Grid->Clear();
    plain.Clear();

    const QString xml = SavePageToXml(f.Page.get());
    EXPECT_TRUE(xml.contains(QLatin1String("<QAPDateStyle VALUE=\"DSCNSTDChar\" TYPE=\"ENUM\"")));
    EXPECT_FALSE(xml.contains(u"中文小写风格"_qs));

    const QString labelId = label->GetID(), editId = edit->GetID(), dateId = date->GetID();
    f.Page.reset();
    DesignerControlList().Clear();
    f.Page = std::make_unique<TEditPanels>(0, f.ScrollBox);
    QString error;
    ASSERT_TRUE(LoadPageFromXml(f.Page.get(), xml, &error)) << error.toStdString();
    QWidget *label2 = FindControlById(labelId);
    QWidget *edit2 = FindControlById(editId);
    QWidget *date2 = FindControlById(dateId);
    ASSERT_TRUE(label2 && edit2 && date2);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        QWidget *reloaded = c.Control == label ? label2 : c.Control == edit ? edit2 : date2;
        EXPECT_EQ(PropText(reloaded, c.Prop), c.Stored);
    }
    QWidget *source2 = nullptr;
    for (QWidget *w : DesignerControlList().Controls())
        if (w != edit2 && qobject_cast<TQAPEdit *>(w))
            source2 = w;
    ASSERT_TRUE(source2);
    EXPECT_EQ(PropText(edit2, "DateLinkId"), ElementOf(source2)->GetID());
    EXPECT_EQ(label2->font().family(), ChineseFont);
}

// A bad number in an integer row (applied at every keystroke, as in the designer) is reported
// once, is never written, and leaves the row showing the control's value.
TEST(RowEditing, BadIntegerReportsOnceAndChangesNothing)
{
    InspectorFixture f;
    auto *edit = f.Add<TQAPEdit>(QRect(20, 70, 200, 24));
    f.Inspect(edit);
    TJvCustomInspectorItem *row = f.Select(QStringLiteral("Left"));
    ASSERT_TRUE(row && row->AutoUpdate());
    f.Type(row, QStringLiteral("x7"));
    EXPECT_EQ(edit->x(), 20);
    EXPECT_EQ(f.Messages.BoxTexts(), QStringList{QStringLiteral("'x' is not a valid integer value")});
    EXPECT_EQ(row->EditCtrl()->text(), QStringLiteral("x7"));   // the editor keeps the typed text
    f.Key(row, Qt::Key_Return);
    f.Key(row, Qt::Key_Down);   // leaves the row
    EXPECT_EQ(f.Messages.BoxTexts().size(), 1);
    EXPECT_EQ(edit->x(), 20);
    EXPECT_EQ(PropText(edit, "Left"), QStringLiteral("20"));
    EXPECT_NE(f.Grid->Selected(), row);
    EXPECT_EQ(row->DisplayValue(), QStringLiteral("20"));

    // A good value after a bad one is written, and a new bad entry is reported again.
    row = f.Select(QStringLiteral("Width"));
    f.Type(row, QStringLiteral("150"));
    EXPECT_EQ(edit->width(), 150);
    f.Type(row, QStringLiteral("w"));
    EXPECT_EQ(f.Messages.BoxTexts().size(), 2);
    EXPECT_EQ(edit->width(), 150);
}

// Without apply on change: Enter writes, a bad text is reported and kept in the editor, Esc
// restores the value, Enter on an unchanged text writes nothing and raises nothing.
TEST(RowEditing, EnterAndEscWithoutApplyOnChange)
{
    InspectorFixture f;
    auto *edit = f.Add<TQAPEdit>(QRect(20, 70, 200, 24));
    TJvInspector grid(&f.Window);
    grid.setGeometry(0, 0, 320, 600);
    grid.show();
    int changing = 0, changed = 0;
    grid.OnItemValueChanging = [&](TJvCustomInspector *, TJvCustomInspectorItem *, QString &, bool &) { ++changing; };
    grid.OnItemValueChanged = [&](TJvCustomInspector *, TJvCustomInspectorItem *) { ++changed; };
    grid.AddInstance(DesignObjectOf(edit), QStringLiteral("edit"), true);
    grid.viewport()->repaint();
    TJvCustomInspectorItem *row = nullptr;
    for (int i = 0; i < grid.VisibleCount(); ++i)
        if (grid.VisibleItem(i)->Name() == QLatin1String("LineSapce"))
            row = grid.VisibleItem(i);
    ASSERT_TRUE(row);
    grid.SetSelected(row);
    QLineEdit *editor = row->EditCtrl();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(changing + changed, 0);

    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12abc"));
    EXPECT_EQ(PropText(edit, "LineSapce"), QStringLiteral("0"));   // nothing written while typing
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(f.Messages.BoxTexts(), QStringList{QStringLiteral("'12abc' is not a valid integer value")});
    EXPECT_EQ(editor->text(), QStringLiteral("12abc"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(editor->text(), QStringLiteral("0"));

    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("6"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(PropText(edit, "LineSapce"), QStringLiteral("6"));
    EXPECT_EQ(changing, 2);   // also before the refused write
    EXPECT_EQ(changed, 1);

    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("99999999999"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(f.Messages.BoxTexts().last(),
              QStringLiteral("Value 99999999999 out of range -2147483648..2147483647."));
    QTest::keyClick(editor, Qt::Key_Escape);

    // Clearing the grid writes a pending edit first.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("9"));
    grid.Clear();
    EXPECT_EQ(PropText(edit, "LineSapce"), QStringLiteral("9"));
}

// A float row with a comma or letters refuses the text; a value-list row cycles its entries.
TEST(RowEditing, FloatRowsAndCyclingValues)
{
    InspectorFixture f;
    auto *edit = f.Add<TQAPEdit>(QRect(20, 70, 200, 24));
    f.Inspect(edit);
    TJvCustomInspectorItem *row = f.Select(QStringLiteral("MaxValue"));
    f.Type(row, QStringLiteral("1,5"));
    EXPECT_EQ(f.Messages.BoxTexts().value(0), QStringLiteral("'1,' is not a valid floating point value"));
    EXPECT_EQ(PropText(edit, "MaxValue"), QStringLiteral("1"));

    auto *date = f.Add<TQAPDateEdit>(QRect(20, 150, 260, 24));
    f.Inspect(date);
    row = f.Select(QStringLiteral("QAPDateStyle"));
    QStringList styles;
    row->FillValueList(styles);
    EXPECT_EQ(styles, (QStringList{u"中文数字风格"_qs, u"中文大写风格"_qs, u"英文数字风格"_qs, u"英文字母风格"_qs,
                                   u"中文小写风格"_qs}));
    row->SelectValue(-1);   // from the first entry back to the last
    EXPECT_EQ(date->GetDateStyle(), TQAPDateTypes::DSCNSTDChar);
    row->SelectValue(1);    // and round to the first
    EXPECT_EQ(date->GetDateStyle(), TQAPDateTypes::DSCNNum);
    // Typing into a closed list without free text changes nothing.
    QTest::keyClicks(row->EditCtrl(), QStringLiteral("abc"));
    EXPECT_EQ(row->EditCtrl()->text(), u"中文数字风格"_qs);
}

// The drop-down shows at most eight entries (one when empty) and selects the current text.
TEST(RowEditing, DropDownHeightAndWrapping)
{
    InspectorFixture f;
    auto *edit = f.Add<TQAPEdit>(QRect(20, 70, 200, 24));
    f.Inspect(edit);
    TJvCustomInspectorItem *row = f.Select(QStringLiteral("EndStr"));
    ASSERT_TRUE(row);
    QStringList entries;
    for (int i = 0; i < 20; ++i)
        entries << QStringLiteral("e%1").arg(i);
    row->OnGetValueList = [&](TJvCustomInspectorItem *, QStringList &list) { list << entries; };
    row->SetFlags(row->Flags() | iifAllowNonListValues);   // brings the value-list flag along
    EXPECT_TRUE(row->HasFlag(iifValueList));
    row->EndEdit(true);
    row->BeginEdit();
    f.Grid->viewport()->repaint();
    row->DropDown();
    ASSERT_TRUE(row->DroppedDown());
    const int entryHeight = (row->ListBox()->height() - 4) / 8;
    EXPECT_EQ(row->ListBox()->height(), 8 * entryHeight + 4);
    row->CloseUp(false);
    EXPECT_TRUE(ElementOf(edit)->GetDesign()->GetDesignObject()->property("EndStr").toString().isEmpty());

    // Not in the list: the current text counts as before the first entry.
    row->SelectValue(1);
    EXPECT_EQ(ElementOf(edit)->GetDesign()->GetDesignObject()->property("EndStr").toString(), QStringLiteral("e0"));
    row->SelectValue(-1);
    EXPECT_EQ(ElementOf(edit)->GetDesign()->GetDesignObject()->property("EndStr").toString(), QStringLiteral("e19"));

    entries.clear();
    row->DropDown();
    EXPECT_EQ(row->ListBox()->height(), entryHeight + 4);
    row->CloseUp(false);
}

// A drop-down closed with Esc or by a click outside it keeps the property as it was, even after
// the highlight moved to another entry.
TEST(RowEditing, DropDownClosedWithoutChoosingLeavesThePropertyAlone)
{
    InspectorFixture f;
    auto *edit = f.Add<TQAPEdit>(QRect(20, 70, 200, 24));
    DesignObjectOf(edit)->setProperty("EndStr", QStringLiteral("e1"));
    f.Inspect(edit);
    TJvCustomInspectorItem *row = f.Select(QStringLiteral("EndStr"));
    ASSERT_TRUE(row);
    row->OnGetValueList = [](TJvCustomInspectorItem *, QStringList &list) { list << "e0" << "e1" << "e2" << "e3"; };
    row->SetFlags(row->Flags() | iifAllowNonListValues);
    row->EndEdit(true);
    row->BeginEdit();
    f.Grid->viewport()->repaint();
    const std::function<void()> closes[] = {
        [&] { QTest::keyClick(row->ListBox(), Qt::Key_Escape); },
        [&] { QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, f.Grid->viewport()->height() - 2)); },
    };
    for (const auto &close : closes) {
        row->DropDown();
        ASSERT_TRUE(row->DroppedDown());
        ASSERT_TRUE(row->ListBox()->isVisible());
        QTest::keyClick(row->ListBox(), Qt::Key_Down);
        QTest::keyClick(row->ListBox(), Qt::Key_Down);
        ASSERT_EQ(row->ListBox()->currentItem()->text(), QStringLiteral("e3"));
        close();
        QApplication::processEvents();
        EXPECT_FALSE(row->DroppedDown());
        EXPECT_EQ(PropText(edit, "EndStr"), QStringLiteral("e1"));
        if (row->EditCtrl()) {
            EXPECT_EQ(row->EditCtrl()->text(), QStringLiteral("e1"));
        }
    }
}

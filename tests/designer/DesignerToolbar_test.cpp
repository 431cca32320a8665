#include "DesignerSupport.h"

#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorItems.h"
#include "printmodel/page/TemplateXml.h"
#include "waybill/settings/FrmGenSetting.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

using DesignerToolbar = DesignerFixture;

void Retype(QLineEdit *edit, const QString &keys)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
}

// Row 4 takes whole numbers; the header gets what the edits show, each value from its own edit.
TEST_F(DesignerToolbar, RealSizeAndOffsetsAreWholeNumbersAndReachTheHeaderAsShown)
{
    struct
    {
        QLineEdit *Edit;
        const char *Keys;
        const char *Typed;   // what the edit holds after the keys
        const char *Saved;   // what it shows after the save, and the header gets
        const char *Key;
    } cases[] = {
        {Designer->XEdit1, "231.5", "231.5", "232", "REALWIDTH"},   // rounded when saved
        {Designer->XEdit2, "abc", "", "127", "REALHEIGHT"},         // nothing typed: the last value stays
        {Designer->XEdit3, "-5x", "-5", "-5", "PRINTLEFT"},
        {Designer->XEdit4, "12", "12", "12", "PRINTTOP"},
    };
    for (const auto &c : cases) {
        Retype(c.Edit, QString::fromLatin1(c.Keys));
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Typed)) << c.Key;
    }
    ASSERT_TRUE(Designer->SaveTemplate());
    ASSERT_EQ(Headers.size(), 1);
    for (const auto &c : cases) {
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Saved)) << c.Key;
        EXPECT_EQ(GetXmlValue(Headers.last(), QString::fromLatin1(c.Key)), QString::fromLatin1(c.Saved)) << c.Key;
    }

    // Sizes: five digits at most, and above 0; a text of 0 goes back to the last size.
    for (QLineEdit *size : {Designer->XEdit1, Designer->XEdit2}) {
        Retype(size, QStringLiteral("231509"));
        EXPECT_EQ(size->text(), QStringLiteral("23150")) << "a sixth digit is refused";
        Retype(size, QStringLiteral("99999.5"));
        EXPECT_EQ(size->text(), QStringLiteral("99999.")) << "a decimal that rounds to six digits is refused";
        Retype(size, QStringLiteral("0"));
        EXPECT_EQ(size->text(), QStringLiteral("0"));
    }
    ASSERT_TRUE(Designer->SaveTemplate());
    EXPECT_EQ(GetXmlValue(Headers.last(), QStringLiteral("REALWIDTH")), QStringLiteral("99999"));
    EXPECT_EQ(GetXmlValue(Headers.last(), QStringLiteral("REALHEIGHT")), QStringLiteral("99999"));

    // A lone "-" while typing is 0 once the edit is left.
    Retype(Designer->XEdit3, QStringLiteral("-"));
    EXPECT_EQ(Designer->XEdit3->text(), QStringLiteral("-"));
    Designer->XEdit4->setFocus();
    EXPECT_EQ(Designer->XEdit3->text(), QStringLiteral("-5"));
    Retype(Designer->XEdit4, QStringLiteral("-"));
    ASSERT_TRUE(Designer->SaveTemplate());
    EXPECT_EQ(GetXmlValue(Headers.last(), QStringLiteral("PRINTTOP")), QStringLiteral("12"));
    EXPECT_EQ(Designer->XEdit4->text(), QStringLiteral("12"));
}

TJvCustomInspectorItem *GridRow(TQAPPInspector *grid, const QString &name)
{
    for (int i = 0; i < grid->VisibleCount(); ++i)
        if (grid->VisibleItem(i)->Name().compare(name, Qt::CaseInsensitive) == 0 && !grid->VisibleItem(i)->IsCategory())
            return grid->VisibleItem(i);
    return nullptr;
}

// The open row of the grid follows moves by keys and by the position buttons, and sizes.
TEST_F(DesignerToolbar, PropertyGridShowsValuesAfterEveryMove)
{
    QWidget *model = Draw("LabelBtn", {40, 200, 120, 28});
    ASSERT_NE(model, nullptr);
    Designer->cPosBtn[1]->click();   // remember 40, 200, 120, 28
    QWidget *label = Draw("LabelBtn", {300, 100, 80, 24});
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(Designer->SelectedControl, label);
    Designer->Inspector->viewport()->repaint();
    struct
    {
        const char *Row;
        std::function<void()> Command;
        std::function<int()> Value;
    } cases[] = {
        {"Left", [&] { QTest::keyClick(Panel(), Qt::Key_Right, Qt::ControlModifier); }, [&] { return label->x(); }},
        {"Top", [&] { QTest::keyClick(Panel(), Qt::Key_Down, Qt::ControlModifier); }, [&] { return label->y(); }},
        {"Width", [&] { QTest::keyClick(Panel(), Qt::Key_Right, Qt::ShiftModifier); }, [&] { return label->width(); }},
        {"Left", [&] { Designer->cPosBtn[4]->click(); }, [&] { return label->x(); }},
        {"Top", [&] { Designer->cPosBtn[5]->click(); }, [&] { return label->y(); }},
        {"Height", [&] { Designer->cPosBtn[3]->click(); }, [&] { return label->height(); }},
    };
    for (const auto &c : cases) {
        TJvCustomInspectorItem *row = GridRow(Designer->Inspector, QString::fromLatin1(c.Row));
        ASSERT_NE(row, nullptr) << c.Row;
        Designer->Inspector->SetSelected(row);
        ASSERT_TRUE(row->Editing() && row->EditCtrl()) << c.Row;
        const QString before = row->EditCtrl()->text();
        c.Command();
        EXPECT_EQ(row->EditCtrl()->text(), SafeDisplayValue(row)) << c.Row;
        EXPECT_NE(row->EditCtrl()->text(), before) << c.Row << " did not change";
        EXPECT_EQ(row->EditCtrl()->text().toInt(), c.Value()) << c.Row;
    }
    EXPECT_EQ(label->geometry(), QRect(40, 200, 81, 28));
}

// The control list holds every visible control once, in the order of the page, after adds,
// deletes and a reload.
TEST_F(DesignerToolbar, ControlListHoldsEveryVisibleControlOnce)
{
    auto listed = [this] {
        QStringList items;
        for (int i = 0; i < Designer->Cb_ControlList->count(); ++i)
            items << Designer->Cb_ControlList->itemText(i);
        return items;
    };
    auto expected = [] {
        QStringList texts;
        for (QWidget *control : DesignerControlList().Controls())
            if (control && !control->isHidden())
                texts << DesignOf(control)->GetHelpText();
        return texts;
    };
    QWidget *label = Draw("LabelBtn", {40, 40, 120, 28});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(listed(), expected());
    EXPECT_EQ(listed().size(), 1);
    QWidget *edit = Draw("EditBtn", {40, 100, 120, 28});
    ASSERT_NE(edit, nullptr);
    QWidget *line = Draw("PlineBtn", {40, 160, 120, 10});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(listed(), expected());
    EXPECT_EQ(listed().size(), 3);
    EXPECT_TRUE(listed().contains(DesignOf(edit)->GetHelpText()));

    Surface()->SetSelection({edit});
    Designer->UpdateSelectionPanels(Surface());
    Designer->DelBtn->click();
    EXPECT_EQ(listed(), expected());
    EXPECT_EQ(listed().size(), 2);
    EXPECT_FALSE(listed().contains(DesignOf(edit)->GetHelpText())) << listed().join(QLatin1Char(',')).toStdString() << " / " << DesignOf(edit)->GetHelpText().toStdString();

    ASSERT_TRUE(Designer->SaveTemplate());
    const QString page = Pages.last();
    Designer->LoadDesignSurface(page);
    EXPECT_EQ(listed(), expected());
    EXPECT_EQ(listed().size(), 2);
}

// A save the store refuses for the page alone (the header is stored) keeps the designer open.
TEST_F(DesignerToolbar, PageRefusedAloneKeepsTheDesignerOpen)
{
    ASSERT_NE(Draw("LabelBtn", {50, 50, 100, 24}), nullptr);
    int pageCalls = 0;
    Designer->PageSaveHandler = [&](const QString &, const QString &, bool) {
        ++pageCalls;
        return false;
    };
    Boxes.BoxAnswers = {IDYES};
    Designer->close();
    EXPECT_EQ(pageCalls, 1);
    EXPECT_EQ(Headers.size(), 1) << "the header was stored";
    EXPECT_TRUE(Designer->isVisible()) << "the page was not: the designer stays";
    EXPECT_FALSE(Designer->SaveTemplate());
}

// "设置计数器" stays hidden and opens the counter dialog when clicked.
TEST_F(DesignerToolbar, CounterButtonOpensTheCounterDialog)
{
    EXPECT_FALSE(Designer->SerialBtn->isVisible());
    QString opened;
    QTimer::singleShot(20, [&] {
        if (auto *dialog = qobject_cast<TFrmGenSetting *>(QApplication::activeModalWidget())) {
            opened = dialog->windowTitle();
            dialog->XButton1->click();
        }
    });
    Designer->SerialBtn->click();
    EXPECT_EQ(opened, QStringLiteral("流水号设置"));
}

}   // namespace

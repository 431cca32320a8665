/*
 * Exercises a check box made on the fixture's page through its widget, its design object, its
 * print data and its link interface. Each test sets state with setChecked and then reads what
 * followed: other boxes of the same group go off, linked boxes take the same state, and the
 * printed mark and the stored value change. Group numbers and links are set before the check that
 * should use them, because the effects happen at the moment the state changes.
 */
#include "TextControlFixture.h"

#include "printmodel/controls/QapCheckBox.h"
#include "printmodel/controls/QapLabel.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlClasses.h"

#include <QSignalSpy>

namespace {

class CheckBoxControl : public TextControlPage
{
protected:
    TQAPCheckBox *Box(int group, bool checked = false)
    {
        auto *box = Make<TQAPCheckBox>();
        // The group is set before the state, so a box made checked already acts as a member of its
        // group and takes the check from an earlier box on the page.
        box->CheckGroup = group;
        box->setChecked(checked);
        return box;
    }
};

TEST_F(CheckBoxControl, NewBoxAndItsDesignProperties)
{
    // The number at the end of the object name reappears in the help text: QAPCheckBox1 gives a
    // caption ending in 1.
    auto *box = Make<TQAPCheckBox>(QStringLiteral("QAPCheckBox1"));
    EXPECT_EQ(box->text(), QStringLiteral(" "));
    EXPECT_EQ(box->size(), QSize(16, 16));
    auto *design = static_cast<TPCheckBoxDesigned *>(box->DesignObject());
    EXPECT_EQ(design->GetHelpText(), QStringLiteral("选择框1"));
    EXPECT_FALSE(design->HasTextStyle());
    EXPECT_EQ(design->CanRotate(), 1);
    // The names are compared as an ordered list, so adding, dropping or moving a published
    // property fails here.
    EXPECT_EQ(PropNames(design),
              QStringList({"TextStyle", "FontName", "FontSize", "FontBold", "FontItalic", "FontUnderLine",
                           "FontStrikeOut", "Top", "Left", "Height", "Width", "FontExtStyle", "ControlName",
                           "ControlId", "FontColor", "LableCaption", "CheckGroup", "BoDefaultCheck", "Link",
                           "SaveAsText", "DbStoreText", "DbStoreFlag"}));
    // The reference is not a stored kind.
    EXPECT_FALSE(GetPropText(design, QStringLiteral("Link")).has_value());

    // Writing the stored state checks the box.
    EXPECT_TRUE(SetPropText(design, QStringLiteral("BoDefaultCheck"), QStringLiteral("True")));
    EXPECT_TRUE(box->isChecked());

    // Registration comes before the factory call, which finds the class by its name in lower case.
    RegisterPrintControls();
    QWidget *made = PrintControlFactory(QStringLiteral("tqapcheckbox"), Page.get());
    ASSERT_TRUE(qobject_cast<TQAPCheckBox *>(made));
    // A box from the factory differs from one constructed directly: 20 by 20 with no text, against
    // 16 by 16 with a single space.
    EXPECT_EQ(made->size(), QSize(20, 20));
    EXPECT_EQ(static_cast<TQAPCheckBox *>(made)->text(), QString());
}

TEST_F(CheckBoxControl, GroupsKeepAtMostOneBoxChecked)
{
    // Three boxes share group 5 and the first starts checked; the fourth is checked in group 0 and
    // has to stay so throughout.
    TQAPCheckBox *first = Box(5, true), *second = Box(5), *third = Box(5), *free = Box(0, true);
    third->setChecked(true);   // the last one checked wins
    EXPECT_FALSE(first->isChecked());

    // The spy is attached after the set-up, so it records only what the next call causes. A group
    // that cleared all its boxes and then checked the chosen one again would show up as more than
    // one signal.
    QSignalSpy secondToggles(second, &QAbstractButton::toggled);
    second->setChecked(true);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(first->isChecked());
    EXPECT_FALSE(third->isChecked());
    EXPECT_TRUE(free->isChecked());   // group 0 is no group
    // The clicked box is never unchecked on the way.
    ASSERT_EQ(secondToggles.size(), 1);
    EXPECT_TRUE(secondToggles[0][0].toBool());

    // Unchecking leaves the group alone.
    second->setChecked(false);
    EXPECT_FALSE(first->isChecked());
    EXPECT_FALSE(third->isChecked());
    EXPECT_FALSE(second->isChecked());

    // A box of group 0 checked unchecks nobody.
    first->setChecked(true);
    auto *other = Box(0);
    other->setChecked(true);
    EXPECT_TRUE(first->isChecked());
}

TEST_F(CheckBoxControl, LinkedBoxesFollowAndRunTheirOwnHandling)
{
    // The links built below run from a to b and from b to d and back to a; c shares group 5 with b
    // and starts checked.
    TQAPCheckBox *a = Box(0), *b = Box(5), *c = Box(5, true), *d = Box(0);
    auto *label = Make<TQAPLabel>();
    auto *gone = Make<TQAPCheckBox>();
    // The ID is read while the box still exists; linking it later gives a link whose target is
    // gone.
    const QString goneId = gone->GetID();
    delete gone;

    auto *events = QapQuery<IQAPEvent>(a->GetDesign());
    ASSERT_TRUE(events);
    // A new link returns 0. The list then holds the label, the deleted box and b, so adding b
    // again finds it at position 2 and returns 3.
    EXPECT_EQ(a->AddLink(label->GetID()), 0);
    events->AddLink(goneId);
    events->AddLink(b->GetID());
    EXPECT_EQ(a->AddLink(b->GetID()), 3);   // held already: its position plus one
    b->AddLink(d->GetID());
    b->AddLink(a->GetID());   // back to the source: settles without looping

    // One check on a travels the whole chain: b goes on, its group turns c off, its link turns d
    // on, and the link back reaches a, which already has that state. The label and the deleted box
    // ahead of b in the list must not stop it.
    a->setChecked(true);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(c->isChecked());   // b acted as if clicked: its group
    EXPECT_TRUE(d->isChecked());    // and its links

    a->setChecked(false);
    EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(d->isChecked());
    EXPECT_FALSE(a->isChecked());

    // The interface and the box work on the same list. Removing b keeps the order of the others,
    // and the ID of the deleted box stays in the list.
    events->RemoveLink(b->GetID());
    a->setChecked(true);
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(a->LinkIds(), QStringList({label->GetID(), goneId}));
}

TEST_F(CheckBoxControl, PrintItemAndStoreValueFollowTheState)
{
    auto *box = Make<TQAPCheckBox>();
    // Position and size become edges in the item: 30 + 20 gives right 50, and 40 + 20 gives bottom
    // 60.
    box->setGeometry(30, 40, 20, 20);
    auto *design = static_cast<TPCheckBoxDesigned *>(box->DesignObject());
    design->SetFontExtStyle(1800);
    design->DbStoreText = QStringLiteral("是");

    // The two switches act independently: the state alone decides the printed mark, while
    // SaveAsText turns the store type from 1 to 6 and brings in DbStoreText. The last row shows
    // that an unchecked box still hands out that text, so a caller has to ask CanStore first.
    struct Row {
        bool checked;
        bool saveAsText;
        QString printed;
        int storeType;
        QString storedText;
    } rows[] = {
        {false, false, QString(), 1, QString()},
        {true, false, QStringLiteral("\u221A"), 1, QString()},
        {true, true, QStringLiteral("\u221A"), 6, QStringLiteral("是")},
        {false, true, QString(), 6, QStringLiteral("是")},
    };
    for (const Row &r : rows) {
        box->setChecked(r.checked);
        design->SaveAsText = r.saveAsText;
        IQAPPrintData *print = box->GetPrintData();
        EXPECT_EQ(print->GetCount(0), 1);
        auto item = print->GetItem(0);
        ASSERT_TRUE(item);
        EXPECT_EQ(GetPrintItemText(*item), r.printed);
        EXPECT_EQ(item->TextLength(), r.printed.size());
        // The payload is counted in bytes, two for each UTF-16 unit: 2 for the mark and 0 for an
        // unchecked box, which still yields an item.
        EXPECT_EQ(item->PayloadSize(), r.printed.size() * 2);
        EXPECT_EQ(item->Kind(), pikText);
        EXPECT_EQ(item->Rotation(), 1800);
        EXPECT_FALSE(item->HAlignOn());
        EXPECT_EQ(item->DesignRect(), (TPrintRect{30, 40, 50, 60}));

        EXPECT_EQ(design->CanStore(), r.checked);
        EXPECT_EQ(design->GetStoreType(), r.storeType);
        TDataStoreValue value;
        design->GetStoreValue(value);
        EXPECT_EQ(value.TypeCode, r.storeType);
        EXPECT_EQ(value.BoolValue, r.checked);
        EXPECT_EQ(value.TextValue, r.storedText);
    }
}

} // namespace

/*
 * Covers the combo box as a plain printing control: which properties and interfaces its design
 * object offers, and how the shown entry becomes a single text item. The print test reads an item
 * from an empty box first, then fills it, selects an entry and sets an angle, and reads a fresh
 * item to see the new state.
 */
#include "TextControlFixture.h"

#include "printmodel/controls/QapComboBox.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlPrintItem.h"

namespace {

class ComboBoxControl : public TextControlPage
{
};

TEST_F(ComboBoxControl, NewComboBoxAndItsDesignProperties)
{
    auto *combo = Make<TQAPComboBox>(QStringLiteral("QAPComboBox2"));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_FALSE(combo->isEditable());
    auto *design = static_cast<TPComboBoxDesigned *>(combo->DesignObject());
    EXPECT_EQ(design->GetHelpText(), QStringLiteral("列表框2"));
    EXPECT_FALSE(design->HasTextStyle());
    EXPECT_EQ(PropNames(design),
              QStringList({"TextStyle", "FontName", "FontSize", "FontBold", "FontItalic", "FontUnderLine",
                           "FontStrikeOut", "Top", "Left", "Height", "Width", "FontExtStyle", "ControlName",
                           "ControlId", "FontColor"}));
    // No interfaces beyond the font and design ones.
    EXPECT_FALSE(QapQuery<IQAPDBStore>(combo->GetDesign()));
    EXPECT_FALSE(QapQuery<IQAPEvent>(combo->GetDesign()));
}

TEST_F(ComboBoxControl, PrintsTheShownTextUnrotatedInTheTurnedRectangle)
{
    auto *combo = Make<TQAPComboBox>();
    combo->setGeometry(100, 50, 120, 24);
    auto *design = static_cast<TPComboBoxDesigned *>(combo->DesignObject());
    IQAPPrintData *print = combo->GetPrintData();

    // Empty: still one item, with an empty text.
    ASSERT_EQ(print->GetCount(0), 1);
    auto empty = print->GetItem(0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->PayloadSize(), 0);
    EXPECT_EQ(empty->PrintRect(), (TPrintRect{100, 50, 220, 74}));

    // The second entry is selected, so printing the first one or the whole list would be noticed.
    combo->addItems({QStringLiteral("标准快递"), QStringLiteral("次日达")});
    combo->setCurrentIndex(1);
    // 900 is a quarter turn. The item's own rotation must stay off and 0 all the same.
    design->SetFontExtStyle(900);
    auto item = print->GetItem(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(GetPrintItemText(*item), QStringLiteral("次日达"));
    EXPECT_FALSE(item->RotationOn());
    EXPECT_EQ(item->Rotation(), 0);
    EXPECT_FALSE(item->HAlignOn());
    // GetControlPrintRect gives different rectangles for false and true once the angle is set, so
    // this pair pins which one the combo box uses.
    EXPECT_EQ(item->PrintRect(), GetControlPrintRect(combo, false, 0, 0));
    EXPECT_NE(item->PrintRect(), GetControlPrintRect(combo, true, 0, 0));
    // The design rectangle ignores the angle: 100 + 120 gives right 220, and 50 + 24 gives bottom
    // 74.
    EXPECT_EQ(item->DesignRect(), (TPrintRect{100, 50, 220, 74}));
}

} // namespace

/*
 * Works the serial counter dialog and compares its edit field with the counters stored in the
 * database. Choosing an entry loads that counter's value, and PNGButton2Click checks the text and
 * saves it, returning false with nothing stored when it refuses.
 */
#include "waybill/settings/FrmGenSetting.h"

#include "common/base/Log.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/GoodsSN.h"
#include "support/ScratchDb.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct GenSetting : ::testing::Test
{
    // This body runs before the members are destroyed, so the log thread stops while the database
    // and the dialog still exist.
    ~GenSetting() override { StopLogThread(); }
    // Declared last, so the database and the message service are in place when the dialog is
    // built.
    ScratchDb db;
    TScriptedMessageService boxes;
    TFrmGenSetting dialog;
};

TEST_F(GenSetting, CaptionsAndNoChoiceAtStart)
{
    ASSERT_EQ(dialog.CB_SerialCreator->count(), 10);
    EXPECT_EQ(dialog.CB_SerialCreator->itemText(0), QStringLiteral("第1个流水号计数器 "));
    EXPECT_EQ(dialog.CB_SerialCreator->itemText(9), QStringLiteral("第10个流水号计数器"));
    EXPECT_FALSE(dialog.ValueEdit->isEnabled());
    // Saving without a chosen counter changes nothing.
    const qint64 before = GetSerialCounter(0, 0);
    dialog.ValueEdit->setText(QStringLiteral("55"));
    EXPECT_FALSE(dialog.PNGButton2Click());
    EXPECT_EQ(GetSerialCounter(0, 0), before);
}

TEST_F(GenSetting, Counter3RestartedAt100GivesNext101AndShows100Again)
{
    dialog.CB_SerialCreator->setCurrentIndex(2);
    EXPECT_TRUE(dialog.ValueEdit->isEnabled());
    dialog.ValueEdit->setText(QStringLiteral("100"));
    ASSERT_TRUE(dialog.PNGButton2Click());
    EXPECT_TRUE(boxes.BoxTexts().isEmpty());
    // Going to another counter and back makes the dialog load the value again, so the 100 comes
    // from the database and not from the typed text.
    dialog.CB_SerialCreator->setCurrentIndex(0);
    dialog.CB_SerialCreator->setCurrentIndex(2);
    EXPECT_EQ(dialog.ValueEdit->text(), QStringLiteral("100"));
    // The second argument is the step: 1 advances the counter from 100 to 101, while 0 elsewhere
    // only reads it.
    EXPECT_EQ(GetSerialCounter(2, 1), 101);
    EXPECT_EQ(GetSerialCounter(1, 0), 0);   // another counter is untouched
}

TEST_F(GenSetting, ValuesOutOfRangeAreRefusedAndNothingIsSaved)
{
    dialog.CB_SerialCreator->setCurrentIndex(4);
    // The first text is one above the largest 64-bit signed value, which is itself accepted below.
    for (const char *text : {"9223372036854775808", "-5", "12a"}) {
        boxes.Calls.clear();
        dialog.ValueEdit->setText(QString::fromLatin1(text));
        EXPECT_FALSE(dialog.PNGButton2Click()) << text;
        EXPECT_EQ(boxes.BoxTexts().size(), 1) << text;
    }
    dialog.ValueEdit->setText(QStringLiteral("9223372036854775807"));
    EXPECT_TRUE(dialog.PNGButton2Click());
    EXPECT_EQ(GetSerialCounter(4, 0), Q_INT64_C(9223372036854775807));
}

// Typed and saved with the mouse: a decimal is saved rounded and shown so, an emptied edit is 0.
TEST_F(GenSetting, TypedDecimalIsSavedRoundedAndAnEmptiedEditAsZero)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.CB_SerialCreator->setCurrentIndex(3);
    const struct
    {
        const char *keys;
        qint64 saved;
    } cases[] = {{"2.5", 3}, {"", 0}, {"180.49", 180}};
    for (const auto &c : cases) {
        QTest::mouseClick(dialog.ValueEdit, Qt::LeftButton);
        dialog.ValueEdit->selectAll();
        QTest::keyClick(dialog.ValueEdit, Qt::Key_Backspace);
        QTest::keyClicks(dialog.ValueEdit, QString::fromLatin1(c.keys));
        QTest::mouseClick(dialog.PNGButton2, Qt::LeftButton);
        EXPECT_EQ(GetSerialCounter(3, 0), c.saved) << c.keys;
        EXPECT_EQ(dialog.ValueEdit->text(), QString::number(c.saved)) << c.keys;
    }
    EXPECT_TRUE(boxes.BoxTexts().isEmpty());
}

} // namespace

// Whole-number spin boxes and edits typed into as a user does: a decimal is taken while typing and
// rounded half away from zero when the box is left or hidden.
#include "common/ui/WholeNumberEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WholeNumberBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        count->setRange(1, 30);
        count->setValue(4);
        size->setRange(0, 10000);
        size->setDecimals(0);
        size->setValue(231);
        edit->setText(QStringLiteral("231"));
        MakeWholeNumberEdit(edit, TWholeNumbers::NotNegative, 4);
        for (QWidget *w : std::initializer_list<QWidget *>{count, size, edit, other})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Clicks into the box, clears it and types; the focus stays there.
    static void Retype(QWidget *box, const char *keys)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QString::fromLatin1(keys));
    }
    static QString Shown(QWidget *box)
    {
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(box))
            return spin->text();
        return static_cast<QLineEdit *>(box)->text();
    }

    QWidget window;
    TWholeNumberSpinBox *count = new TWholeNumberSpinBox(&window);
    TRoundingDoubleSpinBox *size = new TRoundingDoubleSpinBox(&window);
    QLineEdit *edit = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
};

TEST_F(WholeNumberBoxes, ADecimalIsTakenWhileTypingAndRoundedWhenLeft)
{
    struct
    {
        QWidget *Box;
        const char *Keys;
        const char *Typed;   // shown while the box has the focus
        const char *Left;    // shown once it is left
    } cases[] = {
        {count, "2.5", "2.5", "3"},
        {count, "2.49", "2.49", "2"},
        {count, "0.5", "0.5", "1"},       // 0 alone is below the range, 0.5 rounds into it
        {count, "30.5", "30.", "30"},     // a key that would round above the range is refused
        {count, "0.4", "0.4", "30"},      // rounds below the range: the last number stays
        {count, "", "", "30"},            // emptied where 0 is not taken: the same
        {size, "181.5", "181.5", "182"},
        {size, "127.4", "127.4", "127"},
        {size, "9999.9", "9999.9", "10000"},
        {size, "", "", "0"},              // emptied: 0
        {edit, "181.5", "181.5", "182"},
        {edit, "0.4", "0.4", "0"},        // 0 is taken where the numbers start at 0
        {edit, "-1", "1", "1"},           // no sign where negatives are not taken
        {edit, "9999.5", "9999.", "9999"},
        {edit, "", "", "0"},
    };
    for (const auto &c : cases) {
        Retype(c.Box, c.Keys);
        EXPECT_EQ(Shown(c.Box), QString::fromLatin1(c.Typed)) << c.Keys;
        other->setFocus();
        EXPECT_EQ(Shown(c.Box), QString::fromLatin1(c.Left)) << c.Keys;
    }
    EXPECT_EQ(size->value(), 0.0);
    EXPECT_EQ(WholeNumberText(edit), QStringLiteral("0"));
}

// An edit that reads 0 when emptied, the last number for a text of no number; up to 2^63-1.
TEST_F(WholeNumberBoxes, EmptiedEditStandsForZeroAndNineteenDigitsHoldTheLargestNumber)
{
    QLineEdit offset(&window), counter(&window);
    MakeWholeNumberEdit(&offset, TWholeNumbers::Any, 5);
    MakeWholeNumberEdit(&counter, TWholeNumbers::NotNegative, 19);
    offset.show();
    counter.show();
    Retype(&offset, "12");
    Retype(&offset, "-");
    EXPECT_EQ(WholeNumberText(&offset), QStringLiteral("12"));
    EXPECT_EQ(WholeNumberOf(&offset), std::nullopt);
    Retype(&offset, "");
    EXPECT_EQ(WholeNumberText(&offset), QStringLiteral("0"));
    EXPECT_EQ(WholeNumberOf(&offset), 0);
    Retype(&offset, "-2.5");
    EXPECT_EQ(WholeNumberOf(&offset), -3);

    Retype(&counter, "92233720368547758079");   // the twentieth digit is refused
    EXPECT_EQ(counter.text(), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(WholeNumberOf(&counter), Q_INT64_C(9223372036854775807));
    QTest::keyClicks(&counter, QStringLiteral(".5"));   // would round beyond 64 bits
    EXPECT_EQ(counter.text(), QStringLiteral("9223372036854775807."));
    Retype(&counter, "9223372036854775808");
    EXPECT_EQ(counter.text(), QStringLiteral("922337203685477580"));
    counter.setText(QStringLiteral("9223372036854775808"));   // set, not typed
    EXPECT_EQ(WholeNumberOf(&counter), std::nullopt);
}

// A dialog read back after it closed, the focus still in the box, reads the rounded number.
TEST_F(WholeNumberBoxes, HidingTheBoxRoundsWhatIsTyped)
{
    Retype(count, "2.5");
    Retype(size, "181.5");
    EXPECT_EQ(size->value(), 181.0) << "the decimal not yet rounded";
    window.hide();
    EXPECT_EQ(count->value(), 3);
    EXPECT_EQ(size->value(), 182.0);
}

// With decimals the box is a plain decimal spin box: no rounding.
TEST_F(WholeNumberBoxes, SizeWithDecimalsKeepsThem)
{
    size->setDecimals(2);
    Retype(size, "127.55");
    other->setFocus();
    EXPECT_EQ(size->value(), 127.55);
}

}   // namespace

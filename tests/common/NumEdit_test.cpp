#include "common/ui/HintEdit.h"
#include "common/ui/NumEdit.h"
#include "common/ui/ScriptedMessageService.h"

#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(IntEdit, KeysReplaceTheZeroAndRefuseTheRest)
{
    TScriptedMessageService service;
    TIntEdit edit;
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.maxLength(), 9);
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(edit.text(), "5");
    QTest::keyClicks(&edit, "a-.");
    EXPECT_EQ(edit.text(), "5");
    EXPECT_EQ(service.Beeps, 3);

    // A minus set through Value freezes the text: backspace and digits beep.
    edit.SetValue(-12);
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_7);
    EXPECT_EQ(edit.text(), "-12");
    EXPECT_EQ(service.Beeps, 5);
}

TEST(IntEdit, ValueTable)
{
    struct Row
    {
        const char *text;
        qint64 value;
        const char *message; // start of the error box text, or null for none
    };
    const Row rows[] = {
        {"123", 123, nullptr},
        {"-5", -5, nullptr},
        {"", 0, nullptr},
        {"12ab", 0, nullptr},
        {"2147483647", 2147483647, nullptr},
        {"2147483648", 0, "输入的数值超过整数范围\r\n2147483648"},
        {"-2147483649", 0, "输入的数值不是有效整数\r\nEConvertError\r"},
    };
    for (const Row &r : rows) {
        TScriptedMessageService service;
        TIntEdit edit;
        edit.setMaxLength(20);
        edit.setText(QString::fromUtf8(r.text));
        EXPECT_EQ(edit.Value(), r.value) << r.text;
        const QStringList boxes = service.BoxTexts();
        if (r.message) {
            ASSERT_EQ(boxes.size(), 1) << r.text;
            EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(r.message))) << boxes[0].toStdString();
            EXPECT_EQ(service.Calls[0].Caption, QStringLiteral("错误"));
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << r.text;
        }
    }
}

TEST(FloatEdit, KeysAllowOneSeparatorAndNoEnter)
{
    TScriptedMessageService service;
    TFloatEdit edit;
    edit.clear();
    QTest::keyClicks(&edit, "1.5.");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Comma);
    EXPECT_EQ(edit.text(), "1.5");
    EXPECT_EQ(service.Beeps, 3);
}

TEST(FloatEdit, ValueTextsRoundToFourDecimals)
{
    const std::pair<double, const char *> rows[] = {
        {2.5, "2.5"},     {1.23456, "1.2346"}, {3, "3"},        {0, "0"},
        {-0.5, "-0.5"},   {0.00005, "0"},      {0.00016, "0.0002"}, {-12.34, "-12.34"},
    };
    for (const auto &[value, text] : rows)
        EXPECT_EQ(FloatEditText(value), text) << value;
}

TEST(FloatEdit, ValueReadsWithAPointWhateverTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    TScriptedMessageService service;
    TFloatEdit edit;
    edit.setText("12.5");
    EXPECT_DOUBLE_EQ(edit.Value(), 12.5);
    edit.clear();
    EXPECT_DOUBLE_EQ(edit.Value(), 0);
    EXPECT_EQ(edit.text(), "0");
    EXPECT_TRUE(service.Calls.isEmpty());
    edit.setText("12,5");
    EXPECT_DOUBLE_EQ(edit.Value(), 0);
    ASSERT_EQ(service.BoxTexts().size(), 1);
    EXPECT_TRUE(service.BoxTexts()[0].startsWith(QStringLiteral("转换数值出错")));
    QLocale::setDefault(previous);
}

TEST(HintEdit, PlaceholderAtTheRightWhileEmptyAndUnfocused)
{
    THintEdit edit;
    edit.resize(200, 24);
    edit.SetHintString(QStringLiteral("请输入"));
    EXPECT_TRUE(edit.HintVisible());
    const QPoint at = edit.HintPosition();
    EXPECT_GT(at.x(), 100);
    EXPECT_GE(at.y(), 1);

    // Grey text shows in the right part of the rendered edit, none after typing.
    auto greyPixels = [&] {
        const QImage image = edit.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = at.x(); x < image.width() - 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() == c.green() && c.green() == c.blue() && c.red() > 100 && c.red() < 200;
            }
        return count;
    };
    const int withHint = greyPixels();
    QTest::keyClicks(&edit, "x");
    EXPECT_FALSE(edit.HintVisible());
    EXPECT_GT(withHint, greyPixels() + 20);
}

} // namespace

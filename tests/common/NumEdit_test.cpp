#include "common/ui/HintEdit.h"
#include "common/ui/NumEdit.h"
#include "common/ui/ScriptedMessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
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

// The editing keys work in both edits; a paste goes in whole when typing it would be taken, else
// it is refused whole with one beep. Each row: the shown text, the keys (A = Ctrl+A, V = Ctrl+V,
// I = Shift+Insert, X = Ctrl+X, Z = Ctrl+Z, C = Ctrl+C, M = the input method commits the
// clipboard's text, P = the input method composes it, D = the clipboard's text dropped at the end, anything else typed), the
// clipboard.
TEST(NumberEdits, EditingKeysAndCheckedPastes)
{
    struct Row
    {
        bool Decimal;
        const char *Shown, *Keys, *Clipboard, *Expected;
        int Beeps;
        bool Minus = false;   // an integer edit that allows a minus
    };
    const Row rows[] = {
        {true, "0.5", "A1", "", "1", 0},
        {true, "0.5", "A.7", "", ".7", 0},        // the selected separator goes with the selection
        {true, "0.5", "AV", "0.75", "0.75", 0},
        {true, "0.5", "AI", " 2.25\r\n", "2.25", 0},   // a copied cell's line end is no part of it
        {true, "0.5", "V", "5", "0.55", 0},
        {true, "0.5", "AV", "1,5", "1.5", 0},     // a decimal comma is the point
        {true, "0.5", "AV", "１，５", "1.5", 0},
        {true, "0.5", "AV", "1,2.5", "0.5", 1},
        {false, "0", "AV", "1,5", "0", 1},        // a whole-number edit takes no separator
        {false, "0", "AV", "１２３", "123", 0},   // full-width digits pasted as from an input method
        {false, "5", "I", "０", "50", 0},
        {true, "0.5", "V", ".5", "0.5", 1},        // a second separator
        {true, "0.5", "AV", "-1", "0.5", 1},
        {true, "0.5", "AV", "", "0.5", 1},
        {true, "0.5", "AXZ", "", "0.5", 0},
        {true, "0.5", "AXV", "", "0.5", 0},       // cut then paste back
        {true, "0.5", "ACA9", "", "9", 0},
        {false, "0", "V", "123", "123", 0},       // the lone 0 goes as before a typed digit
        {false, "51", "A5", "", "5", 0},
        {false, "51", "AV", "12a", "51", 1},
        {false, "51", "AV", "1234567890", "51", 1},   // cut to nine digits it would be another number
        {false, "51", "AV", "123456789", "123456789", 0},
        {false, "7", "AXZ", "", "7", 0},
        {false, "-1", "V", "5", "-1", 1},         // a minus set through Value freezes the text
        {false, "-12", "V", "3", "-123", 0, true},
        {false, "0", "V", "-5", "-5", 0, true},
        {false, "0", "M", "５", "5", 0},          // full-width digits from an input method
        {false, "0", "M", "五", "0", 1},
        {false, "0", "P", "ｗｕ", "0", 0},       // what the input method still composes
        {true, "0.5", "AM", "１.２５", "1.25", 0},
        {true, "0.5", "AM", "x", "0.5", 1},
        {false, "12", "D", "3", "123", 0},
        {false, "12", "D", "3a", "12", 1},
    };
    for (const Row &r : rows) {
        TScriptedMessageService service;
        std::unique_ptr<QLineEdit> edit;
        if (r.Decimal)
            edit = std::make_unique<TFloatEdit>();
        else {
            auto number = std::make_unique<TIntEdit>();
            number->AllowMinus = r.Minus;
            edit = std::move(number);
        }
        edit->setText(QString::fromUtf8(r.Shown));
        QApplication::clipboard()->setText(QString::fromUtf8(r.Clipboard));
        for (const char *k = r.Keys; *k; ++k) {
            switch (*k) {
            case 'A': QTest::keyClick(edit.get(), Qt::Key_A, Qt::ControlModifier); break;
            case 'V': QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier); break;
            case 'I': QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier); break;
            case 'X': QTest::keyClick(edit.get(), Qt::Key_X, Qt::ControlModifier); break;
            case 'Z': QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier); break;
            case 'C': QTest::keyClick(edit.get(), Qt::Key_C, Qt::ControlModifier); break;
            case 'M': {
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromUtf8(r.Clipboard));
                QApplication::sendEvent(edit.get(), &commit);
                break;
            }
            case 'P': {
                QInputMethodEvent composing(QString::fromUtf8(r.Clipboard), {});
                QApplication::sendEvent(edit.get(), &composing);
                break;
            }
            case 'D': {
                QMimeData data;
                data.setText(QString::fromUtf8(r.Clipboard));
                const QPoint end(edit->width() - 3, edit->height() / 2);
                QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(edit.get(), &enter);
                QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(edit.get(), &drop);
                break;
            }
            default: QTest::keyClick(edit.get(), *k); break;
            }
        }
        const QString what = QStringLiteral("%1 %2 [%3]").arg(r.Shown, r.Keys, r.Clipboard);
        EXPECT_EQ(edit->text(), QString::fromUtf8(r.Expected)) << what.toStdString();
        EXPECT_EQ(service.Beeps, r.Beeps) << what.toStdString();
    }
}

// Every undo step goes back to a text the edit showed: the lone "0" a paste or a key replaces
// comes back with the step that replaced it.
TEST(NumberEdits, UndoShowsOnlyTextsTheEditShowed)
{
    struct Row
    {
        bool Decimal;
        const char *Shown, *Keys, *Clipboard;
    };
    const Row rows[] = {
        {false, "0", "AV4", "12"},
        {false, "0", "V4", "12"},
        {false, "0", "5", ""},
        {false, "0", "56", ""},
        {false, "0", "AV", "１２"},
        {true, "0", "AV3", "1,5"},
    };
    for (const Row &r : rows) {
        TScriptedMessageService service;
        std::unique_ptr<QLineEdit> edit;
        if (r.Decimal)
            edit = std::make_unique<TFloatEdit>();
        else
            edit = std::make_unique<TIntEdit>();
        edit->setText(QString::fromUtf8(r.Shown));
        QApplication::clipboard()->setText(QString::fromUtf8(r.Clipboard));
        QStringList shown{edit->text()};
        for (const char *k = r.Keys; *k; ++k) {
            if (*k == 'A')
                QTest::keyClick(edit.get(), Qt::Key_A, Qt::ControlModifier);
            else if (*k == 'V')
                QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(edit.get(), *k);
            shown << edit->text();
        }
        const QString what = QStringLiteral("%1 %2 [%3]").arg(r.Shown, r.Keys, r.Clipboard);
        for (int undo = 0; undo < 8 && edit->isUndoAvailable(); ++undo) {
            QTest::keyClick(edit.get(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(shown.contains(edit->text())) << what.toStdString() << " gave " << edit->text().toStdString();
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(r.Shown)) << what.toStdString();
    }
}

// The context menu's paste goes through the same check as Ctrl+V.
TEST(NumberEdits, TheMenusPasteIsChecked)
{
    for (const auto &[clip, expected] : {std::pair{"abc", "0.5"}, std::pair{"8", "0.58"}}) {
        TScriptedMessageService service;
        TFloatEdit edit;
        edit.setText("0.5");
        edit.show();
        QApplication::clipboard()->setText(QString::fromLatin1(clip));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&edit, &event);
        auto *menu = edit.findChild<QMenu *>();
        ASSERT_NE(menu, nullptr);
        QAction *paste = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
        EXPECT_EQ(edit.text(), QString::fromLatin1(expected)) << clip;
        EXPECT_EQ(service.Beeps, expected == std::string("0.5") ? 1 : 0) << clip;
    }
}

} // namespace

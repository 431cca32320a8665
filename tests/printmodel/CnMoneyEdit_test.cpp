#include "CellControlsSupport.h"

#include "printmodel/controls/CnMoneyEdit.h"
#include "printmodel/model/PublishedProps.h"

#include <QApplication>
#include <QTest>

namespace {

using CnMoneyEdit = CellPage;

TEST_F(CnMoneyEdit, CapitalsCellsForAmounts)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    const struct { const char *typed; QStringList cells; const char *value; } rows[] = {
        {"1050", {"￥", "壹", "零", "伍", "零"}, "1050"},
        {"99999", {"玖", "玖", "玖", "玖", "玖"}, "99999"},
        {"7", {"", "", "", "￥", "柒"}, "7"},
        {"", {"", "", "", "￥", "零"}, "0"},
    };
    for (const auto &row : rows) {
        edit->AmountInput()->setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(CellTexts(edit), row.cells) << row.typed;
        EXPECT_EQ(edit->GetValueText(), QString::fromLatin1(row.value));
    }
    // The cells print as shown.
    edit->AmountInput()->setText(QStringLiteral("1050"));
    EXPECT_EQ(GetPrintItemText(*edit->GetPrintData()->GetItem(0)), QStringLiteral("￥"));
    EXPECT_EQ(GetPrintItemText(*edit->GetPrintData()->GetItem(3)), QStringLiteral("伍"));
}

TEST_F(CnMoneyEdit, BoundValuesInRangeOnly)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    auto *bind = DesignInterfaceOf<IQAPDataBind>(edit);
    const struct { const char *text; const char *value; bool refused; } rows[] = {
        {"1050", "1050", false}, {"12.5", "12", false}, {"13.5", "14", false}, {"abc", "0", false},
        {"99999", "99999", false}, {"100000", "0", true}, {"-5", "0", true}, {"1e40", "0", true},
    };
    int warnings = 0;
    for (const auto &row : rows) {
        bind->SetBoundValue(QString::fromLatin1(row.text));
        EXPECT_EQ(edit->GetValueText(), QString::fromLatin1(row.value)) << row.text;
        EXPECT_EQ(edit->Refused(), row.refused) << row.text;
        warnings += row.refused;
        EXPECT_EQ(Messages.BoxTexts().size(), warnings);
        if (row.refused) {
            EXPECT_EQ(edit->GetCellText(), QString());
            EXPECT_EQ(edit->GetPrintData()->GetCount(0), 0);
        }
    }
}

TEST_F(CnMoneyEdit, StoreFlagAndFiguresItem)
{
    auto *edit = Add<TQapCnMoneyEdit>(20, 30);
    QObject *design = DesignOf(edit)->GetDesignObject();
    EXPECT_EQ(GetPublishedProp(design, "DbStoreFlag").toInt(), 1101);
    SetPublishedProp(design, "DbStoreFlag", 30);
    EXPECT_EQ(GetPublishedProp(design, "DbStoreFlag").toInt(), 30);
    EXPECT_EQ(DesignInterfaceOf<IQAPDBStore>(edit)->GetStoreType(), 6);

    edit->TextStyle = 3;
    edit->AmountInput()->setText(QStringLiteral("250"));
    IQAPPrintData *print = edit->GetPrintData();
    EXPECT_EQ(print->GetCount(0), 5);
    EXPECT_EQ(print->GetItem(5), nullptr);
    SetPublishedProp(design, "BoPrintSmallMoney", true);
    SetPublishedProp(design, "PrintSmallMoneyOffSetX", 4);
    EXPECT_EQ(print->GetCount(0), 6);
    const auto item = print->GetItem(5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetPrintItemText(*item), QStringLiteral("250"));
    EXPECT_EQ(item->HAlign(), 3);
    EXPECT_EQ(item->PrintRect().Left, 20 + edit->AmountInput()->x() + 4);
    EXPECT_EQ(item->DesignRect().Top, 30 + edit->AmountInput()->y());
}

TEST_F(CnMoneyEdit, PromptAndInputPlaces)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    QObject *design = DesignOf(edit)->GetDesignObject();
    const int withPrompt = edit->AmountInput()->x();
    SetPublishedProp(design, "BoShowMoneyEditRight", false);
    EXPECT_FALSE(GetPublishedProp(design, "BoShowMoneylabel").toBool());
    EXPECT_EQ(edit->AmountInput()->x(), withPrompt - 65);
    SetPublishedProp(design, "BoShowMoneylabel", true);
    EXPECT_EQ(edit->AmountInput()->x(), withPrompt);
    SetPublishedProp(design, "BoShowMoneyEditRight", true);
    SetPublishedProp(design, "BoShowMoneylabel", true);
    const TXEdit *last = edit->GetCellEdit(4);
    EXPECT_EQ(edit->Prompt()->x(), last->x() + last->width() + 2);
    EXPECT_EQ(edit->AmountInput()->y(), edit->Prompt()->y());
}

TEST_F(CnMoneyEdit, TypingRefusesMoreThanFiveDigits)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    Page->show();
    QApplication::setActiveWindow(Page.get());
    edit->AmountInput()->setFocus();
    QTest::keyClicks(edit->AmountInput(), QStringLiteral("123456"));
    EXPECT_EQ(edit->GetValueText(), QStringLiteral("12345"));
    EXPECT_EQ(CellTexts(edit), QStringList({"壹", "贰", "叁", "肆", "伍"}));
    QTest::keyClicks(edit->GetCellEdit(0), QStringLiteral("9"));   // the cells are read-only
    EXPECT_EQ(edit->GetCellEdit(0)->text(), QStringLiteral("壹"));
}

TEST_F(CnMoneyEdit, BaseEditInputDrivesCellsWithinItsLimits)
{
    auto *edit = Add<TQapCnMoneyEdit>();
    TQapBaseEdit *input = edit->AmountInput();
    EXPECT_EQ(input->DisplayFormat(), dfInteger);
    EXPECT_FALSE(input->ShowButton());
    int changes = 0;
    edit->OnMoneyChange = [&](QObject *sender) {
        EXPECT_EQ(sender, edit);
        ++changes;
    };
    Page->show();
    QApplication::setActiveWindow(Page.get());
    input->setFocus();
    // The integer format drops the point and letters; no amount goes below 0, so "-" is refused.
    QTest::keyClicks(input, QStringLiteral("-3.0x5"));
    EXPECT_EQ(input->text(), QStringLiteral("305"));
    EXPECT_EQ(CellTexts(edit), QStringList({"", "￥", "叁", "零", "伍"}));
    EXPECT_GE(changes, 3);
    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_EQ(CellTexts(edit), QStringList({"", "", "￥", "叁", "零"}));

    // The input's limits hold for values set on it.
    input->SetValue(123456);
    EXPECT_EQ(edit->GetValueText(), QStringLiteral("99999"));
    EXPECT_EQ(CellTexts(edit), QStringList(5, QStringLiteral("玖")));
    input->SetValue(-5);
    EXPECT_EQ(edit->GetValueText(), QStringLiteral("0"));
    EXPECT_EQ(CellTexts(edit), QStringList({"", "", "", "￥", "零"}));

    // The input keeps its own font when the cells' font grows.
    const QFont before = input->font();
    SetPublishedProp(DesignOf(edit)->GetDesignObject(), "FontSize", before.pointSize() + 10);
    EXPECT_NE(edit->GetCellEdit(0)->font().pointSize(), before.pointSize());
    EXPECT_EQ(input->font().pointSizeF(), before.pointSizeF());
}

} // namespace

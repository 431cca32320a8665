#include "CellControlsSupport.h"

#include "printmodel/controls/CurrencyLabel.h"
#include "printmodel/model/PublishedProps.h"

namespace {

using CurrencyLabel = CellPage;

TEST_F(CurrencyLabel, Figures)
{
    auto *label = Add<TQAPCurrencyLabel>();
    label->BoNum = true;
    using T = TQAPCurrencyTypes;
    const struct { int64_t amount; bool sign; T::TQAPCurrencyMoneyFlagType type; bool k; bool digits; const char16_t *text; } rows[] = {
        {12345000, true, T::CMFT_US, true, false, u"＄1,234.50"},
        {125000, false, T::CMFT_CN, false, false, u"12.5"},
        {120000, false, T::CMFT_CN, false, false, u"12"},
        {500, true, T::CMFT_CN, false, false, u"￥0.05"},
        {12345000, false, T::CMFT_CN, false, true, u"1234.50"},
        {1234567890000, true, T::CMFT_EN, true, false, u"￡123,456,789.00"},
        {12345000, true, T::CMFT_UR, false, true, u"€1234.50"},
        {-12345050, false, T::CMFT_CN, true, false, u"-1,234.51"},
    };
    for (const auto &row : rows) {
        label->ShowDigits = false;
        label->ShowMoneyFlag = row.sign;
        label->MoneyFlagType = row.type;
        label->SetShowKFlag(row.k);
        label->ShowDigits = row.k || row.digits;
        label->SetMomey(row.amount);
        EXPECT_EQ(label->GetMoneyText(), QString::fromUtf16(row.text)) << row.amount;
    }
}

TEST_F(CurrencyLabel, CapitalsWithAndWithoutTheEndText)
{
    auto *label = Add<TQAPCurrencyLabel>();
    const struct { int64_t amount; bool force; bool style1; const char16_t *text; } rows[] = {
        {12345000, true, false, u"壹仟贰佰叁拾肆元伍角整"},
        {12345600, true, false, u"壹仟贰佰叁拾肆元伍角陆分"},
        {12345600, false, false, u"壹仟贰佰叁拾肆元伍角陆分整"},
        {1000000000, true, false, u"壹拾万元整"},
        {1000000000, true, true, u"壹拾万零元整"},
        {0, true, false, u"元整"},
    };
    for (const auto &row : rows) {
        label->BoMoneyStyle1 = row.style1;
        label->SetForceShowEndText(row.force);
        label->SetMomey(row.amount);
        EXPECT_EQ(label->GetMoneyText(), QString::fromUtf16(row.text)) << row.amount;
    }
    label->StarStr = QStringLiteral("人民币");
    label->EndStr = QStringLiteral("/");
    label->SetMomey(10000);
    EXPECT_EQ(label->GetMoneyText(), QStringLiteral("人民币壹元整/"));
}

TEST_F(CurrencyLabel, SingleDigitsBySubIndex)
{
    auto *label = Add<TQAPCurrencyLabel>();
    label->SetBoShowSub(true);
    const struct { int64_t amount; int index; const char16_t *text; } rows[] = {
        {12345600, 2, u"贰"}, {12345600, 0, u"肆"}, {12345600, 3, u"壹"}, {12345600, 4, u" "},
        {500, -2, u"零"}, {500, -1, u"伍"}, {123500, -2, u"叁"}, {123500, -1, u"伍"}, {123000, -1, u"零"},
        {-50000, 0, u"伍"}, {-50000, 1, u"零"},
    };
    for (const auto &row : rows) {
        label->SubIndex = row.index;
        label->SetMomey(row.amount);
        EXPECT_EQ(label->GetMoneyText(), QString::fromUtf16(row.text)) << row.amount << " " << row.index;
    }
    label->StarStr = QStringLiteral("[");
    label->EndStr = QStringLiteral("]");
    label->SubIndex = 9;
    label->SetMomey(100);
    EXPECT_EQ(label->GetMoneyText(), QStringLiteral("[ ]"));
}

TEST_F(CurrencyLabel, PrintsOneItemWithItsAlignment)
{
    auto *label = Add<TQAPCurrencyLabel>(30, 40);
    QObject *design = DesignOf(label)->GetDesignObject();
    SetPublishedProp(design, "TextStyle", 2);
    label->SetMomey(10000);
    IQAPPrintData *print = label->GetPrintData();
    EXPECT_EQ(print->GetCount(0), 1);
    for (int index : {0, 5}) {
        const auto item = print->GetItem(index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(GetPrintItemText(*item), QStringLiteral("壹元整"));
        EXPECT_TRUE(item->HAlignOn());
        EXPECT_EQ(item->HAlign(), 2);
        EXPECT_EQ(item->FontSize(), 12);
        EXPECT_EQ(item->DesignRect().Left, 30);
    }
    TDataStoreValue v;
    DesignInterfaceOf<IQAPDBStore>(label)->GetStoreValue(v);
    EXPECT_EQ(v.TypeCode, 6);
    EXPECT_EQ(v.TextValue, QStringLiteral("壹元整"));
    EXPECT_EQ(DesignOf(label)->GetHelpText().left(8), QStringLiteral("货币大写显示控件"));
}

} // namespace

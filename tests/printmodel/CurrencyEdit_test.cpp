#include "CellControlsSupport.h"

#include "printmodel/controls/CurrencyEdit.h"
#include "printmodel/controls/CurrencyLabel.h"
#include "printmodel/model/PublishedProps.h"

#include <QApplication>
#include <QTest>

namespace {

using CurrencyEdit = CellPage;

TEST(MoneyText, ParsedExactly)
{
    const struct { const char *text; std::optional<int64_t> units; } rows[] = {
        {"1234.56", 12345600}, {"0.1", 1000}, {" 12 ", 120000}, {"-5", -50000}, {"+3.5", 35000},
        {".5", 5000}, {"7.", 70000}, {"0.00005", 0}, {"0.00015", 2}, {"0.000151", 2}, {"1.5e3", 15000000},
        {"2E-2", 200}, {"abc", std::nullopt}, {"", std::nullopt}, {"1,5", std::nullopt}, {"1.2.3", std::nullopt},
        {"922337203685477.5807", INT64_MAX},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ParseMoneyText(QString::fromLatin1(row.text)), row.units) << row.text;
    bool outOfRange = false;
    EXPECT_EQ(ParseMoneyText(QStringLiteral("922337203685477.5808"), &outOfRange), std::nullopt);
    EXPECT_TRUE(outOfRange);
}

TEST_F(CurrencyEdit, CellsForAmounts)
{
    auto *edit = Add<TQAPCurrencyEdit>();
    auto *expr = DesignInterfaceOf<IQAPExprFloatValue>(edit);
    ASSERT_NE(expr, nullptr);
    EXPECT_EQ(edit->CellsMade(), 11);
    const struct { int64_t amount; const char *cells; int64_t back; } rows[] = {
        {12345600, "     123456", 12345600},
        {123450, "       1234", 123400},   // 12.345: sub-fen parts are dropped
        {500, "          5", 500},
        {-50000, "       -500", -50000},   // the sign is read back
        {0, "          0", 0},
    };
    for (const auto &row : rows) {
        EXPECT_TRUE(edit->SetValue(row.amount));
        EXPECT_EQ(edit->GetCellText(), QString::fromLatin1(row.cells)) << row.amount;
        EXPECT_EQ(edit->GetValue(), row.back);
    }
    expr->SetFloatValue(1234.56);
    EXPECT_DOUBLE_EQ(expr->GetFloatValue(), 1234.56);
    TDataStoreValue v;
    DesignInterfaceOf<IQAPDBStore>(edit)->GetStoreValue(v);
    EXPECT_EQ(v.TypeCode, 3);
    EXPECT_EQ(v.MoneyValue, 12345600);

    for (const char *text : {"abc", ""}) {
        DesignInterfaceOf<IQAPDataBind>(edit)->SetBoundValue(QString::fromLatin1(text));
        EXPECT_EQ(edit->GetCellText(), QStringLiteral("          0"));
    }
    EXPECT_TRUE(Messages.BoxTexts().isEmpty());
}

TEST_F(CurrencyEdit, AmountWiderThanTheCellsIsRefused)
{
    auto *edit = Add<TQAPCurrencyEdit>();
    QObject *design = DesignOf(edit)->GetDesignObject();
    SetPublishedProp(design, "IsHundred", true);
    SetPublishedProp(design, "BoPrintZero2", true);
    EXPECT_EQ(edit->CellsMade(), 5);
    edit->SetValue(1234500);
    EXPECT_FALSE(edit->SetValue(1234567800));   // 123456.78 in five cells
    EXPECT_EQ(edit->GetCellText(), QString());
    EXPECT_EQ(edit->GetPrintData()->GetCount(0), 0);
    EXPECT_EQ(edit->GetPrintData()->GetItem(4), nullptr);
    ASSERT_EQ(Messages.BoxTexts().size(), 1);
    EXPECT_TRUE(Messages.BoxTexts()[0].contains(QStringLiteral("123456.78")));
    // The next amount that fits prints again; the sign takes a cell too.
    EXPECT_TRUE(edit->SetValue(9999900));
    EXPECT_EQ(edit->GetPrintData()->GetCount(0), 5);
    EXPECT_FALSE(edit->SetValue(-9999900));
    DesignInterfaceOf<IQAPDataBind>(edit)->SetBoundValue(QStringLiteral("1e30"));
    EXPECT_EQ(Messages.BoxTexts().size(), 3);
}

TEST_F(CurrencyEdit, CellCountProperties)
{
    auto *edit = Add<TQAPCurrencyEdit>();
    QObject *design = DesignOf(edit)->GetDesignObject();
    const struct { const char *prop; bool value; int cells; } rows[] = {
        {"IsHM", false, 10}, {"IsK", false, 10}, {"IsK", true, 6}, {"Is100K", true, 8},
        {"IsTenK", true, 7}, {"IsHM", true, 11},
    };
    for (const auto &row : rows) {
        SetPublishedProp(design, row.prop, row.value);
        EXPECT_EQ(edit->CellsMade(), row.cells) << row.prop;
        EXPECT_TRUE(GetPublishedProp(design, row.prop).toBool() == (row.cells == edit->CellCount && row.value));
    }
}

// Print texts of every index of an eleven-cell edit ("-" for no item).
QStringList PrintedCells(TPCostomCurrencyEdit *edit)
{
    QStringList out;
    IQAPPrintData *print = edit->GetPrintData();
    for (int i = 0; i < edit->CellCount; ++i) {
        const auto item = print->GetItem(i);
        out << (item ? GetPrintItemText(*item) : QStringLiteral("-"));
    }
    return out;
}

TEST_F(CurrencyEdit, PrintRules)
{
    auto *edit = Add<TQAPCurrencyEdit>();
    QObject *design = DesignOf(edit)->GetDesignObject();
    const QString B = QStringLiteral(" ");
    const struct { const char *props; int64_t amount; int count; QString cells; } rows[] = {
        {"", 567800, 11, "- - - - - - - 5 6 7 8"},
        {"BoPrintDot", 567800, 12, "- - - - - - - 5 6. 7 8"},
        {"BoPrintMoney", 567800, 11, "- - - - - - ￥_ 5 6 7 8"},
        {"BoPrintZero2", 0, 11, "- - - - - - - - - - 0"},
        {"BoPrintZero2", 10000500, 11, "- - - - - 1 0 0 0 0 5"},
        {"BoPrintFen", 567800, 11, "- - - - - - - 5 6 7 *"},
        {"BoPrintJiao", 567800, 11, "- - - - - - - 5 6 * 8"},
        {"", 0, 0, ""},
    };
    for (const auto &row : rows) {
        for (const char *p : {"BoPrintDot", "BoPrintMoney", "BoPrintZero2", "BoPrintFen", "BoPrintJiao"})
            SetPublishedProp(design, p, QString::fromLatin1(row.props) == QLatin1String(p));
        edit->SetValue(row.amount);
        EXPECT_EQ(edit->GetPrintData()->GetCount(0), row.count) << row.props;
        if (row.count == 0)
            continue;
        QStringList expected = row.cells.split(' ');
        for (QString &e : expected) {
            e.replace(u'_', u' ');
            if (e == u"-")
                e = B;
            else if (e == u"*")
                e = QStringLiteral("-");
        }
        EXPECT_EQ(PrintedCells(edit), expected) << row.props;
    }
    SetPublishedProp(design, "BoPrintDot", true);
    EXPECT_TRUE(GetPublishedProp(design, "FontBold").toBool());
    EXPECT_EQ(edit->GetPrintData()->GetItem(11), nullptr);
    SetPublishedProp(design, "BoPrintLabel", false);
    EXPECT_EQ(edit->GetPrintData()->GetCount(0), 0);
}

TEST_F(CurrencyEdit, TypedDigitsReachTheLinkedLabel)
{
    auto *edit = Add<TQAPCurrencyEdit>(10, 10);
    auto *label = Add<TQAPCurrencyLabel>(10, 60);
    auto *other = Add<TQAPCurrencyLabel>(10, 90);
    QObject *labelDesign = DesignOf(label)->GetDesignObject();
    SetPublishedProp(labelDesign, "DateLinkId", edit->GetID());
    EXPECT_EQ(GetPublishedProp(labelDesign, "DateLinkId").toString(), edit->GetID());
    EXPECT_EQ(edit->LinkIds, QStringList{label->GetID()});
    edit->LinkIds << QStringLiteral("NO-SUCH-CONTROL");   // skipped

    int changes = 0;
    edit->OnValueChange = [&](QObject *sender) {
        EXPECT_EQ(sender, edit);
        ++changes;
    };
    Page->show();
    QApplication::setActiveWindow(Page.get());
    edit->GetCellEdit(7)->setFocus();
    for (QChar c : QStringLiteral("1205"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    EXPECT_EQ(edit->GetValue(), 120500);
    EXPECT_EQ(label->GetMomey(), 120500);
    EXPECT_EQ(label->GetMoneyText(), QStringLiteral("壹拾贰元零伍分"));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(other->GetMomey(), 0);

    // A bound value is passed on too; relinking removes the label from the edit's list.
    DesignInterfaceOf<IQAPDataBind>(edit)->SetBoundValue(QStringLiteral("88.8"));
    EXPECT_EQ(label->GetMomey(), 888000);
    SetPublishedProp(labelDesign, "DateLinkId", other->GetID());   // not a money edit
    EXPECT_EQ(GetPublishedProp(labelDesign, "DateLinkId").toString(), QString());
    EXPECT_FALSE(edit->LinkIds.contains(label->GetID()));
}

} // namespace

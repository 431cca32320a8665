#include "CellControlsSupport.h"

#include "printmodel/controls/DateEdit.h"
#include "printmodel/model/CnNumerals.h"
#include "printmodel/model/PublishedProps.h"

namespace {

using DateEdit = CellPage;
using S = TQAPDateTypes;

// The year, month and day texts a control shows.
QStringList Shown(const TPCustomDateEdit *edit)
{
    return {edit->List(0)->currentText(), edit->List(1)->currentText(), edit->List(2)->currentText()};
}

TEST_F(DateEdit, TextsInEachStyle)
{
    auto *edit = Add<TQAPDateEdit>();
    edit->SetBoNow(false);
    const QDate day(QDate::currentDate().year(), 3, 5);
    const QDate late(QDate::currentDate().year(), 12, 30);
    const QString y = QString::number(day.year());
    const struct { S::TQAPDS style; QDate date; QStringList shown; QString caption; } rows[] = {
        {S::DSCNNum, day, {y, "03", "05"}, "年"},
        {S::DSCNChar, day, {CapitalDigitsText(day.year()), "零叁", "零伍"}, "年"},
        {S::DSCNChar, late, {CapitalDigitsText(day.year()), "壹拾贰", "零叁拾"}, "年"},
        {S::DSENNum, day, {y, "3", "5"}, "Y"},
        {S::DSENChar, day, {y, "March", "5"}, "Y"},
        {S::DSCNSTDChar, late, {ChineseDigitsText(day.year()), "十二", "三十"}, "年"},
        {S::DSCNSTDChar, QDate(day.year(), 11, 25), {ChineseDigitsText(day.year()), "十一", "二十五"}, "年"},
    };
    for (const auto &row : rows) {
        edit->SetDateStyle(row.style);
        EXPECT_EQ(edit->GetDate(), QDate(1900, 1, 1));   // the style change cleared the date
        edit->SetDate(row.date);
        EXPECT_EQ(Shown(edit), row.shown) << int(row.style);
        EXPECT_EQ(edit->GetDate(), row.date);
        EXPECT_EQ(edit->PartLabel(0)->text(), row.caption);
    }
    EXPECT_EQ(edit->List(0)->itemData(0).toInt(), FirstListedYear());
    EXPECT_EQ(edit->List(0)->count(), 101);
    // A year outside the list keeps the year selected before.
    edit->SetDate(QDate(1990, 1, 2));
    EXPECT_EQ(edit->GetDate(), QDate(late.year(), 1, 2));
}

TEST_F(DateEdit, PrintItemsWithShortYearAndAppendedTexts)
{
    auto *edit = Add<TQAPDateEdit>(40, 20);
    QObject *design = DesignOf(edit)->GetDesignObject();
    SetPublishedProp(design, "QAPDateStyle", QStringLiteral("DSCNChar"));
    edit->SetDate(QDate(QDate::currentDate().year(), 6, 1));
    SetPublishedProp(design, "BoShortYear", true);
    SetPublishedProp(design, "AppendMonth", QStringLiteral("月"));
    SetPublishedProp(design, "BoPrintDay", false);
    IQAPPrintData *print = edit->GetPrintData();
    EXPECT_EQ(print->GetCount(0), 3);
    const QString capitals = edit->List(0)->currentText();
    EXPECT_EQ(GetPrintItemText(*print->GetItem(0)), capitals.right(2));
    EXPECT_EQ(GetPrintItemText(*print->GetItem(1)), QStringLiteral("零陆月"));
    EXPECT_EQ(print->GetItem(2), nullptr);
    const auto month = print->GetItem(1);
    EXPECT_EQ(month->DesignRect().Left, 40 + edit->List(1)->x());
    EXPECT_EQ(month->PrintRect().Left, 40 + edit->List(1)->x());
    EXPECT_EQ(month->PrintRect().Right - month->PrintRect().Left, edit->List(1)->width());

    SetPublishedProp(design, "QAPDateStyle", QStringLiteral("DSCNNum"));
    edit->SetDate(QDate(QDate::currentDate().year(), 6, 1));
    EXPECT_EQ(GetPrintItemText(*print->GetItem(0)), QString::number(QDate::currentDate().year() % 100));
    TDataStoreValue v;
    DesignInterfaceOf<IQAPDBStore>(edit)->GetStoreValue(v);
    EXPECT_EQ(v.TypeCode, 6);
    EXPECT_EQ(v.TextValue, QString::number(QDate::currentDate().year()) + QStringLiteral("0601"));
}

TEST_F(DateEdit, InvalidChoiceIsReportedAndNotPassedOn)
{
    auto *source = Add<TQAPDateEdit>();
    auto *follower = Add<TQAPDateEdit>(10, 60);
    SetPublishedProp(DesignOf(follower)->GetDesignObject(), "DateLinkId", source->GetID());
    EXPECT_EQ(follower->GetLink(), source);
    const int year = 2023 >= FirstListedYear() ? 2023 : FirstListedYear() + 1;
    const int common = QDate::isLeapYear(year) ? year + 1 : year;
    source->SetDate(QDate(common, 2, 1));
    EXPECT_EQ(follower->GetDate(), QDate(common, 2, 1));

    source->List(2)->setCurrentIndex(30);   // day 31
    source->SelectionChanged();
    ASSERT_EQ(Messages.BoxTexts().size(), 1);
    EXPECT_EQ(Messages.BoxTexts()[0], QStringLiteral("无效的日期\r\n2月为[28]天"));
    EXPECT_EQ(follower->GetDate(), QDate(common, 2, 1));

    source->List(2)->setCurrentIndex(27);   // day 28
    source->SelectionChanged();
    EXPECT_EQ(follower->GetDate(), QDate(common, 2, 28));
    EXPECT_EQ(source->List(2)->toolTip(), QStringLiteral("28日"));
}

TEST_F(DateEdit, LinksInACircleDoNotRecurse)
{
    auto *a = Add<TQAPDateEdit>();
    auto *b = Add<TQAPDateEdit>(10, 60);
    SetPublishedProp(DesignOf(a)->GetDesignObject(), "DateLinkId", b->GetID());
    SetPublishedProp(DesignOf(b)->GetDesignObject(), "DateLinkId", a->GetID());
    auto *self = Add<TQAPDateEdit>(10, 110);
    SetPublishedProp(DesignOf(self)->GetDesignObject(), "DateLinkId", self->GetID());
    const QDate date(FirstListedYear() + 1, 7, 9);
    a->SetDate(date);
    EXPECT_EQ(b->GetDate(), date);
    self->SetDate(date);
    EXPECT_EQ(self->GetDate(), date);
    // Relinking removes the old link; a follower whose source goes away is left unlinked.
    SetPublishedProp(DesignOf(b)->GetDesignObject(), "DateLinkId", QString());
    EXPECT_FALSE(DesignOf(a) == nullptr);
    delete a;
    EXPECT_EQ(GetPublishedProp(b, "DateLinkId").toString(), QString());
}

} // namespace

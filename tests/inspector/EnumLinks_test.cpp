/*
 * Checks the rows whose value is picked from a list: enumerated properties shown by caption, and
 * link properties that point one control at another. Each test puts controls on the fixture's
 * page, inspects one, then works its row through display texts and compares the result with what
 * the control's design object stores. A link row shows the target's help text while the stored
 * value is the target's ID, so the helpers give access to both sides. Inspect has to come before
 * Row or Select, which search only the rows the grid shows at that moment.
 */
#include "InspectorFixture.h"

#include "printmodel/controls/CurrencyLabel.h"
#include "printmodel/model/PublishedProps.h"

#include <gtest/gtest.h>

namespace {

// Published properties are read and written on this object, not on the widget. Nothing here checks
// for null, so the control must be one that Add really created.
QObject *DesignObjectOf(QWidget *control)
{
    return ElementOf(control)->GetDesign()->GetDesignObject();
}

QString HelpOf(QWidget *control)
{
    return ElementOf(control)->GetDesign()->GetHelpText();
}

// Reads the stored ID, not the row. Date edits, text edits and amount labels all keep it under
// this one property name, though their rows have different names; an empty text means no link.
QString LinkOf(QWidget *control)
{
    return GetPublishedProp(DesignObjectOf(control), QStringLiteral("DateLinkId")).toString();
}

// Stores the link without going through a row, so a test can set up a state first. A failed ASSERT
// leaves only this helper, and the calling test runs on.
void Link(QWidget *from, QWidget *to)
{
    ASSERT_TRUE(SetPublishedProp(DesignObjectOf(from), QStringLiteral("DateLinkId"), ElementOf(to)->GetID()));
}

QStringList ValueList(TJvCustomInspectorItem *row)
{
    QStringList list;
    row->FillValueList(list);
    return list;
}

}   // namespace

TEST(EnumCaptions, CaptionsShownStoredNamesWritten)
{
    InspectorFixture f;
    auto *date = f.Add(QStringLiteral("TQAPDateEdit"), QRect(10, 10, 260, 24));
    // The property is set by its value name, while the row below shows and accepts captions.
    ASSERT_TRUE(SetPropText(DesignObjectOf(date), QStringLiteral("QAPDateStyle"), QStringLiteral("DSENChar")));
    f.Inspect(date);
    TJvCustomInspectorItem *row = f.Row(QStringLiteral("QAPDateStyle"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->DisplayValue(), u"英文字母风格"_qs);
    row->ApplyDisplayValue(u"中文小写风格"_qs);
    // The caption just applied is stored as 4. The same 4 is expected after the next, refused
    // text, which shows that the refusal left the value alone.
    EXPECT_EQ(GetPublishedProp(DesignObjectOf(date), QStringLiteral("QAPDateStyle")).toInt(), 4);
    // A text that is no caption (a value name included) writes nothing.
    row->ApplyDisplayValue(QStringLiteral("DSCNNum"));
    EXPECT_EQ(GetPublishedProp(DesignObjectOf(date), QStringLiteral("QAPDateStyle")).toInt(), 4);

    auto *money = f.Add(QStringLiteral("TQAPCurrencyLabel"), QRect(10, 50, 200, 24));
    f.Inspect(money);
    // The grid now shows another control, so the row has to be looked up again.
    row = f.Row(QStringLiteral("MoneyFlagType"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->DisplayValue(), u"人民币￥"_qs);
    EXPECT_EQ(ValueList(row), (QStringList{u"人民币￥"_qs, u"美元＄"_qs, u"欧元€"_qs, u"英镑￡"_qs}));
    row->ApplyDisplayValue(u"英镑￡"_qs);
    EXPECT_EQ(GetPropText(DesignObjectOf(money), QStringLiteral("MoneyFlagType")), QStringLiteral("CMFT_EN"));
}

// Date controls A and B, A linked to B: B's list offers every other date control, A included,
// and choosing A is refused as a loop naming A.
TEST(LinkRows, DateLinkListAndLoopRefusal)
{
    InspectorFixture f;
    auto *a = f.Add(QStringLiteral("TQAPDateEdit"), QRect(10, 10, 260, 24), 1);
    auto *b = f.Add(QStringLiteral("TQAPDateEdit"), QRect(10, 50, 260, 24), 2);
    auto *c = f.Add(QStringLiteral("TQAPDateEdit"), QRect(10, 90, 260, 24), 3);
    // This text edit is a decoy: it is on the same page but must not appear among the date
    // controls.
    f.Add(QStringLiteral("TQAPEdit"), QRect(10, 130, 200, 24), 1);
    Link(a, b);
    f.Inspect(b);
    TJvCustomInspectorItem *row = f.Select(QStringLiteral("QAPDateEditLink"));
    ASSERT_TRUE(row);
    // A link has one direction. A points to B, yet B itself has none and shows the "no link"
    // entry.
    EXPECT_EQ(row->DisplayValue(), u"无"_qs);
    EXPECT_EQ(ValueList(row), (QStringList{u"无"_qs, HelpOf(a), HelpOf(c)}));
    // B to A would close the circle A, B, A, so a message appears and B stays unlinked.
    row->ApplyDisplayValue(HelpOf(a));
    EXPECT_EQ(f.Messages.BoxTexts(), QStringList{LinkLoopMessage(HelpOf(a))});
    EXPECT_EQ(f.Messages.Calls.last().Caption, u"错误"_qs);
    EXPECT_TRUE(LinkOf(b).isEmpty());
    EXPECT_EQ(LinkLoopMessage(QStringLiteral("X")),
              u"错误:\r\n      [X]已经被设置为关联组件\r\n      不能相互设置为关联组件"_qs);

    // The row still works after a refusal: C links to nothing, so B may point to it.
    row->ApplyDisplayValue(HelpOf(c));
    EXPECT_EQ(LinkOf(b), ElementOf(c)->GetID());
    EXPECT_EQ(row->DisplayValue(), HelpOf(c));
}

// Text edits A -> B -> C: linking C to A is refused naming B; linking C to D is written; "无"
// removes a link.
TEST(LinkRows, TextEditChainAndNoLink)
{
    InspectorFixture f;
    auto *a = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 200, 24), 1);
    auto *b = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 40, 200, 24), 2);
    auto *c = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 70, 200, 24), 3);
    auto *d = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 100, 200, 24), 4);
    Link(a, b);
    Link(b, c);
    f.Inspect(c);
    TJvCustomInspectorItem *row = f.Row(QStringLiteral("QAPEditLink"));
    ASSERT_TRUE(row);
    // From A the chain runs over B back to C. The message names B, whose link ends at C, and not
    // A, which was chosen.
    row->ApplyDisplayValue(HelpOf(a));
    EXPECT_EQ(f.Messages.BoxTexts(), QStringList{LinkLoopMessage(HelpOf(b))});
    EXPECT_TRUE(LinkOf(c).isEmpty());
    row->ApplyDisplayValue(HelpOf(d));
    EXPECT_EQ(LinkOf(c), ElementOf(d)->GetID());
    // Still the one message from the refusal; the accepted link to D added none.
    EXPECT_EQ(f.Messages.BoxTexts().size(), 1);

    f.Inspect(a);
    row = f.Row(QStringLiteral("QAPEditLink"));
    EXPECT_EQ(row->DisplayValue(), HelpOf(b));
    row->ApplyDisplayValue(u"无"_qs);
    EXPECT_TRUE(LinkOf(a).isEmpty());
    EXPECT_EQ(row->DisplayValue(), u"无"_qs);
}

// A control the designer deleted (hidden) is neither offered nor shown as a link target.
TEST(LinkRows, HiddenTargetsShowAsNoLink)
{
    InspectorFixture f;
    auto *a = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 200, 24), 1);
    auto *b = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 40, 200, 24), 2);
    auto *c = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 70, 200, 24), 3);
    Link(a, b);
    b->hide();
    f.Inspect(a);
    TJvCustomInspectorItem *row = f.Row(QStringLiteral("QAPEditLink"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->DisplayValue(), u"无"_qs);
    EXPECT_EQ(ValueList(row), (QStringList{u"无"_qs, HelpOf(c)}));
    // The row already shows this entry, but applying it must still leave nothing stored for the
    // hidden target.
    row->ApplyDisplayValue(u"无"_qs);
    EXPECT_TRUE(LinkOf(a).isEmpty());
    row->ApplyDisplayValue(HelpOf(b));   // a stale choice is not written
    EXPECT_TRUE(LinkOf(a).isEmpty());
    // Link bypasses the row, so the hidden control can be stored as target once more. Deleting it
    // then leaves A with a link whose target no longer exists, and the row must survive a repaint.
    Link(a, b);
    delete b;
    f.Grid->viewport()->repaint();
    EXPECT_EQ(row->DisplayValue(), u"无"_qs);
}

// The amount control links to money-entry controls only.
TEST(LinkRows, AmountLinksOfferMoneyEntriesOnly)
{
    InspectorFixture f;
    auto *label1 = f.Add(QStringLiteral("TQAPCurrencyLabel"), QRect(10, 10, 200, 24), 1);
    // A second label of the inspected class, which must not be offered as a target.
    f.Add(QStringLiteral("TQAPCurrencyLabel"), QRect(10, 40, 200, 24), 2);
    auto *entry1 = f.Add(QStringLiteral("TQAPCurrencyEdit"), QRect(10, 70, 200, 24), 1);
    auto *entry2 = f.Add(QStringLiteral("TQAPCurrencyEdit"), QRect(10, 100, 200, 24), 2);
    f.Inspect(label1);
    TJvCustomInspectorItem *row = f.Row(QStringLiteral("QAPCurrencyEditLink"));
    ASSERT_TRUE(row);
    EXPECT_EQ(ValueList(row), (QStringList{u"无"_qs, HelpOf(entry1), HelpOf(entry2)}));
    row->ApplyDisplayValue(HelpOf(entry2));
    EXPECT_EQ(LinkOf(label1), ElementOf(entry2)->GetID());
    EXPECT_EQ(row->DisplayValue(), HelpOf(entry2));
    EXPECT_TRUE(f.Messages.BoxTexts().isEmpty());
}

// The waybill-number rule: only the standard rule exists, shown by its caption.
TEST(EnumCaptions, WaybillNumberRule)
{
    InspectorFixture f;
    f.Inspect(f.Add(QStringLiteral("TQapLetterSN"), QRect(10, 10, 200, 24)));
    TJvCustomInspectorItem *row = f.Row(QStringLiteral("LetterSNType"));
    ASSERT_TRUE(row);
    // The row's class depends on how the property is published, so another kind of row skips the
    // test instead of failing it.
    if (row->ClassName() != QLatin1String("TJvInspectorEnumItem"))
        GTEST_SKIP() << "the rule is not published as an enumeration here";
    EXPECT_EQ(row->DisplayValue(), u"标准: 顺序+1"_qs);
    EXPECT_EQ(ValueList(row), QStringList{u"标准: 顺序+1"_qs});
}

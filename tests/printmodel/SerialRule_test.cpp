#include "SerialFixture.h"

#include "printmodel/controls/ProductSerialFrm.h"

#include "common/ui/ScriptedMessageService.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray Block(qint32 version, qint32 header, qint32 dataSize, qint32 count, qsizetype records, int extra = 0)
{
    QByteArray bytes(16 + records * TSerialRuleRec::Size + extra, '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian(version, p);
    qToLittleEndian(header, p + 4);
    qToLittleEndian(dataSize, p + 8);
    qToLittleEndian(count, p + 12);
    return bytes;
}

qint32 IntAt(const TSerialRule &r, int at)
{
    return qFromLittleEndian<qint32>(r.Rec.Bytes.data() + at);
}

}   // namespace

TEST(SerialRule, FieldsSitAtTheirOffsets)
{
    TSerialRule r;
    r.SetKind(skCounter);
    r.SetCounter(7);
    r.SetValue(-3);
    r.SetWidth(5);
    r.SetMinValue(100);
    r.SetMaxValue(5000);
    r.SetChangeAction(caReset);
    r.SetAffectedCounter(9);
    r.SetLastValueIdx(11);
    r.SetAutoIncrement(true);
    r.SetLastDateIdx(12);
    r.SetPerOperator(true);
    r.SetDays(365);
    r.SetBillMode(true);
    const auto &b = r.Rec.Bytes;
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(IntAt(r, 1), 7);
    EXPECT_EQ(IntAt(r, 78), -3);
    EXPECT_EQ(IntAt(r, 141), 5);
    EXPECT_EQ(IntAt(r, 145), 100);
    EXPECT_EQ(IntAt(r, 149), 5000);
    EXPECT_EQ(b[153], 2);
    EXPECT_EQ(IntAt(r, 154), 9);
    EXPECT_EQ(IntAt(r, 159), 11);
    EXPECT_EQ(b[163], 1);
    EXPECT_EQ(b[164], 0);
    EXPECT_EQ(IntAt(r, 167), 12);
    EXPECT_EQ(b[171], 1);
    EXPECT_EQ(IntAt(r, 173), 365);
    EXPECT_EQ(b[177], 1);

    // Texts: a GBK length byte, then the bytes; a character that would pass the limit is left out.
    r.SetDictDir(QStringLiteral("DIR-1"));
    EXPECT_EQ(b[5], 5);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&b[6]), 5), QByteArray("DIR-1"));
    const QString longName = QStringLiteral("A") + QString(30, QChar(0x7968));   // 票
    r.SetName(longName);
    EXPECT_EQ(b[90], 49);   // "A" and 24 two-byte characters
    EXPECT_EQ(r.Name(), longName.left(25));
    EXPECT_EQ(b[140], 0);   // nothing written past the field
    EXPECT_EQ(r.DictDir(), QStringLiteral("DIR-1"));

    // A name that fills its 50 bytes exactly keeps its last character, also in the stored block.
    const QString fullName(25, QChar(0x7968));
    r.SetName(fullName);
    EXPECT_EQ(b[90], 50);
    EXPECT_EQ(r.Name(), fullName);
    TSerialRuleSet set;
    set.SetCount(1);
    set.Set(r.Rec, 0);
    TSerialRuleSet stored;
    ASSERT_TRUE(stored.FromBase64(set.ToBase64()));
    EXPECT_EQ(stored.Rule(0).Name(), fullName);
}

TEST(SerialRule, BlockIsReadOnlyWhenItsHeaderAndSizeAgree)
{
    const int n = TSerialRuleRec::Size;
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool kept;
    } cases[] = {
        {"two segments", Block(1, 16, 2 * n, 2, 2), true},
        {"one byte more", Block(1, 16, 2 * n, 2, 2, 1), false},
        {"header only", Block(1, 16, 0, 0, 0), false},
        {"empty", QByteArray(), false},
        {"version 2", Block(2, 16, n, 1, 1), false},
        {"header size 20", Block(1, 20, n, 1, 1), false},
        {"data size short", Block(1, 16, n - 1, 1, 1), false},
        {"count says three", Block(1, 16, 2 * n, 3, 2), false},
        {"count negative", Block(1, 16, 2 * n, -1, 2), false},
    };
    for (const auto &c : cases) {
        TSerialRuleSet set;
        set.SetCount(1);   // whatever was there goes
        EXPECT_EQ(set.FromBytes(c.bytes), c.kept) << c.what;
        EXPECT_EQ(!set.Empty(), c.kept) << c.what;
        EXPECT_EQ(set.Count(), c.kept ? 2 : 0) << c.what;
    }
}

TEST(SerialRule, SetKeepsOldSegmentsAndTravelsAsBase64)
{
    TSerialRuleSet set;
    EXPECT_TRUE(set.ToBase64().isEmpty());
    set.SetCount(2);
    set.Set(CounterRule(QStringLiteral("甲"), 1, 3).Rec, 0);
    set.Set(CounterRule(QStringLiteral("乙"), 2, 4).Rec, 1);
    set.Set(CounterRule(QStringLiteral("丙"), 3, 5).Rec, 2);   // outside: ignored
    set.SetCount(3);
    EXPECT_EQ(set.Rule(0).Name(), QStringLiteral("甲"));
    EXPECT_EQ(set.Rule(1).Name(), QStringLiteral("乙"));
    EXPECT_EQ(set.Rule(2).Kind(), skNone);
    EXPECT_EQ(set.Get(-1).Bytes, TSerialRuleRec().Bytes);
    EXPECT_EQ(set.Get(3).Bytes, TSerialRuleRec().Bytes);

    const QByteArray bytes = set.ToBytes();
    ASSERT_EQ(bytes.size(), 16 + 3 * TSerialRuleRec::Size);
    EXPECT_EQ(bytes.left(16), Block(1, 16, 3 * TSerialRuleRec::Size, 3, 0));
    TSerialRuleSet copy;
    ASSERT_TRUE(copy.FromBase64(set.ToBase64()));
    EXPECT_EQ(copy.ToBytes(), bytes);

    set.SetCount(1);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Rule(0).Name(), QStringLiteral("甲"));
    set.SetCount(0);
    EXPECT_TRUE(set.Empty());
    EXPECT_TRUE(set.ToBase64().isEmpty());
}

TEST(SerialRule, DateTexts)
{
    const QDate d(2011, 10, 9);
    EXPECT_EQ(SerialDateText(skDateShort, d), QStringLiteral("1009"));
    EXPECT_EQ(SerialDateText(skDateMedium, d), QStringLiteral("111009"));
    EXPECT_EQ(SerialDateText(skDateLong, d), QStringLiteral("20111009"));
    EXPECT_EQ(SerialDateText(skCounter, d), QString());
}

TEST(BillRangeDialog, ProposesAWholeBookAndChecksTheEnd)
{
    const struct
    {
        qint64 start, count, end;
    } proposals[] = {
        {1001, 50, 1050},
        {0, 1, 0},
        {5, 0, 4},
        {0, -5, 0},                                         // not above 0
        {std::numeric_limits<qint64>::max(), 50, 0},        // does not fit
    };
    for (const auto &p : proposals)
        EXPECT_EQ(TPProductSerialFrm::ProposedEnd(p.start, p.count), p.end) << p.start << " " << p.count;

    TScriptedMessageService boxes;
    TPProductSerialFrm frm(4, 50, nullptr);
    frm.show();
    QApplication::setActiveWindow(&frm);
    // Four digits at most; a decimal typed is rounded, never run together (1000.5 is 1001).
    frm.StartEdit->setFocus();
    QTest::keyClicks(frm.StartEdit, QStringLiteral("10005"));
    EXPECT_EQ(frm.StartEdit->text(), QStringLiteral("1000"));
    QTest::keyClicks(frm.StartEdit, QStringLiteral(".5"));
    EXPECT_EQ(frm.EndEdit->text(), QStringLiteral("1050"));
    frm.EndEdit->setFocus();
    EXPECT_EQ(frm.StartEdit->text(), QStringLiteral("1001"));
    EXPECT_EQ(frm.EndEdit->text(), QStringLiteral("1050"));

    frm.EndEdit->setText(QStringLiteral("1000"));
    frm.Confirm();
    EXPECT_NE(frm.result(), QDialog::Accepted);
    frm.EndEdit->setText(QStringLiteral("1051"));
    frm.Confirm();
    EXPECT_NE(frm.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.BoxTexts().size(), 2);
    EXPECT_TRUE(boxes.BoxTexts()[0].contains(QStringLiteral("结束编号不能小于开始编号")));
    EXPECT_TRUE(boxes.BoxTexts()[1].contains(QStringLiteral("1050")));

    // Enter right after a decimal: the range read is the one shown.
    frm.EndEdit->setFocus();
    frm.EndEdit->selectAll();
    QTest::keyClicks(frm.EndEdit, QStringLiteral("1049.5"));
    QTest::keyClick(frm.EndEdit, Qt::Key_Return);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_EQ(frm.EndEdit->text(), QStringLiteral("1050"));
    EXPECT_EQ(frm.Range().First, 1001);
    EXPECT_EQ(frm.Range().Last, 1050);
    // Emptied edits read 0.
    frm.StartEdit->clear();
    EXPECT_EQ(frm.Range().First, 0);
}

#include "common/db/FbHelpers.h"
#include "common/db/SettingsStore.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

namespace {

int rowsOf(int configId)
{
    TFireBirdQuery q;
    EXPECT_TRUE(OpenQuerySql(&q, QStringLiteral("select count(*) as N from PP_CONFIG where CONFIGID = :C"),
                             {{QStringLiteral("C"), configId}}));
    return q.FieldAsInteger(QStringLiteral("N"));
}

} // namespace

// The seeded rows are 1, 2, 3 (value 0) and 18, 21, 28, 30 (value 1).
TEST(SettingsStore, ReadsWrapAroundAndMissingRowsGiveTheDefault)
{
    ScratchDb db;
    ReloadConfigCache();
    TFireBirdQuery *cache = ConfigCache();
    ASSERT_NE(cache, nullptr);

    const struct {
        int configId;
        int expected;
        bool pastLastRow;
    } reads[] = {
        {28, 1, false}, {30, 1, false},
        {18, 1, false},   // behind the current row: found after wrapping
        {99, -5, true},   // no row: default, cache past its last row
        {1, 0, false},    // still found from there
        {12, -5, true},
    };
    for (const auto &r : reads) {
        EXPECT_EQ(ReadConfigInt(cache, r.configId, -5), r.expected) << r.configId;
        EXPECT_EQ(cache->Eof(), r.pastLastRow) << r.configId;
    }
    EXPECT_EQ(ReadConfigText(cache, 34, QStringLiteral("收货地址")), QStringLiteral("收货地址"));
    EXPECT_EQ(ReadConfigInt(nullptr, 1, 42), 42);
}

TEST(SettingsStore, WritesReplaceTheRowAndReloadTheCache)
{
    ScratchDb db;
    ReloadConfigCache();
    ASSERT_TRUE(WriteConfigInt(5, 500));
    EXPECT_EQ(ReadConfigInt(5, 200), 500);
    EXPECT_EQ(ReadConfigText(5, QStringLiteral("x")), QString());
    ASSERT_TRUE(WriteConfigInt(5, 900));
    EXPECT_EQ(ReadConfigInt(5, 200), 900);
    EXPECT_EQ(rowsOf(5), 1);

    ASSERT_TRUE(WriteConfigText(34, QStringLiteral("  O'Neil 的地址  ")));
    EXPECT_EQ(ReadConfigText(34, QString()), QStringLiteral("O'Neil 的地址"));
    EXPECT_EQ(ReadConfigInt(34, -1), 0);
    EXPECT_EQ(rowsOf(34), 1);

    // Settings of the goods captions live far above the rest.
    ASSERT_TRUE(WriteConfigText(210000, QStringLiteral("商品名称")));
    EXPECT_EQ(ReadConfigText(210000, QString()), QStringLiteral("商品名称"));
    EXPECT_EQ(ReadConfigInt(1, -1), 0);

    // Written for good: another connection sees the same.
    CloseFireBirdDb();
    OpenFireBirdDb(ScratchDb::RelativeName());
    ReloadConfigCache();
    EXPECT_EQ(ReadConfigInt(5, 200), 900);
    EXPECT_EQ(ReadConfigText(34, QString()), QStringLiteral("O'Neil 的地址"));
}

TEST(SettingsStore, AFailedWriteRollsBackWhole)
{
    ScratchDb db;
    ASSERT_TRUE(WriteConfigText(35, QStringLiteral("修改后的收货地址")));
    // Too long for the column: the insert fails after the delete ran.
    EXPECT_FALSE(WriteConfigText(35, QString(2000, QLatin1Char('x'))));
    EXPECT_TRUE(FbLastError.contains(QStringLiteral("string right truncation"))) << FbLastError.toStdString();
    EXPECT_FALSE(FbTransaction.InTransaction());
    EXPECT_EQ(ReadConfigText(35, QString()), QStringLiteral("修改后的收货地址"));
    EXPECT_EQ(rowsOf(35), 1);

    // Without a database nothing is written and nothing crashes.
    CloseFireBirdDb();
    EXPECT_FALSE(WriteConfigInt(4, 1));
    ReloadConfigCache();
    EXPECT_EQ(ReadConfigInt(4, 7), 7);
    ReleaseConfigCache();
}

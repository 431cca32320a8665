/*
 * Checks that region codes come out the same whether a new database is seeded with them or an
 * older one is upgraded. The seeded codes are read into a map and compared with what
 * RegionShortPinyin gives for each name. The test then blanks the columns, runs the upgrade and
 * reads again, with the first map as reference, so that map must be taken before the updates.
 */
#include "waybill/settings/RegionNames.h"
#include "waybill/settings/SchemaUpgrade.h"

#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// NAME -> SHORTPINYIN of a region table, keyed by "table:id".
QMap<QString, QString> ShortPinyins()
{
    QMap<QString, QString> codes;
    for (const QString &table : {QStringLiteral("PROVINCE"), QStringLiteral("CITY")}) {
        TScopedQuery q;
        EXPECT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select ID, NAME, SHORTPINYIN from %1").arg(table)));
        // With an ID of 12 a key reads CITY:12:杭州. The ID keeps apart regions that share a name,
        // and the name comes last so the test can take it from the key.
        for (q->First(); !q->Eof(); q->Next())
            codes.insert(table + QLatin1Char(':') + q->FieldAsString(QStringLiteral("ID")) + QLatin1Char(':')
                             + q->FieldAsString(QStringLiteral("NAME")).trimmed(),
                         q->FieldAsString(QStringLiteral("SHORTPINYIN")).trimmed());
    }
    return codes;
}

// Gives -1 for a failed query or a missing row, so neither is mistaken for a stored 0.
int ConfigFlag(int id)
{
    TScopedQuery q;
    if (!OpenQuerySql(q.Query, QStringLiteral("select CONFIG_IVALUE from PP_CONFIG where CONFIGID = :I"), {{"I", id}})
        || q->RecordCount() == 0)
        return -1;
    return q->FieldAsInteger(QStringLiteral("CONFIG_IVALUE"));
}

} // namespace

TEST(RegionShortPinyin, SeedAndUpgradeGiveTheSameCodes)
{
    ScratchDb db;
    const QMap<QString, QString> seeded = ShortPinyins();
    ASSERT_EQ(seeded.size(), 34 + 345);
    EXPECT_EQ(ConfigFlag(31), 1);
    int placeholders = 0;
    for (auto it = seeded.begin(); it != seeded.end(); ++it) {
        const QString name = it.key().section(QLatin1Char(':'), 2);
        EXPECT_EQ(it.value(), RegionShortPinyin(name)) << it.key().toStdString();
        placeholders += it.value().isEmpty();
    }
    EXPECT_EQ(placeholders, 4 + 4 + 3 + 1);   // 辖区 and 县 of the municipalities, 省直辖 three times, 自治区直辖 once

    // An older database: no codes, no flag. The upgrade fills them; a code the user set stays.
    ASSERT_TRUE(ExecSql(QStringLiteral("update PROVINCE set SHORTPINYIN = null")));
    // Null above and an empty string here cover both forms of a missing code.
    ASSERT_TRUE(ExecSql(QStringLiteral("update CITY set SHORTPINYIN = ''")));
    // Has to follow the blanket update, which would wipe it.
    ASSERT_TRUE(ExecSql(QStringLiteral("update CITY set SHORTPINYIN = 'HANG' where NAME = '杭州'")));
    // With the row gone, the 1 expected below can only come from the upgrade run.
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_CONFIG where CONFIGID = 31")));
    TSchemaUpgrade::RunPendingSteps();
    EXPECT_EQ(ConfigFlag(31), 1);
    QMap<QString, QString> upgraded = ShortPinyins();
    for (auto it = upgraded.begin(); it != upgraded.end(); ++it)
        if (it.key().endsWith(QStringLiteral(":杭州")))
            EXPECT_EQ(it.value(), QStringLiteral("HANG"));
        else
            EXPECT_EQ(it.value(), seeded.value(it.key())) << it.key().toStdString();
    StopLogThread();
}

/*
 * Checks that an address counts as new until a row of the same kind holds its digest, and that the
 * index for this lookup is created when absent and accepted when present.
 */
#include "waybill/print/PrintRecords.h"
#include "waybill/settings/SchemaUpgrade.h"

#include "common/base/Md5Digester.h"
#include "common/db/FbHelpers.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

// The new-address lookup by kind and digest, and the index an older database gets at start.
TEST(AddressKey, NewUntilARowOfThatKindCarriesTheDigestAndTheIndexIsAdded)
{
    ScratchDb db;
    // Puts the database into the state of an older one without the index, so the first Ensure call
    // has to create it.
    ASSERT_TRUE(ExecSql(QStringLiteral("drop index IX_PP_EXT_LETTER_KEY")));
    ASSERT_FALSE(TSchemaUpgrade::IndexExists(QStringLiteral("IX_PP_EXT_LETTER_KEY")));
    EXPECT_TRUE(TSchemaUpgrade::EnsureLetterKeyIndex());
    EXPECT_TRUE(TSchemaUpgrade::EnsureLetterKeyIndex()) << "a second start finds it";

    const QString key = QStringLiteral("张三北京市海淀区");
    EXPECT_TRUE(IsNewAddressKey(key, 0));
    // The row stores the digest, not the address, under kind 0; the same key asked for kind 2
    // therefore stays new.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_EXT_LETTER (ID, iType, VALUE_29) values (GEN_ID(GEN_PP_EXTDATA_ID, 1), 0, :k)"),
                        {{QStringLiteral("k"), Md5TextAnsi(key)}}));
    EXPECT_FALSE(IsNewAddressKey(key, 0));
    EXPECT_TRUE(IsNewAddressKey(key, 2)) << "another kind";
    EXPECT_TRUE(IsNewAddressKey(QStringLiteral("李四"), 0));
    EXPECT_TRUE(IsNewAddressKey(QString(), 0)) << "the empty key is stored once too";
}

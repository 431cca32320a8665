/*
 * Checks the region and surname lists that address recognition draws on, and the shortening of
 * region names. The lists are shared by the whole process: a load call fills them, and the
 * accessor functions then read them, so each test that reads them loads first. Counts and
 * positions are pinned to the data, so an edit to the data means an edit here.
 */
#include "address/lists/AddressLists.h"
#include "waybill/settings/RegionNames.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(AddressLists, FilledOnceFromTheResources)
{
    // Another test in the same process may have filled the lists already, so they are emptied to
    // make the counts below those of one load.
    ClearAddressLists();
    ASSERT_TRUE(LoadRegionLists());
    ASSERT_TRUE(LoadSurnameList());
    ASSERT_TRUE(LoadRegionLists());   // a second call adds nothing
    EXPECT_EQ(ProvinceList().Count(), 68);
    EXPECT_EQ(CityList().Count(), 349);
    EXPECT_EQ(CountyList().Count(), 3131);
    EXPECT_EQ(SurnameList().Count(), 1071);
    EXPECT_EQ(ProvinceList().At(0), QStringLiteral("北京市"));
    // Short names follow the full ones at an offset of 34: 北京市 is at 0, 北京 at 34, and 67 is the
    // last of the 68.
    EXPECT_EQ(ProvinceList().At(34), QStringLiteral("北京"));
    EXPECT_EQ(ProvinceList().At(67), QStringLiteral("澳门"));
    EXPECT_EQ(CityList().IndexOf(QStringLiteral("县")), 5);
    EXPECT_EQ(CityList().At(8), QStringLiteral("石家庄"));
    EXPECT_EQ(CityList().At(348), QStringLiteral("自治区直辖县级行政区划"));
    EXPECT_EQ(CountyList().Items().mid(0, 3), QStringList({"东城", "西城", "朝阳"}));
    EXPECT_EQ(CountyList().At(3130), QStringLiteral("五家渠"));
    // Repeated names are kept, so a county's position cannot be found from its name alone.
    EXPECT_EQ(CountyList().Items().count(QStringLiteral("市辖区")), 277);
    EXPECT_TRUE(CountyList().Contains(QStringLiteral("青龙满族自治")));
    EXPECT_EQ(SurnameList().Items().mid(0, 4), QStringList({"赵", "钱", "孙", "李"}));
    // Position 1065 to the end of 1071 entries is exactly these six, which pins the tail of the
    // list.
    EXPECT_EQ(SurnameList().Items().mid(1065), QStringList({"甜", "油", "盐", "酱", "醋", "茶"}));
    for (const char *name : {"委", "校", "镇", "市", "所", "城", "区", "局", "爱新觉罗", "欧阳", "禤", "甯", "皇甫", "东方",
                             "公孙", "木"})
        EXPECT_TRUE(SurnameList().Contains(QString::fromUtf8(name))) << name;
}

// Every one of the 300 commonest surnames is listed (付 was missing).
TEST(AddressLists, HoldsTheCommonestSurnames)
{
    ASSERT_TRUE(LoadSurnameList());
    QFile file(QStringLiteral(QAP_SOURCE_DIR "/address/data/common-surnames.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList common = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without this count an empty file would pass, since the loop below would check nothing.
    EXPECT_EQ(common.size(), 300);
    for (const QString &surname : common)
        EXPECT_TRUE(SurnameList().Contains(surname.trimmed())) << surname.toStdString();
}

TEST(AddressLists, LookupIgnoresCase)
{
    TNameList list;
    list.Append(QStringLiteral("Ab"));
    list.Append(QStringLiteral("x"));
    list.Append(QStringLiteral("AB"));
    // Both Ab at 0 and AB at 2 match, and the first wins. Append keeps both, hence the count of 3.
    EXPECT_EQ(list.IndexOf(QStringLiteral("aB")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("y")), -1);
    EXPECT_EQ(list.Count(), 3);
}

TEST(RegionNames, ShortNamesAndTheirInitials)
{
    // Names that are only an administrative kind, such as 县, shorten to nothing and so have no
    // initials. 重庆 gives CQ and 长沙 CS, so characters with several readings need the one used in
    // the place name.
    const struct { const char *Name, *Short, *Pinyin; } cases[] = {
        {"北京市", "北京", "BJ"}, {"浙江省", "浙江", "ZJ"}, {"内蒙古自治区", "内蒙古", "NMG"},
        {"广西壮族自治区", "广西", "GX"}, {"新疆维吾尔自治区", "新疆", "XJ"}, {"西藏自治区", "西藏", "XZ"},
        {"香港特别行政区", "香港", "XG"}, {"重庆市", "重庆", "CQ"}, {"长沙", "长沙", "CS"}, {"厦门", "厦门", "XM"},
        {"杭州", "杭州", "HZ"}, {"凉山彝族自治州", "凉山", "LS"}, {"海西蒙古族藏族自治州", "海西", "HX"},
        {"博尔塔拉蒙古自治州", "博尔塔拉", "BETL"}, {"昌都地区", "昌都", "CD"}, {"兴安盟", "兴安", "XA"},
        {"辖区", "", ""}, {"县", "", ""}, {"省直辖县级行政区划", "", ""}, {"自治区直辖县级行政区划", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RegionShortName(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Short)) << c.Name;
        // The initials are asked for with the full name, not the short one: 博尔塔拉蒙古自治州 gives BETL,
        // one letter for each character of 博尔塔拉.
        EXPECT_EQ(RegionShortPinyin(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Pinyin)) << c.Name;
    }
}

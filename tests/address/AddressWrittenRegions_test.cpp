// Cities and counties as clerks receive them: short names glued to the town, the street or the
// house number after them, full names, names between blanks; and texts where a city's short name
// is only part of a street, a building or a person's name. Every row is made from the shipped
// region rows, so each city and county is tried.
#include "RecipientPage.h"

#include "address/recognize/AddressRecognizer.h"

#include <cstdio>

namespace {

// What follows a city or county as written: towns, streets, house numbers.
const char *const kTails[] = {
    "乔司三鑫工业园112号", "后张121-8-785", "彩虹南路88号", "龙港镇新城大道16号", "柯桥润泽大院8-1314",
    "东关街道人民西路2005号", "高新技术开发区科技路5号", "经济开发区兴业大道3号", "万达广场3幢1201室",
    "新华书店对面", "城东新村7栋", "幸福小区3单元502", "人民医院东门", "湖滨路1号", "88号", "3-2-501",
    "站前路9号", "工业园区创业路17号", "金山湾花园11幢", "滨江花园2栋",
};
// Words a city's short name begins: streets, buildings, villages.
const char *const kWords[] = {"路", "北路", "东街", "大道", "大街", "大学", "村", "镇", "广场", "公园", "中路", "西路"};
// Given names after a surname-like city name (黄山林).
const char *const kGiven[] = {"林", "明", "红", "华", "平", "军"};
const char *const kShops[] = {"商会", "华联超市", "老乡会", "特产店", "物流"};
const char *const kNames[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴霞"};

struct TCase
{
    QString Text;
    QString City;         // the city field must give it; empty: no city
    QString County;       // the county or county-level city written; empty: none
    bool CityWritten;     // a prefecture-level city is written
    QString OrCity = {};  // a county-level city named like its own city may give that city
};

struct TTally
{
    int Cities = 0, CitiesFound = 0, Counties = 0, CountiesFound = 0, Rows = 0, WrongCity = 0, WrongCounty = 0,
        Warned = 0;
};

QString U(const char *text)
{
    return QString::fromUtf8(text);
}

bool IsRealCounty(const TCountyRow &k)
{
    return k.Name.size() >= 2 && !k.Suffix.isEmpty() && k.Name != QStringLiteral("市辖区");
}

} // namespace

class AddressWrittenRegions : public RecipientPageFixture
{
protected:
    // Every city written short and glued, after its province, in full, between blanks and with
    // one of its counties; every county-level city written short and glued; negatives.
    void MakeCases(QList<TCase> &positives, QList<TCase> &negatives)
    {
        const TRegionTables *t = RegionTables();
        ASSERT_NE(t, nullptr);
        QHash<int, const TRegionRow *> provinces;
        for (const TRegionRow &p : t->Provinces)
            provinces.insert(p.Id, &p);
        int n = 0;
        QList<const TRegionRow *> cities;
        for (const TRegionRow &c : t->Cities)
            if (c.ShortName.size() >= 2 && provinces.contains(c.ParentId))
                cities.append(&c);
        for (const TRegionRow *c : cities) {
            const TRegionRow &p = *provinces.value(c->ParentId);
            QList<const TCountyRow *> counties;
            if (const auto it = t->CountiesOfCity.constFind(c->Id); it != t->CountiesOfCity.constEnd())
                for (const TCountyRow &k : *it)
                    if (IsRealCounty(k))
                        counties.append(&k);
            const QString full = c->ShortName == c->Name ? c->Name + QStringLiteral("市") : c->Name;
            auto next = [&] {
                ++n;
                return QString::fromUtf8(kNames[n % std::size(kNames)]) + QStringLiteral(" 13812345678 ");
            };
            auto tail = [&] { return U(kTails[n % std::size(kTails)]); };
            QString lead = next();
            positives.append({lead + c->ShortName + tail(), c->Name, QString(), true});
            lead = next();
            positives.append({lead + p.ShortName + c->ShortName + tail(), c->Name, QString(), true});
            if (!counties.isEmpty()) {
                const TCountyRow &k = *counties.at(n % counties.size());
                const QString city = k.Suffix == QStringLiteral("市") ? k.Name : c->Name;
                lead = next();
                positives.append({lead + p.Name + full + k.Name + k.Suffix + tail(), city, k.Name, true});
                lead = next();
                positives.append({lead + p.ShortName + QLatin1Char(' ') + c->ShortName + QLatin1Char(' ') + k.Name
                                      + k.Suffix + QLatin1Char(' ') + tail(),
                                  city, k.Name, true});
                if (k.Name != c->ShortName || k.Suffix == QStringLiteral("市")) {
                    lead = next();
                    positives.append({lead + c->ShortName + k.Name + tail(), city, k.Name, true,
                                  k.Name == c->ShortName ? c->Name : QString()});
                }
            }
            for (const TCountyRow *k : counties)
                if (k->Suffix == QStringLiteral("市")) {
                    lead = next();
                    const QString orCity = k->Name == c->ShortName ? c->Name : QString();
                    positives.append({lead + k->Name + tail(), k->Name, k->Name, false, orCity});
                    lead = next();
                    positives.append({lead + p.ShortName + k->Name + tail(), k->Name, k->Name, false, orCity});
                }
        }
        // A county-level city's short name inside a street or a name.
        qsizetype i = 0;
        for (const auto &counties : t->CountiesOfCity)
            for (const TCountyRow &k : counties) {
                if (k.Suffix != QStringLiteral("市") || k.Name.size() < 2)
                    continue;
                ++i;
                const QString word = U(kWords[i % std::size(kWords)]);
                negatives.append({U("张伟 13812345678 ") + k.Name + word + QStringLiteral("12号"), QString(), QString(), false});
                negatives.append({k.Name + U(kGiven[i % std::size(kGiven)]) + U(" 13812345678 杭州市人民路5号"),
                                  U("杭州"), QString(), true});
            }
        // A city's short name inside a street, a building or a name, in another city's address
        // or in no region at all.
        for (qsizetype i = 0; i < cities.size(); ++i) {
            const TRegionRow *c = cities.at(i);
            const TRegionRow *other = cities.at((i + 97) % cities.size());
            if (other->ShortName.contains(c->ShortName) || c->ShortName.contains(other->ShortName))
                continue;
            const QString otherFull = other->ShortName == other->Name ? other->Name + QStringLiteral("市") : other->Name;
            const QString word = U(kWords[i % std::size(kWords)]);
            negatives.append({U("张伟 13812345678 ") + otherFull + c->ShortName + word + QStringLiteral("12号"),
                              other->Name, QString(), true});
            negatives.append({U("张伟 13812345678 ") + c->ShortName + word + QStringLiteral("12号"), QString(), QString(), false});
            negatives.append({c->ShortName + U(kGiven[i % std::size(kGiven)]) + QStringLiteral(" 13812345678 ") + otherFull
                                  + QStringLiteral("人民路5号"),
                              other->Name, QString(), true});
            // A shop's or a group's word, which no guard knows, before an address without province.
            negatives.append({c->ShortName + U(kShops[i % std::size(kShops)]) + QStringLiteral(" 张伟 13812345678 ") + otherFull
                                  + QStringLiteral("人民路5号"),
                              other->Name, QString(), true});
        }
    }

    static void Count(TTally &tally, const TCase &c)
    {
        TAddressParts p = AnalyseAddress(c.Text);
        if (!c.OrCity.isEmpty() && p.City == c.OrCity && p.County.isEmpty())
            p.City = p.CountyCity = c.City;
        ++tally.Rows;
        if (c.CityWritten) {
            ++tally.Cities;
            tally.CitiesFound += p.City == c.City;
        }
        if (!c.County.isEmpty()) {
            ++tally.Counties;
            tally.CountiesFound += p.County == c.County || p.CountyCity == c.County;
        }
        tally.WrongCity += !p.City.isEmpty() && p.City != c.City;
        tally.WrongCounty += !p.County.isEmpty() && p.County != c.County;
        tally.Warned += p.CityCheck.size() > 1;
    }
};

// Of the cities and counties written, at least 97 % and 95 % are found, no city is filled that
// the text does not name, and no more counties than before the glued names were read (沧州新华,
// 杭州滨江 name the city's own districts, where the rows meant a town and a building).
TEST_F(AddressWrittenRegions, WrittenCitiesAndCountiesAreFoundAndNoOtherIs)
{
    QList<TCase> positives, negatives;
    MakeCases(positives, negatives);
    TTally found, misread;
    for (const TCase &c : positives)
        Count(found, c);
    for (const TCase &c : negatives)
        Count(misread, c);
    const double cities = 100.0 * found.CitiesFound / found.Cities;
    const double counties = 100.0 * found.CountiesFound / found.Counties;
    const double wrongCity = 100.0 * (found.WrongCity + misread.WrongCity) / (found.Rows + misread.Rows);
    const double wrongCounty = 100.0 * (found.WrongCounty + misread.WrongCounty) / (found.Rows + misread.Rows);
    const double warned = 100.0 * misread.Warned / misread.Rows;
    std::printf("cities found %.1f %% of %d, counties found %.1f %% of %d; wrong city %.2f, wrong county %.2f per 100 "
                "of %d texts; two-city warnings %.2f per 100 of %d texts naming one city\n",
                cities, found.Cities, counties, found.Counties, wrongCity, wrongCounty, found.Rows + misread.Rows,
                warned, misread.Rows);
    EXPECT_GE(cities, 97.0);
    EXPECT_GE(counties, 95.0);
    EXPECT_EQ(found.WrongCity + misread.WrongCity, 0);
    EXPECT_LE(wrongCounty, 0.05);
    EXPECT_EQ(misread.Warned, 0);
}

// A city or county-level city written short and glued to the town, the street or the house
// number after it, or before a district newer than the region rows: found by the analysis and
// filled by the panel's recognise command, no region beside it that the text does not name.
TEST_F(AddressWrittenRegions, AShortNameGluedToWhatFollowsIsFound)
{
    const struct { const char *Text, *Province, *City, *County; } cases[] = {
        {"杭州乔司三鑫工业园112号", "", "杭州", ""},
        {"张三 13812345678 温州龙港镇新城大道16号", "", "温州", ""},
        {"宁波彩虹南路88号", "", "宁波", ""},
        {"浙江温州龙港镇新城大道16号", "浙江", "温州", ""},
        {"武汉光谷大道77号", "", "武汉", ""},
        {"江苏苏州工业园区星湖街328号", "江苏", "苏州", ""},
        {"南京江北新区浦滨路1号", "", "南京", ""},
        {"合肥滨湖新区徽州大道8号", "", "合肥", ""},
        {"长沙梅溪湖街道1号", "", "长沙", ""},
        {"李四,13912345678,广东东莞长安镇振安路2号", "广东", "东莞", ""},
        // The city written twice; a county-level city after it, or alone, short and glued.
        {"浙江金华金华义乌佛堂镇朝阳路5号", "浙江", "义乌", ""},
        {"江苏镇江镇江润州区金山路1号", "江苏", "镇江", "润州"},
        {"义乌后张121-8-785", "", "义乌", ""},
        {"浙江义乌后张121号", "浙江", "义乌", ""},
        {"王五 13812345678 昆山花桥镇绿地大道1号", "", "昆山", ""},
        // Districts newer than the rows leave their city readable, and name no county.
        {"绍兴柯桥润泽大院8-1314", "", "绍兴", ""},
        {"浙江绍兴柯桥区华舍街道", "浙江", "绍兴", ""},
        {"杭州钱塘新区白杨街道", "", "杭州", ""},
        {"杭州临平区南苑街道", "", "杭州", ""},
        // A name glued before the city, its short name or its full name.
        {"张三杭州乔司三鑫工业园112号 13812345678", "", "杭州", ""},
        {"欧阳娜娜杭州市西湖区文三路100号 13812345678", "", "杭州", "西湖"},
        {"13812345678张三杭州市西湖区文三路100号", "", "杭州", "西湖"},
        {"13812345678，李四浙江省杭州市西湖区文三路100号", "浙江", "杭州", "西湖"},
        {"王五温州龙港镇新城大道16号，13812345678", "", "温州", ""},
        // A municipality glued to a town or a street of its own.
        {"上海张江高科技园区碧波路690号", "上海", "上海", ""},
        {"李明 13812345678 北京望京SOHO塔1", "北京", "北京", ""},
        {"重庆解放碑步行街8号 李明 13812345678", "重庆", "重庆", ""},
        {"李明上海张江碧波路690号 13812345678", "上海", "上海", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const TAddressParts parts = AnalyseAddress(QString::fromUtf8(c.Text));
        EXPECT_EQ(parts.Province, QString::fromUtf8(c.Province));
        EXPECT_EQ(parts.City, QString::fromUtf8(c.City));
        EXPECT_EQ(parts.County, QString::fromUtf8(c.County));
        TPage p = MakePage();
        ClickRecognise(QString::fromUtf8(c.Text));
        EXPECT_EQ(p.Fields[33]->text(), QString::fromUtf8(c.Province));
        EXPECT_EQ(p.Fields[3]->text(), QString::fromUtf8(c.City));
        EXPECT_EQ(p.Fields[34]->text(), QString::fromUtf8(c.City));
        EXPECT_EQ(p.Fields[35]->text(), QString::fromUtf8(c.County));
        EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        boxes.Calls.clear();
    }
}

// A city's short name that only begins a street, a building, a village or a person's name is no
// city, and neither that nor one glued to a word after the address makes a second city for the
// city check.
TEST_F(AddressWrittenRegions, ACityNameInsideAWordIsNoCity)
{
    const struct { const char *Text, *City; } cases[] = {
        {"张三 13812345678 南京路100号", ""},
        {"张三 13812345678 中山北路3号", ""},
        {"上海市黄浦区南京东路1号", "上海"},
        {"广东省广州市天河区中山大道1号", "广州"},
        {"广东省广州市海珠区新港西路135号 中山大学", "广州"},
        {"杭州市西湖区 温州大厦12楼", "杭州"},
        {"黄山林 13812345678 浙江省杭州市西湖区文三路1号", "杭州"},
        {"辽宁省朝阳市双塔区朝阳大街1号", "朝阳"},
        {"河北省保定市清苑县朝阳村3组", "保定"},
        // A city's name glued to a shop's or a note's word before or after the address.
        {"温州商会 张伟 13812345678 杭州市西湖区文三路1号", "杭州"},
        {"河南省郑州市金水区人民路5号 杭州商会", "郑州"},
        {"张伟 13812345678 郑州市金水区人民路5号 宁波发货", "郑州"},
        {"张伟 13812345678 杭州 西湖区 北京烤鸭店", "杭州"},
        {"张伟 13812345678 郑州市金水区人民路5号 上海发货", "郑州"},
        {"张伟 13812345678 上海路100号", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const TAddressParts parts = AnalyseAddress(QString::fromUtf8(c.Text));
        EXPECT_EQ(parts.City, QString::fromUtf8(c.City));
        EXPECT_LE(parts.CityCheck.size(), 1) << parts.CityCheck.join(QLatin1Char(',')).toStdString();
    }
}

#include "AddressFixture.h"

#include "address/recognize/AddressRecognizer.h"

#include <map>

// Province, city and county from addresses as shops paste them: a field is either the region
// the address names or empty, never another region.
class AddressRegions : public AddressFixture
{
protected:
    struct Fields
    {
        TQAPEdit *Province, *City, *CityOnly, *County;
    };
    Fields RegionFields()
    {
        return {Field(33, QStringLiteral("old")), Field(3, QStringLiteral("old")), Field(34, QStringLiteral("old")),
                Field(35, QStringLiteral("old"))};
    }
};

TEST_F(AddressRegions, EveryFieldIsTheNamedRegionOrEmpty)
{
    const struct { const char *Text, *Province, *City, *County; } cases[] = {
        // The province named first wins over one inside a street name.
        {"上海市黄浦区西藏中路18号", "上海", "上海", "黄浦"},
        {"广东省广州市天河区学江西路5号", "广东", "广州", "天河"},
        {"上海市虹口区四川北路1666号", "上海", "上海", "虹口"},
        {"张三 13812345678 江苏省南京市玄武区北京东路1号", "江苏", "南京", "玄武"},
        // A street named after a province, without a province: none.
        {"杭州市西湖区江西路1号", "", "杭州", "西湖"},
        // Cities among the province's own; not inside a longer name.
        {"安徽省马鞍山市花山区湖东路1号", "安徽", "马鞍山", "花山"},
        {"吉林省长春市朝阳区人民大街1号", "吉林", "长春", "朝阳"},
        {"广东省广州市越秀区北京路50号", "广东", "广州", "越秀"},
        {"马鞍山市花山区湖东路1号", "", "马鞍山", "花山"},
        {"长春市朝阳区人民大街1号", "", "长春", "朝阳"},
        {"河北省保定市清苑县朝阳村3组", "河北", "保定", "清苑"},
        {"吉林省吉林市船营区", "吉林", "吉林", "船营"},
        {"四川省凉山州西昌市长安路1号", "四川", "西昌", ""},
        {"浙江杭州西湖区文三路100号", "浙江", "杭州", "西湖"},
        {"浙江 杭州 西湖 文三路100号", "浙江", "杭州", "西湖"},
        // Counties: never a one-character short name; a county named like its city only by its
        // full name; a full name before a short one; no district of a street after a
        // county-level city.
        {"杭州市下城区体育场路1号", "", "杭州", "下城"},
        {"兴平三路8号 张三 13812345678", "", "", ""},
        {"西昌市长安路1号", "", "西昌", ""},
        {"四川省宜宾市翠屏区人民路1号", "四川", "宜宾", "翠屏"},
        {"四川省宜宾市宜宾县柏溪镇", "四川", "宜宾", "宜宾"},
        {"四川省宜宾县柏溪镇", "四川", "", "宜宾"},
        {"浙江省绍兴市绍兴县柯桥街道", "浙江", "绍兴", "绍兴"},
        {"安徽省黄山市屯溪区老街1号", "安徽", "黄山", "屯溪"},
        {"安徽省黄山市黄山区汤口镇", "安徽", "黄山", "黄山"},
        {"湖南省长沙市浏阳市芙蓉中路1号", "湖南", "浏阳", ""},
        {"湖南省长沙市芙蓉区五一大道1号", "湖南", "长沙", "芙蓉"},
        {"北京市 东城 西城区西单北大街1号", "北京", "北京", "西城"},
        {"北京市朝阳区建国路88号", "北京", "北京", "朝阳"},
        {"天津市蓟县城关镇", "天津", "天津", "蓟"},
        // A county-level city is the city; a name of two counties without province and city
        // decides nothing.
        {"浙江省金华市义乌市佛堂镇朝阳路5号", "浙江", "义乌", ""},
        {"浙江省义乌市稠城街道1号", "浙江", "义乌", ""},
        {"鼓楼区中山路1号", "", "", ""},
        {"翠屏区人民路1号", "", "", "翠屏"},
        {"翠屏 人民路1号", "", "", ""},   // a short name alone is no county
        {"江苏省鼓楼区中山路1号", "江苏", "", ""},
        {"文三路100号", "", "", ""},
        // A short name that also names a region of another province decides only with its own
        // city or county after it (海南: a province, 海南区 of 乌海, 海南藏族自治州 of 青海).
        {"乌海市 海南 城关镇兴平三路90号", "", "乌海", "海南"},
        {"海南 海口 美兰区东风乡延边东路186号", "海南", "海口", "美兰"},
        {"海南 琼中黎族苗族自治县湖北大街754号", "海南", "", "琼中黎族苗族自治"},
        {"青海省海南藏族自治州共和县", "青海", "海南藏族自治州", "共和"},
        // Forms of the marketplaces: the municipality twice, the placeholder city written out.
        {"上海 上海市 浦东新区 张江路1号", "上海", "上海", "浦东新"},
        {"湖北省 省直辖县级行政区划 仙桃市 沔阳大道1号", "湖北", "仙桃", ""},
    };
    for (const auto &c : cases) {
        const Fields f = RegionFields();
        (void)RecognizeAddressText(QString::fromUtf8(c.Text), RunControlList());
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(f.Province->text(), QString::fromUtf8(c.Province));
        EXPECT_EQ(f.City->text(), QString::fromUtf8(c.City));
        EXPECT_EQ(f.CityOnly->text(), QString::fromUtf8(c.City));
        EXPECT_EQ(f.County->text(), QString::fromUtf8(c.County));
        page = std::make_unique<QWidget>();
    }
}

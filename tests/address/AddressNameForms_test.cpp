// Names as people write them (收 after the name, titles, middle dots, surnames that are also
// words), and the street that never goes into the company.
#include "PastedForms.h"

class AddressNameForms : public PastedFormsFixture
{
};

#define STREET "浙江省杭州市西湖区文三路100号"
#define REGIONS "浙江", "杭州", "西湖"

TEST_F(AddressNameForms, NamesAsWritten)
{
    ExpectRows({
        {"张三收 13812345678 " STREET, "", "张三", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"收件人：欧阳娜娜收 13812345678 " STREET, "", "欧阳娜娜", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        {STREET "唐娜明收 13812345678", "", "唐娜明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"13812345678 " STREET "唐娜明收", "", "唐娜明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"王老师 13812345678 " STREET, "", "王老师", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明先生 13812345678 " STREET, "", "李明先生", "13812345678", "", "13812345678", STREET, "", REGIONS},
        // A middle dot, in its several forms, joins one name.
        {"阿卜杜拉·买买提 13812345678 " STREET, "", "阿卜杜拉·买买提", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        {"阿依古丽•卡德尔 13812345678 " STREET, "", "阿依古丽•卡德尔", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        {"收货人：古丽・买买提 手机：13812345678 地址：" STREET, "", "古丽・买买提", "13812345678", "", "13812345678",
         STREET, "", REGIONS},
        {STREET " 13812345678 艾合买提‧吐尔逊", "", "艾合买提‧吐尔逊", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        // A surname that is also a word.
        {"花满楼 13812345678 " STREET, "", "花满楼", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"龙小园 13812345678 " STREET, "", "龙小园", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"花满楼 " STREET " 13812345678", "", "花满楼", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"13812345678 龙小园 " STREET, "", "龙小园", "13812345678", "", "13812345678", STREET, "", REGIONS},
    });
}

TEST_F(AddressNameForms, TheStreetNeverGoesIntoTheCompany)
{
    ExpectRows({
        {"【备注：周末不收货】丁怡锐 19882118636 绍兴柯桥润泽大院8-1314", "", "丁怡锐", "19882118636", "",
         "19882118636", "【备注周末不收货】绍兴柯桥润泽大院8-1314", ""},
        {"张伟 13812345678 浙江台州_玉环采桑喜多公司(放门卫)", "", "张伟", "13812345678", "", "13812345678",
         "浙江台州_玉环采桑喜多公司(放门卫)", ""},
        {"张伟 13812345678 义乌福田市场A区3088（放快递柜）", "", "张伟", "13812345678", "", "13812345678",
         "义乌福田市场A区3088(放快递柜)", ""},
        {"（放门卫）张伟 13812345678 宁波某某贸易商行", "", "张伟", "13812345678", "", "13812345678",
         "(放门卫)宁波某某贸易商行", ""},
    });
}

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
        {"浙江省杭州市西湖区文三路12-302唐娜明收 13812345678", "", "唐娜明", "13812345678", "", "13812345678",
         "浙江省杭州市西湖区文三路12-302", "", REGIONS},
        {"浙江省杭州市西湖区文三路5幢302室欧阳娜娜收，13812345678", "", "欧阳娜娜", "13812345678", "", "13812345678",
         "浙江省杭州市西湖区文三路5幢302室", "", REGIONS},
        // A middle dot, in its several forms, joins one name.
        {"阿卜杜拉·买买提 13812345678 " STREET, "", "阿卜杜拉·买买提", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        {"阿依古丽•卡德尔 13812345678 " STREET, "", "阿依古丽•卡德尔", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        {"收货人：穆罕默德·阿卜杜勒·买买提江 手机：13812345678 地址：" STREET, "", "穆罕默德·阿卜杜勒·买买提江",
         "13812345678", "", "13812345678", STREET, "", REGIONS},
        {STREET " 13812345678 艾合买提‧吐尔逊", "", "艾合买提‧吐尔逊", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        // A name glued before the address.
        {"13812345678张三浙江省杭州市西湖区文三路100号", "", "张三", "13812345678", "", "13812345678", STREET, "",
         REGIONS},
        {"欧阳娜娜杭州市西湖区文三路100号 13812345678", "", "欧阳娜娜", "13812345678", "", "13812345678",
         "杭州市西湖区文三路100号", ""},
        // A surname that is also a word.
        {"花满楼 13812345678 " STREET, "", "花满楼", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"龙小园 13812345678 " STREET, "", "龙小园", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"木婉清 13812345678 " STREET, "", "木婉清", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"花满楼 " STREET " 13812345678", "", "花满楼", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"13812345678 龙小园 " STREET, "", "龙小园", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"13812345678 木婉清 " STREET, "", "木婉清", "13812345678", "", "13812345678", STREET, "", REGIONS},
    });
}

TEST_F(AddressNameForms, TheStreetNeverGoesIntoTheCompany)
{
    ExpectRows({
        {"【备注：周末不收货】丁怡锐 19882118636 绍兴柯桥润泽大院8-1314", "", "丁怡锐", "19882118636", "",
         "19882118636", "【备注周末不收货】绍兴柯桥润泽大院8-1314", ""},
        {"张伟 13812345678 浙江台州_玉环采桑喜多公司(放门卫)", "", "张伟", "13812345678", "", "13812345678",
         "浙江台州_玉环采桑喜多公司(放门卫)", ""},
        {"（放门卫）张伟 13812345678 宁波某某贸易商行", "", "张伟", "13812345678", "", "13812345678",
         "(放门卫)宁波某某贸易商行", ""},
    });
}

// Forms read before the name and company rules, and must stay so: titles kept, a short labelled
// name with a middle dot, a street with a note or a bracketed building beside it.
TEST_F(AddressNameForms, FormsReadBeforeStayRead)
{
    ExpectRows({
        {"王老师 13812345678 " STREET, "", "王老师", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明先生 13812345678 " STREET, "", "李明先生", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"收货人：古丽・买买提 手机：13812345678 地址：" STREET, "", "古丽・买买提", "13812345678", "", "13812345678",
         STREET, "", REGIONS},
        {"张伟 13812345678 义乌福田市场A区3088（放快递柜）", "", "张伟", "13812345678", "", "13812345678",
         "义乌福田市场A区3088(放快递柜)", ""},
        {"【备注：周末不收货】张伟 13812345678 润泽大院幸福里(36号楼)2单元1581", "", "张伟", "13812345678", "",
         "13812345678", "【备注周末不收货】润泽大院幸福里(36号楼)2单元1581", ""},
    });
}

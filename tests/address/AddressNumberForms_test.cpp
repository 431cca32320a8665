// Mobiles and landlines as customers write them: digit groups of any size, a note in brackets
// after the number, words glued on both sides, a trunk 0, area codes in any brackets, extensions
// after 转, 分机, - or #, service numbers, masked numbers with their extension apart.
#include "PastedForms.h"

class AddressNumberForms : public PastedFormsFixture
{
};

#define STREET "浙江省杭州市西湖区文三路100号"
#define REGIONS "浙江", "杭州", "西湖"

TEST_F(AddressNumberForms, MobilesInAnyGroupingWithNotesAndGlued)
{
    ExpectRows({
        {"李明 13812345678（微信同号） " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 13812345678(微信同号)" STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 138 1234 5678（同微信） " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 1381 2345 678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 1381 234 5678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 138.1234.5678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明，138_1234_5678，" STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 138—1234—5678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 +86 1381 2345 678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 13 812 345 678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 138/1234/5678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {STREET " 138/1234/5678 李明", "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"李明 1381234/5678 " STREET, "", "李明", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"13812345678（张伟）" STREET, "", "张伟", "13812345678", "", "13812345678", STREET, "", REGIONS},
        {"袁月青13111111111" STREET, "", "袁月青", "13111111111", "", "13111111111", STREET, "", REGIONS},
        {"李明，13111111111浙江省杭州市西湖区文三路100号", "", "李明", "13111111111", "", "13111111111", STREET, "",
         REGIONS},
        {"李娜电话13812345678" STREET, "", "李娜", "13812345678", "", "13812345678", STREET, "", REGIONS},
        // A trunk 0 before a mobile.
        {"收货人：李明 联系电话：013812345676 地址：" STREET, "", "李明", "13812345676", "", "13812345676", STREET, "",
         REGIONS},
        {"李明013812345676 " STREET, "", "李明", "13812345676", "", "13812345676", STREET, "", REGIONS},
    });
}

TEST_F(AddressNumberForms, LandlinesWithBracketsExtensionsAndServiceNumbers)
{
    ExpectRows({
        {"李明 13812345678 （0571）87654321转802 " STREET, "", "李明", "13812345678", "(0571)87654321转802",
         "87654321转802/13812345678", STREET, "", REGIONS},
        {"李明 (0571)87654321分机802 " STREET, "", "李明", "", "(0571)87654321分机802", "87654321分机802", STREET, "",
         REGIONS},
        {"李明 0571-87654321#802 " STREET, "", "李明", "", "0571-87654321#802", "87654321#802", STREET, "", REGIONS},
        {"李明 0571-87654321 转 802 " STREET, "", "李明", "", "0571-87654321转802", "87654321转802", STREET, "",
         REGIONS},
        {"李明 电话(0571)87654321 " STREET, "", "李明", "", "(0571)87654321", "87654321", STREET, "", REGIONS},
        {"李明 （021）6123-4567 " STREET, "", "李明", "", "(021)6123-4567", "6123-4567", STREET, "", REGIONS},
        {"李明 [0571]87654321 " STREET, "", "李明", "", "[0571]87654321", "87654321", STREET, "", REGIONS},
        {"李明 【0571】87654321-802 " STREET, "", "李明", "", "【0571】87654321-802", "87654321-802", STREET, "",
         REGIONS},
        // Service numbers: no area code.
        {"李明 400-820-8820 " STREET, "", "李明", "", "400-820-8820", "400-820-8820", STREET, "", REGIONS},
        {"李明 13812345678 800-820-8820 " STREET, "", "李明", "13812345678", "800-820-8820",
         "800-820-8820/13812345678", STREET, "", REGIONS},
        {"李明 95588 " STREET, "", "李明", "", "95588", "95588", STREET, "", REGIONS},
        {"李明 4008208820转3 " STREET, "", "李明", "", "4008208820转3", "4008208820转3", STREET, "", REGIONS},
        // Written in groups parted by blanks.
        {"李明 800 820 8820 " STREET, "", "李明", "", "800-820-8820", "800-820-8820", STREET, "", REGIONS},
        {"李明 13812345678 400 820 8820 " STREET, "", "李明", "13812345678", "400-820-8820",
         "400-820-8820/13812345678", STREET, "", REGIONS},
        {"李明 0571 8765 4321 " STREET, "", "李明", "", "0571-8765-4321", "8765-4321", STREET, "", REGIONS},
        {"李明 （0571） 87654321转802 " STREET, "", "李明", "", "0571-87654321转802", "87654321转802", STREET, "",
         REGIONS},
        {STREET " 13812345678 (0571) 8765 4321 李明", "", "李明", "13812345678", "0571-8765-4321",
         "8765-4321/13812345678", STREET, "", REGIONS},
        // A country code before the area code without its 0.
        {"李明 +86 21 61234567 " STREET, "", "李明", "", "021-61234567", "61234567", STREET, "", REGIONS},
        {"李明 +86 10 65123456 " STREET, "", "李明", "", "010-65123456", "65123456", STREET, "", REGIONS},
        {"李明 +86 991 4567890 新疆维吾尔自治区乌鲁木齐市天山区解放北路100号", "", "李明", "", "0991-4567890",
         "4567890", "新疆维吾尔自治区乌鲁木齐市天山区解放北路100号", "", "新疆", "乌鲁木齐", "天山"},
        {"李明 +86-571-87654321 " STREET, "", "李明", "", "0571-87654321", "87654321", STREET, "", REGIONS},
        {"李明 13812345678 0086 571 87654321 " STREET, "", "李明", "13812345678", "0571-87654321",
         "87654321/13812345678", STREET, "", REGIONS},
        // Of two landlines one is the landline (the longest, the first of equally long ones); the
        // other is no part of the address, before it or after it.
        {"杭州某某贸易有限公司 0571-88886666\n张三 0571-88887777 " STREET, "杭州某某贸易有限公司", "张三", "",
         "0571-88886666", "88886666", STREET, "", REGIONS},
        {"李明 0571-87654321 " STREET " 0571-87654322", "", "李明", "", "0571-87654321", "87654321", STREET, "", REGIONS},
        // A masked mobile's extension apart goes with it.
        {"李明 137****0000 转 1234 " STREET, "", "李明", "", "", "", STREET, "", REGIONS},
        {"李明 137****0000 分机号：1234 " STREET, "", "李明", "", "", "", STREET, "", REGIONS},
        {STREET " 137****0000 [1234] 李明", "", "李明", "", "", "", STREET, "", REGIONS},
    });
}

// A form read before the phone rules, and must stay so: a phone label glued to its number.
TEST_F(AddressNumberForms, FormsReadBeforeStayRead)
{
    ExpectRows({
        {"李娜手机号13812345678，" STREET, "", "李娜", "13812345678", "", "13812345678", STREET, "", REGIONS},
    });
}

/*
 * Runs address recognition on whole pasted texts and checks what lands in the edits of a page. A
 * test first puts the edits it needs on the page with Field and Zip, an edit being known by a
 * number such as 2 for the name or 4 for the address, then starts recognition and reads the same
 * edits back. Which edits exist matters: a part without a field of its own ends up behind the
 * address in 4. Tests with several texts swap in a new page after each one, and one test goes
 * through TAddressPanel and the clipboard instead.
 */
#include "AddressFixture.h"

#include "address/recognize/AddressPanel.h"
#include "address/recognize/AddressRecognizer.h"

#include "common/db/FbHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>
#include <vector>

class AddressRecognition : public AddressFixture
{
protected:
    // One edit for each recipient field recognition fills.
    std::map<int, TQAPEdit *> AllFields()
    {
        // The edits start with "old", so a field that recognition clears can be told from one it
        // never touched.
        std::map<int, TQAPEdit *> fields;
        for (int flag : {1, 2, 3, 4, 5, 6, 7, 14, 33, 34, 35, 79})
            fields[flag] = Field(flag, QStringLiteral("old"));
        return fields;
    }
    // The tests here drop the returned text and judge a run by the controls on the page alone.
    QString Recognize(const QString &text) { return RecognizeAddressText(text, RunControlList()); }
};

TEST_F(AddressRecognition, FullWidthAndHalfWidthBlocksFillTheSameFields)
{
    // The texts differ only in the width of the commas and of the digits in １００号, so one set of
    // expectations, with a half-width 100号 in the address, serves both.
    for (const QString &text : {QStringLiteral("张三，13812345678，浙江省杭州市西湖区文三路１００号，310000"),
                                QStringLiteral("张三,13812345678,浙江省杭州市西湖区文三路100号,310000")}) {
        auto f = AllFields();
        TQAPZipCodeEdit *zip = Zip(true);
        Recognize(text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(f[2]->text(), QStringLiteral("张三"));
        // The only phone number is a mobile, and both 7 and 14 receive it.
        EXPECT_EQ(f[7]->text(), QStringLiteral("13812345678"));
        EXPECT_EQ(f[14]->text(), QStringLiteral("13812345678"));
        // Region fields hold the short form: 浙江省 gives 浙江, 杭州市 gives 杭州 in both 3 and 34, and 西湖区
        // gives 西湖, while 4 keeps the names in full.
        EXPECT_EQ(f[33]->text(), QStringLiteral("浙江"));
        EXPECT_EQ(f[3]->text(), QStringLiteral("杭州"));
        EXPECT_EQ(f[34]->text(), QStringLiteral("杭州"));
        EXPECT_EQ(f[35]->text(), QStringLiteral("西湖"));
        EXPECT_EQ(f[4]->text(), QStringLiteral("浙江省杭州市西湖区文三路100号"));
        // Parts not found clear the field.
        for (int flag : {1, 5, 6, 79})
            EXPECT_EQ(f[flag]->text(), QString()) << flag;
        EXPECT_EQ(zip->GetZipCodeStr(), QStringLiteral("310000"));
        EXPECT_TRUE(boxes.BoxTexts().isEmpty());
        // The next text gets an empty page; otherwise AllFields would add a second edit for each
        // number beside the used one. f and zip are not read past this point.
        page = std::make_unique<QWidget>();
    }
}

TEST_F(AddressRecognition, CountyLevelCityIsTheCityAndTheTownIsCut)
{
    auto f = AllFields();
    Recognize(QStringLiteral("王小明 13912345678 浙江省金华市义乌市佛堂镇朝阳路5号"));
    EXPECT_EQ(f[3]->text(), QStringLiteral("义乌"));
    EXPECT_EQ(f[34]->text(), QStringLiteral("义乌"));
    // The town part starts after the prefecture 金华市 and stops before 镇, so the county-level 义乌市
    // stays in front of 佛堂.
    EXPECT_EQ(f[79]->text(), QStringLiteral("义乌市佛堂"));
    EXPECT_EQ(f[2]->text(), QStringLiteral("王小明"));
}

TEST_F(AddressRecognition, LeftoversFollowTheAddressWithTwoBlanks)
{
    // This is the only edit on the page, so the name and the mobile have no field and count as
    // leftovers.
    TQAPEdit *address = Field(4);
    Recognize(QStringLiteral("张三 13812345678 浙江省杭州市西湖区文三路100号"));
    EXPECT_EQ(address->text(), QStringLiteral("浙江省杭州市西湖区文三路100号  张三  13812345678"));

    // No address at all: the leftovers alone, two blanks between them.
    Recognize(QStringLiteral("张三 13812345678"));
    // The second run replaces the text of the first instead of adding to it.
    EXPECT_EQ(address->text(), QStringLiteral("张三  13812345678"));
}

TEST_F(AddressRecognition, OnlyServedFieldsAndParserZipCodesChange)
{
    TQAPEdit *zipField = Field(15, QStringLiteral("keep"));
    TQAPEdit *goods = Field(8, QStringLiteral("goods"));
    TQAPZipCodeEdit *parserZip = Zip(true);
    TQAPZipCodeEdit *plainZip = Zip(false);
    // A different code is set beforehand, so a wrong write of 310000 would show.
    plainZip->SetZipCodeStr(QStringLiteral("100000"));
    Recognize(QStringLiteral("张三,13812345678,浙江省杭州市西湖区文三路100号,310000"));
    EXPECT_EQ(zipField->text(), QStringLiteral("keep"));
    EXPECT_EQ(goods->text(), QStringLiteral("goods"));
    EXPECT_EQ(parserZip->GetZipCodeStr(), QStringLiteral("310000"));
    EXPECT_EQ(plainZip->GetZipCodeStr(), QStringLiteral("100000"));
}

TEST_F(AddressRecognition, NameAndAddressDoNotDependOnTheOrderOfTheFields)
{
    // The name is its own piece at the start; the same name inside the address stays there.
    TQAPEdit *address = Field(4);
    // The name edit is made after the address edit here and before it further down; both runs must
    // give the same result.
    TQAPEdit *name = Field(2);
    Recognize(QStringLiteral("王五 浙江省杭州市 王五 文三路"));
    // The address pieces 浙江省杭州市, 王五 and 文三路 are joined without the blanks between them.
    EXPECT_EQ(address->text(), QStringLiteral("浙江省杭州市王五文三路"));
    EXPECT_EQ(name->text(), QStringLiteral("王五"));

    page = std::make_unique<QWidget>();
    TQAPEdit *name2 = Field(2);
    TQAPEdit *address2 = Field(4);
    Recognize(QStringLiteral("王五 浙江省杭州市 王五 文三路"));
    EXPECT_EQ(name2->text(), QStringLiteral("王五"));
    EXPECT_EQ(address2->text(), QStringLiteral("浙江省杭州市王五文三路"));
}

TEST_F(AddressRecognition, FailingCountyQueryStillFillsTheOtherFields)
{
    auto f = AllFields();
    // With NAMEEX renamed, a query that reads this column of COUNTY fails. Province and city must
    // still be found, and 35 must end up empty rather than keep "old".
    ChangeRegions(QStringLiteral("alter table COUNTY alter column NAMEEX to NAMEEX_GONE"));
    Recognize(QStringLiteral("张三 13812345678 浙江省杭州市西湖区文三路100号"));
    EXPECT_EQ(f[2]->text(), QStringLiteral("张三"));
    EXPECT_EQ(f[33]->text(), QStringLiteral("浙江"));
    EXPECT_EQ(f[3]->text(), QStringLiteral("杭州"));
    EXPECT_EQ(f[35]->text(), QString());
}

TEST_F(AddressRecognition, PanelCommandsClipboardAndEmptyBox)
{
    // The name edit is created after the panel and is still filled, so the panel must not rely on
    // the edits present when it was constructed.
    TAddressPanel panel;
    TQAPEdit *name = Field(2);
    // The clipboard outlives a single test, so it is emptied first instead of being taken as
    // empty.
    QApplication::clipboard()->setText(QString());
    panel.RecognizeClipboard();
    EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("请将地址拷贝到粘贴板！")});
    EXPECT_FALSE(boxes.WaitShown);

    QApplication::clipboard()->setText(QStringLiteral("李四 浙江省杭州市文三路1号"));
    panel.RecognizeClipboard();
    EXPECT_EQ(panel.AddMemo->toPlainText(), QStringLiteral("李四 浙江省杭州市文三路1号"));
    EXPECT_EQ(name->text(), QStringLiteral("李四"));
    EXPECT_EQ(boxes.CallsOf(QStringLiteral("wait")).size(), 2);
    EXPECT_FALSE(boxes.WaitShown);

    panel.cyAdvButton2->click();
    EXPECT_TRUE(panel.AddMemo->toPlainText().isEmpty());
}

TEST_F(AddressRecognition, FormLabelsAndSeparatorsPartTheFields)
{
    // Texts and expected values are UTF-8 bytes, turned into QString only where they are used. In
    // the first row two labelled parts become one address: 广东省深圳市南山区 plus 科技园南区1号楼502. An empty
    // Zip means that the text holds no code.
    const struct { const char *Text, *Name, *Mobile, *Province, *City, *County, *Address, *Zip; } cases[] = {
        // The marketplace copy form: labels separate the parts and land in no field.
        {"收货人：张三 手机：13812345678 所在地区：广东省深圳市南山区 详细地址：科技园南区1号楼502 邮编：518057",
         "张三", "13812345678", "广东", "深圳", "南山", "广东省深圳市南山区科技园南区1号楼502", "518057"},
        {"收件人:李四\n手机号码:13912345678\n地址:浙江省杭州市西湖区文三路100号\n邮政编码:310000", "李四",
         "13912345678", "浙江", "杭州", "西湖", "浙江省杭州市西湖区文三路100号", "310000"},
        {"姓名：王五 联系电话：13712345678 地址：江苏省南京市玄武区中山路1号", "王五", "13712345678", "江苏",
         "南京", "玄武", "江苏省南京市玄武区中山路1号", ""},
        // Tab, 、 and the ideographic space separate like a blank.
        {"张三\t13812345678\t浙江省杭州市西湖区文三路100号", "张三", "13812345678", "浙江", "杭州", "西湖",
         "浙江省杭州市西湖区文三路100号", ""},
        {"张三、13812345678、浙江省杭州市西湖区文三路100号", "张三", "13812345678", "浙江", "杭州", "西湖",
         "浙江省杭州市西湖区文三路100号", ""},
        {"张三\u300013812345678\u3000浙江省杭州市西湖区文三路100号", "张三", "13812345678", "浙江", "杭州",
         "西湖", "浙江省杭州市西湖区文三路100号", ""},
    };
    for (const auto &c : cases) {
        auto f = AllFields();
        TQAPZipCodeEdit *zip = Zip(true);
        Recognize(QString::fromUtf8(c.Text));
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(f[2]->text(), QString::fromUtf8(c.Name));
        EXPECT_EQ(f[7]->text(), QString::fromUtf8(c.Mobile));
        EXPECT_EQ(f[33]->text(), QString::fromUtf8(c.Province));
        EXPECT_EQ(f[34]->text(), QString::fromUtf8(c.City));
        EXPECT_EQ(f[35]->text(), QString::fromUtf8(c.County));
        EXPECT_EQ(f[4]->text(), QString::fromUtf8(c.Address));
        EXPECT_EQ(zip->GetZipCodeStr(), QString::fromUtf8(c.Zip));
        EXPECT_EQ(f[1]->text(), QString()) << "no label is a company";
        page = std::make_unique<QWidget>();
    }
}

TEST_F(AddressRecognition, PlacedPartsAreNoLeftovers)
{
    // A landline written with a hyphen or brackets is placed whether its field holds it whole
    // or without the area code.
    const struct { const char *Text; std::vector<int> Flags; } cases[] = {
        {"李四 0571-88123456 浙江省杭州市西湖区文三路100号", {2, 6, 4}},
        {"李四 (0571)88123456 浙江省杭州市西湖区文三路100号", {2, 6, 4}},
        {"李四 0571-88123456 13812345678 浙江省杭州市西湖区文三路100号", {2, 14, 4}},
        {"李四 0571-88123456 浙江省杭州市西湖区文三路100号", {2, 5, 14, 4}},
        {"收货人：李四 电话：0571-88123456 地址：浙江省杭州市西湖区文三路100号 邮编：310000", {2, 6, 4, -15}},
    };
    for (const auto &c : cases) {
        TQAPEdit *address = nullptr;
        for (int flag : c.Flags) {
            if (flag == -15)
                Zip(true);
            else if (flag == 4)
                address = Field(4);
            else
                Field(flag);
        }
        Recognize(QString::fromUtf8(c.Text));
        // An unplaced part would follow the address after two blanks, so plain equality shows that
        // nothing was left over. In the row with {2, 14, 4}, edit 14 is enough for both the
        // landline and the mobile.
        EXPECT_EQ(address->text(), QStringLiteral("浙江省杭州市西湖区文三路100号")) << c.Text;
        page = std::make_unique<QWidget>();
    }
    // A part not placed is still appended, as written.
    TQAPEdit *address = Field(4);
    // The loop left a new page behind, so only edit 4 exists, and the name and the landline, its
    // hyphen kept, both go behind the address.
    Recognize(QStringLiteral("李四 0571-88123456 浙江省杭州市西湖区文三路100号"));
    EXPECT_EQ(address->text(), QStringLiteral("浙江省杭州市西湖区文三路100号  李四  0571-88123456"));
}

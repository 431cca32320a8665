/*
 * Checks two things that waybill templates rest on: the tables that turn field codes into store
 * columns, groups and text lengths, and the header that is written to XML and read back. The field
 * tests call plain lookups on fixed codes. The header tests go from bare XML with its defaults,
 * through decimal parsing, to a round trip in which a filled header is built into XML and then
 * read both as a header and key by key.
 */
#include "waybill/templates/TemplateHeader.h"
#include "waybill/templates/WaybillFields.h"

#include "common/base/Base64.h"
#include "printmodel/page/TemplateXml.h"
#include "support/TempAppDir.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(WaybillFields, CodesMapToColumnsSetsAndLengths)
{
    // The pairs sit on the edges of the ranges: 101 and 106 both drop by 85, 107 goes to column 0,
    // and 108 stays as it is. Above 1000 the code loses 1000, so 1101 gives 101, while 1000 itself
    // is unchanged.
    const std::pair<int, int> columns[] = {{101, 16}, {106, 21}, {107, 0},    {108, 108}, {110, 110},
                                           {1000, 1000}, {1001, 1}, {1101, 101}, {1120, 120}, {-1, -1}};
    for (auto [code, column] : columns)
        EXPECT_EQ(StoreCodeToColumn(code), column) << code;
    for (int code : {7, 15, 33, 35, 79})
        EXPECT_TRUE(IsRecipientStoreCode(code)) << code;
    // Neighbours of recipient codes: 8 follows 7 and 36 follows 35, so a range check widened by
    // one fails here.
    for (int code : {0, 8, 36, -7})
        EXPECT_FALSE(IsRecipientStoreCode(code)) << code;
    for (int code : {63, 65, 107, 114})
        EXPECT_TRUE(IsSenderStoreCode(code)) << code;
    for (int code : {64, 100, 108})
        EXPECT_FALSE(IsSenderStoreCode(code)) << code;
    // Columns 4 and 19 hold 300 characters where their neighbours 3 and 18 hold 100; 32, 101 and
    // even a negative column get 30.
    const std::pair<int, int> lengths[] = {{3, 100}, {4, 300}, {18, 100}, {19, 300}, {31, 100}, {32, 30}, {101, 30}, {-5, 30}};
    for (auto [column, length] : lengths)
        EXPECT_EQ(StoreColumnLength(column), length) << column;
}

TEST(WaybillFields, CatalogueHoldsEightyEntriesOnSeventyEightColumns)
{
    const QList<TLetterField> &all = LetterFieldCatalogue();
    ASSERT_EQ(all.size(), 80);
    QSet<int> columns;
    for (const TLetterField &f : all) {
        columns.insert(StoreCodeToColumn(f.Code));
        EXPECT_FALSE(IsRecipientStoreCode(f.Code) && IsSenderStoreCode(f.Code)) << f.Code;
        EXPECT_TRUE(LetterFieldGroups().contains(f.Group)) << f.Group.toStdString();
    }
    // Columns 24 and 109 carry two entries apiece, so 80 entries make 78 distinct columns. A new
    // entry changes these totals.
    EXPECT_EQ(columns.size(), 78);
    EXPECT_EQ(LetterFieldsOfColumn(24).size(), 2);
    EXPECT_EQ(LetterFieldsOfColumn(109).size(), 2);
    EXPECT_EQ(LetterFieldsOfColumn(16).size(), 1);
    // Pins the order as well as the text: an entry inserted before index 50 shifts this caption.
    EXPECT_EQ(all[50].Caption, QStringLiteral("返优惠券 | 礼品券"));
    int hidden = 0;
    for (const TLetterField &f : all)
        hidden += f.Hidden ? 1 : 0;
    EXPECT_EQ(hidden, 2);
}

TEST(TemplateHeader, AbsentKeysReadAsDefaults)
{
    const TTemplateHeader h = ReadTemplateHeader(QStringLiteral("<Root/>"));
    EXPECT_EQ(h.RealWidth, 1);
    EXPECT_EQ(h.RealHeight, 1);
    EXPECT_EQ(h.PrintLeft, 0);
    EXPECT_EQ(h.RealType, -1);
    EXPECT_FALSE(h.BoUserPrintSetting);
    EXPECT_EQ(h.PrintXCount, 1);
    EXPECT_EQ(h.PrintYWidth, 10);
    EXPECT_FALSE(h.BoExprStr);
    EXPECT_EQ(h.PrintPaperWidth, 1.0);
    EXPECT_EQ(h.PrintPaperHeight, 1.0);
}

TEST(TemplateHeader, DecimalsReadWithPointOrComma)
{
    // The -1 passed below is the fallback, returned for text that is no number, for empty text and
    // for a point and comma together. Surrounding blanks are ignored.
    const std::pair<const char *, double> cases[] = {{"215.5", 215.5}, {"215,5", 215.5}, {" 90 ", 90}, {"x", -1},
                                                     {"1.000,5", -1},   {"", -1}};
    for (auto [text, value] : cases)
        EXPECT_EQ(ParseHeaderDecimal(QString::fromLatin1(text), -1), value) << text;
    // REALHEIGHT is left out, so it reads as 1 and the paper height follows it.
    const QString xml = QStringLiteral("<Root><REALWIDTH VALUE=\"100\"/><PRINTPAPERWIDTH VALUE=\"99,25\"/></Root>");
    const TTemplateHeader h = ReadTemplateHeader(xml);
    EXPECT_EQ(h.PrintPaperWidth, 99.25);
    EXPECT_EQ(h.PrintPaperHeight, 1.0);   // the real height
}

TEST(TemplateHeader, BuiltHeaderReadsBackWithFormulaCaseAndUpperBindings)
{
    TempAppDir dir;   // no qap.xml: the built-in skeleton
    TTemplateHeader h;
    h.RealWidth = 231;
    h.RealHeight = 127;
    h.PrintLeft = -3;
    h.PrintTop = 4;
    h.RealType = 1;
    h.BoUserPrintSetting = true;
    h.PrintXCount = 2;
    h.PrintYCount = 3;
    // Mixed case, blanks and a slash show whether the formula survives storage unchanged.
    h.ExprStr = QStringLiteral("Total = a?b:c /x");
    h.BoExprStr = true;
    h.PrintPaperWidth = 240.5;
    h.PrintPaperHeight = 0;   // falls back to the real height
    h.Combine = {{QStringLiteral("Combine_sEdit_1"), QStringLiteral("keep Case")},
                 {QStringLiteral("Combine_CA_1"), QStringLiteral("up")}};
    h.Bindings = {{QStringLiteral("ABC1"), 2, QStringLiteral("myDsn"), QStringLiteral("orders"), QStringLiteral("name")}};
    const QString xml = BuildTemplateHeader(h);

    const TTemplateHeader r = ReadTemplateHeader(xml);
    EXPECT_EQ(r.RealWidth, 231);
    EXPECT_EQ(r.PrintLeft, -3);
    EXPECT_EQ(r.RealType, 1);
    EXPECT_TRUE(r.BoUserPrintSetting);
    EXPECT_EQ(r.PrintYCount, 3);
    EXPECT_EQ(r.ExprStr, h.ExprStr);
    EXPECT_TRUE(r.BoExprStr);
    EXPECT_EQ(r.PrintPaperWidth, 240.5);
    EXPECT_EQ(GetXmlValue(xml, QStringLiteral("PrintPaperWidth")), QStringLiteral("240.5"));   // whatever the locale
    EXPECT_EQ(r.PrintPaperHeight, 127.0);
    EXPECT_EQ(GetXmlValue(xml, QStringLiteral("Combine_sEdit_1")), QStringLiteral("keep Case"));
    EXPECT_EQ(GetXmlValue(xml, QStringLiteral("Combine_CA_1")), QStringLiteral("UP"));
    EXPECT_EQ(GetXmlValue(xml, QStringLiteral("Combine_VER")), QStringLiteral("1.0"));
    EXPECT_EQ(GetXmlValue(xml, QStringLiteral("DOCTYPE")), QStringLiteral("-1"));
    // The stored formula is the "_" form of its Base64.
    EXPECT_FALSE(GetXmlValue(xml, QStringLiteral("ExprStr")).contains(QLatin1Char('/')));
    // The count is case-sensitive, so the tag must be in capitals and must not appear twice.
    EXPECT_EQ(xml.count(QStringLiteral("<PRINTYCOUNT ")), 1);
    const TControlBinding b = ReadControlBinding(xml, QStringLiteral("ABC1"));
    EXPECT_EQ(b.Kind, 2);
    EXPECT_EQ(b.Name, QStringLiteral("MYDSN"));
    EXPECT_EQ(b.Table, QStringLiteral("ORDERS"));
    // A control without a binding reads as kind -1.
    EXPECT_EQ(ReadControlBinding(xml, QStringLiteral("other")).Kind, -1);
}

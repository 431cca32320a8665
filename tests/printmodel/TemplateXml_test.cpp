/*
 * Checks the template XML helpers from plain text up to live objects. The first tests pass literal
 * XML through value lookup and the setters, which return a new text that the next lookup parses
 * again. The document tests cover entities and the step between bytes and text, where the encoding
 * matters. The last group parses property elements and applies them to the design object of a test
 * edit, with the control id as a separate step.
 */
#include "TemplatePageSupport.h"
#include "TestControls.h"

#include "common/base/GbkCodec.h"
#include "printmodel/page/TemplateXml.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// REALWIDTH appears twice with different values, so a lookup that kept the last match would give
// 999 instead of 230. The names mix upper and lower case on purpose, and PrintLeft is absent so
// that tests can ask for it or add it.
const QString Header = QStringLiteral("<Root>\r\n"
                                      "  <REALWIDTH VALUE=\"230\" />\r\n"
                                      "  <PrintTop VALUE=\"12\" />\r\n"
                                      "  <REALWIDTH VALUE=\"999\" />\r\n"
                                      "</Root>\r\n");

} // namespace

TEST(TemplateXmlValues, ReadsTheFirstRootChildIgnoringCase)
{
    // The last three rows expect an empty result for three different reasons: a name that is
    // absent, a blank text, and a text whose elements are not closed. QString compares null and
    // empty as equal, so the rows do not tell those two apart.
    struct Row {
        QString xml, name, expected;
    } rows[] = {
        {Header, QStringLiteral("realwidth"), QStringLiteral("230")},
        {Header, QStringLiteral("PRINTTOP"), QStringLiteral("12")},
        {Header, QStringLiteral("PrintLeft"), QString()},
        {QStringLiteral("   "), QStringLiteral("REALWIDTH"), QString()},
        {QStringLiteral("<Root><REALWIDTH VALUE=\"1\">"), QStringLiteral("REALWIDTH"), QString()},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(GetXmlValue(r.xml, r.name), r.expected) << r.name.toStdString();
        // Consecutive rows change the text under the cached lookup. The blank fourth text asks for
        // REALWIDTH after Header was used, so a cache that ignored the text would answer 230.
        EXPECT_EQ(GetXmlValueCached(r.xml, r.name), r.expected) << r.name.toStdString();
    }
}

TEST(TemplateXmlValues, SetChangesTheChildOfThatNameAndAddsAMissingOneUpperCased)
{
    // With true as the last argument the value is stored upper-cased, ab as AB. The calls below
    // that pass false keep the value as given.
    const QString changed = SetXmlValue(Header, QStringLiteral("printtop"), QStringLiteral("ab"), true);
    EXPECT_EQ(GetXmlValue(changed, QStringLiteral("PrintTop")), QStringLiteral("AB"));
    EXPECT_FALSE(changed.contains(QLatin1String("PRINTTOP")));   // no second child of the same name

    const QString added = SetXmlValue(Header, QStringLiteral("PrintLeft"), QStringLiteral("7.5"), false);
    EXPECT_TRUE(added.contains(QLatin1String("<PRINTLEFT VALUE=\"7.5\"")));
    EXPECT_EQ(GetXmlValue(added, QStringLiteral("printleft")), QStringLiteral("7.5"));

    // The end tag of Root arrives while A is still open, so this does not parse. Both setters must
    // then hand back the text they were given, not an empty one, or a caller that stores the
    // result would lose its template.
    const QString broken = QStringLiteral("<Root><A VALUE='1'></Root>");
    EXPECT_EQ(SetXmlValue(broken, QStringLiteral("A"), QStringLiteral("2"), false), broken);
    EXPECT_EQ(AddXmlValue(broken, QStringLiteral("B"), QStringLiteral("2"), false), broken);
}

TEST(TemplateXmlValues, TheCacheAnswersOnlyForTheTextItWasBuiltFrom)
{
    // Both texts hold REALWIDTH with different values, but DOCTYPE is in the first alone. A stale
    // cache would therefore show up twice for the second text: as 100 instead of 200, and as a 1
    // that the second text does not contain.
    const QString first = QStringLiteral("<Root><REALWIDTH VALUE=\"100\"/><DOCTYPE VALUE=\"1\"/></Root>");
    const QString second = QStringLiteral("<Root><REALWIDTH VALUE=\"200\"/></Root>");
    LoadXmlValueCache(first);
    EXPECT_EQ(GetXmlValueCached(first, QStringLiteral("realwidth")), QStringLiteral("100"));
    EXPECT_EQ(GetXmlValueCached(second, QStringLiteral("REALWIDTH")), QStringLiteral("200"));
    EXPECT_EQ(GetXmlValueCached(second, QStringLiteral("DOCTYPE")), QString());
    // Going back to the first text must work after the second has been asked for.
    EXPECT_EQ(GetXmlValueCached(first, QStringLiteral("DOCTYPE")), QStringLiteral("1"));
}

TEST(TemplateXmlValues, SetsPagePropertiesAndControlPropertiesByClassAndId)
{
    // The two TQapLine elements differ in ControlId alone, so a change can reach the right one
    // only through the id.
    const QString page = QStringLiteral(
        "<Root><TEditPanels TYPE=\"CLASS\">"
        "<TQapLine TYPE=\"CLASS\"><ControlId VALUE=\"AA\" TYPE=\"CHAR\"/><FontSize VALUE=\"9\" TYPE=\"NUM\"/></TQapLine>"
        "<TQapLine TYPE=\"CLASS\"><ControlId VALUE=\"BB\" TYPE=\"CHAR\"/><FontSize VALUE=\"9\" TYPE=\"NUM\"/></TQapLine>"
        "<Title VALUE=\"x\" TYPE=\"CHAR\"/></TEditPanels></Root>");
    // The page has no such property yet, so an element is added. Its name and TYPE are
    // upper-cased, while the value keeps its case: enum becomes ENUM, True stays True.
    QString xml = SetXmlPropValue(page, QStringLiteral("teditpanels"), QStringLiteral("BoRoatePrint"),
                                  QStringLiteral("True"), QStringLiteral("enum"));
    EXPECT_TRUE(xml.contains(QLatin1String("<BOROATEPRINT VALUE=\"True\" TYPE=\"ENUM\"")));
    // An existing property is matched ignoring case and keeps its own spelling, Title, while its
    // value goes from x to y.
    xml = SetXmlPropValue(xml, QStringLiteral("TEditPanels"), QStringLiteral("title"), QStringLiteral("y"),
                          QStringLiteral("char"));
    EXPECT_TRUE(xml.contains(QLatin1String("<Title VALUE=\"y\" TYPE=\"CHAR\"")));
    // A class that is not in the text changes nothing, and no element is made for it.
    EXPECT_EQ(SetXmlPropValue(page, QStringLiteral("TOther"), QStringLiteral("A"), QStringLiteral("1"),
                              QStringLiteral("NUM")),
              page);

    // Starts again from page, not from the xml changed above. Both the id bb and the property
    // fontsize are written in another case than in the text.
    xml = SetControlPropInXml(page, QStringLiteral("TQapLine"), QStringLiteral("bb"), QStringLiteral("fontsize"),
                              QStringLiteral("12"));
    TQAPXMLDocument doc;
    ASSERT_TRUE(doc.LoadText(xml));
    // Root() is the outermost element, so its first child is TEditPanels. pugixml returns empty
    // handles for nodes it does not find, so a missing element makes the comparisons below fail
    // instead of crashing.
    const pugi::xml_node pageElement = doc.Root().first_child();
    EXPECT_STREQ(pageElement.child("TQapLine").child("FontSize").attribute("VALUE").value(), "9");
    EXPECT_STREQ(pageElement.child("TQapLine").next_sibling("TQapLine").child("FontSize").attribute("VALUE").value(),
                 "12");
}

TEST(TemplateXmlDocument, ResolvesNoDtdAndNoEntity)
{
    TempAppDir dir;
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOPSECRET");
    // The content must be on disk before the lookup. With the file still open, the bytes could sit
    // in the buffer and the check for them would pass for the wrong reason.
    secret.close();
    // Entity ext points to the file just written. Entity b stands for eight times a, 80 letters if
    // it were expanded.
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                       "<!DOCTYPE Root [\n"
                                       "  <!ENTITY ext SYSTEM \"file://%1\">\n"
                                       "  <!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                       "]>\n"
                                       "<Root><A VALUE=\"&ext;\"/><B VALUE=\"&b;\"/></Root>")
                            .arg(secret.fileName());
    const QString a = GetXmlValue(xml, QStringLiteral("A"));
    EXPECT_FALSE(a.contains(QLatin1String("TOPSECRET")));
    // Four letters are enough to look for, as a single expansion of a would already give ten.
    EXPECT_FALSE(GetXmlValue(xml, QStringLiteral("B")).contains(QLatin1String("aaaa")));
    // The setter returns a text it cannot parse unchanged, and that would still contain ENTITY. So
    // this also shows that the text was parsed and written again without its DOCTYPE block.
    EXPECT_FALSE(SetXmlValue(xml, QStringLiteral("A"), QStringLiteral("1"), false).contains(QLatin1String("ENTITY")));
}

TEST(TemplateXmlDocument, GbkDeclaredBytesBecomeTextAndGoBackUnchanged)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n"
                                        "<Root><TITLE VALUE=\"顺丰速运\"/></Root>\r\n");
    // Whole texts are compared, so the declaration and the CRLF line ends must survive decoding
    // too. On the way back the declared encoding picks the bytes: gb2312 gives GBK here, UTF-8
    // gives UTF-8 below.
    const QByteArray gbk = GbkEncode(text);
    EXPECT_EQ(XmlTextFromBytes(gbk), text);
    EXPECT_EQ(XmlTextToBytes(text), gbk);
    EXPECT_EQ(GetXmlValue(XmlTextFromBytes(gbk), QStringLiteral("title")), QStringLiteral("顺丰速运"));

    const QString utf8Text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><T VALUE=\"单\"/></Root>");
    // The three bytes in front are the UTF-8 byte order mark. It must not end up in the text, and
    // the next check expects the bytes written back to have none.
    EXPECT_EQ(XmlTextFromBytes(QByteArray("\xEF\xBB\xBF") + utf8Text.toUtf8()), utf8Text);
    EXPECT_EQ(XmlTextToBytes(utf8Text), utf8Text.toUtf8());
}

TEST(TemplateXmlApply, AppliesPropertyElementsAndSkipsClassUnknownAndBadOnes)
{
    LoggedAppDir dir;
    TTestEdit edit;
    edit.Design()->FontBold = false;
    TQAPXMLDocument doc;
    // The elements that cannot be applied stand before good ones, so the good ones also prove that
    // a bad element does not end the walk. Scale has a value that is no number and must keep its
    // default of 1.0; fontbold is matched ignoring case.
    ASSERT_TRUE(doc.LoadText(QStringLiteral(
        "<TTestEdit TYPE=\"CLASS\">"
        "<TInner TYPE=\"CLASS\"><FontBold VALUE=\"True\" TYPE=\"ENUM\"/></TInner>"
        "<Scale VALUE=\"oops\" TYPE=\"FLOAT\"/>"
        "<NoSuchProp VALUE=\"1\" TYPE=\"NUM\"/>"
        "<fontbold VALUE=\"True\" TYPE=\"ENUM\"/>"
        "<Alignment VALUE=\"taCenter\" TYPE=\"ENUM\"/>"
        "<Momey VALUE=\"123456\" TYPE=\"ODD\"/>"
        "<ControlId VALUE=\"ABC\" TYPE=\"CHAR\"/>"
        "</TTestEdit>")));
    const pugi::xml_node element = doc.Root();

    // With false passed, the ControlId element is left alone and the edit keeps its own id. The id
    // can still be read from the element, and ApplyXmlControlId below sets it as a step of its
    // own.
    ApplyXmlProperties(element, edit.Design(), false);
    EXPECT_TRUE(edit.Design()->FontBold);
    EXPECT_EQ(edit.Design()->Alignment, TTestDesigned::taCenter);
    EXPECT_EQ(edit.Design()->Scale, 1.0);
    EXPECT_EQ(edit.Design()->Momey, 0);   // an unknown TYPE is not applied
    EXPECT_NE(edit.GetID(), QStringLiteral("ABC"));
    EXPECT_EQ(ReadXmlControlId(element), QStringLiteral("ABC"));

    ApplyXmlControlId(element, edit.Design());
    EXPECT_EQ(edit.GetID(), QStringLiteral("ABC"));
}

TEST(TemplateXmlApply, EveryCallAppliesInDocumentOrder)
{
    // The order decides which of two elements of one name wins: the later one, in every call,
    // whatever an earlier call applied last.
    LoggedAppDir dir;
    TQAPXMLDocument doc;
    ASSERT_TRUE(doc.LoadText(QStringLiteral("<E><Scale VALUE=\"1.5\" TYPE=\"FLOAT\"/>"
                                            "<Momey VALUE=\"7\" TYPE=\"NUM\"/>"
                                            "<Scale VALUE=\"2.5\" TYPE=\"FLOAT\"/>"
                                            "<Other VALUE=\"1\" TYPE=\"NUM\"/></E>")));
    // Each pass uses a new edit, whose Scale starts at 1.0, so 2.5 must come from that pass.
    // Repeating the call on the same document would expose anything remembered between calls.
    for (int pass = 0; pass < 3; ++pass) {
        TTestEdit edit;
        ApplyXmlProperties(doc.Root(), edit.Design(), true);
        EXPECT_EQ(edit.Design()->Scale, 2.5) << pass;
        EXPECT_EQ(edit.Design()->Momey, 7) << pass;
    }
}

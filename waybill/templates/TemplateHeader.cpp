/*
 * Turns a template's named settings into a small XML text and back. Reading loads the text into
 * the value cache once, then takes each value from it with a default for what is absent or no
 * number; writing starts from a skeleton document and adds one element per value. Both directions
 * go through CombineKeys, so the carried Combine_ values and their order are fixed in one place.
 * Bindings are the exception: the writer takes them from the struct's list, while reading fetches
 * them control by control.
 */
#include "waybill/templates/TemplateHeader.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplateXml.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

const QStringList &CombineKeys()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QStringList keys = {
        QStringLiteral("Combine_CB_1"),    QStringLiteral("Combine_CB_2"),    QStringLiteral("Combine_CA_1"),
        QStringLiteral("Combine_CA_2"),    QStringLiteral("Combine_CA_3"),    QStringLiteral("Combine_CA_4"),
        QStringLiteral("Combine_CA_5"),    QStringLiteral("Combine_sEdit_1"), QStringLiteral("Combine_sEdit_2"),
        QStringLiteral("Combine_sEdit_3"), QStringLiteral("Combine_CB_Use2"), QStringLiteral("Combine_CB_Use3")};
    return keys;
}

namespace {

int toInt(const QString &text, int def)
{
    bool ok = false;
    // Whole numbers only: "12" gives 12, while "12.5", an empty text or a value outside the int
    // range gives the default, never a cut-off number.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

} // namespace

double ParseHeaderDecimal(const QString &text, double def)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return def;
    // One separator, "." or ","; a text with both (thousands grouping) is no number here.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        return def;
    // After the swap "12,5" reads as 12.5. A lone comma is always the decimal separator, so
    // "1,234" reads as 1.234; "1,234,567" ends up with two points and gives the default.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : def;
}

int HeaderInt(const QString &xml, const QString &key, int def)
{
    return toInt(GetXmlValue(xml, key), def);
}

double HeaderFloat(const QString &xml, const QString &key, double def)
{
    return ParseHeaderDecimal(GetXmlValue(xml, key), def);
}

QString BindingKey(const QString &controlId, const char *part)
{
    // There is no separator before the part: ID "7" with "DataBindName" gives
    // "QAPDataBind_7DataBindName".
    return QStringLiteral("QAPDataBind_") + controlId + QString::fromLatin1(part);
}

TControlBinding ReadControlBinding(const QString &xml, const QString &controlId, bool cached)
{
    // Pass cached as true only after loading the value cache from this same text, as
    // HookRunControls does.
    auto get = [&](const char *part) {
        const QString key = BindingKey(controlId, part);
        return cached ? GetXmlValueCached(xml, key) : GetXmlValue(xml, key);
    };
    TControlBinding b;
    b.ControlId = controlId;
    // The default must be -1 and not 0, because 0 is a real kind (dictionary entry).
    b.Kind = toInt(get("DataBindType"), -1);
    b.Name = get("DataBindName");
    b.Table = get("DataBindTable");
    b.HelpName = get("DataBindHelpName");
    return b;
}

TTemplateHeader ReadTemplateHeader(const QString &xml)
{
    LoadXmlValueCache(xml);
    auto value = [&](const char *key) { return GetXmlValueCached(xml, QString::fromLatin1(key)); };
    TTemplateHeader h;
    h.RealWidth = toInt(value("REALWIDTH"), 1);
    h.RealHeight = toInt(value("REALHEIGHT"), 1);
    h.PrintLeft = toInt(value("PRINTLEFT"), 0);
    h.PrintTop = toInt(value("PRINTTOP"), 0);
    h.DocType = toInt(value("DOCTYPE"), -1);
    h.RealType = toInt(value("REALTYPE"), -1);
    h.BoUserPrintSetting = toInt(value("BoUserPrintSetting"), 0) != 0;
    h.PrintXCount = toInt(value("PrintXCount"), 1);
    h.PrintXWidth = toInt(value("PrintXWidth"), 10);
    h.PrintYCount = toInt(value("PrintYCount"), 1);
    h.PrintYWidth = toInt(value("PrintYWidth"), 10);
    h.ExprStr = Base64DecodeTextSafe(value("ExprStr"));
    // Only an exact 1 switches this on, while BoUserPrintSetting above accepts any non-zero
    // number.
    h.BoExprStr = toInt(value("BoExprStr"), -1) == 1;
    // Every key gets an entry, even one the text does not hold, so the list always matches
    // CombineKeys in length and order.
    for (const QString &key : CombineKeys())
        h.Combine.append({key, GetXmlValueCached(xml, key)});
    // The fallback is the real size, so RealWidth and RealHeight have to be read before these two.
    h.PrintPaperWidth = ParseHeaderDecimal(value("PrintPaperWidth"), h.RealWidth);
    h.PrintPaperHeight = ParseHeaderDecimal(value("PrintPaperHeight"), h.RealHeight);
    return h;
}

QString HeaderSkeleton()
{
    QFile file(AppFilePath(QStringLiteral("qap.xml")));
    if (file.open(QIODevice::ReadOnly)) {
        // A file that opens but does not parse is passed over just like a missing one.
        const QString text = XmlTextFromBytes(file.readAll());
        if (NewXmlDocument(text))
            return text;
    }
    return BuiltInXmlSkeleton();
}

namespace {

// A key is an element name: only names made of plain name characters are written.
bool isXmlNameSafe(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    return re.match(name).hasMatch();
}

// Adds at the end without looking for an element of the same name; setKey is the variant that
// replaces.
void appendKey(pugi::xml_node root, const QString &key, const QString &value, bool upper)
{
    // A refused key is dropped silently: a control ID with a space in it leaves no binding
    // elements in the header.
    if (!isXmlNameSafe(key))
        return;
    pugi::xml_node child = root.append_child(key.toUpper().toUtf8().constData());
    child.append_attribute("VALUE").set_value((upper ? value.toUpper() : value).toUtf8().constData());
}

void setKey(pugi::xml_node root, const QString &key, const QString &value, bool upper)
{
    // The first match is changed in place, so a key that the skeleton already holds keeps its
    // position.
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && XmlNameIs(n.name(), key)) {
            pugi::xml_attribute a = n.attribute("VALUE");
            if (!a)
                a = n.append_attribute("VALUE");
            a.set_value((upper ? value.toUpper() : value).toUtf8().constData());
            return;
        }
    }
    appendKey(root, key, value, upper);
}

QString decimalText(double v)
{
    // Up to 15 significant digits without trailing zeros, whatever the system locale: 76.2 gives
    // "76.2" and 210 gives "210".
    return QString::number(v, 'g', 15);
}

} // namespace

QString BuildTemplateHeader(const TTemplateHeader &h)
{
    TQAPXMLDocument doc;
    if (!doc.LoadText(HeaderSkeleton()))
        doc.LoadText(BuiltInXmlSkeleton());
    pugi::xml_node root = doc.Root();
    const auto n = [](int v) { return QString::number(v); };
    appendKey(root, QStringLiteral("REALWIDTH"), n(h.RealWidth), true);
    appendKey(root, QStringLiteral("REALHEIGHT"), n(h.RealHeight), true);
    appendKey(root, QStringLiteral("PRINTLEFT"), n(h.PrintLeft), true);
    appendKey(root, QStringLiteral("PRINTTOP"), n(h.PrintTop), true);
    appendKey(root, QStringLiteral("DOCTYPE"), n(h.DocType), true);
    // Everything but 1 is written as 0, so a RealType of -1 comes back from the text as 0, which
    // still means pixels.
    appendKey(root, QStringLiteral("REALTYPE"), h.RealType == 1 ? QStringLiteral("1") : QStringLiteral("0"), true);
    appendKey(root, QStringLiteral("BoUserPrintSetting"), n(h.BoUserPrintSetting ? 1 : 0), true);
    appendKey(root, QStringLiteral("PrintXCount"), n(h.PrintXCount), true);
    appendKey(root, QStringLiteral("PrintXWidth"), n(h.PrintXWidth), true);
    appendKey(root, QStringLiteral("PrintYCount"), n(h.PrintYCount), true);
    appendKey(root, QStringLiteral("PrintYWidth"), n(h.PrintYWidth), true);
    // Base64 is case-sensitive, so upper-casing it would destroy the expression.
    appendKey(root, QStringLiteral("ExprStr"), Base64EncodeTextSafe(h.ExprStr), false);
    appendKey(root, QStringLiteral("BoExprStr"), n(h.BoExprStr ? 1 : 0), true);
    appendKey(root, QStringLiteral("ExprVer"), QStringLiteral("1"), true);
    setKey(root, QStringLiteral("Combine_VER"), QStringLiteral("1.0"), true);
    for (const QString &key : CombineKeys()) {
        // A key missing from h.Combine is still written, with an empty value; if the list holds a
        // key twice, the later entry wins.
        QString value;
        for (const auto &kv : h.Combine)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                value = kv.second;
        setKey(root, key, value, !key.startsWith(QLatin1String("Combine_sEdit_")));
    }
    appendKey(root, QStringLiteral("PrintPaperWidth"),
              decimalText(h.PrintPaperWidth != 0 ? h.PrintPaperWidth : h.RealWidth), true);
    appendKey(root, QStringLiteral("PrintPaperHeight"),
              decimalText(h.PrintPaperHeight != 0 ? h.PrintPaperHeight : h.RealHeight), true);
    // ReadTemplateHeader leaves this list empty. Whoever reads a header and builds it again has to
    // fill the list first, or the new text has no bindings.
    for (const TControlBinding &b : h.Bindings) {
        appendKey(root, BindingKey(b.ControlId, "DataBindType"), n(b.Kind), true);
        appendKey(root, BindingKey(b.ControlId, "DataBindName"), b.Name, true);
        appendKey(root, BindingKey(b.ControlId, "DataBindTable"), b.Table, true);
        appendKey(root, BindingKey(b.ControlId, "DataBindHelpName"), b.HelpName, true);
    }
    return doc.Text();
}

QString NewTemplateHeaderXml(int width, int height)
{
    TQAPXMLDocument doc;
    if (!doc.LoadText(HeaderSkeleton()))
        doc.LoadText(BuiltInXmlSkeleton());
    // Keys not added here, such as PrintXCount, read back with the defaults of ReadTemplateHeader
    // unless the skeleton carries them.
    pugi::xml_node root = doc.Root();
    appendKey(root, QStringLiteral("REALWIDTH"), QString::number(width), true);
    appendKey(root, QStringLiteral("REALHEIGHT"), QString::number(height), true);
    appendKey(root, QStringLiteral("REALTYPE"), QStringLiteral("1"), true);
    appendKey(root, QStringLiteral("PRINTLEFT"), QStringLiteral("0"), true);
    appendKey(root, QStringLiteral("PRINTTOP"), QStringLiteral("0"), true);
    appendKey(root, QStringLiteral("PRINTPAPERWIDTH"), QString::number(width), true);
    appendKey(root, QStringLiteral("PRINTPAPERHEIGHT"), QString::number(height), true);
    return doc.Text();
}

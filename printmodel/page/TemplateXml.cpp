#include "printmodel/page/TemplateXml.h"

#include "common/base/GbkCodec.h"
#include "common/base/Log.h"
#include "printmodel/model/PublishedProps.h"

#include <QHash>
#include <QMetaClassInfo>
#include <QMetaObject>
#include <QSet>
#include <QRegularExpression>
#include <QStringList>

#include <exception>
#include <sstream>
#include <vector>

namespace {

constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration;

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray toUtf8(const QString &text)
{
    return text.toUtf8();
}

bool isGbkName(const QString &encoding)
{
    const QString e = encoding.trimmed().toLower();
    return e == QLatin1String("gb2312") || e == QLatin1String("gbk") || e == QLatin1String("gb18030")
           || e == QLatin1String("cp936");
}

QString declaredEncoding(const QString &head)
{
    static const QRegularExpression re(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto m = re.match(head);
    return m.hasMatch() ? m.captured(1) : QString();
}

std::vector<pugi::xml_node> elementChildren(const pugi::xml_node &node)
{
    std::vector<pugi::xml_node> list;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            list.push_back(child);
    return list;
}

pugi::xml_node findChild(const pugi::xml_node &node, const QString &name)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && XmlNameIs(child.name(), name))
            return child;
    return {};
}

void setAttr(pugi::xml_node node, const char *name, const QString &value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(toUtf8(value).constData());
}

bool isClassElement(const pugi::xml_node &node)
{
    return XmlAttr(node, "TYPE") == QLatin1String("CLASS");
}

// Whether the object publishes a property of that name (ignoring case). Templates apply many
// properties to controls of few classes, so the names are gathered once per class.
bool isPublished(const QObject *object, const QString &name)
{
    thread_local QHash<const QMetaObject *, QSet<QString>> namesOfClass;
    const QMetaObject *meta = object->metaObject();
    auto it = namesOfClass.constFind(meta);
    if (it == namesOfClass.constEnd()) {
        QSet<QString> names;
        for (const QMetaProperty &p : PublishedMetaProperties(meta))
            names.insert(QString::fromLatin1(p.name()).toCaseFolded());
        it = namesOfClass.insert(meta, names);
    }
    return it->contains(name.toCaseFolded());
}

void applyXmlProperty(const pugi::xml_node &child, QObject *target, bool withControlId)
{
    if (isClassElement(child))
        return;
    const QString name = fromUtf8(child.name());
    if (!withControlId && name.compare(QLatin1String("ControlId"), Qt::CaseInsensitive) == 0)
        return;
    if (!isPublished(target, name)) {
        LogInfo(QStringLiteral("Template property %1 of %2 is unknown and skipped")
                    .arg(name, QString::fromLatin1(target->metaObject()->className())));
        return;
    }
    const QString type = XmlAttr(child, "TYPE");
    if (type != QLatin1String("CHAR") && type != QLatin1String("ENUM") && type != QLatin1String("NUM")
        && type != QLatin1String("FLOAT"))
        return;
    if (!SetPropText(target, name, XmlAttr(child, "VALUE")))
        LogInfo(QStringLiteral("Template property %1 of %2: value not taken")
                    .arg(name, QString::fromLatin1(target->metaObject()->className())));
}

} // namespace

bool TQAPXMLDocument::LoadText(const QString &text, QString *error)
{
    const QByteArray utf8 = toUtf8(text);
    const pugi::xml_parse_result r = FDoc.load_buffer(utf8.constData(), size_t(utf8.size()), ParseFlags,
                                                      pugi::encoding_utf8);
    if (r && FDoc.document_element())
        return true;
    if (error)
        *error = r ? QStringLiteral("no root element")
                   : QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(r.description())).arg(r.offset);
    FDoc.reset();
    return false;
}

QString TQAPXMLDocument::Text() const
{
    std::ostringstream out;
    FDoc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    QString text = QString::fromStdString(out.str());
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

std::unique_ptr<TQAPXMLDocument> NewXmlDocument(const QString &text)
{
    auto doc = std::make_unique<TQAPXMLDocument>();
    if (!doc->LoadText(text))
        return nullptr;
    return doc;
}

QString XmlTextFromBytes(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    if (isGbkName(declaredEncoding(QString::fromLatin1(data.left(200)))))
        return GbkDecode(data);
    return QString::fromUtf8(data);
}

QByteArray XmlTextToBytes(const QString &text)
{
    if (isGbkName(declaredEncoding(text.left(200))))
        return GbkEncode(text);
    return text.toUtf8();
}

bool XmlNameIs(const char *name, const QString &wanted)
{
    return fromUtf8(name).compare(wanted, Qt::CaseInsensitive) == 0;
}

QString XmlAttr(const pugi::xml_node &node, const char *attribute)
{
    return fromUtf8(node.attribute(attribute).value());
}

void ApplyXmlProperties(const pugi::xml_node &element, QObject *target, bool withControlId)
{
    if (!element || !target)
        return;
    // A property newer than the stored template: its class names ("StoredDefault",
    // "Name=Value") what a template written without it meant; the template's own value follows.
    const QMetaObject *meta = target->metaObject();
    for (int i = 0; i < meta->classInfoCount(); ++i) {
        const QMetaClassInfo info = meta->classInfo(i);
        if (qstrcmp(info.name(), "StoredDefault") != 0)
            continue;
        const QString pair = QString::fromLatin1(info.value());
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            SetPropText(target, pair.left(eq), pair.mid(eq + 1));
    }
    // Document order, every call: where two elements set one value (IsHM after Is100K), the
    // later one wins whatever was applied before.
    for (const pugi::xml_node &child : elementChildren(element)) {
        try {
            applyXmlProperty(child, target, withControlId);
        } catch (const std::exception &e) {
            LogException(&e, QStringLiteral("ApplyXmlProperties"));
        }
    }
}

QString ReadXmlControlId(const pugi::xml_node &element)
{
    for (const pugi::xml_node &child : elementChildren(element))
        if (!isClassElement(child) && XmlNameIs(child.name(), QStringLiteral("ControlId")))
            return XmlAttr(child, "VALUE");
    return {};
}

void ApplyXmlControlId(const pugi::xml_node &element, QObject *target)
{
    if (!target)
        return;
    for (const pugi::xml_node &child : elementChildren(element)) {
        if (isClassElement(child) || !XmlNameIs(child.name(), QStringLiteral("ControlId")))
            continue;
        if (XmlAttr(child, "TYPE") == QLatin1String("CHAR") && isPublished(target, QStringLiteral("ControlId")))
            SetPropText(target, QStringLiteral("ControlId"), XmlAttr(child, "VALUE"));
        return;
    }
}

QString GetXmlValue(const QString &xml, const QString &name)
{
    if (xml.trimmed().isEmpty())
        return {};
    TQAPXMLDocument doc;
    if (!doc.LoadText(xml))
        return {};
    const pugi::xml_node child = findChild(doc.Root(), name);
    return child ? XmlAttr(child, "VALUE") : QString();
}

QString SetXmlValue(const QString &xml, const QString &name, const QString &value, bool upperValue)
{
    TQAPXMLDocument doc;
    if (!doc.LoadText(xml))
        return xml;
    pugi::xml_node child = findChild(doc.Root(), name);
    if (!child)
        return AddXmlValue(xml, name, value, upperValue);
    setAttr(child, "VALUE", upperValue ? value.toUpper() : value);
    return doc.Text();
}

QString AddXmlValue(const QString &xml, const QString &name, const QString &value, bool upperValue)
{
    TQAPXMLDocument doc;
    if (name.trimmed().isEmpty() || !doc.LoadText(xml))
        return xml;
    pugi::xml_node child = doc.Root().append_child(toUtf8(name.toUpper()).constData());
    if (!child)
        return xml;
    setAttr(child, "VALUE", upperValue ? value.toUpper() : value);
    return doc.Text();
}

QString SetXmlPropValue(const QString &xml, const QString &className, const QString &propName,
                        const QString &value, const QString &typeName)
{
    TQAPXMLDocument doc;
    if (!doc.LoadText(xml))
        return xml;
    pugi::xml_node element = findChild(doc.Root(), className);
    if (!element || propName.trimmed().isEmpty())
        return xml;
    pugi::xml_node child = findChild(element, propName);
    if (!child)
        child = element.append_child(toUtf8(propName.toUpper()).constData());
    if (!child)
        return xml;
    setAttr(child, "VALUE", value);
    setAttr(child, "TYPE", typeName.toUpper());
    return doc.Text();
}

QString SetControlPropInXml(const QString &xml, const QString &className, const QString &controlId,
                            const QString &propName, const QString &value)
{
    TQAPXMLDocument doc;
    if (!doc.LoadText(xml))
        return xml;
    pugi::xml_node pageElement;
    for (pugi::xml_node n = doc.Root().first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) {
            pageElement = n;
            break;
        }
    if (!pageElement)
        return xml;
    const QString id = controlId.toUpper();
    for (const pugi::xml_node &element : elementChildren(pageElement)) {
        if (!XmlNameIs(element.name(), className) || ReadXmlControlId(element) != id)
            continue;
        for (const pugi::xml_node &child : elementChildren(element))
            if (XmlNameIs(child.name(), propName))
                setAttr(child, "VALUE", value);
    }
    return doc.Text();
}

namespace {

struct THeaderCache
{
    bool Built = false;
    QString Source;
    QHash<QString, int> Index;   // upper-cased name -> child index (first of a name)
    QStringList Values;
};

THeaderCache &headerCache()
{
    static THeaderCache cache;
    return cache;
}

} // namespace

void LoadXmlValueCache(const QString &xml)
{
    THeaderCache &cache = headerCache();
    cache = THeaderCache();
    cache.Built = true;
    cache.Source = xml;
    TQAPXMLDocument doc;
    if (xml.trimmed().isEmpty() || !doc.LoadText(xml))
        return;
    int i = 0;
    for (const pugi::xml_node &child : elementChildren(doc.Root())) {
        const QString key = fromUtf8(child.name()).toUpper();
        if (!cache.Index.contains(key))
            cache.Index.insert(key, i);
        cache.Values.append(XmlAttr(child, "VALUE"));
        ++i;
    }
}

QString GetXmlValueCached(const QString &xml, const QString &name)
{
    THeaderCache &cache = headerCache();
    if (!cache.Built || cache.Source != xml)
        LoadXmlValueCache(xml);
    const auto it = cache.Index.constFind(name.toUpper());
    if (it != cache.Index.constEnd() && *it < cache.Values.size())
        return cache.Values.at(*it);
    return GetXmlValue(xml, name);
}

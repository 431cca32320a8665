#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>

class QObject;

// XML documents of templates: the page form (one element per class, property elements with
// VALUE and TYPE) and the flat header (named values under the root). Documents come from
// imported and downloaded files: no DTD is read and no entity beyond the predefined ones and
// character references is resolved.
class TQAPXMLDocument
{
public:
    // False (document empty, reason in error) when the text does not parse.
    bool LoadText(const QString &text, QString *error = nullptr);
    // The document as text, indented, lines ending in CR LF; the declaration is written only when
    // the document has one.
    QString Text() const;
    pugi::xml_node Root() const { return FDoc.document_element(); }
    pugi::xml_document &Document() { return FDoc; }

private:
    pugi::xml_document FDoc;
};

// A parsed document holding the text; none when it does not parse.
std::unique_ptr<TQAPXMLDocument> NewXmlDocument(const QString &text);

// File bytes to text and back, by the encoding the declaration names: GB2312, GBK and GB18030
// documents are GBK bytes, everything else UTF-8 (a UTF-8 byte-order mark is dropped).
QString XmlTextFromBytes(const QByteArray &bytes);
QByteArray XmlTextToBytes(const QString &text);

// Element and attribute names compared without regard to case.
bool XmlNameIs(const char *name, const QString &wanted);
QString XmlAttr(const pugi::xml_node &node, const char *attribute);

// Applies the property elements under the element, in document order, to the target's
// published properties by their TYPE ("CHAR", "ENUM", "NUM", "FLOAT"); "CLASS" children are skipped, and so is a
// ControlId element unless withControlId. Unknown properties and values that do not fit are
// skipped and logged.
void ApplyXmlProperties(const pugi::xml_node &element, QObject *target, bool withControlId);
// The VALUE of the element's ControlId child (not a CLASS child); empty when none.
QString ReadXmlControlId(const pugi::xml_node &element);
// Applies only the ControlId element, when its TYPE is "CHAR" and the target publishes it.
void ApplyXmlControlId(const pugi::xml_node &element, QObject *target);

// Header values: the VALUE of the first root child of that name (ignoring case); empty when the
// text is blank, does not parse or has no such child.
QString GetXmlValue(const QString &xml, const QString &name);
// The text with the VALUE of the first root child of that name (ignoring case) set, the value
// upper-cased when asked; a missing child is added as AddXmlValue does. Unchanged on a parse
// error.
QString SetXmlValue(const QString &xml, const QString &name, const QString &value, bool upperValue);
// The text with a new root child named by the upper-cased name carrying VALUE; unchanged on an
// error or without a root.
QString AddXmlValue(const QString &xml, const QString &name, const QString &value, bool upperValue);
// In the first root child named className (ignoring case), the child propName (ignoring case)
// gets VALUE and TYPE (upper-cased); a missing child is added under the upper-cased name.
// Unchanged when there is no element of that class.
QString SetXmlPropValue(const QString &xml, const QString &className, const QString &propName,
                        const QString &value, const QString &typeName);
// In the page element (the root's first child), every element of the class whose ControlId is
// the upper-cased controlId gets VALUE = value on its children named propName.
QString SetControlPropInXml(const QString &xml, const QString &className, const QString &controlId,
                            const QString &propName, const QString &value);

// The header cache: parses a header once and answers its values by name. It answers only for
// the text it was built from; another text rebuilds it.
void LoadXmlValueCache(const QString &xml);
QString GetXmlValueCached(const QString &xml, const QString &name);

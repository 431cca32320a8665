/*
 * Turns a page into template XML and back. Saving starts from a skeleton document, appends one
 * element named after the page's class, and puts into it an element per control followed by the
 * page's own properties. Loading finds that element again, creates the controls on the design
 * panel, and applies the page's properties last. Both directions work on a control's design object
 * rather than on the widget, and both rely on the TYPE value "CLASS" to mark elements that stand
 * for objects.
 */
#include "printmodel/page/PageXml.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/TemplateXml.h"

#include <QFile>

namespace {

void writeProperties(pugi::xml_node element, const QObject *object)
{
    // Each property becomes a child named after it, with its text in VALUE and its kind in TYPE.
    // Properties of kind Other, or without a text value, leave no element at all.
    for (const QMetaProperty &p : PublishedMetaProperties(object->metaObject())) {
        const TPropKind kind = PropKindOf(p);
        if (kind == TPropKind::Other)
            continue;
        const QString name = QString::fromLatin1(p.name());
        const std::optional<QString> value = GetPropText(object, name);
        if (!value)
            continue;
        pugi::xml_node child = element.append_child(p.name());
        // pugixml takes char strings as UTF-8 by default, hence the conversion.
        child.append_attribute("VALUE").set_value(value->toUtf8().constData());
        child.append_attribute("TYPE").set_value(PropKindTypeName(kind).toLatin1().constData());
    }
}

// qap.xml beside the program, else the built-in skeleton.
void loadSkeleton(TQAPXMLDocument &doc)
{
    QFile file(AppFilePath(QStringLiteral("qap.xml")));
    // Stays "missing" when the file cannot be opened; once it opens, LoadText gets the variable to
    // report why parsing failed.
    QString reason = QStringLiteral("missing");
    if (file.open(QIODevice::ReadOnly)) {
        if (doc.LoadText(XmlTextFromBytes(file.readAll()), &reason))
            return;
    }
    LogInfo(QStringLiteral("qap.xml %1: the built-in template skeleton is used").arg(reason));
    doc.LoadText(BuiltInXmlSkeleton());
}

} // namespace

QString BuiltInXmlSkeleton()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n"
                          "<Root ver=\"1.0\" MakeType=\"Stand\" ID=\"6F1237732036ACF51FFC109352E0073D\">\r\n"
                          "</Root>\r\n");
}

QString SavePageToXml(TEditPanels *page)
{
    if (!page)
        return {};
    TQAPXMLDocument doc;
    loadSkeleton(doc);
    const QByteArray pageClass = page->metaObject()->className();
    pugi::xml_node pageElement = doc.Root().append_child(pageClass.constData());
    pageElement.append_attribute("TYPE").set_value("CLASS");

    QWidget *panel = page->DesignPanel();
    TControlList *list = CurrentControlList();
    // Without a control list or a panel the loop does not run, and the page is still saved with
    // its own properties.
    for (int i = 0; list && panel && i < list->Count(); ++i) {
        QWidget *control = list->Control(i);
        // isHidden reports a control's own hidden state, so controls are still saved while the
        // whole panel is out of sight. isAncestorOf leaves out list entries that sit on another
        // page, and accepts nested ones.
        if (!control || control->isHidden() || !panel->isAncestorOf(control))
            continue;
        IQAPElment *element = list->Element(i);
        IQAPDesign *design = element ? element->GetDesign() : nullptr;
        QObject *designObject = design ? design->GetDesignObject() : nullptr;
        if (!designObject)
            continue;
        pugi::xml_node controlElement = pageElement.append_child(control->metaObject()->className());
        controlElement.append_attribute("TYPE").set_value("CLASS");
        writeProperties(controlElement, designObject);
    }
    writeProperties(pageElement, page);
    return doc.Text();
}

// Every false return comes before the first control is created. Controls already on the panel are
// not removed, so loading into a filled page adds to it.
bool LoadPageFromXml(TEditPanels *page, const QString &xml, QString *error, QList<QWidget *> *controls)
{
    if (!page || !page->DesignPanel()) {
        if (error)
            *error = QStringLiteral("no page");
        return false;
    }
    TQAPXMLDocument doc;
    if (!doc.LoadText(xml, error))
        return false;
    const QString pageClass = QString::fromLatin1(page->metaObject()->className());
    pugi::xml_node pageElement;
    // Stops at the first element with the page's class name; later ones are ignored.
    for (pugi::xml_node n = doc.Root().first_child(); n && !pageElement; n = n.next_sibling())
        if (n.type() == pugi::node_element && XmlNameIs(n.name(), pageClass))
            pageElement = n;
    if (!pageElement) {
        if (error)
            *error = QStringLiteral("no %1 element").arg(pageClass);
        return false;
    }

    for (pugi::xml_node n = pageElement.first_child(); n; n = n.next_sibling()) {
        // Property elements share this level with the controls and are passed over here; the
        // page's own are applied after the loop.
        if (n.type() != pugi::node_element || XmlAttr(n, "TYPE") != QLatin1String("CLASS"))
            continue;
        const QString className = QString::fromUtf8(n.name());
        const QString known = FindControlClass(className);
        QWidget *control = known.isEmpty() ? nullptr : CreateControlOfClass(known, page->DesignPanel());
        // Covers both a class name that is not registered and a creation that returned nothing;
        // the remaining controls still load.
        if (!control) {
            LogInfo(QStringLiteral("Template control class %1 is unknown and skipped").arg(className));
            continue;
        }
        IQAPElment *element = ElementOf(control);
        IQAPDesign *design = element ? element->GetDesign() : nullptr;
        // A control without a design object is kept, but its stored properties are not applied.
        if (QObject *designObject = design ? design->GetDesignObject() : nullptr)
            ApplyXmlProperties(n, designObject, true);
        // A new child widget counts as hidden until shown, and SavePageToXml would leave it out.
        control->show();
        if (controls)
            controls->append(control);
    }
    ApplyXmlProperties(pageElement, page, true);
    return true;
}

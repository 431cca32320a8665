#pragma once

#include <QList>
#include <QString>

class QWidget;
class TEditPanels;

// The skeleton a page's XML starts from when qap.xml beside the program is missing or broken.
QString BuiltInXmlSkeleton();

// The page as template XML: the root of qap.xml (or the built-in skeleton), one page element
// holding an element per visible control of the current control list that sits on the page, in
// list order, with the design object's properties, then the page's own properties.
QString SavePageToXml(TEditPanels *page);

// Rebuilds a page from template XML: each control element makes a control of its class on the
// design panel and takes its properties; the page element's own properties go to the page.
// Unknown classes and properties are skipped and logged. False (reason in error) when the text
// does not parse or has no page element; controls made so far stay on the page.
bool LoadPageFromXml(TEditPanels *page, const QString &xml, QString *error = nullptr,
                     QList<QWidget *> *controls = nullptr);

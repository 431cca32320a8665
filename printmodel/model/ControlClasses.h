#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// Components: an owner frees and names what it owns, the parent places it. A component's owner
// is the one given to SetComponentOwner, else its parent; the inner parts of a print control
// are owned by the control itself, the controls of a page by the page's panel.
void SetComponentOwner(QObject *component, QObject *owner);
QObject *ComponentOwner(const QObject *component);
QList<QObject *> OwnedComponents(const QObject *owner);
// The owned component of that name, compared without regard to case; none when absent.
QObject *FindOwnedComponent(const QObject *owner, const QString &name);
// A component name is empty or an identifier (letter or _, then letters, digits, _).
bool IsValidComponentName(const QString &name);
// Renames unless the name is invalid or another component of the same owner has it.
bool RenameComponent(QObject *component, const QString &name);

// Class registry: print-control classes made from their class names (templates, the designer).
using TControlCreator = std::function<QWidget *(QWidget *owner)>;

void RegisterControlClass(const QString &className, TControlCreator creator);
template <typename T>
void RegisterControlClass()
{
    RegisterControlClass(QString::fromLatin1(T::staticMetaObject.className()),
                         [](QWidget *owner) -> QWidget * { return new T(owner); });
}
void UnregisterControlClass(const QString &className);
// The registered spelling of a class name given in any case; empty when not registered.
QString FindControlClass(const QString &className);
// A control of a registered class (case-insensitive), owned by owner and placed on it; none
// for an unknown class.
QWidget *CreateControlOfClass(const QString &className, QWidget *owner);
// Empties the registry and forgets the pending designer class (tests start from here).
void ResetControlClasses();

// The 24 print-control classes, in the order they are registered at start.
const QStringList &QapControlClassNames();

// A control of one of the 24 classes, the name trimmed and compared without regard to case,
// owned by and placed on the panel, with the defaults of a new control; none for any other name.
QWidget *PrintControlFactory(const QString &className, QWidget *panel);

// The class a designer tool button has chosen; the designer's add-class handler takes it.
extern QString PendingAddClass;

QString EditToolClassName();
QString CheckBoxToolClassName();
QString ComboBoxToolClassName();
QString LabelToolClassName();
QString ImageToolClassName();
QString MoneyEditToolClassName();
QString MoneyLabelToolClassName();
QString GridToolClassName();
QString DateToolClassName();
QString ZipCodeToolClassName();
QString CardCodeToolClassName();
QString CnMoneyToolClassName();
QString ProductSerialToolClassName();
QString OpSerialToolClassName();
QString Barcode1dToolClassName();
QString Barcode2dToolClassName();
QString LineToolClassName();
QString ShapeToolClassName();
QString LetterSNToolClassName();
QString Pdf417ToolClassName();
QString MicroPdf417ToolClassName();
QString QrCodeToolClassName();
QString MicroQrToolClassName();
QString Code16KToolClassName();
QString GS1DataBar14StackedToolClassName();
QString GS1DataBar14OmnidirectionalToolClassName();
QString GS1DataBarExpandedStackedToolClassName();
QString Code49ToolClassName();
QString DataMatrixToolClassName();
QString MaxicodeToolClassName();
QString AztecCodeToolClassName();
QString GridMatrixToolClassName();
QString GoodsSNToolClassName();
QString PaperSNToolClassName();
QString AreaToolClassName();
QString PassWordToolClassName();

#include "printmodel/model/ControlRegistry.h"

#include "common/base/LogGuard.h"
#include "printmodel/model/PublishedProps.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QVariant>

bool DesignerOpen = false;

QWidget *TControlList::Control(int index) const
{
    return index >= 0 && index < FItems.size() ? FItems[index].Control.data() : nullptr;
}

IQAPElment *TControlList::Element(int index) const
{
    if (index < 0 || index >= FItems.size() || !FItems[index].Control)
        return nullptr;
    if (FItems[index].Element)
        return FItems[index].Element;
    return dynamic_cast<IQAPElment *>(FItems[index].Control.data());
}

QList<QWidget *> TControlList::Controls() const
{
    QList<QWidget *> list;
    for (const TEntry &e : FItems)
        if (e.Control)
            list.append(e.Control.data());
    return list;
}

void TControlList::Remove(const QWidget *control)
{
    FItems.removeIf([control](const TEntry &e) { return !e.Control || e.Control == control; });
}

void TControlList::Add(QWidget *control, IQAPElment *element)
{
    FItems.append({QPointer<QWidget>(control), element});
}

TControlList &DesignerControlList()
{
    static TControlList list;
    return list;
}

TControlList &RunControlList()
{
    static TControlList list;
    return list;
}

TControlList *CurrentControlList()
{
    return DesignerOpen ? &DesignerControlList() : &RunControlList();
}

void ResetControlLists()
{
    DesignerControlList().Clear();
    RunControlList().Clear();
    DesignerOpen = false;
}

IQAPElment *ElementOf(QWidget *control)
{
    return dynamic_cast<IQAPElment *>(control);
}

IQAPDesign *DesignOf(QWidget *control)
{
    IQAPElment *element = ElementOf(control);
    return element ? element->GetDesign() : nullptr;
}

namespace {

// Walks the current list from the last control to the first; the visitor answers true to stop.
template <typename Visit>
void walkControls(Visit visit)
{
    TControlList *list = CurrentControlList();
    if (!list)
        return;
    for (int i = list->Count() - 1; i >= 0; --i) {
        QWidget *control = list->Control(i);
        if (control && visit(control, list->Element(i)))
            return;
    }
}

template <typename Interface>
Interface *designInterface(IQAPElment *element)
{
    return element ? QapQuery<Interface>(element->GetDesign()) : nullptr;
}

// Visits every control bound to an outside data source.
template <typename Visit>
void walkBound(Visit visit)
{
    walkControls([&](QWidget *control, IQAPElment *element) {
        IQAPDataBind *bind = designInterface<IQAPDataBind>(element);
        if (bind && bind->GetBindKind() == 2)
            visit(control, bind);
        return false;
    });
}

} // namespace

void RegisterControl(QWidget *control, IQAPElment *element)
{
    if (TControlList *list = CurrentControlList(); list && control)
        list->Add(control, element);
}

void ForgetControl(const QWidget *control)
{
    DesignerControlList().Remove(control);
    RunControlList().Remove(control);
}

void UnregisterControl(const QString &instanceKey)
{
    TControlList *list = CurrentControlList();
    if (!list)
        return;
    for (int i = list->Count() - 1; i >= 0; --i) {
        try {
            IQAPElment *element = list->Element(i);
            if (element
                && element->GetInstanceKey().compare(instanceKey, Qt::CaseInsensitive) == 0) {
                list->RemoveAt(i);
                return;
            }
        } catch (...) {
            LogCurrentException(QStringLiteral("移除控件"));
            // a control that cannot answer its key stays listed
        }
    }
}

bool IdInUse(const QString &id)
{
    bool found = false;
    walkControls([&](QWidget *, IQAPElment *element) {
        found = element && element->GetID() == id;
        return found;
    });
    return found;
}

bool NameInUse(const QString &name)
{
    bool found = false;
    walkControls([&](QWidget *control, IQAPElment *) {
        found = control->objectName().compare(name, Qt::CaseInsensitive) == 0;
        return found;
    });
    return found;
}

QWidget *FindControlByHelpText(const QString &text)
{
    QWidget *result = nullptr;
    walkControls([&](QWidget *control, IQAPElment *element) {
        IQAPDesign *design = element ? element->GetDesign() : nullptr;
        if (design && design->GetHelpText().compare(text, Qt::CaseInsensitive) == 0)
            result = control;
        return result != nullptr;
    });
    return result;
}

QWidget *FindControlById(const QString &id)
{
    const QString wanted = id.trimmed();
    QWidget *result = nullptr;
    walkControls([&](QWidget *control, IQAPElment *element) {
        if (element && element->GetID().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            result = control;
        return result != nullptr;
    });
    return result;
}

void RefreshControlsOfClass(const QString &className)
{
    walkControls([&](QWidget *control, IQAPElment *) {
        if (className.compare(QLatin1String(control->metaObject()->className()),
                              Qt::CaseInsensitive) == 0)
            control->update();
        return false;
    });
}

void RenameBoundDataSource(int kind, const QString &name)
{
    if (kind != 2)
        return;
    walkBound([&](QWidget *, IQAPDataBind *bind) {
        if (bind->GetDataSourceName() != name)
            bind->SetBoundValue(QString());
        bind->SetDataSourceName(name);
    });
}

void RenameBoundTable(int kind, const QString &table, const QStringList &fieldNames)
{
    if (kind != 2)
        return;
    walkBound([&](QWidget *, IQAPDataBind *bind) {
        if (bind->GetTableName() == table)
            return;
        bind->SetTableName(table);
        if (!fieldNames.contains(bind->GetFieldName(), Qt::CaseSensitive)) {
            bind->SetBoundValue(QString());
            bind->SetFieldName(QString());
        }
    });
}

void FillBoundControlsFromRow(const QSqlRecord &row, const QString &sourceName)
{
    TControlList *list = CurrentControlList();
    if (!list || list->Count() == 0 || row.isEmpty())
        return;
    walkBound([&](QWidget *control, IQAPDataBind *bind) {
        const QString fieldName = bind->GetFieldName().trimmed().toUpper();
        for (int f = 0; f < row.count(); ++f) {
            if (row.fieldName(f).trimmed().toUpper() != fieldName)
                continue;
            bind->SetBoundValue(row.value(f).toString());
            if (IsPublishedProp(control, QStringLiteral("Hint"))
                && IsPublishedProp(control, QStringLiteral("ShowHint"))) {
                SetPublishedProp(control, QStringLiteral("ShowHint"), true);
                const QString hint = QStringLiteral("绑定的数据：%1\r\n绑定的表：%2\r\n绑定的字段：%3")
                                         .arg(sourceName.trimmed(), bind->GetTableName().trimmed(),
                                              bind->GetFieldName().trimmed());
                SetPublishedProp(control, QStringLiteral("Hint"), hint);
            }
        }
    });
}

bool AnyControlDataBound()
{
    bool any = false;
    walkControls([&](QWidget *, IQAPElment *element) {
        IQAPDataBind *bind = designInterface<IQAPDataBind>(element);
        any = bind && bind->GetBindKind() == 2;
        return any;
    });
    return any;
}

void UncheckGroupMates(const QString &className, int group)
{
    walkControls([&](QWidget *control, IQAPElment *) {
        if (className.compare(QLatin1String(control->metaObject()->className()),
                              Qt::CaseInsensitive) != 0)
            return false;
        const QVariant checkGroup = GetPublishedProp(control, QStringLiteral("CheckGroup"));
        const QVariant checked = GetPublishedProp(control, QStringLiteral("Checked"));
        if (checkGroup.isValid() && checked.isValid() && checkGroup.toInt() == group
            && checked.toBool())
            SetPublishedProp(control, QStringLiteral("Checked"), false);
        return false;
    });
}

IQAPElment *FindElementByDbStoreFlag(int flag)
{
    IQAPElment *result = nullptr;
    walkControls([&](QWidget *, IQAPElment *element) {
        IQAPDBStore *store = designInterface<IQAPDBStore>(element);
        if (store && store->GetDbStoreFlag() == flag)
            result = element;
        return result != nullptr;
    });
    return result;
}

IQAPDBStore *FindDbStoreByFlag(int flag)
{
    return designInterface<IQAPDBStore>(FindElementByDbStoreFlag(flag));
}

bool AnyControlRotated()
{
    bool any = false;
    walkControls([&](QWidget *, IQAPElment *element) {
        IQAPFontDesign *font = designInterface<IQAPFontDesign>(element);
        any = font && font->CanRotate() > 0 && font->GetFontExtStyle() > 0;
        return any;
    });
    return any;
}

#pragma once

#include "printmodel/model/QapInterfaces.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QSqlRecord;

// True while the designer window is open: new controls register in the designer's list and the
// lookups below search it. The main window sets and clears it.
extern bool DesignerOpen;

// A list of live print controls, in the order they registered. Entries are borrowed; a control
// adds itself when made and removes itself when destroyed.
class TControlList
{
public:
    int Count() const { return int(FItems.size()); }
    QWidget *Control(int index) const;
    // The control's IQAPElment (given at registration, else asked of the control).
    IQAPElment *Element(int index) const;
    QList<QWidget *> Controls() const;

    void Add(QWidget *control, IQAPElment *element);
    void RemoveAt(int index) { FItems.removeAt(index); }
    // Drops the control, and entries of controls already gone.
    void Remove(const QWidget *control);
    void Clear() { FItems.clear(); }

private:
    struct TEntry
    {
        QPointer<QWidget> Control;
        IQAPElment *Element = nullptr;
    };
    QList<TEntry> FItems;
};

TControlList &DesignerControlList();
TControlList &RunControlList();
// The designer's list while DesignerOpen, else the run panel's.
TControlList *CurrentControlList();
// Empties both lists and puts the run panel's in force (tests start from here).
void ResetControlLists();

// Interfaces of a control: its IQAPElment, and an interface of its design object.
IQAPElment *ElementOf(QWidget *control);
IQAPDesign *DesignOf(QWidget *control);
template <typename Interface>
Interface *DesignInterfaceOf(QWidget *control)
{
    return QapQuery<Interface>(DesignOf(control));
}

// Appends the control to the current list. A control registering from its own constructor
// passes its element, since it cannot be asked for it before it is complete.
void RegisterControl(QWidget *control, IQAPElment *element = nullptr);
// Removes the last control whose instance key equals the key (ignoring case).
void UnregisterControl(const QString &instanceKey);

// Drops a dying control from both lists, whichever list is in force now.
void ForgetControl(const QWidget *control);

bool IdInUse(const QString &id);         // exact comparison
bool NameInUse(const QString &name);     // component name, ignoring case
QWidget *FindControlByHelpText(const QString &text);
QWidget *FindControlById(const QString &id);   // both trimmed, ignoring case
void RefreshControlsOfClass(const QString &className);

// Bound controls (IQAPDataBind with bind kind 2).
void RenameBoundDataSource(int kind, const QString &name);
void RenameBoundTable(int kind, const QString &table, const QStringList &fieldNames);
// Fills every bound control from the fields of the current row; an empty record counts as a
// closed data set.
void FillBoundControlsFromRow(const QSqlRecord &row, const QString &sourceName);
bool AnyControlDataBound();

// Unchecks the checked controls of the class whose CheckGroup equals the group.
void UncheckGroupMates(const QString &className, int group);

IQAPElment *FindElementByDbStoreFlag(int flag);
IQAPDBStore *FindDbStoreByFlag(int flag);
bool AnyControlRotated();

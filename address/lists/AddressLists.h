#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// An ordered list of names, duplicates kept, looked up without regard to case.
class TNameList
{
public:
    const QStringList &Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    const QString &At(int index) const { return m_items.at(index); }
    // The first entry equal to the text, ignoring case; -1 when none.
    int IndexOf(const QString &text) const;
    // Listed: an entry equals the text, ignoring case.
    bool Contains(const QString &text) const { return IndexOf(text) >= 0; }
    void Append(const QString &entry);
    void Clear();

private:
    QStringList m_items;
    QHash<QString, int> m_first;   // case-folded entry -> first index
};

// The built-in lists of address recognition.
TNameList &ProvinceList();   // 34 full names, then their 34 short forms
TNameList &CityList();       // municipalities, then the second-level units in code order
TNameList &CountyList();     // county-level units without their final 区, 县 or 市
TNameList &SurnameList();

// Fill the lists from the program's resources when they are empty; false when a resource is
// missing (the list then holds what was read before).
bool LoadRegionLists();
bool LoadSurnameList();
// Empties all four lists.
void ClearAddressLists();

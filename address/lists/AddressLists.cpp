/*
 * Keeps four program-wide name lists and fills them from text resources built into the program.
 * The accessors hand out shared lists that start empty, so a loader must run before a lookup can
 * find anything. Loading skips a list that already has entries; after clearing, the next load
 * reads the resources again.
 */
#include "address/lists/AddressLists.h"

#include <QFile>

static void InitAddressResources()
{
    Q_INIT_RESOURCE(address);
}

int TNameList::IndexOf(const QString &text) const
{
    return m_first.value(text.toCaseFolded(), -1);
}

void TNameList::Append(const QString &entry)
{
    // Runs before the append, while the size is still the new entry's index. A folded key already
    // present keeps its index: after "Ab", adding "AB" stores 0 again, though the list grows to
    // two.
    m_first.insert(entry.toCaseFolded(), m_first.value(entry.toCaseFolded(), int(m_items.size())));
    m_items.append(entry);
}

void TNameList::Clear()
{
    m_items.clear();
    m_first.clear();
}

TNameList &ProvinceList()
{
    static TNameList list;
    return list;
}

TNameList &CityList()
{
    static TNameList list;
    return list;
}

TNameList &CountyList()
{
    static TNameList list;
    return list;
}

TNameList &SurnameList()
{
    static TNameList list;
    return list;
}

namespace {

bool AppendResource(TNameList &list, const QString &name)
{
    InitAddressResources();
    QFile file(QStringLiteral(":/address/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        list.Append(line.trimmed());
    return true;
}

} // namespace

bool LoadRegionLists()
{
    bool ok = true;
    // Each load stands left of && ok, so a failed list does not keep the next from loading.
    if (ProvinceList().Count() == 0)
        ok = AppendResource(ProvinceList(), QStringLiteral("province.txt")) && ok;
    if (CityList().Count() == 0)
        ok = AppendResource(CityList(), QStringLiteral("city.txt")) && ok;
    if (CountyList().Count() == 0)
        ok = AppendResource(CountyList(), QStringLiteral("county.txt")) && ok;
    return ok;
}

bool LoadSurnameList()
{
    if (SurnameList().Count() > 0)
        return true;
    return AppendResource(SurnameList(), QStringLiteral("surname.txt"));
}

void ClearAddressLists()
{
    for (TNameList *list : {&ProvinceList(), &CityList(), &CountyList(), &SurnameList()})
        list->Clear();
}

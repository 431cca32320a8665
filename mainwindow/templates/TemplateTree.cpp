// The template tree, its store lists and the recent list.
#include "mainwindow/templates/TemplateManager.h"

#include "common/base/AppFolder.h"
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/LogGuard.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Fills the tree from the store lists, picks the node icons, finds nodes and ranks the ten most
// used templates. LoadTemplateTree reads the lists, adds the top categories and lets
// LoadTemplateChildren go down from each; a click on a node uses the same method to add rows that
// are new. FCategories and FTemplates keep the rows between calls while FListsOpen is true. Nodes
// are cast to TRPNode without a check, so no other item class may enter the tree.
const QString kHistory = QStringLiteral("histroy");

} // namespace

// Couriers' pictures are coloured sheets.
QIcon TreeImage(int index)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it != cache.end())
        return *it;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (index <= 1) {
        p.setBrush(index == 0 ? QColor(230, 180, 60) : QColor(250, 210, 100));
        p.setPen(QColor(160, 110, 20));
        p.drawRect(1, 4, 13, 10);
        p.drawRect(1, 2, 6, 2);
    } else {
        // From index 4 on the hues lie 22 degrees apart: 4 gives 0, 5 gives 22 and 19 gives 330.
        const QColor color = index == 2 ? QColor(120, 140, 170) : QColor::fromHsv((index - 4) * 22 % 360, 180, 210);
        p.setBrush(Qt::white);
        p.setPen(color.darker());
        p.drawRect(2, 1, 11, 14);
        p.fillRect(4, 4, 8, 3, color);
        p.fillRect(4, 9, 8, 2, color);
    }
    p.end();
    return *cache.insert(index, QIcon(pixmap));
}

void UpdateCategoryIcon(QTreeWidgetItem *node)
{
    auto *rp = static_cast<TRPNode *>(node);
    if (!rp || rp->Rec.Kind != 1)
        return;
    const int index = node->isExpanded() ? 1 : 0;
    node->setData(0, Qt::UserRole + 1, index);
    node->setIcon(0, TreeImage(index));
}

QIcon CellButtonPicture()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 90, 160));
    for (int y : {2, 6, 10})
        p.drawLine(1, y, 10, y);
    p.end();
    return QIcon(pixmap);
}

TRPNode *TTemplateManager::AddNode(QTreeWidgetItem *parent, const TRPItem &item, bool first)
{
    auto *node = new TRPNode(item);
    if (parent) {
        // Inserting at the front turns the order round: rows read as A, B, C stand as C, B, A.
        if (first)
            parent->insertChild(0, node);
        else
            parent->addChild(node);
    } else if (W.Tree) {
        if (first)
            W.Tree->insertTopLevelItem(0, node);
        else
            W.Tree->addTopLevelItem(node);
    }
    // The number passed here is not Rec.Kind: 0 means a category and 1 a template.
    SetTreeNodeIcons(node, item.Kind == 1 ? 0 : 1);
    return node;
}

void TTemplateManager::OpenTreeQueries()
{
    bool okCategories = false, okTemplates = false;
    FCategories = ReadCategoryList(&okCategories);
    FTemplates = ReadTemplateList(&okTemplates);
    // One failed read leaves the flag false, so LoadTemplateChildren reads both lists again
    // instead of working from half the data.
    FListsOpen = okCategories && okTemplates;
}

void TTemplateManager::ClearTemplateTree()
{
    TemplateNodes.clear();
    TitleList.clear();
    if (W.Tree)
        W.Tree->clear();
}

// Does not empty the tree first; ClearTemplateTree has to run before a reload, or the top
// categories are added a second time.
void TTemplateManager::LoadTemplateTree()
{
    OpenTreeQueries();
    bool ok = false;
    const QList<TCategoryRow> top = ReadTopCategories(&ok);
    if (!ok) {
        AppMessageBox(nullptr, QStringLiteral("初始化模版列表失败!"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    } else {
        for (const TCategoryRow &row : top) {
            TRPItem item{1, 0, row.InnerID, row.ParaID, QString(), row.Id, row.Title};
            LoadTemplateChildren(AddNode(nullptr, item, true));
        }
    }
    if (W.Tree) {
        W.Tree->collapseAll();
        W.Tree->expandAll();
        // Sets the category icons from the final state, so they do not depend on expandAll()
        // emitting itemExpanded.
        for (TRPNode *node : AllNodes())
            UpdateCategoryIcon(node);
    }
    // Comes before the recent list because opening raises the count: a template never used goes
    // from 0 to 1 and can be listed at once.
    RunLogged(QStringLiteral("打开第一个模板"), [&] { OpenFirstTemplate(); });
    RunLogged(QStringLiteral("最近使用列表"), [&] { BuildRecentList(); });
    // The list of titles for the updater, replaced whole so the updater never reads a part.
    QDir().mkpath(AppFilePath(QStringLiteral("update")));
    QSaveFile docList(AppFilePath(QStringLiteral("update\\DocList.txt")));
    QByteArray bytes;
    for (const QString &title : TitleList)
        bytes += GbkEncode(title) + "\r\n";
    // A failure, a short write included, skips commit(), and QSaveFile then leaves an earlier list
    // in place.
    if (!docList.open(QIODevice::WriteOnly) || docList.write(bytes) != bytes.size() || !docList.commit())
        LogError(QStringLiteral("Title list %1 not written: %2").arg(docList.fileName(), docList.errorString()));
}

void TTemplateManager::LoadTemplateChildren(QTreeWidgetItem *node)
{
    auto *parent = static_cast<TRPNode *>(node);
    if (!parent)
        return;
    // Two empty lists are read again on each call, so the first rows of an empty store are found
    // without a reload.
    if (!FListsOpen || (FCategories.isEmpty() && FTemplates.isEmpty())) {
        OpenTreeQueries();
        if (!FListsOpen) {
            const QString error = FbLastError.trimmed();
            LogError(QStringLiteral("Template lists not read: ") + error);
            AppMessageBox(nullptr, QStringLiteral("加载模版失败!\r\n产生此问题的原因可能是底图过大\r\n") + error,
                          QStringLiteral("加载模版失败!"), MB_OK | MB_ICONERROR);
            return;
        }
    }
    // Makes repeated loading possible: an id already directly under this node is skipped, and the
    // load does not go down into it.
    auto hasChild = [parent](const QString &innerId) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (static_cast<TRPNode *>(parent->child(i))->Rec.InnerID.trimmed() == innerId.trimmed())
                return true;
        return false;
    };
    const QString own = parent->Rec.InnerID.trimmed();
    for (const TCategoryRow &row : FCategories) {
        if (row.ParaID.trimmed() != own || hasChild(row.InnerID))
            continue;
        TRPItem item{1, 0, row.InnerID, row.ParaID, QString(), row.Id, row.Title};
        // The nested call cannot replace the list being walked here: FListsOpen is true and
        // FCategories holds at least this row, so it does not read again.
        LoadTemplateChildren(AddNode(parent, item, true));
    }
    // Templates follow the categories and are also inserted at the front, so on a first load they
    // stand above the subcategories.
    for (const TTemplateRow &row : FTemplates) {
        if (row.ParaID.trimmed() != own || hasChild(row.InnerID))
            continue;
        TRPItem item{2, row.ItemType, row.InnerID, row.ParaID, row.Md5, row.Id, row.Title};
        TRPNode *child = AddNode(parent, item, true);
        TemplateNodes.append(child);
        TitleList.append(row.Title.trimmed());
    }
}

int TTemplateManager::CourierIconIndex(const QString &text) const
{
    // The first entry contained in the text wins, so the order of CourierNameList decides when two
    // names fit.
    for (const auto &entry : CourierNameList)
        if (text.contains(entry.first, Qt::CaseSensitive))
            return entry.second;
    return 2;
}

void TTemplateManager::SetTreeNodeIcons(QTreeWidgetItem *node, int kind)
{
    if (!node)
        return;
    int index = 0;
    if (kind != 0) {
        const TRPItem &rec = static_cast<TRPNode *>(node)->Rec;
        index = (rec.ItemType == 0 || rec.ItemType == 1) ? CourierIconIndex(node->text(0).trimmed()) : 2;
    }
    node->setData(0, Qt::UserRole + 1, index);
    node->setIcon(0, TreeImage(index));
    QFont f = node->font(0);
    // Templates with a row number below 20 are bold: 19 is, 20 is not. Categories are not bold
    // whatever their number.
    f.setBold(kind != 0 && static_cast<TRPNode *>(node)->Rec.Id < 20);
    node->setFont(0, f);
}

QList<TRPNode *> TTemplateManager::AllNodes() const
{
    // A node comes before its children. The list holds plain pointers, so it must not be used
    // after one of the nodes is deleted.
    QList<TRPNode *> out;
    if (!W.Tree)
        return out;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        out.append(static_cast<TRPNode *>(item));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < W.Tree->topLevelItemCount(); ++i)
        walk(W.Tree->topLevelItem(i));
    return out;
}

TRPNode *TTemplateManager::SelectedNode() const
{
    return W.Tree ? static_cast<TRPNode *>(W.Tree->currentItem()) : nullptr;
}

void TTemplateManager::OpenFirstTemplate()
{
    // This is the first template in tree order, which need not be the first row read, since
    // loading inserts at the front.
    for (TRPNode *node : AllNodes()) {
        if (node->Rec.Kind == 2) {
            SelectAndOpen(node);
            return;
        }
    }
}

void TTemplateManager::SelectAndOpen(QTreeWidgetItem *node)
{
    // The selection is set first because OpenSelectedTemplate takes its node from there. A null
    // node leaves the selection alone and opens it again.
    if (W.Tree && node)
        W.Tree->setCurrentItem(node);
    OpenSelectedTemplate();
}

void TTemplateManager::BuildRecentList()
{
    struct TSlot
    {
        bool Used = false;
        QString InnerID, Title;
        int Count = 0;
    };
    TSlot recent[10];
    for (TRPNode *node : TemplateNodes) {
        const int count = ConfigIni().ReadInteger(kHistory, CleanIniKey(node->Rec.InnerID), 0);
        if (count <= 0)
            continue;
        TSlot incoming{true, node->Rec.InnerID.left(72), node->Rec.Title.left(72), count};
        auto empty = std::find_if(std::begin(recent), std::end(recent), [](const TSlot &s) { return !s.Used; });
        if (empty != std::end(recent)) {
            *empty = incoming;
            continue;
        }
        // The least used of the ten gives way, but only to a template used more often.
        int smallest = 0;
        // With <= the last of equal counts is chosen: if the slots end in 5, 3, 3, the final 3
        // gives way, and only to a count of 4 or more.
        for (int i = 1; i < 10; ++i)
            if (recent[i].Count <= recent[smallest].Count)
                smallest = i;
        if (incoming.Count > recent[smallest].Count)
            recent[smallest] = incoming;
    }
    // Sorts by falling count through swaps of neighbours: 2, 5, 3 becomes 5, 3, 2 in one pass.
    // Equal counts keep their order, and unused slots rank as INT_MIN and stay last.
    for (int pass = 0; pass < 10; ++pass)
        for (int i = 0; i < 9; ++i) {
            const int a = recent[i].Used ? recent[i].Count : INT_MIN;
            const int b = recent[i + 1].Used ? recent[i + 1].Count : INT_MIN;
            if (a < b)
                std::swap(recent[i], recent[i + 1]);
        }
    if (!W.Recent)
        return;
    W.Recent->clear();
    for (const TSlot &slot : recent) {
        if (!slot.Used)
            continue;
        auto *entry = new QListWidgetItem(slot.Title.trimmed(), W.Recent);
        // The constructor's itemClicked connection hands this id to RecentLinkClick, which looks
        // for the node by it.
        entry->setData(Qt::UserRole, slot.InnerID.trimmed());
        entry->setForeground(Qt::blue);
    }
}

void TTemplateManager::RecentLinkClick(const QString &innerId)
{
    for (TRPNode *node : AllNodes()) {
        if (node->Rec.InnerID.trimmed() == innerId.trimmed()) {
            SelectAndOpen(node);
            return;
        }
    }
}

void TTemplateManager::ClearRecentUse()
{
    InfoBox(QStringLiteral("最近使用的模板列表已清除，重启程序后生效"));
    // Deletes the counts of the templates in TemplateNodes; the entries in W.Recent stay until the
    // list is built again.
    for (TRPNode *node : TemplateNodes)
        ConfigIni().DeleteKey(kHistory, CleanIniKey(node->Rec.InnerID));
}

#pragma once

#include "waybill/templates/TemplateOpen.h"
#include "waybill/templates/TemplateStore.h"

#include "printmodel/page/EditPanels.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TFrmSearch;
class TRunPanel;

// The record behind every template-tree node.
struct TRPItem
{
    quint8 Kind = 0;   // 1 category, 2 template
    int ItemType = 0;
    QString InnerID;
    QString ParaID;
    QString Md5;
    qint64 Id = 0;
    QString Title;
};

// A tree node with its record; the record goes with the node.
class TRPNode : public QTreeWidgetItem
{
public:
    explicit TRPNode(const TRPItem &item) : Rec(item) { setText(0, item.Title); }
    TRPItem Rec;
};

// What the new-template dialog gives.
struct TNewTemplateRequest
{
    QString Name;
    QString WidthText;
    QString HeightText;
    QString PictureFile;
    bool AutoShrink = true;
};

// One hit of the template search: the node's kind and key, so a category and a template with
// the same number are never taken for each other.
struct TSearchHit
{
    QString Text;
    quint8 Kind = 0;
    qint64 Id = 0;
};

// The widgets of the main window the template commands work on; any may be missing.
struct TTemplateWidgets
{
    QTreeWidget *Tree = nullptr;
    QListWidget *Recent = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QLineEdit *SearchEdit = nullptr;
    TRunPanel *RunPanel = nullptr;   // offsets, size line, run-setting tabs, address option
    QWidget *Window = nullptr;
};

// The template list and the open template of the main window: the tree and its store, the
// recent list, opening a template on the run panel, the management commands and the exchange
// files.
class TTemplateManager : public QObject
{
    Q_OBJECT
public:
    explicit TTemplateManager(const TTemplateWidgets &widgets, QObject *parent = nullptr);
    ~TTemplateManager() override;

    // Tree and store.
    void LoadTemplateTree();
    void LoadTemplateChildren(QTreeWidgetItem *node);
    void OpenTreeQueries();
    void ClearTemplateTree();
    void SetTreeNodeIcons(QTreeWidgetItem *node, int kind);
    int CourierIconIndex(const QString &text) const;
    void OpenFirstTemplate();
    void BuildRecentList();
    void RecentLinkClick(const QString &innerId);
    void ClearRecentUse();   // "清空最近使用记录"
    TRPNode *SelectedNode() const;
    // Every node in tree order.
    QList<TRPNode *> AllNodes() const;

    // Opening.
    void OpenSelectedTemplate();
    void SelectAndOpen(QTreeWidgetItem *node);
    // Saves the address-recognition flag of the page into the template.
    void CbAddrparserClick(bool checked);

    // Management (each checks the administrator right first).
    void NewCategory();
    void NewTemplate();
    void RenameTreeItem();
    void DeleteTreeItem();
    QList<TSearchHit> FindTemplates(const QString &text) const;
    void SearchTemplates(bool toggle);
    void PickSearchResult(const TSearchHit &hit);

    // Exchange files.
    void ExportSelectedTemplate();
    void ImportTemplate();
    void ImportUpdatedTemplates();

    // Run at the start and at the end of every opening (the run panel's commands set them).
    std::function<void()> OnOpening;
    std::function<void()> OnTemplateOpened;

    // The dialog of the new-template command; tests replace it.
    std::function<std::optional<TNewTemplateRequest>()> AskNewTemplate;

    QList<QPair<QString, int>> CourierNameList;
    QList<TRPNode *> TemplateNodes;   // every template node, in the order added
    QStringList TitleList;
    TEditpanelsList Pages;
    TRunPanelHooks Hooks;
    QList<QPointer<TAddrBtn>> QuickButtons;

    // The open template's layout and formula values.
    bool BoUserPrintSetting = false;
    int PrintXCount = 1, PrintXWidth = 10, PrintYCount = 1, PrintYWidth = 10;
    QString ExprStr;
    bool FormulaFlag = false;
    QString DocInfo;

    const TTemplateWidgets &Widgets() const { return W; }

private:
    TRPNode *AddNode(QTreeWidgetItem *parent, const TRPItem &item, bool first);
    bool RequireAdmin();
    void CopyHeaderIntoWindow(const TTemplateHeader &header);
    void BuildRunSettingPanels();
    // Closes a new page that could not be stored, says so and opens the selected node again.
    void DropUnsavedPage(const QString &message);

    TTemplateWidgets W;
    QList<TCategoryRow> FCategories;
    QList<TTemplateRow> FTemplates;
    bool FListsOpen = false;
    QPointer<TFrmSearch> FSearch;
};

// The pictures of the tree's image list: 0 closed and 1 open category, 2 template, 4 to 19 one
// courier each.
QIcon TreeImage(int index);
// A category node shows the open folder while it is expanded, the closed one otherwise.
void UpdateCategoryIcon(QTreeWidgetItem *node);
// The picture of the cell buttons of zip-code and identity-card cells.
QIcon CellButtonPicture();

class TFrmMain;
// The widgets of the main window that the template commands use.
TTemplateWidgets TemplateWidgetsOf(TFrmMain *window);

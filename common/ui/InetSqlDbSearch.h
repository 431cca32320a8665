#pragma once

#include <QAction>
#include <QWidget>

#include <functional>

class TCustomDropEdit;
class TCustomINetDbGrid;
class TCustomInetMemoryData;
class TCustomRukButton;
class TDbSearchFrm;
class TXPopupMenu;

// A menu item that chooses the searched field.
class TInetDbMunuItem : public QAction
{
    Q_OBJECT
public:
    using QAction::QAction;
    QString FieldName;
};

// The search bar above a data grid: finds rows whose chosen text field, or any text field,
// contains the typed text or whose pinyin initials contain it; a menu chooses the field,
// switches the filter, opens the advanced filter and exports the grid.
class TInetSqlDbSearch : public QWidget
{
    Q_OBJECT
public:
    explicit TInetSqlDbSearch(QWidget *parent = nullptr);

    TCustomINetDbGrid *DbGrid() const { return m_grid; }
    void SetDbGrid(TCustomINetDbGrid *grid) { m_grid = grid; }
    bool BoExcel = true;

    TCustomDropEdit *SearchEdit() const { return m_edit; }
    TCustomRukButton *SearchButton() const { return m_button; }
    TXPopupMenu *Menu() const { return m_menu; }

    void ClearSearchText();
    // Enter in the edit and the "搜索" button.
    void RunSearch();
    // Fills the menu afresh; then pops it up under the edit.
    void BuildMenu();
    void DropButtonClick();
    void SelectSearchField(TInetDbMunuItem *item);
    void ToggleFilter();
    void ShowAdvancedFilter();
    void ExportToExcel();

    // Runs the filter dialog modally; tests replace it.
    std::function<void(TDbSearchFrm &dialog)> ExecFilterDialog;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCustomInetMemoryData *SearchData() const;

    TCustomDropEdit *m_edit;
    TCustomRukButton *m_button;
    TXPopupMenu *m_menu;
    TCustomINetDbGrid *m_grid = nullptr;
};

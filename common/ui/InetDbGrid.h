#pragma once

#include "common/ui/GridFooter.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QTableView>
#include <QTreeWidget>

class DataSetModel;
class QPainter;
class TDataSet;
class TCustomInetMemoryData;
class TGridFooterStrip;

class TField;
// Called after a data cell is drawn, to draw over it: the cell, its column and field (nullptr
// when the column shows none), whether the cell is selected.
using TOnDrawColumnCell = std::function<void(QPainter &canvas, const QRect &rect, int column,
                                             TField *field, bool selected)>;

using TOnDrawFooter = std::function<void(QPainter &canvas, const QRect &rect,
                                         const QString &footerStr, bool &boCanvasChange,
                                         bool &boDoDraw)>;

// The data grid of every list: a data set's visible rows and fields, the record count in the
// top-left cell, a sort by a click on a column title, a tint on the search column and an
// optional footer strip with per-column totals.
class TCustomINetDbGrid : public QTableView
{
    Q_OBJECT
public:
    static constexpr int FooterHeight = 30;

    explicit TCustomINetDbGrid(QWidget *parent = nullptr);
    ~TCustomINetDbGrid() override;

    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const;
    // The data set when it is an in-memory data set (record count, sort and tint need one).
    TCustomInetMemoryData *MemoryData() const;
    DataSetModel *Model() const { return m_model; }

    int IndicatorWidth() const { return 90; }
    bool ShowSearch() const { return m_showSearch; }
    void SetShowSearch(bool value);
    bool ShowFooter() const { return m_showFooter; }
    void SetShowFooter(bool value);

    QColor FooterShadowStartColor{0xDE, 0xDE, 0xDE};
    QColor FooterShadowEndColor{0xDE, 0xDE, 0xDE};
    int FooterShadowStartLuminance = 10;
    int FooterShadowEndLuminance = -20;
    TBoShowFooter BoShowFooter;
    TOnGetCalcHelpField OnGetCalcHelpField;
    TOnGetCalcHelpField OnGetFooterHelpString;
    TOnDrawFooter OnDrawFooter;
    QString ShowTotalInfoFieldName;
    QString GridId;
    // The gradient of the title row, the indicator column and the top-left cell.
    QColor TitleGradientStart{0xF7, 0xF7, 0xF7};
    QColor TitleGradientEnd{0xDC, 0xDC, 0xDC};
    TOnDrawColumnCell OnDrawColumnCell;

    // Reading yields the grid's own sort; a handler written is kept and never called.
    std::function<void(int column)> OnTitleClick() const;
    void SetOnTitleClick(std::function<void(int column)> handler) { m_storedTitleClick = std::move(handler); }

    // Recomputes the footer totals; nothing recomputes them on data changes by itself.
    void UpdateFooter();
    const QList<TFooterItem> &FooterItems() const { return m_footerItems; }
    // The footer text of a field (names compared trimmed, upper-cased); null without an item.
    QString FooterText(const QString &fieldName) const;
    virtual QRect GetFooterRect() const;
    void InvalidateFooter();

    // The top-left text: "%d 条记录", or empty (search on, no in-memory data set, closed).
    QString RecordCountText() const;
    // The sort a title click runs.
    void TitleClick(int column);

    // The columns the grid shows, in order: (title, field name).
    QList<QPair<QString, QString>> VisibleColumns() const;
    QString FieldNameOfColumn(int column) const;

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SyncCurrentRow(int row);
    void PlaceFooter();

    DataSetModel *m_model;
    TGridFooterStrip *m_footer;
    bool m_showSearch = false;
    bool m_showFooter = false;
    QList<TFooterItem> m_footerItems;
    std::function<void(int column)> m_storedTitleClick;
    friend class TGridFooterStrip;
};

class TInetDbGrid : public TCustomINetDbGrid
{
    Q_OBJECT
public:
    using TCustomINetDbGrid::TCustomINetDbGrid;
};

void UpdateFooter(TCustomINetDbGrid *grid);

// Writes the grid's visible columns and the data set's rows into a sheet file. An empty name
// asks for one; without one the box "请确定要导出的文件名" shows. False when nothing was written.
bool ExportGridToXls(TCustomINetDbGrid *grid, const QString &fileName);

// A node of the data tree.
class TInetDbTreeNode : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    QVariant Key;
};

// A data-bound tree: one node per row, under the node whose key is the row's parent value.
class TInetDBTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TInetDBTreeView(QWidget *parent = nullptr);

    TDataSet *DataSet = nullptr;
    QString KeyField, ParentField, ListField;
    // A node's picture: the entry of Images numbered by the row's IconField value (none when
    // the field is absent or the number is outside the list).
    QString IconField;
    QList<QIcon> Images;
    // Builds the nodes afresh from the data set (none when it is closed).
    void Rebuild();
    TInetDbTreeNode *FindNode(const QVariant &key) const;
};

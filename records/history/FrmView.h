#pragma once

#include "records/history/HistoryBrowser.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableView;
class QToolButton;
class THistoryPagePanel;
class TIntEdit;

// 历史打印记录: the print history, the page of the current row, query, delete and reprint.
class TFrmView : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmView(QWidget *parent = nullptr);

    THistoryBrowser &Browser() { return FBrowser; }
    // The condition the query bar shows.
    THistoryCondition Condition() const;

    void BtnQueryClick();        // 查询
    void BtnDeleteClick();       // 删除
    void BtnBatchDeleteClick();  // 批量删除
    void BtnCheckAllClick();     // 全部选择打印
    void BtnUncheckAllClick();   // 全部取消打印
    void BtnReprintClick();      // 重新打印
    void BtnPriorClick();        // 前一条记录
    void BtnNextClick();         // 后一条记录
    void TitleOrDateBoxClick();

    QPushButton *BtnQuery, *BtnDelete, *BtnBatchDelete, *BtnCheckAll, *BtnUncheckAll, *BtnReprint;
    QToolButton *BtnPrior, *BtnNext;
    QCheckBox *CbTitle, *CbDate, *CbId;
    QLineEdit *EdTitle;
    QDateEdit *DateFrom, *DateTo;
    TIntEdit *EdIdFrom, *EdIdTo;
    QTableView *Grid;
    QSplitter *Splitter;
    QScrollArea *PageArea;
    THistoryPagePanel *PagePanel;
    QLabel *StatusPanels[3];

private:
    void ListChanged();
    void RowChanged();
    void ArrangeColumns();

    THistoryBrowser FBrowser;
};

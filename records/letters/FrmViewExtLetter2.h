#pragma once

#include "records/letters/LetterRecords.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TIntEdit;

// The pictures of the "来源" column: 1 saved without printing (录单), 0 printed (打印).
QPixmap LetterSourcePicture(int extId);

// 查询统计: the waybill records of this program, searched, counted, reprinted, renumbered and
// deleted.
class TFrmViewExt_Letter2 : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmViewExt_Letter2(QWidget *parent = nullptr);

    TLetterRecordBrowser &Browser() { return FBrowser; }
    TLetterSearch Search() const;
    int CurrentRow() const;
    void SelectRow(int row);
    // Column set-up after every opening of the list.
    void ArrangeRecordGridColumns();

    void BtnSearchClick();      // 查询
    void BtnThisMonthClick();   // 本月
    void BtnLastMonthClick();   // 上月
    void BtnPrintClick();       // 打印
    void BtnEditNumberClick();  // 修改单号
    void BtnDeleteClick();      // 删除
    void BtnBatchNumberClick(); // 批量修改单号
    void BtnBatchDeleteClick(); // 批量删除
    void BtnShowAllClick();     // 显示全部数据
    void CopyRowClick();        // 复制到剪贴板(不含操作员)

    QComboBox *CbField;
    QLineEdit *EdValue;
    QDateEdit *DateFrom, *DateTo;
    TIntEdit *EdIdFrom, *EdIdTo;
    QCheckBox *CbBasic, *CbDate, *CbId, *CbFuzzy;
    QPushButton *BtnSearch, *BtnThisMonth, *BtnLastMonth;
    QPushButton *BtnPrint, *BtnEditNumber, *BtnDelete, *BtnBatchNumber, *BtnBatchDelete, *BtnShowAll;
    QTableView *Grid;
    QLabel *LbCount;

private:
    TLetterRecordBrowser FBrowser;
};

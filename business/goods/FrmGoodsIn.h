#pragma once

#include <QDialog>
#include <QMap>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAutoDel_Frm;
class TExcelToGoods_Frm;
class TFloatEdit;
class TInetDataSet;
class TInetDbGrid;
class TInetSqlDbSearch;
class TIntEdit;
class TXMemo;
class TXRadioGroup;

// The goods window "商品管理": this application's live goods in a searchable grid, one item in
// the edit group. A new item is written as a stock-in row; the database makes the goods row
// from it with the same ID. Field captions can be renamed and name the import's targets too.
class TFrmGoodsIn : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoodsIn(QWidget *parent = nullptr);
    ~TFrmGoodsIn() override;

    TInetSqlDbSearch *SearchBar;
    QPushButton *BtnImport;  // 从Excel导入商品信息
    QPushButton *BtnExport;  // 导出到Excel
    TInetDbGrid *Grid;
    QGroupBox *EditGroup;
    TFloatEdit *EditPrice;
    TIntEdit *EditModel5;
    TXMemo *MemoDescript;
    QCheckBox *CheckStock;          // 启用库存 (hidden)
    TXRadioGroup *RadioLowWarning;  // 库存不足 (hidden)
    TIntEdit *EditLowAmount;        // 库存不足提示数量 (hidden)
    TFloatEdit *EditAmount;         // 数量 (hidden, never editable)
    QPushButton *BtnAdd, *BtnChange, *BtnDelete, *BtnCancel, *BtnBatchDelete, *BtnSave, *BtnClose;

    // The text edit of a column (GOODSNAME, SELLBARCODE, GOODSSN1, GOODSSN2, UNIT,
    // MODELNAME1 .. MODELNAME4).
    QLineEdit *Edit(const QString &column) const { return m_edits.value(column); }
    // The label and the "修改名称" button of a configuration number (10000 .. 10013).
    QLabel *CaptionLabel(int number) const { return m_labels.value(number); }
    QToolButton *RenameButton(int number) const { return m_renames.value(number); }
    TInetDataSet *Goods() const { return m_data.get(); }
    int EditState() const { return m_state; }

    // Run the dialogs modally; tests replace them. The delete dialog's answer counts only when
    // it was confirmed.
    std::function<void(TAutoDel_Frm &)> ExecDeleteDialog;
    std::function<void(TExcelToGoods_Frm &)> ExecImportWindow;

    void LoadList();
    void RefreshCaptions();
    void BtnAddClick();
    void BtnChangeClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnBatchDeleteClick();
    void RenameClick(int number);
    void BtnImportClick();
    void BtnExportClick();

private:
    void SetEditState(int state);
    void ShowCurrentRow();

    std::unique_ptr<TInetDataSet> m_data;
    QMap<QString, QLineEdit *> m_edits;
    QMap<int, QLabel *> m_labels;
    QMap<int, QToolButton *> m_renames;
    int m_state = 4;
};

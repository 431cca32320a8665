#pragma once

#include <QDialog>
#include <QMap>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TExcelToGoods_Frm;
class TInetDataSet;
class TInetDbGrid;
class TInetSqlDbSearch;
class TXMemo;
class TXRadioGroup;

// The customer window "客户信息": the customers of APP_COMM_CLIENT in a searchable grid, one
// customer in the edit group; saves go through the procedure SP_APP_COMMON_ADDCLIENT.
class TFrmClient : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmClient(QWidget *parent = nullptr);
    ~TFrmClient() override;

    TInetSqlDbSearch *SearchBar;
    QPushButton *BtnImport;  // 从Excel导入客户信息
    QPushButton *BtnExport;  // 导出到Excel
    TInetDbGrid *Grid;
    QGroupBox *EditGroup;
    TXRadioGroup *TypeGroup;  // 个人 0, 公司 1
    QLabel *PersonIdLabel;
    TXMemo *MemoDescript;
    QPushButton *BtnNew, *BtnEdit, *BtnCancel, *BtnDelete, *BtnSave, *BtnClose;

    // The text edit of a column (CLIENTNAME, PERSONID, ADDR1, ...).
    QLineEdit *Edit(const QString &column) const { return m_edits.value(column); }
    TInetDataSet *Clients() const { return m_data.get(); }
    int EditState() const { return m_state; }  // 0 new, 1 change, 4 browse

    // Runs the import window modally; tests replace it.
    std::function<void(TExcelToGoods_Frm &)> ExecImportWindow;

    void LoadList();
    void BtnNewClick();
    void BtnEditClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnImportClick();
    void BtnExportClick();

private:
    void SetEditState(int state);
    void ShowCurrentRow();
    void TypeChosen();

    std::unique_ptr<TInetDataSet> m_data;
    QMap<QString, QLineEdit *> m_edits;
    int m_state = 4;
};

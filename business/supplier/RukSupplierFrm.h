#pragma once

#include <QDialog>
#include <QMap>

#include <memory>

class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class TInetDataSet;
class TInetDbGrid;
class TXMemo;

// The supplier window "供应商": this application's live suppliers, with checks against
// duplicate names and registration numbers; a delete marks the row deleted (STATUS 1).
class TRuk_Supplier_Frm : public QDialog
{
    Q_OBJECT
public:
    explicit TRuk_Supplier_Frm(QWidget *parent = nullptr);
    ~TRuk_Supplier_Frm() override;

    TInetDbGrid *Grid;
    QSplitter *Splitter;
    QTabWidget *Pages;
    TXMemo *MemoDescript;
    QPushButton *BtnNew, *BtnEdit, *BtnSave, *BtnDelete, *BtnCancel;

    // The text edit of a column (SUPPLYNAME, SUPPLYADDR, ..., WEBSITE).
    QLineEdit *Edit(const QString &column) const { return m_edits.value(column); }
    TInetDataSet *Suppliers() const { return m_data.get(); }
    int EditState() const { return m_state; }

    void LoadList();
    void BtnNewClick();
    void BtnEditClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnDeleteClick();

private:
    void SetEditState(int state);
    void ShowCurrentRow();
    // The first duplicate among the checked columns; its message, or empty. False when a
    // count failed (FbLastError set).
    bool FindDuplicate(QString &message);

    std::unique_ptr<TInetDataSet> m_data;
    QMap<QString, QLineEdit *> m_edits;
    int m_state = 4;
};

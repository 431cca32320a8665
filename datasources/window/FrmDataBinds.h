#pragma once

#include "datasources/store/DataBindStore.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;

// What the new-connection dialog gave: accepted, title, value, kind (-1 when cancelled).
struct TNewConnResult
{
    bool Accepted = false;
    QString Title;
    QString Value;
    int Kind = -1;
};

// "外部数据源设置": the list of outside data sources with new, rename, connection choice and
// delete. Every change is committed at once and the list read again.
class TFrmDataBinds : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataBinds(QWidget *parent = nullptr);

    // The new-connection dialog; tests replace it.
    std::function<TNewConnResult(QWidget *parent)> NewConnDialog;

    QTableWidget *DBGrid1;
    QLineEdit *XEdit1, *XEdit2;
    QPushButton *BtnSelect, *BtnNew, *BtnRename, *BtnDelete, *BtnClose;

    const QList<TDataBindRow> &Rows() const { return m_rows; }
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // Reads the list; the row shown afterwards: -1 the last, else that index (kept in range).
    bool LoadList(int current);
    void BtnNewClick();
    void BtnRenameClick();
    void BtnSelectClick();
    void BtnDeleteClick();

private:
    void RowChanged();
    bool reportFailure(const QString &what, const QString &error);
    QList<TDataBindRow> m_rows;
};

// Opens the window modally (the main window's "Excel设置" and the designer's tool button).
void ShowDataBindsWindow(QWidget *parent);

#pragma once

#include "business/import/ExcelImport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TIntEdit;
class TXRadioGroup;

// The column-mapping import of a worksheet into a table, in its goods configuration; the
// customer configuration is the subclass below. The caller shows it modally and then reads
// its own list again.
class TExcelToGoods_Frm : public QDialog
{
    Q_OBJECT
public:
    explicit TExcelToGoods_Frm(QWidget *parent = nullptr);

    // The application id is written with every row (the customer caller clears it).
    bool WriteAppId = true;

    QLineEdit *EditPath;
    QToolButton *BtnFile;
    QComboBox *ComboSheets;
    QScrollArea *ScrollMapping;
    QWidget *MappingArea;
    TXRadioGroup *RadioDuplicate;  // "插入 ", "忽略"
    TIntEdit *EditDefault;
    QPushButton *BtnImport;
    QPushButton *BtnClose;

    // The file button: a file dialog, then OpenWorkbook.
    void BtnFileClick();
    // Shows the path and the workbook's sheets and loads the first; false with a message when
    // the workbook cannot be read.
    bool OpenWorkbook(const QString &path);
    // Reads the chosen sheet and makes one mapping row per target.
    void LoadSheet(int index);
    // "导入数据".
    void ImportData();

    const QList<TExcelToDbInfo> &Targets() const { return m_targets; }
    const QStringList &ColumnNames() const { return m_columnNames; }
    QLabel *MappingLabel(int target) const;
    QComboBox *MappingCombo(int target) const;
    // Chooses the sheet column named columnName for the target with that field name.
    bool MapColumn(const QString &fieldName, const QString &columnName);

protected:
    virtual void InitTargetFields(QList<TExcelToDbInfo> &targets);
    virtual void InitSqlTexts(TImportSqlTexts &sql);
    virtual QString InitDuplicateCaption();
    void showEvent(QShowEvent *event) override;

private:
    void RemoveMappingRows();

    QList<TExcelToDbInfo> m_targets;
    QList<QPair<QLabel *, QComboBox *>> m_rows;
    TSheetCells m_cells;
    QStringList m_columnNames;
};

// The customer configuration: APP_COMM_CLIENT, all text, only the name required.
class TExcelToClient_Frm : public TExcelToGoods_Frm
{
    Q_OBJECT
public:
    using TExcelToGoods_Frm::TExcelToGoods_Frm;

protected:
    void InitTargetFields(QList<TExcelToDbInfo> &targets) override;
    void InitSqlTexts(TImportSqlTexts &sql) override;
    QString InitDuplicateCaption() override;
};

#pragma once

#include "common/ui/NetscapeSplitter.h"

#include "common/db/FireBirdQuery.h"
#include "common/ui/DbEditInfo.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TInetDataSet;
class TInetDbGrid;
class TInetSqlDbCombobox;
class TInetSqlDbSearch;
class TXLabel;

// Layout of the edit panel: where the next field starts after one that ended at x, and the
// width a label of a given text width gets.
void AdvanceEditorPosition(int &x, int &y, bool newRow);
int EditLabelWidth(int textWidth);

// A statement with its bound values.
struct TSqlStatement
{
    QString Sql;
    TSqlParams Params;
    QString Error;  // a value that could not be read; the statement must not run
};

// Edits the rows of one table described at run time: a grid of the rows, edit controls laid
// out in rows, optional master list, AppId filter, export and picker mode.
class TSingleTable_Edit_Frm : public QDialog
{
    Q_OBJECT
public:
    explicit TSingleTable_Edit_Frm(QWidget *parent = nullptr);
    ~TSingleTable_Edit_Frm() override;

    // Settings (assigned before BuildEditors).
    QString KeyField, SelectTable, GeneratorName, OrderBy;
    QString UpdateTable, DeleteTable, InsertTable;
    quint8 EditState = 4;  // 0 new, 1 edit, 4 browse
    bool FilterByAppId = false;
    int AppIdValue = 0;
    QString AppIdField = QStringLiteral("appid");
    int FormWidth = 0;
    bool ShowRootList = false;
    QString RootSql, RootKeyField, RootLinkField, RootCaption, RootNameField;
    bool PickMode = false;
    QString PickKeyField;
    qint64 PickedId = 0;
    int PickResult = 0;
    bool Descending = false;
    bool ExcelExport = false;

    void SetPickMode(bool value);
    void SetShowRootList(bool value);
    void SetTableName(const QString &name);
    void SetTitle(const QString &text, const QColor &color, int size, bool leftAlign);
    void SetFormWidth(int value);
    void SetExcelExport(bool value);
    int AddField(const QString &fieldName, const QString &caption, const QString &hintText,
                 quint8 fieldKind, quint16 maxLength, bool readOnly, bool autoValue);
    void GetFieldInfo(int index, TDbEditInfo &info) const;
    void SetFieldInfo(int index, const TDbEditInfo &info);
    void SetFieldLookup(int index, const QString &lookupSql, const QString &lookupCodeField,
                        const QString &lookupNameField, const QString &lookupColumnCaptions,
                        const QString &lookupAlias, const QString &lookupResultName,
                        const QString &lookupKeyField, int popupWidth);
    static void AppendFieldCaption(const QString &text, const QString &name, const QString &caption,
                                   QString &result);
    void BuildEditors();
    void SetFieldOnChange(int index, std::function<void()> handler);

    // Data and statements.
    bool OpenData();
    QString BuildSelectSql() const;
    TSqlStatement BuildInsertSql();
    TSqlStatement BuildUpdateSql();
    TSqlStatement BuildKeyCondition() const;
    bool DeleteCurrent();
    bool ValidateFields();
    void SetEditState(quint8 mode);
    void LoadEditors();
    void ClearEditors();
    void ArrangeGridColumns();

    // Buttons.
    void BtnNewClick() { SetEditState(0); }
    void BtnEditClick() { SetEditState(1); }
    void BtnCancleClick() { SetEditState(4); }
    void BtnDelClick();
    void BtnSaveClick();
    void MainGridDoubleClick();
    void ExcelExportBtnClick();

    TInetDataSet *MainData() const { return m_main.get(); }
    TInetDataSet *RootData() const { return m_root.get(); }
    const std::vector<std::unique_ptr<TDbEditInfo>> &Fields() const { return m_fields; }
    QWidget *Editor(int index) const;  // by Tag; nullptr when none
    TXLabel *FieldLabel(int index) const;

    // Form parts.
    QWidget *Leftpanel, *ClientPanel, *EditPanel;
    TInetDbGrid *RootDbGrid, *MainDbGrid;
    TXLabel *XLabel1;
    QPushButton *ExcelExportBtn;
    TInetSqlDbSearch *InetSqlDbSearch1;
    QPushButton *BtnNew, *BtnEdit, *BtnDel, *BtnCancle, *BtnSave, *BtnClose, *BtnExt;
    QScrollArea *DbScrollBox;
    QWidget *DbScrollContent;
    TJvNetscapeSplitter *JvNetscapeSplitter1, *JvNetscapeSplitter2;

private:
    TDbEditInfo *Info(int index) const;
    bool OpenMain();
    void MasterRowChanged();
    // The value of a description's editor as a bound value; false with a message when it
    // cannot be read.
    bool EditorValue(TDbEditInfo &info, QVariant &value, QString &error) const;
    bool RunAndReopen(const TSqlStatement &statement);
    qint64 MasterKey() const;
    void ApplyLookupColumns(TInetSqlDbCombobox *combo, const TDbEditInfo &info);

    std::vector<std::unique_ptr<TDbEditInfo>> m_fields;
    QList<QWidget *> m_editors;
    QList<TXLabel *> m_labels;
    std::unique_ptr<TInetDataSet> m_main, m_root;
    bool m_loading = false;
};

// Creates the editor without an owner.
TSingleTable_Edit_Frm *NewSingleTableEditor();

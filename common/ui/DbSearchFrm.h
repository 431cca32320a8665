#pragma once

#include "common/data/FieldValue.h"

#include <QDialog>
#include <QStringList>

class TDataSet;
class TXBevel;
class TXBitBtn;
class TXComboBox;
class TXDateTimePicker;
class TXEdit;

// The advanced filter dialog "高级过滤": three rows of field, operator and value, joined by
// And or Or, turned into filter conditions of an in-memory data set.
class TDbSearchFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDbSearchFrm(QWidget *parent = nullptr);

    QStringList Captions;   // the grid's column captions, in column order
    QStringList FieldNames; // the matching field names
    TDataSet *FilterDataSet = nullptr; // not owned
    bool ApplyRequested = false;

    void SetDataSet(TDataSet *dataSet) { FilterDataSet = dataSet; }
    void FillFieldCombos();
    // Adds the rows' conditions (the old ones cleared); false when the data set is no in-memory
    // data set or a value does not read as its field's type (conditions cleared then).
    bool ApplyConditions();
    // The message for the first row whose value does not read as its field's type; empty when
    // every row reads.
    QString InvalidValueMessage() const;

    bool IsDateField(const QString &caption) const;
    TFieldType FieldTypeOf(const QString &caption) const;
    static QString OperatorText(int item);

    void FC1Change() { RowFieldChanged(0); }
    void FC2Change() { RowFieldChanged(1); }
    void FC3Change() { RowFieldChanged(2); }
    void XOk2Click();      // "重置查询"
    void OkBtnExt1Click(); // "查询"
    void BtnCloseClick();  // "退出"

    TXComboBox *FC1, *FC2, *FC3;
    TXComboBox *VS1, *VS2, *VS3;
    TXEdit *VC1, *VC2, *VC3;
    TXDateTimePicker *DC1, *DC2, *DC3;
    TXComboBox *VL1, *VL2;
    TXBevel *XBevel1;
    TXBitBtn *XBitBtn1, *BtnSave, *BtnClose;

private:
    struct TRow
    {
        TXComboBox *Field;
        TXComboBox *Operator;
        TXEdit *Value;
        TXDateTimePicker *Date;
        TXComboBox *Join; // null for row 1
    };
    TRow Row(int index) const;
    void RowFieldChanged(int index);
    void RequestApply();
};

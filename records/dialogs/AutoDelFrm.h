#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TIntEdit;

// The batch-delete dialog: everything ("全部") or an id range. Only "确定" confirms; "取消",
// Esc and the frame cancel.
class TAutoDel_Frm : public QDialog
{
    Q_OBJECT
public:
    explicit TAutoDel_Frm(QWidget *parent = nullptr);

    bool AllChecked() const;
    qint64 FromId() const;
    qint64 ToId() const;
    bool Confirmed() const { return m_confirmed; }

    QCheckBox *CheckAll;
    QLabel *LabelFrom;
    QLabel *LabelTo;
    TIntEdit *EditFrom;
    TIntEdit *EditTo;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;

    void CheckAllClick();
    void BtnOkClick();

private:
    bool m_confirmed = false;
};

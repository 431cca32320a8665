#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TIntEdit;

// 批量删除: all records, or an id range. Only "确定" confirms; "取消", Esc and the frame leave
// Confirmed false and the caller deletes nothing.
class TAutoDel_Frm : public QDialog
{
    Q_OBJECT
public:
    explicit TAutoDel_Frm(QWidget *parent = nullptr);

    bool Confirmed = false;
    bool All() const;
    qint64 IdFrom() const;
    qint64 IdTo() const;

    void CbAllClick();
    void BtnOkClick();

    QCheckBox *CbAll;
    QLabel *LbFrom;
    TIntEdit *EdFrom;
    QLabel *LbTo;
    TIntEdit *EdTo;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
};

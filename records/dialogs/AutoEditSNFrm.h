#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// 批量修改单号: the new waybill number of one record in a batch change. Confirms itself once
// the number reaches the expected length; "取消", Esc and the frame leave Confirmed false.
// A blank number is never confirmed: "确定" refuses it with a message, and Enter on an empty
// edit (a scanner's Enter after the number that confirmed the previous row) is ignored.
class TLetter_AutoEditSN_Frm : public QDialog
{
    Q_OBJECT
public:
    explicit TLetter_AutoEditSN_Frm(QWidget *parent = nullptr);

    // Set before showing: 0 or less confirms only by "确定".
    int ExpectedLength = 0;
    bool Confirmed = false;
    void SetInfoText(const QString &text);
    QString Number() const;

    void EdNumberChange();
    void BtnOkClick();
    void BtnCancelClick();

    QLabel *LbNumber;
    QLabel *LbInfoCaption;
    QLabel *LbInfo;
    QLineEdit *EdNumber;
    QPushButton *BtnCancel;
    QPushButton *BtnOk;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

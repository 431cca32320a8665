#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// 选择查看历史纪录的方式: the history as pictures (reprintable) or as text records.
class TFrmViewType : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmViewType(QWidget *parent = nullptr);
    // True for the picture view (print-history viewer), false for the record view.
    bool ImageView() const;

    QRadioButton *RbImage;
    QRadioButton *RbText;
    QPushButton *BtnOk;
};

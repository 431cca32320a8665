#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// "设置数值类型": the number type of the batch number-type command.
class TFrmNum : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNum(QWidget *parent = nullptr);

    // 1 "整数", 2 "浮点", 3 "货币", 0 when none is chosen.
    int ChosenType() const;

    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QPushButton *OkButton;
    bool Confirmed = false;   // closed by "确定"
};

#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// What batch unbinding clears.
struct TClearBindChoice
{
    bool DictEntries = false;   // 批量取消绑定-->字典表中的数据
    bool DictCategories = false;
    bool Serials = true;
    bool DataSources = true;
    bool Quick = true;          // 快速取消数据绑定: kinds 2, 3 and 4
};

// True when a control of that binding kind is unbound under the choice.
bool BatchUnbindWanted(int kind, const TClearBindChoice &choice);

// "批量取消绑定": the kinds batch unbinding clears. Only "确定" confirms: closed by the frame or
// Esc the dialog clears nothing.
class TFrmClearBind : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmClearBind(QWidget *parent = nullptr);
    QCheckBox *XCheckBox1, *XCheckBox2, *XCheckBox3, *XCheckBox4, *XCheckBox5;
    QPushButton *XOk1;
    TClearBindChoice Choice() const;
    bool Confirmed = false;   // closed by "确定"
};

// The choice that clears nothing (the dialog closed without "确定").
TClearBindChoice NoClearBind();

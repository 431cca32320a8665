#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The serial-number counter dialog "流水号设置": shows the value of one of the ten database
// counters and restarts it at a chosen number. Opened by the designer's counter button.
class TFrmGenSetting : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGenSetting(QWidget *parent = nullptr);
    void CB_SerialCreatorChange();
    // "保存设置": false (after the message) when nothing was stored.
    bool PNGButton2Click();
    void XButton1Click();   // "关闭"

    QComboBox *CB_SerialCreator = nullptr;
    QLineEdit *ValueEdit = nullptr;
    QPushButton *PNGButton2 = nullptr;
    QPushButton *XButton1 = nullptr;
};

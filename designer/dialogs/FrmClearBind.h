#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// "批量取消绑定": which binding kinds the batch unbinding removes.
class TFrmClearBind : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmClearBind(QWidget *parent = nullptr);

    QCheckBox *XCheckBox1;   // dictionary entries (kind 0)
    QCheckBox *XCheckBox2;   // dictionary categories (kind 1)
    QCheckBox *XCheckBox3;   // product serials (kind 3)
    QCheckBox *XCheckBox4;   // outside data sources (kind 2)
    QCheckBox *XCheckBox5;   // quick: kinds 2, 3 and 4
    QPushButton *XOk1;
    // Closed by "确定"; closing by the frame or Esc must remove nothing.
    bool Confirmed = false;
};

// The boxes as the batch unbinding reads them.
struct TClearBindChoice
{
    bool DictEntries = false;
    bool DictCategories = false;
    bool Serials = true;
    bool DataSources = true;
    bool Quick = true;
};
TClearBindChoice ClearBindChoiceOf(const TFrmClearBind &dialog);
// Whether a control bound with this kind is unbound.
bool ClearBindTakes(const TClearBindChoice &choice, int kind);

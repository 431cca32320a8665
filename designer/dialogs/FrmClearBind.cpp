/*
 * Asks which bindings a batch unbinding should drop and turns the answer into a decision per
 * binding kind. The dialog's boxes are copied once into a plain choice struct, and ClearBindTakes
 * then tests a kind against that struct without touching the widgets. The choice carries no sign
 * of how the dialog was closed, so Confirmed has to be checked separately.
 */
#include "designer/dialogs/FrmClearBind.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmClearBind::TFrmClearBind(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量取消绑定"));
    XCheckBox1 = new QCheckBox(QStringLiteral("批量取消绑定-->字典表中的数据"), this);
    XCheckBox2 = new QCheckBox(QStringLiteral("批量取消绑定-->字典表中的分类"), this);
    XCheckBox3 = new QCheckBox(QStringLiteral("批量取消绑定-->来源于产品编号、流水号生成器"), this);
    XCheckBox4 = new QCheckBox(QStringLiteral("批量取消绑定-->数据库中的数据(excel、Access...)"), this);
    XCheckBox5 = new QCheckBox(QStringLiteral("快速取消数据绑定"), this);
    XCheckBox3->setChecked(true);
    XCheckBox4->setChecked(true);
    XCheckBox5->setChecked(true);
    XOk1 = new QPushButton(QStringLiteral("确定"), this);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *box : {XCheckBox1, XCheckBox2, XCheckBox3, XCheckBox4, XCheckBox5})
        layout->addWidget(box);
    layout->addWidget(XOk1, 0, Qt::AlignRight);

    // Ticking the quick box pulls boxes 3 and 4 on, but unticking it leaves them as they are, and
    // they can be unticked while it stays on.
    connect(XCheckBox5, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            XCheckBox3->setChecked(true);
            XCheckBox4->setChecked(true);
        }
    });
    connect(XOk1, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
}

TClearBindChoice ClearBindChoiceOf(const TFrmClearBind &dialog)
{
    TClearBindChoice choice;
    choice.DictEntries = dialog.XCheckBox1->isChecked();
    choice.DictCategories = dialog.XCheckBox2->isChecked();
    choice.Serials = dialog.XCheckBox3->isChecked();
    choice.DataSources = dialog.XCheckBox4->isChecked();
    choice.Quick = dialog.XCheckBox5->isChecked();
    return choice;
}

bool ClearBindTakes(const TClearBindChoice &choice, int kind)
{
    switch (kind) {
    case 0: return choice.DictEntries;
    case 1: return choice.DictCategories;
    // Quick overrides an unticked box: with DataSources false and Quick true, kind 2 is still
    // taken.
    case 2: return choice.DataSources || choice.Quick;
    case 3: return choice.Serials || choice.Quick;
    case 4: return choice.Quick;
    default: return false;
    }
}

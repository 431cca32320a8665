/*
 * Asks which kinds of binding to clear and tests a kind against the answer. The dialog turns its
 * check boxes into a TClearBindChoice, and BatchUnbindWanted applies that to one kind at a time.
 * Callers have to look at Confirmed before using Choice, which reads the boxes however the dialog
 * was closed.
 */
#include "designer/binding/FrmClearBind.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

bool BatchUnbindWanted(int kind, const TClearBindChoice &c)
{
    // Quick takes kinds 2, 3 and 4 whatever the other flags say, and kind 4 is taken by Quick
    // alone. Kind -1 matches nothing, so unbound controls are passed over.
    return (kind == 0 && c.DictEntries) || (kind == 1 && c.DictCategories) || (kind == 2 && c.DataSources)
           || (kind == 3 && c.Serials) || ((kind == 2 || kind == 3 || kind == 4) && c.Quick);
}

TFrmClearBind::TFrmClearBind(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量取消绑定"));
    auto *layout = new QVBoxLayout(this);
    XCheckBox1 = new QCheckBox(QStringLiteral("批量取消绑定-->字典表中的数据"), this);
    XCheckBox2 = new QCheckBox(QStringLiteral("批量取消绑定-->字典表中的分类"), this);
    XCheckBox3 = new QCheckBox(QStringLiteral("批量取消绑定-->来源于产品编号、流水号生成器"), this);
    XCheckBox4 = new QCheckBox(QStringLiteral("批量取消绑定-->数据库中的数据(excel、Access...)"), this);
    XCheckBox5 = new QCheckBox(QStringLiteral("快速取消数据绑定"), this);
    XCheckBox3->setChecked(true);
    XCheckBox4->setChecked(true);
    XCheckBox5->setChecked(true);
    for (QCheckBox *box : {XCheckBox1, XCheckBox2, XCheckBox3, XCheckBox4, XCheckBox5})
        layout->addWidget(box);
    XOk1 = new QPushButton(QStringLiteral("确定"), this);
    layout->addWidget(XOk1, 0, Qt::AlignRight);
    // Works one way: ticking the quick box ticks the two others, unticking it leaves them.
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

TClearBindChoice NoClearBind()
{
    return TClearBindChoice{false, false, false, false, false};
}

TClearBindChoice TFrmClearBind::Choice() const
{
    TClearBindChoice c;
    c.DictEntries = XCheckBox1->isChecked();
    c.DictCategories = XCheckBox2->isChecked();
    c.Serials = XCheckBox3->isChecked();
    c.DataSources = XCheckBox4->isChecked();
    c.Quick = XCheckBox5->isChecked();
    return c;
}

#include "AutoDelFrm.h"

#include "common/ui/NumEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TAutoDel_Frm::TAutoDel_Frm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量删除"));
    auto *layout = new QGridLayout(this);
    CbAll = new QCheckBox(QStringLiteral("全部"), this);
    CbAll->setChecked(true);
    LbFrom = new QLabel(QStringLiteral("编号从"), this);
    LbTo = new QLabel(QStringLiteral("到"), this);
    EdFrom = new TIntEdit(this);
    EdTo = new TIntEdit(this);
    for (TIntEdit *edit : {EdFrom, EdTo}) {
        edit->setMaxLength(9);
        edit->setText(QStringLiteral("0"));
        edit->setEnabled(false);
    }
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setDefault(true);
    layout->addWidget(CbAll, 0, 0, 1, 4);
    layout->addWidget(LbFrom, 1, 0);
    layout->addWidget(EdFrom, 1, 1);
    layout->addWidget(LbTo, 1, 2);
    layout->addWidget(EdTo, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnOk);
    layout->addLayout(buttons, 2, 0, 1, 4);
    connect(CbAll, &QCheckBox::clicked, this, &TAutoDel_Frm::CbAllClick);
    connect(BtnOk, &QPushButton::clicked, this, &TAutoDel_Frm::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TAutoDel_Frm::All() const
{
    return CbAll->isChecked();
}

qint64 TAutoDel_Frm::IdFrom() const
{
    return EdFrom->Value();
}

qint64 TAutoDel_Frm::IdTo() const
{
    return EdTo->Value();
}

void TAutoDel_Frm::CbAllClick()
{
    const bool all = CbAll->isChecked();
    EdFrom->setEnabled(!all);
    EdTo->setEnabled(!all);
}

void TAutoDel_Frm::BtnOkClick()
{
    Confirmed = true;
    accept();
}

#include "records/dialogs/AutoDelFrm.h"

#include "common/ui/NumEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TAutoDel_Frm::TAutoDel_Frm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量删除"));
    auto *layout = new QGridLayout(this);
    CheckAll = new QCheckBox(QStringLiteral("全部"), this);
    CheckAll->setChecked(true);
    LabelFrom = new QLabel(QStringLiteral("编号从"), this);
    LabelTo = new QLabel(QStringLiteral("到"), this);
    EditFrom = new TIntEdit(this);
    EditTo = new TIntEdit(this);
    for (TIntEdit *edit : {EditFrom, EditTo}) {
        edit->setMaxLength(9);
        edit->setText(QStringLiteral("0"));
        edit->setEnabled(false);
    }
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    layout->addWidget(CheckAll, 0, 0, 1, 4);
    layout->addWidget(LabelFrom, 1, 0);
    layout->addWidget(EditFrom, 1, 1);
    layout->addWidget(LabelTo, 1, 2);
    layout->addWidget(EditTo, 1, 3);
    layout->addWidget(BtnCancel, 2, 2);
    layout->addWidget(BtnOk, 2, 3);
    connect(CheckAll, &QCheckBox::clicked, this, &TAutoDel_Frm::CheckAllClick);
    connect(BtnOk, &QPushButton::clicked, this, &TAutoDel_Frm::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TAutoDel_Frm::AllChecked() const
{
    return CheckAll->isChecked();
}

qint64 TAutoDel_Frm::FromId() const
{
    return EditFrom->Value();
}

qint64 TAutoDel_Frm::ToId() const
{
    return EditTo->Value();
}

void TAutoDel_Frm::CheckAllClick()
{
    const bool all = CheckAll->isChecked();
    EditFrom->setEnabled(!all);
    EditTo->setEnabled(!all);
}

void TAutoDel_Frm::BtnOkClick()
{
    m_confirmed = true;
    accept();
}

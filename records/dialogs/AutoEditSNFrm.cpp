#include "AutoEditSNFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TLetter_AutoEditSN_Frm::TLetter_AutoEditSN_Frm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量修改单号"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QGridLayout(this);
    LbInfoCaption = new QLabel(QStringLiteral("信息"), this);
    LbInfo = new QLabel(this);
    LbInfo->setWordWrap(true);
    LbInfo->setMinimumSize(320, 60);
    LbInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbNumber = new QLabel(QStringLiteral("新单号"), this);
    EdNumber = new QLineEdit(this);
    EdNumber->setMinimumWidth(260);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setDefault(true);
    layout->addWidget(LbInfoCaption, 0, 0, Qt::AlignTop);
    layout->addWidget(LbInfo, 0, 1);
    layout->addWidget(LbNumber, 1, 0);
    layout->addWidget(EdNumber, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnOk);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(EdNumber, &QLineEdit::textChanged, this, &TLetter_AutoEditSN_Frm::EdNumberChange);
    connect(BtnOk, &QPushButton::clicked, this, &TLetter_AutoEditSN_Frm::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TLetter_AutoEditSN_Frm::BtnCancelClick);
}

void TLetter_AutoEditSN_Frm::SetInfoText(const QString &text)
{
    LbInfo->setText(text);
}

QString TLetter_AutoEditSN_Frm::Number() const
{
    return EdNumber->text();
}

void TLetter_AutoEditSN_Frm::EdNumberChange()
{
    const int length = int(EdNumber->text().size());
    LbNumber->setText(QStringLiteral("新单号  长度:%1").arg(length));
    if (ExpectedLength > 0 && length >= ExpectedLength)
        BtnOkClick();
}

void TLetter_AutoEditSN_Frm::BtnOkClick()
{
    Confirmed = true;
    accept();
}

void TLetter_AutoEditSN_Frm::BtnCancelClick()
{
    Confirmed = false;
    reject();
}

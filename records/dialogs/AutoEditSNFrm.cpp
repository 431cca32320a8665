#include "AutoEditSNFrm.h"

#include "common/ui/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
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
    // No default button: Enter is the edit's own (below), so it never confirms an empty number.
    BtnCancel->setAutoDefault(false);
    BtnOk->setAutoDefault(false);
    EdNumber->installEventFilter(this);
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

bool TLetter_AutoEditSN_Frm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdNumber && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!EdNumber->text().trimmed().isEmpty())
                BtnOkClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLetter_AutoEditSN_Frm::BtnOkClick()
{
    if (EdNumber->text().trimmed().isEmpty()) {
        WarningBox(QStringLiteral("单号不能为空!"));
        EdNumber->setFocus();
        return;
    }
    Confirmed = true;
    accept();
}

void TLetter_AutoEditSN_Frm::BtnCancelClick()
{
    Confirmed = false;
    reject();
}

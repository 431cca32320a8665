#include "common/ui/InputStrFrm.h"

#include "common/ui/Pictures.h"
#include "common/ui/WholeNumberEdit.h"
#include "common/ui/XAdditional.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *MakePngButton(const QString &caption, const QString &picture, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(QIcon(QtPicture(picture)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(113, 47);
    return button;
}

} // namespace

TFrmInputStr::TFrmInputStr(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FrmInputStr");
    setFixedSize(508, 264);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    JvHTLabel1 = new QLabel(this);
    JvHTLabel1->setObjectName("JvHTLabel1");
    JvHTLabel1->setFixedSize(385, 65);
    JvHTLabel1->setWordWrap(true);
    QFont labelFont = JvHTLabel1->font();
    labelFont.setPixelSize(16);
    JvHTLabel1->setFont(labelFont);

    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    Edit->setFixedSize(385, 29);
    QFont editFont = Edit->font();
    editFont.setPixelSize(21);
    editFont.setBold(true);
    Edit->setFont(editFont);
    Edit->setStyleSheet("color: blue");

    PNGButton1 = MakePngButton(QStringLiteral("确定"), "ok1_small", this);
    PNGButton1->setObjectName("PNGButton1");
    PNGButton2 = MakePngButton(QStringLiteral("取消"), "cancel_small", this);
    PNGButton2->setObjectName("PNGButton2");

    OptBtn = new TXSpeedButton(this);
    OptBtn->setObjectName("OptBtn");
    QFont optFont = OptBtn->font();
    optFont.setPixelSize(21);
    OptBtn->setFont(optFont);
    OptBtn->setStyleSheet("color: blue");
    OptBtn->setFixedHeight(36);
    OptBtn->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PNGButton1);
    buttons->addSpacing(30);
    buttons->addWidget(PNGButton2);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(60, 20, 60, 20);
    column->addWidget(JvHTLabel1);
    column->addWidget(Edit);
    column->addWidget(OptBtn);
    column->addStretch();
    column->addLayout(buttons);

    connect(PNGButton1, &QToolButton::clicked, this, [this] {
        m_confirmed = true;
        accept();
    });
    connect(PNGButton2, &QToolButton::clicked, this, &QDialog::reject);
    // The buttons are tool buttons, which a dialog never presses on Enter: the box takes it.
    connect(Edit, &QLineEdit::returnPressed, PNGButton1, &QToolButton::click);
    connect(OptBtn, &TXSpeedButton::clicked, this, [this] {
        reject();
        if (m_optionHandler)
            m_optionHandler(OptBtn);
    });
}

void TFrmInputStr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit->setFocus(Qt::OtherFocusReason);
    Edit->selectAll();
}

void TFrmInputStr::SetIntegerOnly()
{
    MakeWholeNumberEdit(Edit, TWholeNumbers::Any, 10);
}

void TFrmInputStr::SetOption(const QString &caption, std::function<void(QObject *sender)> handler)
{
    m_optionHandler = std::move(handler);
    if (!m_optionHandler)
        return;
    OptBtn->setText(caption + "...");
    OptBtn->setFixedWidth(150);
    OptBtn->show();
    setFixedSize(width(), height() + 50);
}

/*
 * Offers three number types as radio buttons and records whether the dialog was closed by its
 * button; ChosenType gives the answer afterwards.
 */
#include "designer/dialogs/FrmNum.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmNum::TFrmNum(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置数值类型"));
    RadioButton1 = new QRadioButton(QStringLiteral("整数"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("浮点"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("货币"), this);
    OkButton = new QPushButton(QStringLiteral("确定"), this);

    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioButton1);
    choices->addWidget(RadioButton2);
    choices->addWidget(RadioButton3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(OkButton, 0, Qt::AlignRight);

    connect(OkButton, &QPushButton::clicked, this, [this] {
        Confirmed = true;
        accept();
    });
}

// The buttons exclude each other because they share a parent, so the order of the tests does not
// matter. None is checked at the start, so confirming at once gives Confirmed true with type 0.
int TFrmNum::ChosenType() const
{
    if (RadioButton1->isChecked())
        return 1;
    if (RadioButton2->isChecked())
        return 2;
    if (RadioButton3->isChecked())
        return 3;
    return 0;
}

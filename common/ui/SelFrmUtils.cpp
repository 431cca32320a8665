#include "common/ui/SelFrmUtils.h"

#include "common/ui/XBitBtn.h"
#include "common/ui/XStandard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TSelFrm::TSelFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("SelFrm");
    setFixedSize(373, 241);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    XLabel1 = new QLabel(this);
    XLabel1->setObjectName("XLabel1");
    XRadioGroup1 = new TXRadioGroup(this);
    XRadioGroup1->setObjectName("XRadioGroup1");
    XRadioGroup1->setTitle(QStringLiteral("请选择"));
    XOk1 = new TXOk(this);
    XOk1->setObjectName("XOk1");

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(XOk1);
    auto *column = new QVBoxLayout(this);
    column->addWidget(XLabel1);
    column->addWidget(XRadioGroup1, 1);
    column->addLayout(buttons);

    connect(XOk1, &QPushButton::clicked, this, &QDialog::accept);
}

void TSelFrm::Setup(const QString &caption, const QString &labelText, int defaultIndex,
                    const QStringList &items)
{
    setWindowTitle(caption);
    XLabel1->setText(labelText);
    XRadioGroup1->SetItems(items);
    XRadioGroup1->SetItemIndex(defaultIndex);
}

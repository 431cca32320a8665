#include "FrmViewType.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmViewType::TFrmViewType(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择查看历史纪录的方式"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(428, 230);
    auto *layout = new QVBoxLayout(this);
    RbImage = new QRadioButton(QStringLiteral("以图像形式查看(数据可重新打印)"), this);
    RbText = new QRadioButton(QStringLiteral("以文本形式查看(数据可导出Excel,可查询快递单号)"), this);
    RbImage->setChecked(true);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    layout->addStretch();
    layout->addWidget(RbImage);
    layout->addWidget(RbText);
    layout->addStretch();
    layout->addWidget(BtnOk, 0, Qt::AlignRight);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFrmViewType::ImageView() const
{
    return RbImage->isChecked();
}

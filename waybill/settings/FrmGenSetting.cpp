#include "waybill/settings/FrmGenSetting.h"

#include "common/base/Log.h"
#include "common/ui/MessageService.h"
#include "common/ui/WholeNumberEdit.h"
#include "printmodel/controls/GoodsSN.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

TFrmGenSetting::TFrmGenSetting(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("流水号设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(563, 115);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选择流水号计数器"), this));
    CB_SerialCreator = new QComboBox(this);
    for (int i = 1; i <= 9; ++i)
        CB_SerialCreator->addItem(QStringLiteral("第%1个流水号计数器 ").arg(i));
    CB_SerialCreator->addItem(QStringLiteral("第10个流水号计数器"));
    CB_SerialCreator->setMaxVisibleItems(12);
    CB_SerialCreator->setCurrentIndex(-1);
    row->addWidget(CB_SerialCreator);
    row->addWidget(new QLabel(QStringLiteral("计数器的值"), this));
    ValueEdit = new QLineEdit(this);
    // Whole numbers from 0 to 2^63-1; a decimal typed is rounded.
    MakeWholeNumberEdit(ValueEdit, TWholeNumbers::NotNegative, 19);
    ValueEdit->setEnabled(false);
    row->addWidget(ValueEdit);
    PNGButton2 = new QPushButton(QStringLiteral("保存设置"), this);
    row->addWidget(PNGButton2);
    layout->addLayout(row);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    XButton1 = new QPushButton(QStringLiteral("关闭"), this);
    bottom->addWidget(XButton1);
    layout->addLayout(bottom);
    connect(CB_SerialCreator, &QComboBox::currentIndexChanged, this, &TFrmGenSetting::CB_SerialCreatorChange);
    connect(PNGButton2, &QPushButton::clicked, this, &TFrmGenSetting::PNGButton2Click);
    connect(XButton1, &QPushButton::clicked, this, &TFrmGenSetting::XButton1Click);
}

void TFrmGenSetting::CB_SerialCreatorChange()
{
    const int counter = CB_SerialCreator->currentIndex();
    ValueEdit->setEnabled(counter >= 0);
    if (counter < 0)
        return;
    try {
        ValueEdit->setText(QString::number(GetSerialCounter(counter, 0)));
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        LogError(QStringLiteral("流水号计数器读取失败: ") + message);
        AppMessageBox(nullptr, QStringLiteral("读取计数器失败!\r\n") + message, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    }
}

bool TFrmGenSetting::PNGButton2Click()
{
    const int counter = CB_SerialCreator->currentIndex();
    if (counter < 0)
        return false;
    const std::optional<qint64> value = WholeNumberOf(ValueEdit);
    if (!value) {
        AppMessageBox(nullptr, QStringLiteral("计数器的值须为 0 到 9223372036854775807 之间的整数"), QStringLiteral("提示"),
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    ValueEdit->setText(QString::number(*value));   // saved as shown
    try {
        RestartSerialCounter(counter, *value);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        LogError(QStringLiteral("流水号计数器设置失败: ") + message);
        AppMessageBox(nullptr, QStringLiteral("保存失败!\r\n") + message, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TFrmGenSetting::XButton1Click()
{
    close();
}

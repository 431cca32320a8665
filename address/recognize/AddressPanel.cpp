#include "address/recognize/AddressPanel.h"

#include "address/recognize/AddressHandOver.h"
#include "address/recognize/AddressRecognizer.h"
#include "address/splitter/AddressSplitter.h"

#include "common/base/Log.h"
#include "common/ui/MessageService.h"
#include "printmodel/model/ControlRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

TAddressPanel::TAddressPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    AddMemo = new QPlainTextEdit(this);
    AddMemo->setObjectName(QStringLiteral("AddMemo"));
    AddMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(AddMemo, 1);
    auto *buttons = new QVBoxLayout;
    cyAdvButton1 = new QPushButton(QStringLiteral("淘宝地址识别"), this);
    cyAdvButton1->setToolTip(QStringLiteral("请将淘宝地址拷贝到粘贴板，然后点此按钮"));
    cyAdvButton2 = new QPushButton(QStringLiteral("清除"), this);
    buttons->addWidget(cyAdvButton1);
    buttons->addWidget(cyAdvButton2);
    buttons->addStretch();
    layout->addLayout(buttons);
    Timer2 = new QTimer(this);
    Timer2->setInterval(300);
    connect(cyAdvButton1, &QPushButton::clicked, this, &TAddressPanel::RecognizeClipboard);
    connect(cyAdvButton2, &QPushButton::clicked, AddMemo, &QPlainTextEdit::clear);
    connect(Timer2, &QTimer::timeout, this, [this] { PollHandOver(HandOverFolder); });
}

void TAddressPanel::RecognizeClipboard()
{
    ShowWait(QStringLiteral("正在解析地址"));
    AddMemo->setPlainText(QApplication::clipboard()->text());
    if (TrimAddress(AddMemo->toPlainText()).isEmpty()) {
        HideWait();
        AppMessageBox(nullptr, QStringLiteral("请将地址拷贝到粘贴板！"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    RecognizeAddress();
    HideWait();
}

void TAddressPanel::RecognizeAddress(const QString &text)
{
    const QString source = TrimAddress(text).isEmpty() ? AddMemo->toPlainText() : text;
    try {
        RecognizeAddressText(source, Controls ? *Controls : RunControlList());
    } catch (const std::exception &e) {
        LogError(QStringLiteral("地址识别失败: ") + QString::fromUtf8(e.what()));
    }
}

void TAddressPanel::PollHandOver(const QString &folder)
{
    if (Closing && Closing())
        return;
    const std::optional<QString> text = TakeHandedOverAddress(folder);
    if (!text)
        return;
    AddMemo->setPlainText(*text);
    if (TrimAddress(*text).isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("选择的地址无数据"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    RecognizeAddress();
    if (BringToFront)
        BringToFront();
}

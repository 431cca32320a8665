/*
 * Builds the address box with its buttons and timer, and runs recognition from three entries: the
 * clipboard, a given text and the hand-over poll. They meet in Recognize, which fills the controls
 * and returns the warning text for its caller to show. The clipboard and the poll put their text
 * into the box first, because a blank argument makes Recognize read the box.
 */
#include "address/recognize/AddressPanel.h"

#include "address/recognize/AddressHandOver.h"
#include "address/recognize/AddressRecognizer.h"
#include "address/splitter/AddressSplitter.h"

#include "common/base/LogGuard.h"
#include "common/ui/MessageService.h"
#include "printmodel/model/ControlRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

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
    // The folder is read at each tick, so it may be set or changed after construction. The timer
    // is not started here.
    connect(Timer2, &QTimer::timeout, this, [this] { PollHandOver(HandOverFolder); });
}

namespace {

// The empty-clipboard message and recognition's box.
void ShowWarning(const QString &text)
{
    if (!text.isEmpty())
        AppMessageBox(nullptr, text, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

} // namespace

void TAddressPanel::RecognizeClipboard()
{
    // A box shows only after the wait window has closed, so nothing stands over it.
    QString message;
    {
        TWaitBox wait(QStringLiteral("正在解析地址"));
        AddMemo->setPlainText(QApplication::clipboard()->text());
        message = TrimAddress(AddMemo->toPlainText()).isEmpty() ? QStringLiteral("请将地址拷贝到粘贴板！")
                                                                 : Recognize(QString());
    }
    ShowWarning(message);
}

void TAddressPanel::RecognizeAddress(const QString &text)
{
    ShowWarning(Recognize(text));
}

QString TAddressPanel::Recognize(const QString &text)
{
    const QString source = TrimAddress(text).isEmpty() ? AddMemo->toPlainText() : text;
    QString warning;
    // The warning is assigned only when recognition finishes; after an error it stays empty, and
    // ShowWarning then shows no box.
    RunLogged(QStringLiteral("地址识别失败"),
              [&] { warning = RecognizeAddressText(source, Controls ? *Controls : RunControlList()); });
    return warning;
}

void TAddressPanel::PollHandOver(const QString &folder)
{
    // Asked before the hand-over is taken: taking it lowers the flag, so an address taken while
    // closing would not be offered again.
    if (Closing && Closing())
        return;
    const std::optional<QString> text = TakeHandedOverAddress(folder);
    if (!text)
        return;
    AddMemo->setPlainText(*text);
    if (TrimAddress(*text).isEmpty()) {
        ShowWarning(QStringLiteral("选择的地址无数据"));
        return;
    }
    // Called without a text, so it reads the box filled just above.
    RecognizeAddress();
    if (BringToFront)
        BringToFront();
}

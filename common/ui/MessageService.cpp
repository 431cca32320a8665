/*
 * Funnels message boxes, inputs, the choice list and the wait window into one service object. The
 * box and input helpers build the text, flags or request, call MessageService(), and turn the
 * answer into a bool or an out parameter; the other dialog functions pass their arguments straight
 * on. The state they share is g_installed, a plain pointer without a lock. CompareVersion and
 * GetFileVersionText stand apart and show nothing.
 */
#include "common/ui/MessageService.h"

#include "common/ui/DialogUi.h"
#include "common/ui/InputStrFrm.h"
#include "common/ui/QtMessageService.h"
#include "common/ui/SelFrmUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

IMessageService::~IMessageService() = default;

// The default drops the callback, so a service that wants cancelling to work must override this.
void IMessageService::ShowCancellableWait(const QString &text, std::function<void()>)
{
    ShowWait(text);
}

namespace {

// Not owned: whoever installs a service keeps it alive until another one, or nullptr, takes its
// place.
IMessageService *g_installed = nullptr;

const QString kCopyHint = QStringLiteral("Ctrl+C 拷贝以下信息:\r\n\r\n");

QString WithCopyHint(const QString &text, bool copyHint)
{
    return copyHint ? kCopyHint + text : text;
}

} // namespace

IMessageService &MessageService()
{
    if (g_installed)
        return *g_installed;
    return RealMessageService();
}

TQtMessageService &RealMessageService()
{
    // Built on the first call, so a run that has a service installed throughout does not create it
    // through MessageService().
    static TQtMessageService real;
    return real;
}

IMessageService *SetMessageService(IMessageService *service)
{
    // Handing back the old pointer lets a caller restore it afterwards; nested installs must be
    // undone in reverse order.
    IMessageService *previous = g_installed;
    g_installed = service;
    return previous;
}

QString MessageBoxText(const QString &text, unsigned flags, bool withLocalTime)
{
    // MB_ICONWARNING (0x30) contains the MB_ICONERROR bit (0x10), so warnings get the time too;
    // question (0x20) and information (0x40) do not.
    if ((flags & MB_ICONERROR) && withLocalTime)
        return text + "\r\n" + "\r\n" + QStringLiteral("本机时间:")
               + QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    return text;
}

int AppMessageBox(void *, const QString &text, const QString &caption, unsigned flags,
                  bool withLocalTime)
{
    return MessageService().MessageBox(MessageBoxText(text, flags, withLocalTime), caption, flags);
}

void WarningBox(const QString &text, bool copyHint, bool withLocalTime)
{
    // The hint goes in front before the time is appended, so the box reads hint, text, time.
    AppMessageBox(nullptr, WithCopyHint(text, copyHint), QStringLiteral("提示"),
                  MB_OK | MB_ICONWARNING, withLocalTime);
}

void ErrorBox(const QString &text, bool copyHint, bool withLocalTime)
{
    AppMessageBox(nullptr, WithCopyHint(text, copyHint), QStringLiteral("错误"),
                  MB_OK | MB_ICONERROR, withLocalTime);
}

void InfoBox(const QString &text, bool copyHint, bool withLocalTime)
{
    AppMessageBox(nullptr, WithCopyHint(text, copyHint), QStringLiteral("信息"),
                  MB_OK | MB_ICONINFORMATION, withLocalTime);
}

bool AskYesNo(const QString &text, bool yesIsDefault)
{
    // With No as the default this gives 0x4 | 0x20 | 0x100 = 0x124.
    const unsigned flags = MB_YESNO | MB_ICONQUESTION | (yesIsDefault ? 0u : MB_DEFBUTTON2);
    return MessageService().MessageBox(text, QStringLiteral("请选择    "), flags) == IDYES;
}

bool ConfirmDelete(const QString &name)
{
    // A name of blanks counts as empty. Otherwise it is inserted untrimmed and has to bring its
    // own verb: "删除A" gives "确定要删除A?".
    const QString text = name.trimmed().isEmpty() ? QStringLiteral("确定要删除?")
                                                  : QStringLiteral("确定要") + name + QStringLiteral("?");
    return MessageService().MessageBox(text, QStringLiteral("提示:"),
                                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST)
        == IDYES;
}

bool InputText(const QString &prompt, const QString &defaultText, QString &text)
{
    // Cleared first, so a cancelled dialog leaves it empty. The caller must not pass one variable
    // as both defaultText and text, since this would wipe the default before it is read.
    text.clear();
    TInputRequest request;
    request.Caption = QStringLiteral("请输入");
    request.Prompt = prompt;
    request.DefaultText = defaultText;
    const TInputAnswer answer = MessageService().Input(request);
    if (answer.Confirmed)
        text = answer.Text;
    return answer.Confirmed;
}

bool InputInteger(const QString &prompt, int defaultValue, int &value)
{
    // The default came in by value, so here one variable may serve as both default and result.
    value = 0;
    TInputRequest request;
    request.Caption = QStringLiteral("请输入");
    request.Prompt = prompt;
    request.DefaultText = QString::number(defaultValue);
    request.IntegerOnly = true;
    const TInputAnswer answer = MessageService().Input(request);
    // 3000000000 overflows int and also gives 0, with true still returned; the caller cannot tell
    // it from a typed 0.
    if (answer.Confirmed)
        value = answer.Text.trimmed().toInt(); // a text the box let through but no int gives 0
    return answer.Confirmed;
}

bool InputTextWithOption(const QString &prompt, QString &text, const QString &defaultText,
                         const QString &caption, const QString &optionCaption,
                         std::function<void(QObject *sender)> optionHandler)
{
    text.clear();
    TInputRequest request;
    request.Caption = caption;
    request.Prompt = prompt;
    request.DefaultText = defaultText;
    request.OptionCaption = optionCaption;
    request.OptionHandler = std::move(optionHandler);
    const TInputAnswer answer = MessageService().Input(request);
    if (answer.Confirmed)
        text = answer.Text;
    return answer.Confirmed;
}

int SelectFromList(const QString &caption, const QString &labelText, int defaultIndex,
                   const QStringList &items)
{
    return MessageService().SelectFromList(caption, labelText, defaultIndex, items);
}

void ShowWait(const QString &text)
{
    MessageService().ShowWait(text);
}

void ShowCancellableWait(const QString &text, std::function<void()> onCancel)
{
    MessageService().ShowCancellableWait(text, std::move(onCancel));
}

void HideWait()
{
    MessageService().HideWait();
}

void ShowDialogUi(const QString &caption, const QString &text, const QString &linkCaption,
                  const QColor &textColor, const QString &linkAddress)
{
    MessageService().ShowDialogUi(caption, text, linkCaption, textColor, linkAddress);
}

bool CompareVersion(int major1, int minor1, int major2, int minor2)
{
    // Minor numbers count only when the majors are equal, and compare as numbers: 1.9 against 1.10
    // is true, 2.1 against 2.0 is false.
    if (major1 == 0 && minor1 == 0)
        return true;
    return major1 < major2 || (major1 == major2 && minor1 <= minor2);
}

QString GetFileVersionText(const QString &fileName)
{
    // ELF files carry no version resource; the running program's version is the one we know.
    const QString self = QCoreApplication::applicationFilePath();
    // Canonical paths resolve links and relative parts, so another spelling of the program's path
    // still matches. A file that does not exist has an empty canonical path and fails the match.
    if (fileName.isEmpty() || self.isEmpty()
        || QFileInfo(fileName).canonicalFilePath() != QFileInfo(self).canonicalFilePath())
        return {};
    QStringList parts = QCoreApplication::applicationVersion().split('.', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    while (parts.size() < 4)
        parts << "0";
    return parts.mid(0, 4).join('.');
}

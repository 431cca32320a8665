#include "common/ui/ScriptedMessageService.h"

TScriptedMessageService::TScriptedMessageService()
    : m_previous(SetMessageService(this))
{
}

TScriptedMessageService::~TScriptedMessageService()
{
    SetMessageService(m_previous);
}

int TScriptedMessageService::MessageBox(const QString &text, const QString &caption,
                                        unsigned flags)
{
    Calls.append({"box", text, caption, flags, {}, -1, {}});
    if (!BoxAnswers.isEmpty())
        return BoxAnswers.takeFirst();
    const unsigned buttons = flags & MB_BUTTONMASK;
    const bool second = flags & MB_DEFBUTTON2;
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL)
        return second ? IDNO : IDYES;
    if (buttons == MB_OKCANCEL)
        return second ? IDCANCEL : IDOK;
    return IDOK;
}

TInputAnswer TScriptedMessageService::Input(const TInputRequest &request)
{
    Calls.append({"input", request.Prompt, request.Caption, 0, {}, -1, request});
    if (InputAnswers.isEmpty())
        return {};
    TInputAnswer answer = InputAnswers.takeFirst();
    if (answer.Text == QLatin1String(kPressOption)) {
        if (request.OptionHandler)
            request.OptionHandler(nullptr);
        return {};
    }
    return answer;
}

int TScriptedMessageService::SelectFromList(const QString &caption, const QString &labelText,
                                            int defaultIndex, const QStringList &items)
{
    Calls.append({"select", labelText, caption, 0, items, defaultIndex, {}});
    return SelectAnswers.isEmpty() ? defaultIndex : SelectAnswers.takeFirst();
}

void TScriptedMessageService::ShowDialogUi(const QString &caption, const QString &text,
                                           const QString &linkCaption, const QColor &,
                                           const QString &linkAddress)
{
    Calls.append({"dialog", text, caption, 0, {linkCaption, linkAddress}, -1, {}});
}

QString TScriptedMessageService::GetSaveFileName(const QString &title, const QString &filter,
                                                 const QString &defaultExt,
                                                 const QString &defaultName)
{
    Calls.append({"save", filter, title, 0, {defaultExt, defaultName}, -1, {}});
    return SaveFileNames.isEmpty() ? QString() : SaveFileNames.takeFirst();
}

void TScriptedMessageService::ShowWait(const QString &text)
{
    ShowCancellableWait(text, {});
}

void TScriptedMessageService::ShowCancellableWait(const QString &text, std::function<void()> onCancel)
{
    Calls.append({"wait", text, {}, 0, {}, -1, {}});
    WaitShown = true;
    WaitCancel = std::move(onCancel);
}

void TScriptedMessageService::HideWait()
{
    Calls.append({"hidewait", {}, {}, 0, {}, -1, {}});
    WaitShown = false;
    WaitCancel = nullptr;
}

void TScriptedMessageService::Beep()
{
    ++Beeps;
}

QList<TScriptedMessageService::TCall> TScriptedMessageService::CallsOf(const QString &kind) const
{
    QList<TCall> result;
    for (const TCall &call : Calls)
        if (call.Kind == kind)
            result.append(call);
    return result;
}

QStringList TScriptedMessageService::BoxTexts() const
{
    QStringList result;
    for (const TCall &call : CallsOf("box"))
        result.append(call.Text);
    return result;
}

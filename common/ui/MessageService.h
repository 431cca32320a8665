#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Flags and answers in the shape of the system message-box call.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_TOPMOST = 0x40000;  // above every window
constexpr unsigned MB_BUTTONMASK = 0xF;
constexpr unsigned MB_ICONMASK = 0xF0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// What an input dialog is asked to show.
struct TInputRequest
{
    QString Caption;
    QString Prompt;
    QString DefaultText;
    bool IntegerOnly = false;
    bool Masked = false;  // the text shows as "*" (passwords)
    // The option button shows only with a handler; it closes the dialog, then runs the handler
    // with the button as sender.
    QString OptionCaption;
    std::function<void(QObject *sender)> OptionHandler;
};

struct TInputAnswer
{
    bool Confirmed = false; // closed by "确定"
    QString Text;           // the box's text when confirmed
};

// Every modal box, input and choice dialog and the wait window of the program goes through one
// replaceable service, so that tests of windows install a scripted one and never block.
class IMessageService
{
public:
    virtual ~IMessageService();

    // Shows a message box; returns the pressed button's code (IDOK, IDYES, ...).
    virtual int MessageBox(const QString &text, const QString &caption, unsigned flags) = 0;
    virtual TInputAnswer Input(const TInputRequest &request) = 0;
    // The radio item chosen when the dialog closed, however it was closed.
    virtual int SelectFromList(const QString &caption, const QString &labelText, int defaultIndex,
                               const QStringList &items) = 0;
    virtual void ShowDialogUi(const QString &caption, const QString &text,
                              const QString &linkCaption, const QColor &textColor,
                              const QString &linkAddress) = 0;
    // A save-file dialog that proposes defaultName (when given); empty when cancelled.
    virtual QString GetSaveFileName(const QString &title, const QString &filter,
                                    const QString &defaultExt, const QString &defaultName = {}) = 0;
    virtual void ShowWait(const QString &text) = 0;
    // The wait window with a "取消" button that runs onCancel; other windows take no input while
    // it is shown. Without a button of its own: the plain wait window.
    virtual void ShowCancellableWait(const QString &text, std::function<void()> onCancel);
    virtual void HideWait() = 0;
    // The system's warning beep for a refused key.
    virtual void Beep() = 0;
};

// The service in use: the one installed last, or the one showing real dialogs.
IMessageService &MessageService();
// Installs a service (nullptr goes back to the real dialogs); returns the one it replaces.
IMessageService *SetMessageService(IMessageService *service);

// Message boxes. Window is ignored; with the error bit in Flags (error and warning icons) and
// WithLocalTime, the local date and time are appended after a blank line.
int AppMessageBox(void *window, const QString &text, const QString &caption, unsigned flags,
                  bool withLocalTime = false);
void WarningBox(const QString &text, bool copyHint = false, bool withLocalTime = false);
void ErrorBox(const QString &text, bool copyHint = false, bool withLocalTime = false);
void InfoBox(const QString &text, bool copyHint = false, bool withLocalTime = false);
bool AskYesNo(const QString &text, bool yesIsDefault = false);
// "确定要删除?" (empty name) or "确定要" + name + "?", captioned "提示:", topmost, No as the
// default button; true on Yes.
bool ConfirmDelete(const QString &name = {});

// The text a message box shows for AppMessageBox's arguments (the local-time rule).
QString MessageBoxText(const QString &text, unsigned flags, bool withLocalTime);

// Input and choice dialogs.
bool InputText(const QString &prompt, const QString &defaultText, QString &text);
bool InputInteger(const QString &prompt, int defaultValue, int &value);
bool InputTextWithOption(const QString &prompt, QString &text, const QString &defaultText,
                         const QString &caption, const QString &optionCaption,
                         std::function<void(QObject *sender)> optionHandler);
int SelectFromList(const QString &caption, const QString &labelText, int defaultIndex,
                   const QStringList &items);

// The borderless wait window with a text.
void ShowWait(const QString &text);
// The same with a "取消" button that runs onCancel.
void ShowCancellableWait(const QString &text, std::function<void()> onCancel);
void HideWait();

// The wait window for the life of the object: closed on every way out, an error included.
class TWaitBox
{
public:
    explicit TWaitBox(const QString &text) { ShowWait(text); }
    TWaitBox(const QString &text, std::function<void()> onCancel) { ShowCancellableWait(text, std::move(onCancel)); }
    ~TWaitBox() { HideWait(); }
    TWaitBox(const TWaitBox &) = delete;
    TWaitBox &operator=(const TWaitBox &) = delete;
};

// The message dialog with a web link.
void ShowDialogUi(const QString &caption, const QString &text, const QString &linkCaption,
                  const QColor &textColor, const QString &linkAddress);
// True when version 1 is 0.0 or not newer than version 2.
bool CompareVersion(int major1, int minor1, int major2, int minor2);

// File version "a.b.c.d" of an executable; only the running program carries one (its
// application version), any other file gives an empty text.
QString GetFileVersionText(const QString &fileName);

#pragma once

#include "common/ui/MessageService.h"

#include <QList>

// A message service for tests: records every call and answers from queues filled beforehand.
// With a queue empty it answers as Enter would: the default button, the default item, no input.
// It installs itself for its lifetime.
class TScriptedMessageService : public IMessageService
{
public:
    struct TCall
    {
        QString Kind; // "box", "input", "select", "dialog", "save", "wait", "hidewait"
        QString Text;
        QString Caption;
        unsigned Flags = 0;
        QStringList Items;  // "save": the default extension, then the proposed name
        int DefaultIndex = -1;
        TInputRequest Request;
    };

    // An input answer that presses the option button instead of a close button.
    static constexpr const char *kPressOption = "\x01option";

    TScriptedMessageService();
    ~TScriptedMessageService() override;
    TScriptedMessageService(const TScriptedMessageService &) = delete;
    TScriptedMessageService &operator=(const TScriptedMessageService &) = delete;

    int MessageBox(const QString &text, const QString &caption, unsigned flags) override;
    TInputAnswer Input(const TInputRequest &request) override;
    int SelectFromList(const QString &caption, const QString &labelText, int defaultIndex,
                       const QStringList &items) override;
    void ShowDialogUi(const QString &caption, const QString &text, const QString &linkCaption,
                      const QColor &textColor, const QString &linkAddress) override;
    QString GetSaveFileName(const QString &title, const QString &filter,
                            const QString &defaultExt, const QString &defaultName = {}) override;
    void ShowWait(const QString &text) override;
    void ShowCancellableWait(const QString &text, std::function<void()> onCancel) override;
    void HideWait() override;
    void Beep() override;

    // The calls of one kind, in order.
    QList<TCall> CallsOf(const QString &kind) const;
    // Texts of the message boxes shown, in order.
    QStringList BoxTexts() const;

    QList<TCall> Calls;
    QList<int> BoxAnswers;           // button codes
    QList<TInputAnswer> InputAnswers; // Text == kPressOption presses the option button
    QList<int> SelectAnswers;        // chosen index
    QStringList SaveFileNames;       // chosen file names ("" cancels)
    int Beeps = 0;
    bool WaitShown = false;
    // The "取消" of the wait window shown now (empty without one).
    std::function<void()> WaitCancel;

private:
    IMessageService *m_previous = nullptr;
};

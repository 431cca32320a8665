#pragma once

#include "common/ui/MessageService.h"

#include <QPointer>

class TFrmWait;

// The message service of the running program: real, modal Qt dialogs.
class TQtMessageService : public IMessageService
{
public:
    ~TQtMessageService() override;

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

    // A new text for the wait window while it is there.
    void UpdateWait(const QString &text);
    TFrmWait *WaitWindow() const;

private:
    QPointer<TFrmWait> m_wait;
};

// The service that shows real dialogs, whichever one is installed; its wait window is the
// program's one (the common functions' wait calls use it too).
TQtMessageService &RealMessageService();

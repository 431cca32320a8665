#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTimer;
class TControlList;

// The address panel of the main window: the address box, the recognise and clear buttons, and
// the poll for addresses handed over by the browser. Recognition fills the controls of the run
// panel's list.
class TAddressPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TAddressPanel(QWidget *parent = nullptr);

    // The recognise command (panel button "淘宝地址识别", toolbar button "地址识别"): the
    // clipboard's text into the box, then recognition, or a message when the box is empty.
    void RecognizeClipboard();
    // Recognition of the text; of the box's text when the text is blank. An error is logged;
    // the city-check warning and what the fields leave out (a second recipient, an identity
    // number) show in one box once the fields are filled.
    void RecognizeAddress(const QString &text = QString());
    // One tick of the hand-over poll over the files in the folder.
    void PollHandOver(const QString &folder);

    // The list recognition fills (the run panel's unless set).
    TControlList *Controls = nullptr;
    // Brings the program to the front after a handed-over address.
    std::function<void()> BringToFront;
    // Asked on every tick: true while the main window closes.
    std::function<bool()> Closing;

    QPlainTextEdit *AddMemo;
    QPushButton *cyAdvButton1;   // 淘宝地址识别
    QPushButton *cyAdvButton2;   // 清除
    QTimer *Timer2;              // the hand-over poll, 300 ms, started by the main window
    QString HandOverFolder;      // the folder Timer2 polls

private:
    // Fills the controls; the box's text to show, or empty.
    QString Recognize(const QString &text);
};

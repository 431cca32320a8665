#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The borderless wait window: one line of text, centred on the screen, shown without blocking.
class TFrmWait : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmWait(QWidget *parent = nullptr);

    // Before it is shown: with a handler the "取消" button shows and runs it, and the other
    // windows take no input while the wait window is up; without, neither.
    void SetCancel(std::function<void()> onCancel);

    QLabel *XLabel1 = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onCancel;
};

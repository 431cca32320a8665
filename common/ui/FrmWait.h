#pragma once

#include <QWidget>

class QLabel;

// The borderless wait window: one line of text, centred on the screen, shown without blocking.
class TFrmWait : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmWait(QWidget *parent = nullptr);

    QLabel *XLabel1 = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

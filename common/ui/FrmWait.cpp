#include "FrmWait.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

TFrmWait::TFrmWait(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmWait"));
    setFixedSize(399, 112);
    auto *layout = new QHBoxLayout(this);
    XLabel1 = new QLabel(this);
    XLabel1->setObjectName(QStringLiteral("XLabel1"));
    XLabel1->setWordWrap(true);
    XLabel1->setAlignment(Qt::AlignCenter);
    layout->addWidget(XLabel1);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmWait::mousePressEvent(QMouseEvent *event)
{
    setWindowState(Qt::WindowNoState);
    QWidget::mousePressEvent(event);
}

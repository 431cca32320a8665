#include "FrmWait.h"

#include "common/ui/Pictures.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

TFrmWait::TFrmWait(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmWait"));
    setFixedSize(399, 112);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(rect());
    auto *picture = new QLabel(panel);
    picture->setFixedSize(105, 105);
    picture->setPixmap(QtPicture("wait"));
    XLabel1 = new QLabel(panel);
    XLabel1->setObjectName(QStringLiteral("XLabel1"));
    XLabel1->setWordWrap(true);
    XLabel1->setFixedSize(241, 41);
    XLabel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(picture);
    layout->addSpacing(20);
    layout->addWidget(XLabel1);
    layout->addStretch();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmWait::mousePressEvent(QMouseEvent *event)
{
    setWindowState(Qt::WindowNoState);
    QWidget::mousePressEvent(event);
}

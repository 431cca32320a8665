/*
 * Builds a small frameless window that stays on top, with a picture beside a text label and a
 * cancel button that starts hidden. The constructor does the whole layout once and ties the button
 * to the handler in m_onCancel. SetCancel then swaps that handler, and with it the window's
 * modality and the button's visibility.
 */
#include "FrmWait.h"

#include "common/ui/Pictures.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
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
    // The text, and below it the cancel button when there is one.
    auto *column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(XLabel1);
    CancelButton = new QPushButton(QStringLiteral("取消"), panel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->hide();
    column->addWidget(CancelButton, 0, Qt::AlignRight);
    column->addStretch();
    layout->addLayout(column);
    layout->addStretch();
    // Looks up m_onCancel at the moment of the click, so SetCancel can replace or clear the
    // handler without reconnecting the signal.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    // Half the window's own size is taken off the centre point, since move() places the top left
    // corner. Without a screen the position is left alone.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmWait::SetCancel(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    const Qt::WindowModality modality = m_onCancel ? Qt::ApplicationModal : Qt::NonModal;
    if (modality != windowModality()) {
        // Remembered because hide() clears it; a window that was hidden stays hidden.
        const bool shown = isVisible();
        hide();   // the modality of a shown window does not change
        setWindowModality(modality);
        setVisible(shown);
    }
    CancelButton->setVisible(bool(m_onCancel));
}

void TFrmWait::mousePressEvent(QMouseEvent *event)
{
    setWindowState(Qt::WindowNoState);
    QWidget::mousePressEvent(event);
}

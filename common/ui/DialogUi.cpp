/*
 * Builds a fixed-size message dialog with a picture, a bold title, a wrapped text, a link and an
 * 确定 button. The constructor makes the widgets and their connections; Setup fills in the texts and
 * keeps the address in m_linkAddress, where OpenLink reads it on a click. Button and link both end
 * in accept(), so the dialog's result does not tell them apart.
 */
#include "common/ui/DialogUi.h"

#include "common/ui/MyLinkEx.h"
#include "common/ui/Pictures.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {
const QString kTitleDesignText = QStringLiteral("提示：");
}

TDialogUiFrm::TDialogUiFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("DialogUiFrm");
    setFixedSize(485, 259);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Picture = new QLabel(this);
    Picture->setPixmap(QtPicture("dialog_info"));
    XLabel10 = new QLabel(kTitleDesignText, this);
    XLabel10->setObjectName("XLabel10");
    QFont titleFont = XLabel10->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    XLabel10->setFont(titleFont);
    XLabel11 = new QLabel(this);
    XLabel11->setObjectName("XLabel11");
    XLabel11->setWordWrap(true);
    // The label keeps this size whatever the text, since the dialog itself cannot grow.
    XLabel11->setFixedSize(355, 97);
    XLabel11->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    WebLink_1 = new TMylinkEx(this);
    WebLink_1->setObjectName("WebLink_1");
    WebLink_1->setFixedSize(200, 20);
    cySpeedButton9 = new QPushButton(QStringLiteral("确定"), this);
    cySpeedButton9->setObjectName("cySpeedButton9");
    cySpeedButton9->setFixedSize(90, 30);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(XLabel10, 0, 1);
    grid->addWidget(XLabel11, 1, 1);
    grid->addWidget(WebLink_1, 2, 1);
    grid->addWidget(cySpeedButton9, 3, 1, Qt::AlignRight);

    connect(cySpeedButton9, &QPushButton::clicked, this, &QDialog::accept);
    connect(WebLink_1, &TMylinkEx::clicked, this, &TDialogUiFrm::OpenLink);
}

void TDialogUiFrm::Setup(const QString &caption, const QString &text,
                         const QString &linkCaption, const QColor &textColor,
                         const QString &linkAddress)
{
    setWindowTitle(caption);
    // The prefix is put before the caption anew on each call, so calling Setup again does not pile
    // it up.
    XLabel10->setText(kTitleDesignText + caption);
    XLabel11->setText(text);
    // Only the text colour changes; the label's other palette colours are kept.
    QPalette palette = XLabel11->palette();
    palette.setColor(QPalette::WindowText, textColor);
    XLabel11->setPalette(palette);
    WebLink_1->setText(linkCaption);
    m_linkAddress = linkAddress;
}

void TDialogUiFrm::OpenLink()
{
    // An empty address opens nothing.
    if (!m_linkAddress.trimmed().isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(m_linkAddress));
    // Runs for an empty address too, so a click on the link closes the dialog in either case.
    accept();
}

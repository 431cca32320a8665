/*
 * Builds the tutorial window and fills it while it is being constructed. The constructor resets
 * the shared TutorialListOffset, then loads the videos and after them the documents into the same
 * list widget, and last gives that widget its height. Both loaders add their links to Links, and
 * the site link works out its address at the click.
 */
#include "mainwindow/main/FrmLetterFlash.h"

#include "mainwindow/main/Tutorials.h"
#include "waybill/settings/AppGlobals.h"

#include "common/ui/MyLinkEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QString TutorialSiteUrl()
{
    const QString site = MakerSetting(QStringLiteral("WebSiteUrl"));
    if (site.isEmpty())
        return {};
    // Address A, key K and version 3.2 give "A?K?MainVer=3?SubVer=2"; an empty key leaves two
    // question marks in a row.
    return site + QStringLiteral("?") + MakerSetting(QStringLiteral("ProductKey")) + QStringLiteral("?")
        + QStringLiteral("MainVer=%1?SubVer=%2").arg(AppMainVersion).arg(AppSubVersion);
}

TFrmLetterFlash::TFrmLetterFlash(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("教程"));
    setFixedSize(501, 585);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("使用教程"), this);
    title->setFixedHeight(65);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPointSize(16);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    ScrollBox = new QScrollArea(this);
    ListBox = new QWidget(ScrollBox);
    // Of the window's 501 pixels, 26 are left for the frame and the vertical scroll bar.
    ListBox->resize(475, 10);
    ScrollBox->setWidget(ListBox);
    layout->addWidget(ScrollBox, 1);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 8);
    WebLink = new TMylinkEx(this);
    WebLink->setText(QStringLiteral("访问网站"));
    WebLink->setCursor(Qt::PointingHandCursor);
    CloseButton = new QPushButton(QStringLiteral("关闭"), this);
    bottom->addWidget(WebLink);
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    connect(WebLink, &TMylinkEx::clicked, this, &TFrmLetterFlash::WebLinkClick);

    TutorialListOffset = 0;
    LoadVideoTutorials();
    LoadDocumentTutorials();
    // The scroll area does not resize its widget, so the list needs a height of its own: its
    // minimum height after both loads, and at least 10 pixels.
    ListBox->resize(ListBox->width(), std::max(ListBox->minimumHeight(), 10));
}

void TFrmLetterFlash::LoadVideoTutorials()
{
    // Adds to Links without clearing it, so a second call would list the videos twice.
    Links += BuildTutorialList(ListBox, TTutorialKind::Videos);
}

void TFrmLetterFlash::LoadDocumentTutorials()
{
    Links += BuildTutorialList(ListBox, TTutorialKind::Documents);
}

void TFrmLetterFlash::WebLinkClick()
{
    const QString url = TutorialSiteUrl();
    if (!url.isEmpty())
        OpenUrl(url);
}

#include "records/info/InfoFrm.h"

#include "waybill/settings/AppGlobals.h"

#include "common/ui/MyLinkEx.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TInfoFrm::TInfoFrm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("加入QQ群"));
    setFixedSize(426, 131);
    OpenUrl = [](const QString &url) { return ::OpenUrl(url); };
    auto *layout = new QGridLayout(this);
    Image1 = new QLabel(this);
    Image1->setFixedSize(64, 64);
    Image1->setStyleSheet(QStringLiteral("background: #17a2b8; border-radius: 32px; color: white;"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(QStringLiteral("QQ"));
    layout->addWidget(Image1, 0, 0, 3, 1);
    XLabel1 = new QLabel(QStringLiteral("QQ群号码"), this);
    layout->addWidget(XLabel1, 0, 1);
    XEdit1 = new QLineEdit(this);
    XEdit1->setText(GroupNumber());
    layout->addWidget(XEdit1, 0, 2);
    cySpeedButton3 = new QPushButton(QStringLiteral("复制到剪切板"), this);
    layout->addWidget(cySpeedButton3, 0, 3);
    WebLink_3 = new TMylinkEx(this);
    WebLink_3->setText(QStringLiteral("访问QQ群网址--Go!!!"));
    WebLink_3->setToolTip(QStringLiteral("加入QQ群和其他用户交换模版"));
    WebLink_3->setCursor(Qt::PointingHandCursor);
    layout->addWidget(WebLink_3, 1, 1, 1, 2);
    cySpeedButton1 = new QPushButton(QStringLiteral("关闭"), this);
    layout->addWidget(cySpeedButton1, 2, 3);
    connect(cySpeedButton3, &QPushButton::clicked, this, &TInfoFrm::CopyClick);
    connect(WebLink_3, &TMylinkEx::clicked, this, &TInfoFrm::OpenGroupPage);
    connect(cySpeedButton1, &QPushButton::clicked, this, &QDialog::reject);
}

QString TInfoFrm::GroupNumber()
{
    return MakerSetting(QStringLiteral("QQGroupNumber"));
}

QString TInfoFrm::GroupPageUrl()
{
    QString address = MakerSetting(QStringLiteral("QQGroupPageUrl"));
    if (address.isEmpty())
        return {};
    while (address.endsWith(u'/'))
        address.chop(1);
    return address + QStringLiteral("/qqgroup.php?") + GroupNumber();
}

void TInfoFrm::CopyClick()
{
    QApplication::clipboard()->setText(XEdit1->text());
}

void TInfoFrm::OpenGroupPage()
{
    const QString url = GroupPageUrl();
    if (!url.isEmpty() && OpenUrl)
        OpenUrl(url);
}

void TInfoFrm::done(int result)
{
    OpenGroupPage();
    QDialog::done(result);
}

/*
 * Builds a dialog of four pages and turns the database facts into lines of text for one of them.
 * The constructor calls AboutDatabaseLines once with the global FbDatabaseInfo, so the page shows
 * the facts as they stood when the box was made. The facts are read one by one through a small
 * guard, so a failed read costs its own line and not the box. The web link reads its address at
 * the click, not when the dialog is built.
 */
#include "mainwindow/main/About.h"

#include "waybill/settings/AppGlobals.h"

#include "common/base/AppConstants.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MyLinkEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// One fact; "未知" (logged) when reading it fails.
template <typename F> QString fact(const char *what, F &&read)
{
    // The value is returned from inside the try; both handlers log and then fall through to the
    // shared return below. The name passed in goes to the log alone, never to the page.
    try {
        return read();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("数据库信息 %1: ").arg(QString::fromLatin1(what)) + QString::fromUtf8(e.what()));
    } catch (...) {
        LogError(QStringLiteral("数据库信息 %1 读取失败").arg(QString::fromLatin1(what)));
    }
    return QStringLiteral("未知");
}

} // namespace

QStringList AboutDatabaseLines(const TFireBirdDatabaseInfo *info)
{
    // Without a database object no reader runs and nothing is logged. The captions are written out
    // a second time below, so a changed caption has to be changed in both lists.
    if (!info) {
        return {QStringLiteral("数据库版本:未知"), QStringLiteral("数据库文件版本:未知"), QStringLiteral("数据库文件路径:未知"),
                QStringLiteral("数据库当前内存:未知"), QStringLiteral("数据库强制写入:未知")};
    }
    return {
        QStringLiteral("数据库版本:") + fact("version", [info] {
            const QString v = info->Version();
            // An empty version is no error to the reader, so it is thrown as one: the guard then
            // logs it and shows the same text as for a failed read.
            if (v.isEmpty())
                throw std::runtime_error("no version");
            return v;
        }),
        QStringLiteral("数据库文件版本:") + fact("ods", [info] { return QString::number(info->OdsVersion(), 'f', 6); }),
        QStringLiteral("数据库文件路径:") + fact("file", [info] { return info->DBFileName(); }),
        QStringLiteral("数据库当前内存:") + fact("memory", [info] {
            // A count of 2097152 shows as "2048 KB".
            return QStringLiteral("%1 KB").arg(info->CurrentMemory() / 1024);
        }),
        QStringLiteral("数据库强制写入:") + fact("forced writes", [info] {
            return info->ForcedWrites() ? QStringLiteral("开启") : QStringLiteral("未开启");
        }),
    };
}

TAbout::TAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于..."));
    // With CustomizeWindowHint the window gets just the parts named here: a title bar, but no
    // close button. The box is left by its OK button or the Esc key.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(560, 380);
    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);

    auto *program = new QWidget(PageControl);
    auto *programLayout = new QVBoxLayout(program);
    // font() gives a copy, so the changed font has to be set back on the label.
    ProductLabel = new QLabel(ProductTitle(), program);
    QFont f = ProductLabel->font();
    f.setPointSize(14);
    f.setBold(true);
    ProductLabel->setFont(f);
    VersionLabel = new QLabel(QStringLiteral("Ver:%1 %2 创建于:%3").arg(AppVersionText(), AppVersionSuffix, AppReleaseDate),
                              program);
    programLayout->addWidget(ProductLabel);
    programLayout->addWidget(VersionLabel);
    programLayout->addWidget(new QLabel(QStringLiteral("在预印的快递单上打印寄件人与收件人信息。"), program));
    programLayout->addStretch();
    PageControl->addTab(program, QStringLiteral("程序信息"));

    DbMemo = new QPlainTextEdit(PageControl);
    DbMemo->setReadOnly(true);
    // FbDatabaseInfo may be null here; the page then shows its five captions with unknown values.
    DbMemo->setPlainText(AboutDatabaseLines(FbDatabaseInfo).join(QLatin1Char('\n')));
    PageControl->addTab(DbMemo, QStringLiteral("数据库信息"));

    auto *copyright = new QScrollArea(PageControl);
    auto *copyrightText = new QLabel(QStringLiteral("%1\n\n本程序及其数据文件受著作权保护，\n未经许可不得复制或传播。\n\n"
                                                    "使用的开源组件: Qt, Firebird, pugixml, zlib, libjpeg-turbo,\n"
                                                    "SimpleIni, FreeXL, libxlsxwriter。")
                                         .arg(ProductTitle()),
                                     copyright);
    copyrightText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    copyright->setWidget(copyrightText);
    // The label is stretched to the page's width, so its centring works across the page and not
    // just within the width of the text.
    copyright->setWidgetResizable(true);
    PageControl->addTab(copyright, QStringLiteral("版权信息"));

    NoticeMemo = new QPlainTextEdit(PageControl);
    NoticeMemo->setReadOnly(true);
    NoticeMemo->setPlainText(QStringLiteral("打印前请先用普通纸试打，调整好打印偏移后再使用快递单。\n"
                                            "请定期备份数据库。"));
    PageControl->addTab(NoticeMemo, QStringLiteral("特别提示"));
    PageControl->setCurrentIndex(0);
    layout->addWidget(PageControl, 1);

    auto *bottom = new QHBoxLayout;
    WebLink = new TMylinkEx(this);
    WebLink->setText(QStringLiteral("访问网站"));
    WebLink->setCursor(Qt::PointingHandCursor);
    bottom->addWidget(WebLink);
    bottom->addWidget(new QLabel(QStringLiteral("建议采用1680*1050及以上分辨率"), this));
    bottom->addStretch();
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    bottom->addWidget(OkButton);
    layout->addLayout(bottom);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(WebLink, &TMylinkEx::clicked, this, &TAbout::WebLinkClick);
    setWindowState(Qt::WindowNoState);
}

void TAbout::WebLinkClick()
{
    // Without a configured address the click does nothing.
    const QString address = MakerSetting(QStringLiteral("InfoPageUrl"));
    if (address.isEmpty())
        return;
    // The parts are set off by question marks, not ampersands: address A, id 7 and version 3.2
    // give "A?qap?7?mainver=3?subver=2".
    OpenUrl(address + QStringLiteral("?qap?%1").arg(AppId)
            + QStringLiteral("?mainver=%1?subver=%2").arg(AppMainVersion).arg(AppSubVersion));
}

#include "mainwindow/main/Tutorials.h"

#include "waybill/settings/AppGlobals.h"

#include "common/base/AppFolder.h"
#include "common/ui/MyLinkEx.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QUrl>

int TutorialListOffset = 0;

QStringList TutorialFiles(const QString &folder, const QString &mask)
{
    QDir dir(AppFilePath(folder));
    if (!dir.exists())
        return {};
    dir.setNameFilters({mask});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    for (const QFileInfo &info : dir.entryInfoList())
        paths << info.absoluteFilePath();
    return paths;
}

namespace {

QPixmap tutorialPicture(TTutorialKind kind)
{
    const int size = kind == TTutorialKind::Videos ? 20 : 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == TTutorialKind::Videos) {
        p.setBrush(QColor(0x2f, 0x7e, 0xd8));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(1, 3, 18, 14, 3, 3);
        p.setBrush(Qt::white);
        const QPoint play[] = {{8, 6}, {8, 14}, {14, 10}};
        p.drawPolygon(play, 3);
    } else {
        p.setPen(QColor(0x1f, 0x4e, 0x8c));
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 14);
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(4, y, 11, y);
    }
    return pixmap;
}

} // namespace

QList<TMylinkEx *> BuildTutorialList(QWidget *box, TTutorialKind kind)
{
    const bool videos = kind == TTutorialKind::Videos;
    const QStringList files = videos ? TutorialFiles(QStringLiteral("video\\"), QStringLiteral("*.wmv"))
                                     : TutorialFiles(QStringLiteral("Doc\\"), QStringLiteral("*.Doc"));
    const QString hintHead = videos ? QStringLiteral("查看视频教程\r\n") : QStringLiteral("查看教程\r\n");
    const QPixmap picture = tutorialPicture(kind);
    QList<TMylinkEx *> links;
    for (int n = 0; n < files.size(); ++n) {
        const QString path = files.at(n);
        auto *link = new TMylinkEx(box);
        link->setGeometry(25, TutorialListOffset + n * 25 + 2, std::max(0, box->width() - 25), 20);
        link->setText(QStringLiteral("(%1.) ").arg(n + 1) + QFileInfo(path).fileName());
        QFont f = link->font();
        f.setPointSize(9);
        link->setFont(f);
        link->Leavecolor = Qt::blue;
        link->Entercolor = Qt::blue;
        link->SetAlwaysUnderline(true);
        link->setProperty("Target", path);
        link->setToolTip(hintHead + path);
        link->setCursor(Qt::PointingHandCursor);
        QObject::connect(link, &TMylinkEx::clicked, link, [path] { OpenUrl(QUrl::fromLocalFile(path).toString()); });
        link->show();
        auto *image = new QLabel(box);
        image->setPixmap(picture);
        image->setGeometry(3, TutorialListOffset + n * 25, picture.width(), picture.height());
        image->setScaledContents(videos);
        image->show();
        links << link;
    }
    box->setMinimumHeight(std::max(box->minimumHeight(), TutorialListOffset + int(files.size()) * 25 + 4));
    TutorialListOffset = int(files.size()) * 25;
    return links;
}

#include "designer/options/PicturePage.h"

#include "common/base/AppFolder.h"
#include "common/ui/MessageService.h"
#include "printmodel/model/ControlRegistry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImageReader>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

TPictureOptionPage::TPictureOptionPage(QWidget *parent)
    : QWidget(parent)
{
    ThumbView = new QListWidget(this);
    ThumbView->setViewMode(QListView::IconMode);
    ThumbView->setIconSize(QSize(64, 64));
    ThumbView->setGridSize(QSize(80, 92));
    ThumbView->setResizeMode(QListView::Adjust);
    ThumbView->setMovement(QListView::Static);
    ThumbView->setWordWrap(true);
    ThumbView->setStyleSheet(QStringLiteral("QListWidget { color: #0000FF; }"));

    FModel = new QFileSystemModel(this);
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FModel->setRootPath(QDir::rootPath());
    DirectoryListBox = new QTreeView(this);
    DirectoryListBox->setModel(FModel);
    DirectoryListBox->setHeaderHidden(true);
    for (int column = 1; column < FModel->columnCount(); ++column)
        DirectoryListBox->hideColumn(column);
    OpenFolderBtn = new QPushButton(QStringLiteral("打开目录"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ThumbView, 3);
    layout->addWidget(DirectoryListBox, 2);
    layout->addWidget(OpenFolderBtn);

    connect(DirectoryListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                const QString path = FModel->filePath(index);
                if (!path.isEmpty() && QDir(path) != QDir(FFolder)) {
                    FFolder = path;
                    ListThumbnails();
                }
            });
    connect(ThumbView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { PickFile(item->data(Qt::UserRole).toString()); });
    connect(OpenFolderBtn, &QPushButton::clicked, this, [this] {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(FFolder)))
            AppMessageBox(nullptr, QStringLiteral("无法打开目录:") + FFolder, QStringLiteral("错误"), MB_ICONERROR);
    });
    SetFolder(AppFilePath(QStringLiteral("image")));
}

void TPictureOptionPage::SetFolder(const QString &folder)
{
    FFolder = folder;
    const QModelIndex index = FModel->index(folder);
    if (index.isValid()) {
        const QSignalBlocker block(DirectoryListBox->selectionModel());
        DirectoryListBox->setCurrentIndex(index);
        DirectoryListBox->scrollTo(index);
    }
    ListThumbnails();
}

void TPictureOptionPage::ListThumbnails()
{
    ThumbView->clear();
    const QDir dir(FFolder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.bmp")},
                          QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        QImageReader reader(file.filePath());
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio));
        const QImage thumb = reader.read();
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), file.fileName(), ThumbView);
        item->setData(Qt::UserRole, file.filePath());
        item->setToolTip(file.fileName());
    }
}

bool TPictureOptionPage::PickFile(const QString &fileName)
{
    IQapImageDesign *image = DesignInterfaceOf<IQapImageDesign>(FTarget);
    if (!image || !QFileInfo::exists(fileName))
        return false;
    image->LoadImageFromFile(fileName);
    return true;
}

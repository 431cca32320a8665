#pragma once

// The option page "图片库": thumbnails of the pictures of a folder (the "image" folder beside
// the program at first) and a folder tree in place of the drive and folder lists. Clicking a
// thumbnail gives the target its picture.

#include <QPointer>
#include <QWidget>

class QFileSystemModel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeView;

class TPictureOptionPage : public QWidget
{
    Q_OBJECT
public:
    explicit TPictureOptionPage(QWidget *parent = nullptr);

    QString Folder() const { return FFolder; }
    // Lists the thumbnails of the folder's "*.jpg;*.jpeg;*.bmp" files and moves the tree there.
    void SetFolder(const QString &folder);
    void SetTarget(QWidget *control) { FTarget = control; }
    // The target takes the file as its picture; false when it has no picture or the file is gone.
    bool PickFile(const QString &fileName);

    QListWidget *ThumbView;
    QTreeView *DirectoryListBox;
    QPushButton *OpenFolderBtn;   // "打开目录"

private:
    void ListThumbnails();

    QFileSystemModel *FModel;
    QString FFolder;
    QPointer<QWidget> FTarget;
};

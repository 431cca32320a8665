/*
 * Enlarges Qt's file dialogs when they first appear and fits their date column to its text. A
 * single event filter on the application sees each Show event, picks out the QFileDialog objects
 * and leaves other widgets alone. Events are passed on, not consumed.
 */
#include "common/ui/FileDialogSize.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScreen>
#include <QTreeView>

namespace {

constexpr int kLeastWidth = 820;
constexpr int kLeastHeight = 480;

class TFileDialogSizing : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QFileDialog *>(watched);
            // The mark on the dialog limits this to its first showing, so a size the user gave it
            // later is kept and the signal is not connected twice.
            if (dialog && !dialog->property("qapSized").toBool()) {
                dialog->setProperty("qapSized", true);
                // The screen limit comes last and wins: a 640x400 dialog grows to 820x480, but
                // becomes 800x480 on a screen with 800x560 free.
                QSize size = dialog->size().expandedTo(QSize(kLeastWidth, kLeastHeight));
                if (const QScreen *screen = dialog->screen())
                    size = size.boundedTo(screen->availableGeometry().size());
                dialog->resize(size);
                // Qt gives the date column a fixed width of its own: it takes its text's once
                // the folder is listed.
                auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
                auto *model = dialog->findChild<QFileSystemModel *>();
                // With view as the context object, the connection ends when the view is destroyed.
                if (view && model)
                    connect(model, &QFileSystemModel::directoryLoaded, view, [view] { view->resizeColumnToContents(3); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallFileDialogSizing()
{
    static TFileDialogSizing *installed = nullptr;
    // A call before the application object exists does nothing and may be repeated later.
    if (installed || !qApp)
        return;
    installed = new TFileDialogSizing(qApp);
    qApp->installEventFilter(installed);
}

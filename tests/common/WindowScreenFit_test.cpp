/*
 * Shows dialogs at positions that overhang the primary screen's free area and checks, as soon as
 * show() returns, that each one lies inside it.
 */
#include "common/ui/WindowScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>

#include <gtest/gtest.h>

// A dialog placed partly off the screen opens inside its free area, frame allowance included.
TEST(WindowScreenFit, AWindowPlacedOffTheScreenOpensInsideIt)
{
    InstallWindowScreenFit();
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    // At right() - 50 a dialog 300 wide would end 249 pixels past the right edge; the last place
    // overhangs left and top instead.
    const QPoint places[] = {QPoint(area.right() - 50, area.top() + 10), QPoint(area.left() + 10, area.bottom() - 50),
                             QPoint(area.right() - 50, area.bottom() - 50), QPoint(area.left() - 200, area.top() - 100)};
    for (const QPoint at : places) {
        QDialog dialog;
        dialog.resize(300, 200);
        dialog.move(at);
        dialog.show();
        EXPECT_TRUE(area.contains(QRect(dialog.frameGeometry().topLeft(), dialog.size())))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        dialog.close();
    }
}

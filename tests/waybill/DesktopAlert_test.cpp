/*
 * Checks the alert's stay time and corner position as plain calculations, then follows real alerts
 * from Start through the staying phase to their own deletion. QPointer turns null on deletion,
 * which is how the tests see it.
 */
#include "waybill/print/DesktopAlert.h"
#include "waybill/print/PrintDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DesktopAlert, StaysAtLeastOneSecondInTheCornerOfTheArea)
{
    EXPECT_EQ(AlertStayMilliseconds(300), 1000);
    EXPECT_EQ(AlertStayMilliseconds(2500), 2500);
    // A margin of 10 is kept on both sides: 1000 - 200 - 10 = 790 and 800 - 100 - 10 = 690. The
    // next area is shifted by (100, 50), which gives (890, 740).
    EXPECT_EQ(AlertPosition(QRect(0, 0, 1000, 800), QSize(200, 100)), QPoint(790, 690));
    EXPECT_EQ(AlertPosition(QRect(100, 50, 1000, 800), QSize(200, 100)), QPoint(890, 740));
}

TEST(DesktopAlert, ShownInTheAvailableAreaAndFreedAfterFading)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QPointer<TDesktopAlert> alert = new TDesktopAlert(QStringLiteral("打印完成"), 300, {});
    alert->Start();
    EXPECT_TRUE(area.contains(alert->frameGeometry()));
    EXPECT_EQ(alert->Message->text(), QStringLiteral("打印完成"));
    // The pointer is tested first because the alert may delete itself while this waits.
    QTRY_VERIFY_WITH_TIMEOUT(alert && alert->Phase() == TDesktopAlert::Staying, 3000);
    EXPECT_EQ(alert->Strength(), 10);
    QTRY_VERIFY_WITH_TIMEOUT(alert.isNull(), 5000);
}

TEST(DesktopAlert, InWindowOverlayAndClickHandler)
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    int clicks = 0;
    QPointer<TDesktopAlert> alert = new TDesktopAlert(QStringLiteral("已保存"), 5000, [&clicks] { ++clicks; }, &window);
    alert->Start();
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_TRUE(window.rect().contains(alert->geometry()));
    QTest::mouseClick(alert, Qt::LeftButton, {}, alert->Message->geometry().center());
    EXPECT_EQ(clicks, 1);
    alert->close();
    QTRY_VERIFY_WITH_TIMEOUT(alert.isNull(), 2000);
}

} // namespace

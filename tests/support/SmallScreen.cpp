#include "SmallScreen.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace {

const QSize kSmall(1024, 768);

} // namespace

bool OnSmallScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return qEnvironmentVariableIsSet("QAP_SMALL_SCREEN_CHILD") && screen && screen->geometry().size() == kSmall;
}

::testing::AssertionResult RunOnSmallScreen(const QString &testName)
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    const QByteArray json = QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                           "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                                .arg(kSmall.width())
                                .arg(kSmall.height())
                                .toUtf8();
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly) || config.write(json) != json.size() || !config.flush())
        return ::testing::AssertionFailure() << "cannot write the screen configuration";
    config.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    env.insert(QStringLiteral("QAP_SMALL_SCREEN_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    if (!child.waitForFinished(240000))
        return ::testing::AssertionFailure() << "the child did not finish: " << child.errorString().toStdString();
    const QString output = QString::fromUtf8(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return ::testing::AssertionFailure() << output.toStdString();
    if (!output.contains(QStringLiteral("[       OK ] ") + testName))
        return ::testing::AssertionFailure() << "the test did not run on the small screen:\n" << output.toStdString();
    return ::testing::AssertionSuccess();
}

std::string DescribeOnScreen(const QWidget *widget)
{
    if (!widget)
        return "(none)";
    const QRect r(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    QString text = widget->property("text").toString();
    return QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

bool ShownWholeOnScreen(const QWidget *widget)
{
    if (!widget || !widget->isVisible() || widget->visibleRegion().boundingRect() != widget->rect())
        return false;
    // Not squeezed below the least size its caption needs.
    const QSize least = widget->minimumSizeHint();
    if (least.isValid() && (widget->width() < least.width() || widget->height() < least.height()))
        return false;
    const QScreen *screen = widget->screen();
    return screen && screen->availableGeometry().contains(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

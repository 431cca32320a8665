#include "mainwindow/app/QapApplication.h"

#include "common/base/Log.h"

#include <exception>

namespace {

QString receiverName(const QObject *receiver)
{
    if (!receiver)
        return QStringLiteral("?");
    const QString name = receiver->objectName();
    return QString::fromLatin1(receiver->metaObject()->className())
        + (name.isEmpty() ? QString() : QStringLiteral(" ") + name);
}

} // namespace

bool DeliverDroppingExceptions(const QObject *receiver, const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Unhandled exception in %1: %2").arg(receiverName(receiver), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        LogError(QStringLiteral("Unhandled exception of unknown type in %1").arg(receiverName(receiver)));
    }
    return false;
}

bool TQapApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverDroppingExceptions(receiver, [&] { return QApplication::notify(receiver, event); });
}

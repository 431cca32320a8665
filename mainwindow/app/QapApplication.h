#pragma once

#include <QApplication>

#include <functional>

// Runs one event delivery. An exception that escapes it is written to the error log (with the
// receiver's class and name) and dropped; the delivery then counts as not handled.
bool DeliverDroppingExceptions(const QObject *receiver, const std::function<bool()> &deliver);

// QapLetter's application object: an exception that escapes an event handler or a slot ends in
// the error log instead of ending the process.
class TQapApplication : public QApplication
{
    Q_OBJECT
public:
    TQapApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

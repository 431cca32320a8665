#pragma once

#include <QObject>

class QSocketNotifier;

// How many termination signals the handlers caught so far; readable from any thread, also while
// the user-interface thread waits.
int TerminationSignalsCaught();

// SIGTERM and SIGINT (logout, kill, Ctrl+C) as a Qt signal: the handlers only write the signal
// number into a pipe; its notifier, on the thread that made the object, emits Received once.
// What ending means is the program's business.
class TSignalPipe : public QObject
{
    Q_OBJECT
public:
    static TSignalPipe &Instance();
    // The handlers alone, before the application object exists: what arrives stays in the pipe
    // until the notifier of Instance or Drain reads it.
    static void InstallEarly();

    // (Re)installs the handlers of both signals.
    void Install();
    bool Installed() const { return m_installed; }
    // A signal arrived (and Received was emitted).
    bool Requested() const { return m_signal != 0; }
    int Signal() const { return m_signal; }
    // Reads what the pipe holds now, e.g. a signal that came while no event loop ran.
    void Drain();

signals:
    void Received(int signal);

private:
    TSignalPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    int m_signal = 0;
};

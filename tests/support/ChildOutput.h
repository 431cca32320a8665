#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>

// What a child said until it said `word`, ended, or `ms` passed.
inline QByteArray ReadUntil(QProcess &child, const QByteArray &word, int ms)
{
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains(word) && clock.elapsed() < ms && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        said += child.readAll();
    }
    return said + child.readAll();
}

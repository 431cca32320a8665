#pragma once

// Keys as a keyboard sends them: each to the widget that has the focus when it is pressed, so
// that a control moving the focus on gets the next key where the user would.

#include <QApplication>
#include <QString>
#include <QTest>

inline void TypeKeys(const QString &keys)
{
    for (QChar c : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

inline void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

#pragma once

// Shared by the database units; not for callers.

#include <QSqlError>
#include <QString>

// The engine's message of an error (the driver's text when the engine gave none).
QString FbErrorText(const QSqlError &error);

// The statement as sent: trailing blanks and semicolons removed (the engine takes one
// statement without a terminator).
QString FbStatementText(const QString &sql);

#pragma once

#include <QString>

// The cause of a database error in a Chinese sentence, read from the engine's message (which is
// in English): a missing or damaged file, a lock, a key or length the row breaks, ... A message
// in Chinese already (Chinese outside the names it quotes) needs none: empty then.
QString FbErrorCause(const QString &message);

// What a box shows of a database error: the sentence, then the engine's own text on the next line
// (without the copy hint of the query helpers: the box has its own).
QString FbErrorText(const QString &message);

/*
 * Breaks a text into print lines by a width measure the caller supplies, and blanks out
 * punctuation in phone numbers. Character wrap tests each next character against the line being
 * built and carries over whatever is cut off; word wrap takes its pieces from SplitWrapPieces and
 * joins them while they fit. Nothing is kept between calls.
 */
#include "printmodel/controls/TextWrap.h"

#include <cstdlib>

namespace {

// A character of a number or a Latin word, which a wrap keeps together where it can.
bool IsWordChar(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}

} // namespace

QStringList WrapTextByChars(const QString &text, int width, int xOffset, const TTextWidthFn &measure)
{
    QStringList lines;
    QString line;
    const int laterLimit = width + std::abs(xOffset);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int limit = lines.isEmpty() ? width : laterLimit;
        if (!line.isEmpty() && measure(line + c) > limit) {
            // A number or word begun after a blank moves whole to the next line when it fits there.
            qsizetype cut = line.size();
            if (IsWordChar(c)) {
                qsizetype start = cut;
                while (start > 0 && IsWordChar(line.at(start - 1)))
                    --start;
                qsizetype end = i;
                while (end < text.size() && IsWordChar(text.at(end)))
                    ++end;
                // start > 1 keeps a line from closing with a single leading blank alone, and start
                // < cut means the word has already begun in this line. With room for five
                // characters, "ab cde" breaks at e: start is 3, "ab " is closed, and "cd" is
                // carried over before e is appended.
                if (start > 1 && start < cut && line.at(start - 1) == QLatin1Char(' ')
                    && measure(line.mid(start) + text.mid(i, end - i)) <= laterLimit)
                    cut = start;
            }
            lines.append(line.left(cut));
            line.remove(0, cut);
        }
        line.append(c);
    }
    if (!line.trimmed().isEmpty())
        lines.append(line);
    return lines;
}

QStringList WrapTextByWords(const QString &text, int width, const TTextWidthFn &measure)
{
    QStringList lines;
    QString line;
    for (const QString &piece : SplitWrapPieces(text)) {
        if (!line.isEmpty() && measure(line + piece) > width) {
            lines.append(line);
            line.clear();
        }
        // The piece still holds its own separator, so "ab cd" becomes "ab  cd ". The blank added
        // here is measured only together with the next piece, so a closed line may pass the width
        // by it.
        line += piece + QLatin1Char(' ');
    }
    if (!line.trimmed().isEmpty())
        lines.append(line);
    return lines;
}

QStringList SplitWrapPieces(const QString &text)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        piece.append(c);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0xFF0C)) {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.trimmed().isEmpty())
        pieces.append(piece);
    pieces.removeIf([](const QString &p) { return p.trimmed().isEmpty(); });
    return pieces;
}

bool IsPhoneStoreFlag(int flag)
{
    return flag == 6 || flag == 7 || flag == 14;
}

QString MaskPhoneSymbols(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char('\'') || c == QLatin1Char(',') || c == QLatin1Char('"') || c == QChar(0x2018)
            || c == QChar(0x201D))
            c = QLatin1Char(' ');
    return out;
}

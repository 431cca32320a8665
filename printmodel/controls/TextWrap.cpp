#include "printmodel/controls/TextWrap.h"

#include <cstdlib>

QStringList WrapTextByChars(const QString &text, int width, int xOffset, const TTextWidthFn &measure)
{
    QStringList lines;
    QString line;
    for (const QChar c : text) {
        const int limit = width + (lines.isEmpty() ? 0 : std::abs(xOffset));
        if (!line.isEmpty() && measure(line + c) > limit) {
            lines.append(line);
            line.clear();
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

/*
 * Turns CSV bytes into rows of text fields, and fields back into CSV lines. Reading goes from the
 * file through DecodeCsvBytes, which picks the encoding, to ParseCsvText, which walks the
 * characters once and keeps the quoting state in flags. Rows may differ in length, since no column
 * count is checked here. CsvLine is the writing side and quotes a field that the parser would
 * otherwise split.
 */
#include "common/data/CsvReader.h"

#include "common/base/GbkCodec.h"

#include <QFile>
#include <QStringDecoder>

QString DecodeCsvBytes(const QByteArray &bytes)
{
    // The mark's three bytes are skipped so that they do not become part of the first field.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return GbkDecode(bytes);
}

bool ParseCsvText(const QString &text, QList<QStringList> &rows, QString &error)
{
    rows.clear();
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field began with a quote
    bool rowHasData = false;
    int quoteLine = 0;
    int line = 1;
    const qsizetype n = text.size();
    auto endField = [&] {
        row << field;
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        rows << row;
        row.clear();
        rowHasData = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the field's start: "a""b" reads as a"b, while 5"x
        // keeps its quote as text.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = rowHasData = true;
            quoteLine = line;
        } else if (c == u',') {
            endField();
            rowHasData = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is taken as one line end, so it closes one row and not two; a lone CR closes a
            // row too.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endRow();
            ++line;
        } else {
            field += c;  // a quote after other text is kept as it stands
            rowHasData = true;
        }
    }
    if (quoted) {
        rows.clear();
        error = QStringLiteral("CSV 第 %1 行的引号没有结束").arg(quoteLine);
        return false;
    }
    // The last row may lack a line end. Text that ends in one has nothing pending here and adds no
    // row, whereas an earlier blank line was stored as a row with one empty field.
    if (rowHasData || !field.isEmpty() || !row.isEmpty())
        endRow();
    return true;
}

bool ReadCsvFile(const QString &fileName, QList<QStringList> &rows, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    return ParseCsvText(DecodeCsvBytes(file.readAll()), rows, error);
}

QString CsvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields) {
        const bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\r')
                           || f.contains(u'\n')
                           || (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace()));
        if (quote) {
            QString q = f;
            q.replace(u'"', QStringLiteral("\"\""));
            out << u'"' + q + u'"';
        } else {
            out << f;
        }
    }
    return out.join(u',');
}

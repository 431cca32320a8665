#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// An .xls workbook of sheets of text cells, as the Excel 97-2003 format stores it: a compound
// document whose "Workbook" stream holds the workbook part (code page 1200, the fonts, cell
// formats and one sheet entry per sheet, as readers expect) and the sheets: BOF, DIMENSIONS, one
// LABEL per cell (BLANK for an empty one), WINDOW2, EOF. Texts are UTF-16, so every reader shows
// every character whatever its code page. All numbers are little-endian.

// The most characters one LABEL record carries (a record holds at most 8224 data bytes); a longer
// text is cut, never inside a surrogate pair.
constexpr int kXlsMaxLabelChars = (8224 - 9) / 2;
// Rows are numbered in 16 bits.
constexpr int kXlsMaxRows = 65536;

class TXlsSheetWriter
{
public:
    // A cell of the current sheet (the first one until NewSheet). Rows below 65536, columns
    // below 256; others are left out.
    void AddLabel(int row, int column, const QString &text);
    // Starts the next sheet ("Sheet2", "Sheet3", ...): further cells go there.
    void NewSheet();
    // The "Workbook" stream.
    QByteArray WorkbookStream() const;
    // The whole file; false when a write fails.
    bool Write(QIODevice &file) const;

private:
    struct TSheet
    {
        QByteArray Cells;
        int RowEnd = 0;      // the row after the last one written
        int ColumnEnd = 0;   // the column after the last one written
    };
    QList<TSheet> FSheets{TSheet()};
};

// The text a LABEL record stores for a cell: a lone surrogate becomes U+FFFD, a long text is cut.
QString XlsLabelText(const QString &text);

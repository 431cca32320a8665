#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// An .xls workbook of one sheet of text cells, as the Excel 97-2003 format stores it: a compound
// document whose "Workbook" stream holds the workbook part (code page 1200, the fonts, cell
// formats and sheet entry readers expect) and the sheet: BOF, DIMENSIONS, one LABEL per cell,
// WINDOW2, EOF. Texts are UTF-16, so every reader shows every character whatever its code page.
// All numbers are little-endian.

// The most characters one LABEL record carries (a record holds at most 8224 data bytes); a longer
// text is cut, never inside a surrogate pair.
constexpr int kXlsMaxLabelChars = (8224 - 9) / 2;

class TXlsSheetWriter
{
public:
    // Rows below 65536, columns below 256; others are left out.
    void AddLabel(int row, int column, const QString &text);
    // The "Workbook" stream.
    QByteArray WorkbookStream() const;
    // The whole file; false when a write fails.
    bool Write(QIODevice &file) const;

private:
    QByteArray FCells;
    int FRowEnd = 0;      // the row after the last one written
    int FColumnEnd = 0;   // the column after the last one written
};

// The text a LABEL record stores for a cell.
QString XlsLabelText(const QString &text);

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QFile>

#include <freexl.h>

// Reads an .xls file's bytes back through libfreexl, as they are: the cells of every sheet by
// row and column (empty texts for empty cells), or an error text. Every answer of the library is
// checked, so a damaged file gives an error, never a crash of the test program.
struct TXlsSheet
{
    QString Error;
    QList<QStringList> Cells;           // the first sheet
    QStringList Names;                  // every sheet's name
    QList<QList<QStringList>> Sheets;   // every sheet's cells
};

namespace xlsreadback {

inline void Put16(QByteArray &b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
inline void Put32(QByteArray &b, quint32 v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

// A compound document of 512-byte sectors around one stream named "Book": header, one FAT
// sector, one directory sector, then the stream, kept above the 4096-byte mini-stream cutoff.
inline QByteArray Compound(QByteArray stream)
{
    if (stream.size() < 4608)
        stream.append(QByteArray(4608 - stream.size(), '\0'));
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const quint32 sectors = stream.size() / 512;
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
    for (int v : {0x3E, 3, 0xFFFE, 9, 6, 0, 0, 0})
        Put16(header, v);
    for (quint32 v : {0u, 1u, 1u, 0u, 4096u, 0xFFFFFFFEu, 0u, 0xFFFFFFFEu, 0u, 0u})
        Put32(header, v);
    while (header.size() < 512)
        Put32(header, 0xFFFFFFFF);
    QByteArray fat;
    Put32(fat, 0xFFFFFFFD);
    Put32(fat, 0xFFFFFFFE);
    for (quint32 s = 2; s < 2 + sectors; ++s)
        Put32(fat, s + 1 < 2 + sectors ? s + 1 : 0xFFFFFFFE);
    if (fat.size() > 512)
        return {}; // larger than this helper makes
    while (fat.size() < 512)
        Put32(fat, 0xFFFFFFFF);
    auto entry = [](const QString &name, int type, quint32 start, quint32 size, quint32 child) {
        QByteArray e(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        e.append(2, '\0');
        const int nameSize = e.size();
        e.append(QByteArray(64 - e.size(), '\0'));
        Put16(e, nameSize);
        e.append(char(type)).append(char(1));
        Put32(e, 0xFFFFFFFF);
        Put32(e, 0xFFFFFFFF);
        Put32(e, child);
        e.append(QByteArray(36, '\0'));
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        return e;
    };
    QByteArray directory = entry("Root Entry", 5, 0xFFFFFFFE, 0, 1)
                           + entry("Book", 2, 2, stream.size(), 0xFFFFFFFF);
    directory.append(QByteArray(512 - directory.size(), '\0'));
    return header + fat + directory + stream;
}

} // namespace xlsreadback

namespace xlsreadback {

// One sheet's cells; false (error set) for any answer that is not a sound one.
inline bool ReadSheet(const void *handle, unsigned short index, qsizetype fileSize,
                      QList<QStringList> &cells, QString &error)
{
    unsigned rows = 0;
    unsigned short columns = 0;
    int rc = freexl_select_active_worksheet(handle, index);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (rc != FREEXL_OK) {
        error = QString("freexl sheet %1: %2").arg(index).arg(rc);
        return false;
    }
    // Every cell a sheet of this writer states is a record of at least ten bytes.
    if (rows > 65536 || columns > 256 || qint64(rows) * columns * 10 > fileSize) {
        error = QString("sheet %1 states %2 x %3 cells in %4 bytes").arg(index).arg(rows).arg(columns).arg(fileSize);
        return false;
    }
    for (unsigned r = 0; r < rows; ++r) {
        QStringList line;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value{};
            rc = freexl_get_cell_value(handle, r, c, &value);
            if (rc != FREEXL_OK) {
                error = QString("freexl cell %1,%2 of sheet %3: %4").arg(r).arg(c).arg(index).arg(rc);
                return false;
            }
            switch (value.type) {
            case FREEXL_CELL_NULL:
                line << QString();
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                if (!value.value.text_value) {
                    error = QString("cell %1,%2 of sheet %3: a text without characters").arg(r).arg(c).arg(index);
                    return false;
                }
                line << QString::fromUtf8(value.value.text_value);
                break;
            default:
                error = QString("cell %1,%2 of sheet %3: type %4").arg(r).arg(c).arg(index).arg(value.type);
                return false;
            }
        }
        cells << line;
    }
    return true;
}

} // namespace xlsreadback

inline TXlsSheet ReadXlsSheet(const QByteArray &bytes)
{
    TXlsSheet result;
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.xls");
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        result.Error = "cannot write the workbook";
        return result;
    }
    file.close();
    const void *handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (rc != FREEXL_OK || !handle) {
        result.Error = QString("freexl_open %1").arg(rc);
        if (handle)
            freexl_close(handle);
        return result;
    }
    unsigned count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count < 1 || count > 1000) {
        result.Error = QString("freexl sheet count %1").arg(count);
    } else {
        for (unsigned i = 0; i < count && result.Error.isEmpty(); ++i) {
            const char *name = nullptr;
            QList<QStringList> cells;
            if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK || !name)
                result.Error = QString("freexl sheet name %1").arg(i);
            else if (xlsreadback::ReadSheet(handle, (unsigned short)i, bytes.size(), cells, result.Error)) {
                result.Names << QString::fromUtf8(name);
                result.Sheets << cells;
            }
        }
    }
    freexl_close(handle);
    if (!result.Error.isEmpty()) {
        result.Names.clear();
        result.Sheets.clear();
        return result;
    }
    result.Cells = result.Sheets.value(0);
    return result;
}

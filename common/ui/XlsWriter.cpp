/*
 * Turns text cells into BIFF records and wraps them in a compound document. AddLabel appends
 * finished records to the last sheet; WorkbookStream puts the global part before the sheets and
 * fills in where each sheet begins. Write then lets TCompoundLayout compute the sector numbers and
 * sends header, FAT, DIFAT, directory and stream in just that order, because the numbers stored in
 * the file depend on it.
 */
#include "common/ui/XlsWriter.h"

#include <QIODevice>

#include <algorithm>

namespace {

// These marks take the place of a sector number in the FAT and DIFAT, so they lie above any number
// a real sector gets.
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr int kSector = 512;
constexpr int kHeaderFatEntries = 109;
constexpr int kCellXf = 15;   // the cell format after the 15 style formats

void Put8(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
}

// Low byte first, whatever the byte order of the machine: 0x0809 is stored as 09 08.
void Put16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray &b, quint32 v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Frames data as type, length, bytes. The length has 16 bits and excludes the 4 bytes in front: an
// empty record of type 0x000A is 0A 00 00 00.
QByteArray Record(int type, const QByteArray &data)
{
    QByteArray r;
    Put16(r, type);
    Put16(r, quint32(data.size()));
    return r + data;
}

// Opens a part of the stream: kind 0x0005 for the workbook globals, 0x0010 for a worksheet.
QByteArray Bof(int kind)
{
    QByteArray d;
    for (int v : {0x0600, kind, 0x0DBB, 0x07CC})
        Put16(d, v);
    Put32(d, 0);
    Put32(d, 6);
    return Record(0x0809, d);
}

// A Latin-1 text as a short string: count, flags (8-bit characters), characters.
QByteArray ShortLatinString(const char *text)
{
    const QByteArray bytes(text);
    QByteArray d;
    Put8(d, int(bytes.size()));
    Put8(d, 0);
    return d + bytes;
}

// The fields must add up to 20 data bytes, the fixed size of this record in BIFF8.
QByteArray Xf(bool style)
{
    QByteArray d;
    Put16(d, 0);                                // font
    Put16(d, 0);                                // number format: General
    Put16(d, style ? 0xFFF5 : 0x0001);          // style (no parent) / locked cell of style 0
    for (int v : {0x20, 0, 0, 0})               // bottom aligned, no rotation, indent, attributes
        Put8(d, v);
    Put16(d, 0);                                // no borders
    // The shift binds tighter than the OR, so this packs two 7-bit colour indexes: 0x40 + 0x2000 =
    // 0x2040.
    Put16(d, 0x40 | 0x40 << 7);                 // border colours
    Put32(d, 0x40 | 0x40 << 7 | 0x40 << 14);
    Put16(d, 0x40 | 0x41 << 7);                 // pattern colours
    return Record(0x00E0, d);
}

// Its size depends on the number of sheets but not on the offset values, as each takes 4 bytes.
// WorkbookStream relies on this when it measures the result with zero offsets first.
QByteArray Globals(const QList<quint32> &sheetOffsets)
{
    QByteArray codePage, window, font, styleRecord;
    Put16(codePage, 1200);
    for (int v : {0, 0, 0x25BC, 0x1572, 0x0038, 0, 0, 1, 0x0258})
        Put16(window, v);
    for (int v : {200, 0, 0x7FFF, 400, 0})
        Put16(font, v);
    for (int v : {0, 0, 0, 0})
        Put8(font, v);
    font += ShortLatinString("Arial");
    Put16(styleRecord, 0x8000);                 // built-in style of format 0: Normal
    Put8(styleRecord, 0);
    Put8(styleRecord, 0xFF);

    QByteArray g = Bof(0x0005) + Record(0x0042, codePage) + Record(0x003D, window);
    for (int i = 0; i < 5; ++i)                 // fonts 0-3 and 5: readers skip index 4
        g += Record(0x0031, font);
    // Fifteen style formats take indexes 0 to 14, so the cell format added next gets index 15,
    // which is kCellXf.
    for (int i = 0; i < kCellXf; ++i)
        g += Xf(true);
    g += Xf(false) + Record(0x0293, styleRecord);
    for (qsizetype i = 0; i < sheetOffsets.size(); ++i) {
        QByteArray sheet;
        Put32(sheet, sheetOffsets[i]);
        Put8(sheet, 0);                         // visible
        Put8(sheet, 0);                         // worksheet
        sheet += ShortLatinString(QByteArray("Sheet" + QByteArray::number(i + 1)).constData());
        g += Record(0x0085, sheet);
    }
    return g + Record(0x000A, {});
}

// The compound document around one stream named "Workbook": header, FAT sectors, DIFAT sectors,
// the directory, then the stream, padded to 4096 bytes so that it is not a mini stream.
class TCompoundLayout
{
public:
    // Rounds the stream up to whole sectors: 5000 bytes need (5000 + 511) / 512 = 10.
    explicit TCompoundLayout(qint64 streamSize)
        : FStreamSize(std::max<qint64>(streamSize, 4096)),
          FStreamSectors(quint32((FStreamSize + kSector - 1) / kSector))
    {
        // The FAT also has to describe its own sectors, so its size is found by trial. One sector
        // holds 128 entries: a stream of 127 sectors needs 1 + 0 + 1 + 127 = 129 entries with one
        // FAT sector, which is too many, so the loop goes on to two.
        for (FFat = 1;; ++FFat) {
            // The header lists the first 109 FAT sectors; each DIFAT sector lists 127 more. With
            // 110 FAT sectors this is (1 + 126) / 127 = 1.
            FDifat = FFat > kHeaderFatEntries ? (FFat - kHeaderFatEntries + 126) / 127 : 0;
            if (qint64(FFat) * (kSector / 4) >= qint64(FFat) + FDifat + 1 + FStreamSectors)
                break;
        }
    }
    qint64 StreamSize() const { return FStreamSize; }
    // Sector numbers start at 0 after the header: first the FAT, then the DIFAT, then this one
    // directory sector, then the stream.
    quint32 Directory() const { return FFat + FDifat; }
    quint32 StreamStart() const { return Directory() + 1; }

    QByteArray Header() const
    {
        // The header must fill exactly 512 bytes: 76 bytes of fields and 109 entries of 4 bytes.
        QByteArray h = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
        for (int v : {0x3E, 3, 0xFFFE, 9, 6, 0, 0, 0})
            Put16(h, v);
        Put32(h, 0);                            // directory sectors (always 0 in version 3)
        Put32(h, FFat);
        Put32(h, Directory());
        Put32(h, 0);
        Put32(h, 4096);                         // mini stream cutoff
        Put32(h, kEndOfChain);                  // no mini FAT
        Put32(h, 0);
        // The first DIFAT sector follows the FAT sectors, so its number equals their count.
        Put32(h, FDifat ? FFat : kEndOfChain);
        Put32(h, FDifat);
        for (quint32 i = 0; i < kHeaderFatEntries; ++i)
            Put32(h, i < FFat ? i : kFreeSector);
        return h;
    }

    QByteArray Fat() const
    {
        QByteArray fat;
        for (quint32 i = 0; i < FFat; ++i)
            Put32(fat, kFatSector);
        for (quint32 i = 0; i < FDifat; ++i)
            Put32(fat, kDifatSector);
        Put32(fat, kEndOfChain);                // the directory
        // The entry of a sector holds the number of the next one. With the stream at sector 2 and
        // 8 sectors long, the entries are 3 to 9 and then the end mark.
        for (quint32 i = 0; i < FStreamSectors; ++i)
            Put32(fat, i + 1 < FStreamSectors ? StreamStart() + i + 1 : kEndOfChain);
        // Fills the last FAT sector to its end with free entries.
        while (fat.size() < qsizetype(FFat) * kSector)
            Put32(fat, kFreeSector);
        return fat;
    }

    QByteArray Difat() const
    {
        QByteArray difat;
        quint32 next = kHeaderFatEntries;
        for (quint32 d = 0; d < FDifat; ++d) {
            // The last of the 128 slots is kept for the link to the next DIFAT sector, and next
            // runs on across sectors from 109.
            for (int i = 0; i < kSector / 4 - 1; ++i, ++next)
                Put32(difat, next < FFat ? next : kFreeSector);
            Put32(difat, d + 1 < FDifat ? FFat + d + 1 : kEndOfChain);
        }
        return difat;
    }

    QByteArray DirectorySector() const
    {
        // Builds one entry of 128 bytes. The stored name size is in bytes and includes the
        // terminating zero: "Workbook" gives 8 * 2 + 2 = 18.
        auto entry = [](const QString &name, int type, quint32 child, quint32 start, quint32 size) {
            QByteArray e(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
            e.append(2, '\0');
            const int nameSize = int(e.size());
            e.append(QByteArray(64 - e.size(), '\0'));
            Put16(e, quint32(nameSize));
            Put8(e, type);
            Put8(e, 1);                         // black
            Put32(e, kFreeSector);              // no siblings
            Put32(e, kFreeSector);
            Put32(e, child);
            e.append(QByteArray(16 + 4 + 16, '\0'));   // class, state bits, times
            Put32(e, start);
            Put32(e, size);
            Put32(e, 0);
            return e;
        };
        QByteArray unused(128, '\0');
        // Bytes 0x44 to 0x4F are the two sibling links and the child link; all ones means no
        // entry, whereas zero would point to the root.
        unused.replace(0x44, 12, QByteArray(12, '\xFF'));
        // Four entries of 128 bytes fill the sector. The root's child is 1, the index of the
        // Workbook entry behind it, and the root has no start sector because there is no mini
        // stream.
        return entry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0)
            + entry(QStringLiteral("Workbook"), 2, kFreeSector, StreamStart(), quint32(FStreamSize)) + unused + unused;
    }

private:
    qint64 FStreamSize;
    quint32 FStreamSectors;
    quint32 FFat = 1;
    quint32 FDifat = 0;
};

bool WriteAll(QIODevice &file, const QByteArray &bytes)
{
    // A partial write counts as a failure, as does the -1 of an error.
    return file.write(bytes) == bytes.size();
}

} // namespace

QString XlsLabelText(const QString &text)
{
    QString whole = text;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A proper pair is stepped over as a whole, so that its low half is not taken for a lone
        // surrogate.
        if (whole.at(i).isHighSurrogate() && i + 1 < whole.size() && whole.at(i + 1).isLowSurrogate())
            ++i;
        else if (whole.at(i).isSurrogate())
            whole[i] = QChar::ReplacementCharacter;
    }
    if (whole.size() <= kXlsMaxLabelChars)
        return whole;
    qsizetype end = kXlsMaxLabelChars;
    // Lone surrogates are already replaced, so a high one at the cut is the first half of a pair;
    // dropping it leaves 4106 characters instead of 4107.
    if (whole.at(end - 1).isHighSurrogate())
        --end;
    return whole.left(end);
}

void TXlsSheetWriter::AddLabel(int row, int column, const QString &text)
{
    if (row < 0 || row >= kXlsMaxRows || column < 0 || column > 0xFF)
        return;
    // The list starts with one sheet and none is removed, so last() is valid.
    TSheet &sheet = FSheets.last();
    QByteArray d;
    for (int v : {row, column, kCellXf})
        Put16(d, quint32(v));
    if (text.isEmpty()) {
        sheet.Cells += Record(0x0201, d);       // BLANK: readers refuse a LABEL of no characters
    } else {
        const QString cut = XlsLabelText(text);
        // One character above 0xFF makes the whole text 16-bit; otherwise a byte per character
        // loses nothing. The longest wide text gives 9 + 4107 * 2 = 8223 data bytes, just within
        // the record limit.
        const bool wide = std::any_of(cut.begin(), cut.end(), [](QChar c) { return c.unicode() > 0xFF; });
        Put16(d, quint32(cut.size()));
        Put8(d, wide ? 1 : 0);
        if (wide) {
            for (QChar c : cut)
                Put16(d, c.unicode());
        } else {
            d += cut.toLatin1();
        }
        sheet.Cells += Record(0x0204, d);
    }
    // Cells may come in any order, so the larger end is kept.
    sheet.RowEnd = std::max(sheet.RowEnd, row + 1);
    sheet.ColumnEnd = std::max(sheet.ColumnEnd, column + 1);
}

void TXlsSheetWriter::NewSheet()
{
    FSheets.append(TSheet());
}

QByteArray TXlsSheetWriter::WorkbookStream() const
{
    QByteArray window;
    for (int v : {0x06B6, 0, 0})
        Put16(window, v);
    Put32(window, 0x40);                        // grid colour
    Put16(window, 0);
    Put16(window, 0);
    Put32(window, 0);
    QList<QByteArray> sheets;
    for (const TSheet &sheet : FSheets) {
        QByteArray dimensions;
        Put32(dimensions, 0);
        // The ends are exclusive: a single cell in row 0 gives 1, and a sheet without cells gives
        // 0.
        Put32(dimensions, quint32(sheet.RowEnd));
        Put16(dimensions, 0);
        Put16(dimensions, quint32(sheet.ColumnEnd));
        Put16(dimensions, 0);
        sheets << Bof(0x0010) + Record(0x0200, dimensions) + sheet.Cells + Record(0x023E, window)
                      + Record(0x000A, {});
    }
    QList<quint32> offsets(sheets.size(), 0);
    // The sheets' positions depend on the size of the global part, which itself holds those
    // positions. It is built once with zeros for its size and again below with the real offsets,
    // counted from the start of the stream.
    qint64 at = Globals(offsets).size();
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        offsets[i] = quint32(at);
        at += sheets[i].size();
    }
    QByteArray stream = Globals(offsets);
    stream.reserve(at);
    for (const QByteArray &sheet : sheets)
        stream += sheet;
    return stream;
}

bool TXlsSheetWriter::Write(QIODevice &file) const
{
    QByteArray stream = WorkbookStream();
    const TCompoundLayout layout(stream.size());
    // Short streams are filled up to the minimum the layout was computed with.
    stream.append(QByteArray(layout.StreamSize() - stream.size(), '\0'));
    // The outer remainder turns a full 512 into 0 when the stream already ends on a sector. This
    // padding is not in the directory's size: 5000 bytes are recorded as 5000 but take 5120 in the
    // file.
    stream.append(QByteArray((kSector - stream.size() % kSector) % kSector, '\0'));
    // Stops at the first failure, so the device may then hold part of the file.
    return WriteAll(file, layout.Header()) && WriteAll(file, layout.Fat()) && WriteAll(file, layout.Difat())
        && WriteAll(file, layout.DirectorySector()) && WriteAll(file, stream);
}

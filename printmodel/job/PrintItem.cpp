/*
 * Creates, fills, checks and reads print items, each one block of a 213-byte header and its
 * payload. Outside bytes enter through FromBytes, which runs CheckPrintItem first; the line and
 * shape readers test no sizes and rely on that check. For a new item InitPrintItemFromFont comes
 * first, because it clears the header, and kind, rectangles and alignment are set after it. The
 * payload setters resize the block and keep PayloadSize in step, but leave Kind to the caller.
 */
#include "printmodel/job/PrintItem.h"

#include "common/base/GbkCodec.h"

#include <QFont>

// Cuts twice: first to maxChars characters, then to the bytes the field can hold after its length
// byte.
void WriteShortString(char *field, int fieldBytes, int maxChars, const QString &text)
{
    std::memset(field, 0, size_t(fieldBytes));
    QString cut = text.left(maxChars);
    QByteArray bytes = GbkEncode(cut);
    // Drops whole characters and encodes again, so a two-byte character is never split. In the
    // 67-byte font field 64 Chinese characters encode to 128 bytes and are cut to 33 characters,
    // 66 bytes.
    while (bytes.size() > fieldBytes - 1 && !cut.isEmpty()) {
        cut.chop(1);
        bytes = GbkEncode(cut);
    }
    field[0] = char(uint8_t(bytes.size()));
    std::memcpy(field + 1, bytes.constData(), size_t(bytes.size()));
}

QString ReadShortString(const char *field, int fieldBytes)
{
    // Without the uint8_t cast a length of 200 would read as -56 where char is signed.
    const int length = qMin(int(uint8_t(field[0])), fieldBytes - 1);
    return GbkDecode(field + 1, length);
}

std::optional<QString> ReadShortStringStrict(const char *field, int fieldBytes)
{
    const int length = qMin(int(uint8_t(field[0])), fieldBytes - 1);
    return GbkDecodeStrict(field + 1, length);
}

// A negative payloadSize counts as zero. The block gets its full size before ClearHeader runs,
// which derives PayloadSize from it.
TPrintItemRec::TPrintItemRec(qsizetype payloadSize)
    : m_bytes(PrintItemHeaderBytes + qMax<qsizetype>(payloadSize, 0), '\0')
{
    ClearHeader();
}

void TPrintItemRec::ClearHeader()
{
    // Taken from the block's real size before the header is zeroed, so clearing an item with a
    // 40-byte payload stores 40 again.
    const auto payload = int32_t(m_bytes.size() - PrintItemHeaderBytes);
    std::memset(m_bytes.data(), 0, PrintItemHeaderBytes);
    Set<int32_t>(PrintItemOffset::HeaderSize, PrintItemHeaderBytes);
    Set<int32_t>(PrintItemOffset::PayloadSize, payload);
    Set<int16_t>(PrintItemOffset::Version, 1);
}

// Expects payloadSize to be zero or more. Resizing can move the block, so a view or payload
// pointer taken earlier must be fetched again.
void TPrintItemRec::ResizePayload(qsizetype payloadSize)
{
    const qsizetype old = m_bytes.size();
    m_bytes.resize(PrintItemHeaderBytes + payloadSize);
    // QByteArray::resize leaves added bytes uninitialised; they are zeroed so that no stray memory
    // gets into stored records.
    if (m_bytes.size() > old)
        std::memset(m_bytes.data() + old, 0, size_t(m_bytes.size() - old));
    Set<int32_t>(PrintItemOffset::PayloadSize, int32_t(payloadSize));
}

void TPrintItemRec::SetFontName(const QString &name)
{
    WriteShortString(m_bytes.data() + PrintItemOffset::FontName, FontNameFieldBytes, FontNameMaxChars, name);
}

// Four int32 values at steps of 4 bytes, in the order in which GetRect reads them back.
void TPrintItemRec::SetRect(int offset, const TPrintRect &r)
{
    Set(offset, r.Left);
    Set(offset + 4, r.Top);
    Set(offset + 8, r.Right);
    Set(offset + 12, r.Bottom);
}

// The tests build on each other: the header must be whole before its fields are read, and the
// payload must fit before its bytes are looked at. Bytes after the item are allowed. data must not
// be null; FromBytes tests that itself.
bool CheckPrintItem(const char *data, qsizetype size, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (size < PrintItemHeaderBytes)
        return fail(QStringLiteral("print item shorter than its header (%1 bytes)").arg(size));
    const TPrintItemView item(data);
    if (item.HeaderSize() != PrintItemHeaderBytes)
        return fail(QStringLiteral("print item header size %1, expected 213").arg(item.HeaderSize()));
    // Compares with size - 213 instead of adding 213 to PayloadSize, which could overflow int32
    // for a huge stored value.
    if (item.PayloadSize() < 0 || item.PayloadSize() > size - PrintItemHeaderBytes)
        return fail(QStringLiteral("print item payload of %1 bytes does not fit in %2 bytes")
                        .arg(item.PayloadSize())
                        .arg(size - PrintItemHeaderBytes));
    switch (item.Kind()) {
    case pikPageBackground:
        // The first test guards the read of the length byte. An 11-byte payload allows a key of up
        // to 10 bytes; from 51 bytes on the limit stays at 50.
        if (item.PayloadSize() < 1 || uint8_t(item.Payload()[0]) > qMin(50, item.PayloadSize() - 1))
            return fail(QStringLiteral("page-background key does not fit its payload"));
        break;
    case pikLine:
        if (item.PayloadSize() < LinePayloadBytes)
            return fail(QStringLiteral("line payload of %1 bytes, expected 25").arg(item.PayloadSize()));
        break;
    case pikShape:
        if (item.PayloadSize() < ShapePayloadBytes)
            return fail(QStringLiteral("shape payload of %1 bytes, expected 26").arg(item.PayloadSize()));
        break;
    // Text, picture, barcode and unknown kinds pass with a payload of any length, even zero, so
    // their readers must deal with that.
    default:
        break;
    }
    return true;
}

// Null data gives nothing and leaves error untouched.
std::optional<TPrintItemRec> TPrintItemRec::FromBytes(const char *data, qsizetype size, QString *error)
{
    if (!data || !CheckPrintItem(data, size, error))
        return std::nullopt;
    TPrintItemRec item(TPrintItemView(data).PayloadSize());
    // Copies 213 + PayloadSize bytes and ignores the rest: from 300 bytes with a 40-byte payload
    // it takes 253. The header written by the constructor is replaced by the stored one.
    std::memcpy(item.m_bytes.data(), data, size_t(item.m_bytes.size()));
    return item;
}

static bool IsBlackOrWindowText(TColor color)
{
    return color == 0 || color == clWindowText;
}

// Keeps the payload but wipes the other header fields, TextLength and Kind included. color is both
// input and output.
void InitPrintItemFromFont(TPrintItemRec &item, const QFont &font, TColor &color)
{
    item.ClearHeader();
    item.SetFontName(font.family());
    item.SetFontSize(font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF()));
    item.SetFontBold(font.bold());
    item.SetFontItalic(font.italic());
    item.SetFontUnderLine(font.underline());
    item.SetFontStrikeOut(font.strikeOut());
    if (IsBlackOrWindowText(color)) {
        color = clBlack;
        item.SetFontColor(0);
    } else {
        item.SetFontColor(color);
    }
}

void SetPrintItemText(TPrintItemRec &item, const QString &text)
{
    // Must come before MutablePayload, since resizing can move the block. "AB" gives PayloadSize 4
    // and TextLength 2; no terminating zero is stored.
    item.ResizePayload(PrintTextByteLength(text));
    char *out = item.MutablePayload();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        out[2 * i] = char(ch & 0xff);
        out[2 * i + 1] = char(ch >> 8);
    }
    item.SetTextLength(int32_t(text.size()));
}

void SetPrintItemAnsiText(TPrintItemRec &item, const QByteArray &text)
{
    item.ResizePayload(text.size());
    if (!text.isEmpty())
        std::memcpy(item.MutablePayload(), text.constData(), size_t(text.size()));
    // Here TextLength counts bytes, so a two-byte GBK character adds 2, whereas SetPrintItemText
    // counts UTF-16 units.
    item.SetTextLength(int32_t(text.size()));
}

qint64 PrintTextByteLength(const QString &text)
{
    return qint64(text.size()) * 2;
}

// The payload is 51 bytes however short the key is. Its 50 text bytes hold 25 two-byte characters;
// a longer key is cut.
void SetPrintItemBackgroundKey(TPrintItemRec &item, const QString &key)
{
    item.ResizePayload(PageBackgroundKeyBytes);
    WriteShortString(item.MutablePayload(), PageBackgroundKeyBytes, 50, key);
}

QString GetPrintItemBackgroundKey(const TPrintItemView &item)
{
    if (item.PayloadSize() < 1)
        return {};
    // The field width shrinks to the actual payload, so a stored key shorter than 51 bytes is not
    // read past its end.
    return ReadShortString(item.Payload(), qMin(item.PayloadSize(), PageBackgroundKeyBytes));
}

// The 25 bytes that line and shape payloads have in common, beginning with the payload's own size.
// Bytes 6 and 7 are not written and keep what the payload held, zero in a new one. Fields from 17
// on are unaligned, which the memcpy in WriteLe allows.
static void WriteLineHead(char *p, int32_t size, int32_t penStyle, int32_t type, bool anti, int32_t width, TColor color)
{
    WriteLe<int32_t>(p, 0, size);
    WriteLe<int16_t>(p, 4, 1);
    WriteLe<int32_t>(p, 8, penStyle);
    WriteLe<int32_t>(p, 12, type);
    WriteLe<uint8_t>(p, 16, anti ? 1 : 0);
    WriteLe<int32_t>(p, 17, width);
    WriteLe<int32_t>(p, 21, color);
}

void SetPrintItemLine(TPrintItemRec &item, const TLinePayload &line)
{
    item.ResizePayload(LinePayloadBytes);
    WriteLineHead(item.MutablePayload(), LinePayloadBytes, line.PenStyle, line.LineType, line.AntiAliasing,
                  line.PenWidth, line.PenColor);
}

void SetPrintItemShape(TPrintItemRec &item, const TShapePayload &shape)
{
    item.ResizePayload(ShapePayloadBytes);
    char *p = item.MutablePayload();
    WriteLineHead(p, ShapePayloadBytes, shape.PenStyle, shape.ShapeType, shape.AntiAliasing, shape.PenWidth,
                  shape.PenColor);
    // Byte 25 follows the shared part and is the one byte by which a shape payload is longer.
    WriteLe<uint8_t>(p, 25, shape.FullFill ? 1 : 0);
}

// Needs at least 25 payload bytes. The values are matched to TLinePayload by position, so
// reordering its fields would swap them silently.
TLinePayload GetPrintItemLine(const TPrintItemView &item)
{
    const char *p = item.Payload();
    return {ReadLe<int32_t>(p, 8), ReadLe<int32_t>(p, 12), ReadLe<uint8_t>(p, 16) != 0, ReadLe<int32_t>(p, 17),
            ReadLe<int32_t>(p, 21)};
}

TShapePayload GetPrintItemShape(const TPrintItemView &item)
{
    const char *p = item.Payload();
    return {ReadLe<int32_t>(p, 8),  ReadLe<int32_t>(p, 12), ReadLe<uint8_t>(p, 16) != 0,
            ReadLe<int32_t>(p, 17), ReadLe<int32_t>(p, 21), ReadLe<uint8_t>(p, 25) != 0};
}

// Qt has no inside-frame, user or alternate pen: inside-frame draws solid, the user style a
// custom dash pattern and alternate a dot pattern.
int PenStyleToCode(Qt::PenStyle style)
{
    // Not a full inverse of CodeToPenStyle: code 6 reads as a solid line and is written back as 0,
    // and code 8 reads as a dot line and is written back as 2.
    switch (style) {
    case Qt::DashLine: return 1;
    case Qt::DotLine: return 2;
    case Qt::DashDotLine: return 3;
    case Qt::DashDotDotLine: return 4;
    case Qt::NoPen: return 5;
    case Qt::CustomDashLine: return 7;
    default: return 0;
    }
}

Qt::PenStyle CodeToPenStyle(int code)
{
    switch (code) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    case 7: return Qt::CustomDashLine;
    case 8: return Qt::DotLine;
    default: return Qt::SolidLine;
    }
}

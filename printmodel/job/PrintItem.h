#pragma once

#include "printmodel/job/PrintColor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <bit>
#include <cstring>
#include <optional>

class QFont;

// One print item: a fixed 213-byte little-endian header saying what to draw, where and in which
// font, followed by PayloadSize bytes of payload. Stored in jobs, in LastPrintInfo.dat and in
// the print history, so the layout is fixed byte for byte.

enum TPrintItemKind : int32_t {
    pikText = 0,
    pikPicture = 1,
    pikPageBackground = 2,
    pikBarcode1D = 3,
    pikBarcode2D = 4,
    pikLine = 5,
    pikShape = 6,
};

// Left, top, right, bottom, as stored (right and bottom are exclusive edges).
struct TPrintRect
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TPrintRect &) const = default;
};

// Field offsets of the item header.
namespace PrintItemOffset {
constexpr int HeaderSize = 0;
constexpr int PayloadSize = 4;
constexpr int Version = 8;
constexpr int Reserved = 10;
constexpr int FontName = 12;   // short string, 67 bytes
constexpr int FontSize = 79;
constexpr int FontBold = 83;
constexpr int FontItalic = 84;
constexpr int FontUnderLine = 85;
constexpr int FontStrikeOut = 86;
constexpr int FontColor = 87;
constexpr int HAlignOn = 91;
constexpr int HAlign = 92;
constexpr int RotationOn = 96;
constexpr int Rotation = 97;
constexpr int Kind = 101;
constexpr int PrintRect = 105;
constexpr int TextLength = 121;
constexpr int VAlignOn = 125;
constexpr int VAlign = 126;
constexpr int Stretch = 134;
constexpr int DesignRect = 169;
constexpr int BarcodeType = 185;
constexpr int BarcodeCheckSum = 186;
constexpr int BarcodeCheckSumMethod = 187;
constexpr int BarcodeTextType = 188;
constexpr int WrapLineIndex = 189;
constexpr int SpreadChars = 190;
constexpr int WrapColumns = 191;
constexpr int ExtraLineGap = 192;
constexpr int Payload = 213;
}   // namespace PrintItemOffset

constexpr int PrintItemHeaderBytes = 213;
constexpr int FontNameFieldBytes = 67;
constexpr int FontNameMaxChars = 64;
constexpr int PageBackgroundKeyBytes = 51;   // short string of at most 50 characters
constexpr int LinePayloadBytes = 25;
constexpr int ShapePayloadBytes = 26;

// Little-endian field access on raw bytes.
template <typename T>
T ReadLe(const char *data, qsizetype offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;   // the targets are little-endian
}
template <typename T>
void WriteLe(char *data, qsizetype offset, T value)
{
    std::memcpy(data + offset, &value, sizeof(T));
}
static_assert(std::endian::native == std::endian::little, "stored records are little-endian");

// A short string: a length byte and at most maxChars characters of GBK, the rest of the field
// zero. The text is cut at a character boundary so that it always fits the field.
void WriteShortString(char *field, int fieldBytes, int maxChars, const QString &text);
// The text of a short string; a length byte beyond the field is cut to the field.
QString ReadShortString(const char *field, int fieldBytes);
// The same, or nothing when its bytes are not GBK text (ReadShortString drops such bytes).
std::optional<QString> ReadShortStringStrict(const char *field, int fieldBytes);

// Read access to the header fields, shared by an owned item and a view into a job.
template <typename D>
class TPrintItemFields
{
public:
    int32_t HeaderSize() const { return Get<int32_t>(PrintItemOffset::HeaderSize); }
    int32_t PayloadSize() const { return Get<int32_t>(PrintItemOffset::PayloadSize); }
    int16_t Version() const { return Get<int16_t>(PrintItemOffset::Version); }
    QString FontName() const { return ReadShortString(Data() + PrintItemOffset::FontName, FontNameFieldBytes); }
    int32_t FontSize() const { return Get<int32_t>(PrintItemOffset::FontSize); }
    bool FontBold() const { return Get<uint8_t>(PrintItemOffset::FontBold) != 0; }
    bool FontItalic() const { return Get<uint8_t>(PrintItemOffset::FontItalic) != 0; }
    bool FontUnderLine() const { return Get<uint8_t>(PrintItemOffset::FontUnderLine) != 0; }
    bool FontStrikeOut() const { return Get<uint8_t>(PrintItemOffset::FontStrikeOut) != 0; }
    TColor FontColor() const { return Get<int32_t>(PrintItemOffset::FontColor); }
    bool HAlignOn() const { return Get<uint8_t>(PrintItemOffset::HAlignOn) != 0; }
    int32_t HAlign() const { return Get<int32_t>(PrintItemOffset::HAlign); }
    bool RotationOn() const { return Get<uint8_t>(PrintItemOffset::RotationOn) != 0; }
    int32_t Rotation() const { return Get<int32_t>(PrintItemOffset::Rotation); }
    int32_t Kind() const { return Get<int32_t>(PrintItemOffset::Kind); }
    TPrintRect PrintRect() const { return GetRect(PrintItemOffset::PrintRect); }
    int32_t TextLength() const { return Get<int32_t>(PrintItemOffset::TextLength); }
    bool VAlignOn() const { return Get<uint8_t>(PrintItemOffset::VAlignOn) != 0; }
    int32_t VAlign() const { return Get<int32_t>(PrintItemOffset::VAlign); }
    bool Stretch() const { return Get<uint8_t>(PrintItemOffset::Stretch) != 0; }
    TPrintRect DesignRect() const { return GetRect(PrintItemOffset::DesignRect); }
    uint8_t BarcodeType() const { return Get<uint8_t>(PrintItemOffset::BarcodeType); }
    bool BarcodeCheckSum() const { return Get<uint8_t>(PrintItemOffset::BarcodeCheckSum) != 0; }
    uint8_t BarcodeCheckSumMethod() const { return Get<uint8_t>(PrintItemOffset::BarcodeCheckSumMethod); }
    uint8_t BarcodeTextType() const { return Get<uint8_t>(PrintItemOffset::BarcodeTextType); }
    uint8_t WrapLineIndex() const { return Get<uint8_t>(PrintItemOffset::WrapLineIndex); }
    uint8_t SpreadChars() const { return Get<uint8_t>(PrintItemOffset::SpreadChars); }
    uint8_t WrapColumns() const { return Get<uint8_t>(PrintItemOffset::WrapColumns); }
    int8_t ExtraLineGap() const { return Get<int8_t>(PrintItemOffset::ExtraLineGap); }

    // The whole item: header and payload.
    qsizetype Size() const { return qsizetype(PrintItemHeaderBytes) + PayloadSize(); }
    const char *Payload() const { return Data() + PrintItemOffset::Payload; }

private:
    const char *Data() const { return static_cast<const D *>(this)->Data(); }
    template <typename T>
    T Get(int offset) const { return ReadLe<T>(Data(), offset); }
    TPrintRect GetRect(int offset) const
    {
        return {Get<int32_t>(offset), Get<int32_t>(offset + 4), Get<int32_t>(offset + 8), Get<int32_t>(offset + 12)};
    }
};

// A read-only view of an item inside a checked job or buffer.
class TPrintItemView : public TPrintItemFields<TPrintItemView>
{
public:
    explicit TPrintItemView(const char *data) : m_data(data) {}
    const char *Data() const { return m_data; }

private:
    const char *m_data;
};

// One owned item block.
class TPrintItemRec : public TPrintItemFields<TPrintItemRec>
{
public:
    // A zeroed header (HeaderSize 213, Version 1) with room for payloadSize zero bytes.
    explicit TPrintItemRec(qsizetype payloadSize = 0);

    // An item read from outside data: sizes and the kind's payload are checked first.
    static std::optional<TPrintItemRec> FromBytes(const char *data, qsizetype size, QString *error = nullptr);

    const char *Data() const { return m_bytes.constData(); }
    char *MutableData() { return m_bytes.data(); }
    const QByteArray &Bytes() const { return m_bytes; }
    TPrintItemView View() const { return TPrintItemView(Data()); }

    // Clears the 213 header bytes and sets HeaderSize, Version and Reserved; the payload size
    // stays the block's.
    void ClearHeader();
    // Grows or shrinks the payload (new bytes zero) and sets PayloadSize.
    void ResizePayload(qsizetype payloadSize);
    char *MutablePayload() { return m_bytes.data() + PrintItemOffset::Payload; }

    void SetFontName(const QString &name);
    void SetFontSize(int32_t v) { Set(PrintItemOffset::FontSize, v); }
    void SetFontBold(bool v) { Set<uint8_t>(PrintItemOffset::FontBold, v); }
    void SetFontItalic(bool v) { Set<uint8_t>(PrintItemOffset::FontItalic, v); }
    void SetFontUnderLine(bool v) { Set<uint8_t>(PrintItemOffset::FontUnderLine, v); }
    void SetFontStrikeOut(bool v) { Set<uint8_t>(PrintItemOffset::FontStrikeOut, v); }
    void SetFontColor(TColor v) { Set<int32_t>(PrintItemOffset::FontColor, v); }
    void SetHAlignOn(bool v) { Set<uint8_t>(PrintItemOffset::HAlignOn, v); }
    void SetHAlign(int32_t v) { Set(PrintItemOffset::HAlign, v); }
    void SetRotationOn(bool v) { Set<uint8_t>(PrintItemOffset::RotationOn, v); }
    void SetRotation(int32_t v) { Set(PrintItemOffset::Rotation, v); }
    void SetKind(int32_t v) { Set(PrintItemOffset::Kind, v); }
    void SetPrintRect(const TPrintRect &r) { SetRect(PrintItemOffset::PrintRect, r); }
    void SetTextLength(int32_t v) { Set(PrintItemOffset::TextLength, v); }
    void SetVAlignOn(bool v) { Set<uint8_t>(PrintItemOffset::VAlignOn, v); }
    void SetVAlign(int32_t v) { Set(PrintItemOffset::VAlign, v); }
    void SetStretch(bool v) { Set<uint8_t>(PrintItemOffset::Stretch, v); }
    void SetDesignRect(const TPrintRect &r) { SetRect(PrintItemOffset::DesignRect, r); }
    void SetBarcodeType(uint8_t v) { Set(PrintItemOffset::BarcodeType, v); }
    void SetBarcodeCheckSum(bool v) { Set<uint8_t>(PrintItemOffset::BarcodeCheckSum, v); }
    void SetBarcodeCheckSumMethod(uint8_t v) { Set(PrintItemOffset::BarcodeCheckSumMethod, v); }
    void SetBarcodeTextType(uint8_t v) { Set(PrintItemOffset::BarcodeTextType, v); }
    // Capped at 255.
    void SetWrapLineIndex(int v) { Set<uint8_t>(PrintItemOffset::WrapLineIndex, uint8_t(qBound(0, v, 255))); }
    void SetSpreadChars(uint8_t v) { Set(PrintItemOffset::SpreadChars, v); }
    void SetWrapColumns(uint8_t v) { Set(PrintItemOffset::WrapColumns, v); }
    void SetExtraLineGap(int8_t v) { Set(PrintItemOffset::ExtraLineGap, v); }

private:
    template <typename T>
    void Set(int offset, T value) { WriteLe<T>(m_bytes.data(), offset, value); }
    void SetRect(int offset, const TPrintRect &r);

    QByteArray m_bytes;
};

using TPrintItemList = QList<TPrintItemRec>;

// Payload of a line item (kind 5) and of a shape item (kind 6).
struct TLinePayload
{
    int32_t PenStyle = 0;   // pen-style code 0..8
    int32_t LineType = 0;   // 0 horizontal, 1 vertical, 2 top-right to bottom-left, 3 top-left to bottom-right
    bool AntiAliasing = false;
    int32_t PenWidth = 0;
    TColor PenColor = 0;
};
struct TShapePayload
{
    int32_t PenStyle = 0;
    int32_t ShapeType = 0;   // 1 ellipse, 2 rectangle, 3 rounded rectangle, 4 rounded square, 5 square, else circle
    bool AntiAliasing = false;
    int32_t PenWidth = 0;
    TColor PenColor = 0;
    bool FullFill = false;
};

// Header fill from a font; a window-text or zero colour is stored as 0 and the colour given back
// becomes black.
void InitPrintItemFromFont(TPrintItemRec &item, const QFont &font, TColor &color);

// UTF-16LE text payload: PayloadSize = 2 x characters, TextLength = characters.
void SetPrintItemText(TPrintItemRec &item, const QString &text);
// Single-byte (GBK) payload: PayloadSize = TextLength = its bytes.
void SetPrintItemAnsiText(TPrintItemRec &item, const QByteArray &text);
// The payload as UTF-16 text, up to the first zero character.
template <typename D>
QString GetPrintItemText(const TPrintItemFields<D> &item);
qint64 PrintTextByteLength(const QString &text);
// AnsiTextLength (bytes of an ANSI text) is the common library's (common/base/CommFun.h).

// The page-background key (kind 2): a short string of at most 50 characters.
void SetPrintItemBackgroundKey(TPrintItemRec &item, const QString &key);
QString GetPrintItemBackgroundKey(const TPrintItemView &item);

void SetPrintItemLine(TPrintItemRec &item, const TLinePayload &line);
void SetPrintItemShape(TPrintItemRec &item, const TShapePayload &shape);
// Read from a checked item (its payload is known to be large enough).
TLinePayload GetPrintItemLine(const TPrintItemView &item);
TShapePayload GetPrintItemShape(const TPrintItemView &item);

// Pen styles and their stored codes: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
// 5 clear, 6 inside-frame, 7 user style, 8 alternate; other codes read as 0.
int PenStyleToCode(Qt::PenStyle style);
Qt::PenStyle CodeToPenStyle(int code);

// Checks that an item's header and payload fit in size bytes and that the kind's payload is
// complete; the reason goes to error.
bool CheckPrintItem(const char *data, qsizetype size, QString *error);

template <typename D>
QString GetPrintItemText(const TPrintItemFields<D> &item)
{
    const qsizetype bytes = item.PayloadSize();
    if (bytes <= 0)
        return {};
    const auto *chars = reinterpret_cast<const char *>(item.Payload());
    QString text;
    text.reserve(bytes / 2);
    for (qsizetype i = 0; i + 1 < bytes; i += 2) {
        const char16_t ch = char16_t(uint8_t(chars[i]) | (uint8_t(chars[i + 1]) << 8));
        if (ch == 0)
            return text;
        text.append(QChar(ch));
    }
    if (bytes % 2 == 1 && chars[bytes - 1] != 0)   // a lone last byte reads as a character below 256
        text.append(QChar(char16_t(uint8_t(chars[bytes - 1]))));
    return text;
}

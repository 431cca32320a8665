/*
 * Converts serial number rules between their fields, their fixed-size records and the stored
 * block. The record accessors read and write numbers and GBK texts at byte offsets; the rule set
 * holds the records and builds or parses the block, with Base64 as a thin layer over the byte
 * form. FHasBlock and FRules change together: the flag is true exactly when there is at least one
 * record.
 */
#include "printmodel/controls/SerialRule.h"

#include "common/base/Base64.h"
#include "common/base/GbkCodec.h"

#include <QtEndian>

#include <cstring>

int TSerialRule::Int(int at) const
{
    // Offsets such as 1 or 141 are not aligned for an int; the Qt endian helpers read from any
    // address, where a pointer cast would not be portable.
    return qFromLittleEndian<qint32>(Rec.Bytes.data() + at);
}

void TSerialRule::SetInt(int at, int v)
{
    qToLittleEndian<qint32>(v, Rec.Bytes.data() + at);
}

QString TSerialRule::Text(int at, int maxBytes) const
{
    // A length byte above the field size is cut: 200 in a 72-byte field reads 72 bytes and stays
    // out of the next field.
    const int length = std::min<int>(Rec.Bytes[at], maxBytes);
    return GbkDecode(reinterpret_cast<const char *>(Rec.Bytes.data() + at + 1), length);
}

void TSerialRule::SetText(int at, int maxBytes, const QString &text)
{
    // Whole characters only: a character whose bytes would pass the limit is left out.
    QByteArray bytes;
    for (const QChar c : text) {
        const QByteArray one = GbkEncodeChar(c);
        // With a limit of 50 and 49 bytes used, a two-byte character would make 51, so the text
        // ends there. Later characters are dropped too, even if shorter.
        if (bytes.size() + one.size() > maxBytes)
            break;
        bytes += one;
    }
    // Clears the length byte and the whole text area, so a shorter text leaves no remains. For the
    // field at 5 with 72 bytes this covers 5 to 77, just short of the number at 78.
    std::memset(Rec.Bytes.data() + at, 0, maxBytes + 1);
    Rec.Bytes[at] = uint8_t(bytes.size());
    std::memcpy(Rec.Bytes.data() + at + 1, bytes.constData(), bytes.size());
}

void TSerialRuleSet::SetCount(int n)
{
    if (n < 1) {
        Clear();
        return;
    }
    FRules.resize(n);
    FHasBlock = true;
}

void TSerialRuleSet::Clear()
{
    FRules.clear();
    FHasBlock = false;
}

TSerialRuleRec TSerialRuleSet::Get(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FRules[index];
}

void TSerialRuleSet::Set(const TSerialRuleRec &rec, int index)
{
    if (index >= 0 && index < Count())
        FRules[index] = rec;
}

QByteArray TSerialRuleSet::ToBytes() const
{
    if (!FHasBlock)
        return {};
    // Two segments give 16 + 2 * 683 = 1382 bytes.
    QByteArray bytes(HeaderSize + TSerialRuleRec::Size * Count(), '\0');
    auto *p = reinterpret_cast<uchar *>(bytes.data());
    qToLittleEndian<qint32>(1, p);
    qToLittleEndian<qint32>(HeaderSize, p + 4);
    qToLittleEndian<qint32>(TSerialRuleRec::Size * Count(), p + 8);
    qToLittleEndian<qint32>(Count(), p + 12);
    for (int i = 0; i < Count(); ++i)
        std::memcpy(p + HeaderSize + i * TSerialRuleRec::Size, FRules[i].Bytes.data(), TSerialRuleRec::Size);
    return bytes;
}

bool TSerialRuleSet::FromBytes(const QByteArray &bytes)
{
    // Clearing first means each failed return below leaves an empty set, not the previous rules.
    Clear();
    const qsizetype size = bytes.size();
    // A bare 16-byte header is refused as well, so the count below is at least 1.
    if (size <= HeaderSize || (size - HeaderSize) % TSerialRuleRec::Size != 0)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 count = (size - HeaderSize) / TSerialRuleRec::Size;
    if (qFromLittleEndian<qint32>(p) != 1 || qFromLittleEndian<qint32>(p + 4) != HeaderSize
        || qFromLittleEndian<qint32>(p + 8) != count * TSerialRuleRec::Size
        || qFromLittleEndian<qint32>(p + 12) != count)
        return false;
    FRules.resize(count);
    for (qint64 i = 0; i < count; ++i)
        std::memcpy(FRules[i].Bytes.data(), p + HeaderSize + i * TSerialRuleRec::Size, TSerialRuleRec::Size);
    FHasBlock = true;
    return true;
}

QString TSerialRuleSet::ToBase64() const
{
    if (!FHasBlock)
        return {};
    const QByteArray bytes = ToBytes();
    return QString::fromLatin1(Base64EncodeBuffer(bytes.constData(), bytes.size()));
}

bool TSerialRuleSet::FromBase64(const QString &text)
{
    return FromBytes(Base64DecodeToBytes(text.toLatin1()));
}

QString SerialDateText(uint8_t kind, const QDate &date)
{
    switch (kind) {
    case skDateShort: return date.toString(QStringLiteral("MMdd"));
    case skDateMedium: return date.toString(QStringLiteral("yyMMdd"));
    case skDateLong: return date.toString(QStringLiteral("yyyyMMdd"));
    default: return {};
    }
}

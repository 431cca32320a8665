/*
 * Builds, checks and stores exchange packets held in a QByteArray. BuildDataPacket lays out the
 * header and both texts and computes the digest; SetDataPacketInfo then fills the descriptive
 * fields, which the digest does not cover. Reading runs the other way: ReadDataPacketFile tests
 * the header against the file size before loading the whole file, and ReadDataPacket then checks
 * header, type and digest in that order before it takes out the texts. The functions share no
 * state beyond the packet passed in, so the layout in DataPacketOffset is what ties the writers to
 * the readers.
 */
#include "printmodel/job/DataPacket.h"

#include "common/base/Md5.h"
#include "printmodel/job/PrintItem.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Writes in place from out onwards, low byte first, so the caller must have room for 2 x
// text.size() bytes. U+4E2D becomes 2D 4E.
void AppendUtf16Le(char *out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        out[2 * i] = char(ch & 0xff);
        out[2 * i + 1] = char(ch >> 8);
    }
}

QString ReadUtf16Le(const char *data, qsizetype bytes, bool exact)
{
    QString text;
    text.reserve(bytes / 2);
    for (qsizetype i = 0; i + 1 < bytes; i += 2) {
        // The uint8_t casts matter where char is signed: a low byte of 0x80 or more would
        // otherwise sign-extend and overwrite the high byte in the OR.
        const char16_t ch = char16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8));
        if (ch == 0 && !exact)
            break;
        text.append(QChar(ch));
    }
    return text;
}

// Sizes of both texts, when the header is whole and the texts lie inside the block.
bool TextSizes(const QByteArray &packet, qint64 &size1, qint64 &size2)
{
    if (packet.size() < DataPacketHeaderBytes)
        return false;
    size1 = ReadLe<int32_t>(packet.constData(), DataPacketOffset::Text1Size);
    size2 = ReadLe<int32_t>(packet.constData(), DataPacketOffset::Text2Size);
    // The sum is taken in 64 bits, so two large int32 sizes cannot overflow it. Bytes after the
    // texts are tolerated here; IsDataPacketHeader is stricter and wants an exact fit.
    return size1 >= 0 && size2 >= 0 && DataPacketHeaderBytes + size1 + size2 <= packet.size();
}

}   // namespace

QByteArray BuildDataPacket(const QString &text1, const QString &text2)
{
    // Sizes are in bytes, not characters: "AB" and "C" give 4 and 2, a packet of 761 + 4 + 2 = 767
    // bytes, with text 2 starting at 765.
    const qsizetype b1 = text1.size() * 2, b2 = text2.size() * 2;
    QByteArray packet(DataPacketHeaderBytes + b1 + b2, '\0');
    char *data = packet.data();
    WriteLe<int32_t>(data, DataPacketOffset::Version, 1);
    WriteLe<int32_t>(data, DataPacketOffset::HeaderSize, DataPacketHeaderBytes);
    WriteLe<int32_t>(data, DataPacketOffset::Text1Size, int32_t(b1));
    WriteLe<int32_t>(data, DataPacketOffset::Text2Size, int32_t(b2));
    // The signature is a short string: length byte 16, then 16 characters without the terminating
    // zero of the C array.
    data[DataPacketOffset::Signature] = 16;
    std::memcpy(data + DataPacketOffset::Signature + 1, DataPacketSignature, 16);
    AppendUtf16Le(data + DataPacketHeaderBytes, text1);
    AppendUtf16Le(data + DataPacketHeaderBytes + b1, text2);
    // Must follow both AppendUtf16Le calls, as it hashes the finished texts as one run of bytes.
    // The header is left out, so later header changes keep the digest valid.
    const QByteArray hex = Md5DigestToHexAnsi(Md5Buffer(data + DataPacketHeaderBytes, b1 + b2));
    data[DataPacketOffset::Digest] = char(hex.size());
    std::memcpy(data + DataPacketOffset::Digest + 1, hex.constData(), size_t(hex.size()));
    return packet;
}

// Replaces every descriptive field, so defaults in info overwrite earlier values. A packet shorter
// than the header is left as it is, without a report.
void SetDataPacketInfo(QByteArray &packet, const TDataPacketInfo &info)
{
    if (packet.size() < DataPacketHeaderBytes)
        return;
    char *data = packet.data();
    WriteLe<int32_t>(data, DataPacketOffset::PacketType, info.PacketType);
    WriteShortString(data + DataPacketOffset::Title, DataPacketTextFieldBytes, 128, info.Title);
    WriteShortString(data + DataPacketOffset::Category, DataPacketTextFieldBytes, 128, info.Category);
    // The limits count characters, but the field holds GBK bytes: 32 bytes hold 16 two-byte
    // characters. The width 33 must match the one in GetDataPacketInfo.
    WriteShortString(data + DataPacketOffset::Author, 33, 32, info.Author);
    WriteShortString(data + DataPacketOffset::Contact, DataPacketTextFieldBytes, 128, info.Contact);
    WriteLe<double>(data, DataPacketOffset::CreatedAt, info.CreatedAt);
    WriteLe<uint8_t>(data, DataPacketOffset::DigestSet, info.DigestSet ? 1 : 0);
    WriteLe<uint8_t>(data, DataPacketOffset::MainVersion, info.MainVersion);
    WriteLe<uint8_t>(data, DataPacketOffset::SubVersion, info.SubVersion);
}

// Tests the length alone, not signature or digest, so a caller that needs a genuine packet must
// check those itself.
std::optional<TDataPacketInfo> GetDataPacketInfo(const QByteArray &packet)
{
    if (packet.size() < DataPacketHeaderBytes)
        return std::nullopt;
    const char *data = packet.constData();
    TDataPacketInfo info;
    info.PacketType = ReadLe<int32_t>(data, DataPacketOffset::PacketType);
    info.Title = ReadShortString(data + DataPacketOffset::Title, DataPacketTextFieldBytes);
    info.Category = ReadShortString(data + DataPacketOffset::Category, DataPacketTextFieldBytes);
    info.Author = ReadShortString(data + DataPacketOffset::Author, 33);
    info.Contact = ReadShortString(data + DataPacketOffset::Contact, DataPacketTextFieldBytes);
    info.CreatedAt = ReadLe<double>(data, DataPacketOffset::CreatedAt);
    info.DigestSet = ReadLe<uint8_t>(data, DataPacketOffset::DigestSet) != 0;
    info.MainVersion = ReadLe<uint8_t>(data, DataPacketOffset::MainVersion);
    info.SubVersion = ReadLe<uint8_t>(data, DataPacketOffset::SubVersion);
    return info;
}

std::optional<QString> GetDataPacketTextStrict(const QByteArray &packet, int offset)
{
    // The last offset accepted is 761 - 129 = 632, which keeps the whole field inside the header.
    if (packet.size() < DataPacketHeaderBytes || offset < 0 || offset + DataPacketTextFieldBytes > DataPacketHeaderBytes)
        return std::nullopt;
    return ReadShortStringStrict(packet.constData() + offset, DataPacketTextFieldBytes);
}

bool VerifyDataPacket(const QByteArray &packet, int type)
{
    qint64 size1 = 0, size2 = 0;
    if (!TextSizes(packet, size1, size2))
        return false;
    const QByteArray digest =
        Md5DigestToHexAnsi(Md5Buffer(packet.constData() + DataPacketHeaderBytes, size1 + size2)).toUpper();
    // Read as unsigned and capped at 32, so the stored digest ends at byte 487, just before the
    // signature at 488.
    const int length = qMin(int(uint8_t(packet.at(DataPacketOffset::Digest))), 32);
    const QByteArray stored =
        QByteArray(packet.constData() + DataPacketOffset::Digest + 1, length).trimmed().toUpper();
    if (stored != digest)
        return false;
    return type < 1 || ReadLe<int32_t>(packet.constData(), DataPacketOffset::PacketType) == type;
}

// An empty result can mean an empty text or sizes that do not fit; VerifyDataPacket tells the two
// apart.
QString GetDataPacketText1(const QByteArray &packet, bool exact)
{
    qint64 size1 = 0, size2 = 0;
    if (!TextSizes(packet, size1, size2))
        return {};
    return ReadUtf16Le(packet.constData() + DataPacketHeaderBytes, size1, exact);
}

QString GetDataPacketText2(const QByteArray &packet, bool exact)
{
    qint64 size1 = 0, size2 = 0;
    if (!TextSizes(packet, size1, size2))
        return {};
    // Text 2 has no offset of its own in the header; it starts where text 1 ends.
    return ReadUtf16Le(packet.constData() + DataPacketHeaderBytes + size1, size2, exact);
}

// Needs just the first 761 bytes plus the size of the whole file, so a caller can refuse a file
// before loading it.
bool IsDataPacketHeader(const QByteArray &head, qint64 fileSize, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (head.size() < DataPacketHeaderBytes)
        return fail(QStringLiteral("not an exchange file: shorter than its header"));
    if (head.at(DataPacketOffset::Signature) != 16 ||
        std::memcmp(head.constData() + DataPacketOffset::Signature + 1, DataPacketSignature, 16) != 0)
        return fail(QStringLiteral("not an exchange file: signature missing"));
    const qint64 size1 = ReadLe<int32_t>(head.constData(), DataPacketOffset::Text1Size);
    const qint64 size2 = ReadLe<int32_t>(head.constData(), DataPacketOffset::Text2Size);
    // Odd sizes are refused because each UTF-16 unit takes two bytes. With sizes 4 and 2 the file
    // must be exactly 767 bytes, neither more nor less.
    if (size1 < 0 || size2 < 0 || size1 % 2 || size2 % 2 || DataPacketHeaderBytes + size1 + size2 != fileSize)
        return fail(QStringLiteral("exchange file damaged: its size does not match its header"));
    return true;
}

std::optional<TDataPacketFile> ReadDataPacket(const QByteArray &packet, int type, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<TDataPacketFile> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!IsDataPacketHeader(packet.left(DataPacketHeaderBytes), packet.size(), error))
        return std::nullopt;
    // The header check above has proved the length, so info holds a value and is dereferenced
    // without a test.
    const auto info = GetDataPacketInfo(packet);
    // Compared before VerifyDataPacket, which returns a bare false for a wrong type as well; this
    // way the caller learns the type found, and a failure below can be put down to the digest.
    if (type >= 1 && info->PacketType != type)
        return fail(QStringLiteral("exchange file of type %1, expected %2").arg(info->PacketType).arg(type));
    if (!VerifyDataPacket(packet, type))
        return fail(QStringLiteral("exchange file damaged: its digest does not match its contents"));
    return TDataPacketFile{*info, GetDataPacketText1(packet, false), GetDataPacketText2(packet, false)};
}

std::optional<TDataPacketFile> ReadDataPacketFile(const QString &fileName, int type, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    const QByteArray head = file.read(DataPacketHeaderBytes);
    if (!IsDataPacketHeader(head, file.size(), error))
        return std::nullopt;
    // The header check alone does not bound memory use: two int32 sizes can add up to nearly 4
    // GiB.
    if (file.size() > DataPacketMaxBytes) {
        if (error)
            *error = QStringLiteral("exchange file too large");
        return std::nullopt;
    }
    // The header has already been consumed; without the seek readAll would start at byte 761.
    file.seek(0);
    // The loaded block goes through the header check again, so a file whose length changed or that
    // was read short in between is refused.
    return ReadDataPacket(file.readAll(), type, error);
}

// Writes the bytes as given, without checking that they form a packet. On failure the commit is
// not reached or does not succeed, and QSaveFile leaves an existing file of that name in place.
bool WriteDataPacketFile(const QString &fileName, const QByteArray &packet, QString *error)
{
    QSaveFile file(fileName);
    // The reason is taken where the step fails: a failed commit closes the file, which clears it.
    // A write cut short by a full disk reports no error; the write of the rest names it.
    bool ok = file.open(QIODevice::WriteOnly);
    // write may accept fewer bytes than offered, so done advances by the count taken; zero or a
    // negative count ends the loop as a failure.
    for (qint64 done = 0, n = 0; ok && done < packet.size(); done += n)
        ok = (n = file.write(packet.constData() + done, packet.size() - done)) > 0;
    ok = ok && file.flush();
    const QString why = file.errorString();
    if (!ok || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1: %2").arg(fileName, ok ? file.errorString() : why);
        return false;
    }
    return true;
}

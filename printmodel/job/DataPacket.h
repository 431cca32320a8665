#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The template exchange packet: a fixed 761-byte little-endian header followed by two UTF-16LE
// texts, with the MD5 of the texts in the header. One exchange file is exactly one packet.

namespace DataPacketOffset {
constexpr int Version = 0;
constexpr int Reserved = 4;
constexpr int HeaderSize = 8;
constexpr int Text1Size = 12;
constexpr int Text2Size = 16;
constexpr int PacketType = 20;
constexpr int Title = 24;        // 129 bytes, 128 characters
constexpr int Category = 153;    // 129 bytes
constexpr int Author = 282;      // 33 bytes, 32 characters
constexpr int Contact = 315;     // 129 bytes
constexpr int CreatedAt = 444;
constexpr int DigestSet = 454;
constexpr int Digest = 455;      // 33 bytes
constexpr int Signature = 488;   // 17 bytes
constexpr int MainVersion = 505;
constexpr int SubVersion = 506;
}   // namespace DataPacketOffset

// Title, category and contact: a length byte and 128 bytes of GBK text.
constexpr int DataPacketTextFieldBytes = 129;

// One packet block: header and both texts.
using TDataPacketRec = QByteArray;

constexpr int DataPacketHeaderBytes = 761;
constexpr int TemplatePacketType = 2;
// The signature of this system's exchange files.
inline constexpr char DataPacketSignature[] = "QapLetterTplPack";
static_assert(sizeof(DataPacketSignature) == 17);
// Exchange files above this size are refused before they are read.
constexpr qint64 DataPacketMaxBytes = 256LL * 1024 * 1024;

// The descriptive header fields that the export fills.
struct TDataPacketInfo
{
    int32_t PacketType = 0;
    QString Title;
    QString Category;
    QString Author;
    QString Contact;
    double CreatedAt = 0;
    bool DigestSet = false;
    uint8_t MainVersion = 0;
    uint8_t SubVersion = 0;
};

// A new packet of both texts with version, sizes, signature and digest; the descriptive fields
// are zero until SetDataPacketInfo.
QByteArray BuildDataPacket(const QString &text1, const QString &text2);
void SetDataPacketInfo(QByteArray &packet, const TDataPacketInfo &info);
// The descriptive fields of a packet header (at least 761 bytes).
std::optional<TDataPacketInfo> GetDataPacketInfo(const QByteArray &packet);
// The text field at the offset (Title, Category, Contact) of a header; nothing when the header is
// short or the field's bytes are not GBK text (GetDataPacketInfo drops such bytes).
std::optional<QString> GetDataPacketTextStrict(const QByteArray &packet, int offset);

// True when the MD5 of the texts equals the stored digest (case and blanks aside) and, for
// type >= 1, PacketType equals type; false on any mismatch or a block whose sizes do not fit.
bool VerifyDataPacket(const QByteArray &packet, int type);

// Text 1 / text 2: up to the first zero character, or with exact every character. Empty when
// the sizes in the header do not fit the block.
QString GetDataPacketText1(const QByteArray &packet, bool exact);
QString GetDataPacketText2(const QByteArray &packet, bool exact);

// The check that an import makes on a file's first bytes and its size: the signature and
// 761 + Text1Size + Text2Size == fileSize.
bool IsDataPacketHeader(const QByteArray &head, qint64 fileSize, QString *error = nullptr);

// Reads an exchange file: header, signature, size, type and digest checked; the texts are
// taken out only from a packet that passes every check.
struct TDataPacketFile
{
    TDataPacketInfo Info;
    QString Text1;
    QString Text2;
};
std::optional<TDataPacketFile> ReadDataPacketFile(const QString &fileName, int type, QString *error = nullptr);
// Reads a packet held in memory the same way.
std::optional<TDataPacketFile> ReadDataPacket(const QByteArray &packet, int type, QString *error = nullptr);
// Writes a packet to a file through a temporary file that replaces it at the end.
bool WriteDataPacketFile(const QString &fileName, const QByteArray &packet, QString *error = nullptr);

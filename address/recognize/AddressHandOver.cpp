/*
 * Takes one address from two files in a folder, where a flag in the ini file tells whether one
 * waits. The flag is checked and lowered first; then the text is read and decoded by its leading
 * bytes.
 */
#include "address/recognize/AddressHandOver.h"

#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {
constexpr qint64 kMaxAddressBytes = 64 * 1024;
}

QString DecodeHandOverText(const QByteArray &bytes)
{
    // The mark itself is cut off before decoding: 3 bytes here, 2 for either UTF-16 order.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    return GbkDecode(bytes);
}

std::optional<QString> TakeHandedOverAddress(const QString &folder)
{
    const QDir dir(folder);
    const QString iniPath = dir.filePath(QStringLiteral("addr.ini"));
    if (!QFile::exists(iniPath))
        return std::nullopt;
    TIniFile ini(iniPath);
    // A missing flag reads as 0 and so counts as no address waiting.
    if (ini.ReadInteger(QStringLiteral("addr"), QStringLiteral("flag"), 0) != 1)
        return std::nullopt;
    // The flag goes down before the text is read, so an address written meanwhile raises it again.
    if (!ini.WriteInteger(QStringLiteral("addr"), QStringLiteral("flag"), 0))
        LogError(QStringLiteral("addr.ini 写入失败: ") + iniPath);
    QFile file(dir.filePath(QStringLiteral("Addr.txt")));
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Addr.txt 读取失败: ") + file.errorString());
        // Empty rather than nullopt: the flag was up, so the caller can tell this from nothing
        // waiting.
        return QString();
    }
    return DecodeHandOverText(file.read(kMaxAddressBytes));
}

bool AddressParserPresent()
{
    LogInfo(QStringLiteral("浏览器地址识别组件在本系统上不可用，未注册"));
    return false;
}

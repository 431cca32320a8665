#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// What a label labels: a name, a phone, a zip code, an identity number, a company, an order
// number, or another field (the address, the region).
enum class TLabelKind { Field, Name, Phone, Zip, Identity, Company, Order };

// The text with every form label replaced by the mark of its kind: 收货人, 手机号, 收货地址, 公司,
// 订单号 and the other labels of the marketplaces and chats, with or without a colon (half or full
// width), blanks around it and a bracketed note before it (手机号(必填)：). Without a colon a label
// stands apart (at the start, after a blank, a separator or a number) before a blank, a comma, 、
// or its text; a phone, zip, identity or order label also right after a word before its number
// (李娜电话13812345678); a zip label only before a number (not 邮编大厦), a company label only
// before a separator (not 单位宿舍). The English labels of shop exports (Name, Tel, Address, Zip,
// Company ...) in any case, as whole words. The separators after a label without a colon go with it.
QString ReplaceAddressLabels(const QString &text, const std::function<QChar(TLabelKind)> &markOf);
// The size of the longest label word the text starts with (手机号码, 姓名, 地址, 公司 ...), 0 for none.
qsizetype LabelWordSizeAt(QStringView text);
// A name label gets the name marker, any other the marker.
QString ReplaceAddressLabels(const QString &text, QChar marker, QChar nameMarker);
inline QString ReplaceAddressLabels(const QString &text, QChar marker)
{
    return ReplaceAddressLabels(text, marker, marker);
}

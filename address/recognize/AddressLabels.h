#pragma once

#include <QString>

// The text with every form label replaced by the marker: 收货人, 手机号, 收货地址 and the other
// labels of the marketplaces and chats, each with its colon (half or full width), blanks around
// it and a bracketed note before it (手机号(必填)：); the zip and identity labels without a colon
// only before a number, the phone labels also right before the number (手机13812345678). The English labels of
// shop exports (Name, Tel, Address, Zip ...) in any case, as whole words. A name label (收货人,
// 姓名, Name ...) gets the name marker instead.
QString ReplaceAddressLabels(const QString &text, QChar marker, QChar nameMarker);
inline QString ReplaceAddressLabels(const QString &text, QChar marker)
{
    return ReplaceAddressLabels(text, marker, marker);
}

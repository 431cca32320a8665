#pragma once

#include <QString>

// The text with every form label replaced by the marker: 收货人, 手机号, 收货地址 and the other
// labels of the marketplaces and chats, each with its colon (half or full width), blanks around
// it and a bracketed note before it (手机号(必填)：); the zip labels also without a colon, the
// phone labels also right before the number (手机13812345678).
QString ReplaceAddressLabels(const QString &text, QChar marker);

#pragma once

#include <QString>

#include <optional>

class TControlList;

// The routing mark (大头笔): province code, then the city code or the county-level city, then
// the county when wanted. Nullopt when the county rows cannot be read (the area edit keeps its
// text).
std::optional<QString> BuildRoutingMark(const QString &text, bool showTown);

// Writes the mark of the address text into every area edit of the list; nothing while the
// routing-mark setting is off.
void FillRoutingMark(const QString &addressText, bool routingMarkOn, TControlList &controls);

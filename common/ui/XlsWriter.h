#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// A sheet file of BIFF records back to back: one BOF, one LABEL per cell, one EOF. All numbers
// are little-endian 16-bit; cell texts are GBK.

// The most text bytes one LABEL record carries (a record holds at most 2080 data bytes); a
// longer text is cut on a character boundary.
constexpr int kXlsMaxLabelBytes = 2080 - 8;

void XlsWriteBof(QIODevice &file);
void XlsWriteLabel(QIODevice &file, int row, int column, const QString &text);
void XlsWriteEof(QIODevice &file);

// The GBK bytes a LABEL record stores for a text.
QByteArray XlsLabelText(const QString &text);

#pragma once

#include "printmodel/job/PrintJob.h"

#include <QString>

#include <optional>

// A stored print record of the print history: plain Base64 of the bytes, or '_' Base64 of their
// zlib form; the bytes are a record header written by the print command followed by the job.

// The record header that the print command writes in front of a stored job.
constexpr int PrintRecordHeaderLong = 314;
constexpr int PrintRecordHeaderShort = 158;
// Decompressed records above this size are refused.
constexpr qsizetype StoredRecordMaxBytes = 64 * 1024 * 1024;

struct TStoredPrintRecord
{
    int HeaderSize;
    float ScaleX;
    float ScaleY;
    double OffsetXmm;
    double OffsetYmm;
    double PaperWidthMm;
    double PaperHeightMm;
    TPrintJobRec Job;
};

// Decodes a stored print record (plain Base64, or '_' Base64 of zlib data) and checks its header
// and job; none with the reason when it is damaged.
std::optional<TStoredPrintRecord> DecodeStoredPrintRecord(bool compressed, const QString &recordText,
                                                          QString *error = nullptr);
// Inflates zlib data, refusing output above maxBytes.
std::optional<QByteArray> InflateCapped(const QByteArray &data, qsizetype maxBytes);

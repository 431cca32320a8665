#include "printmodel/job/StoredPrintRecord.h"

#include "common/base/GbkCodec.h"
#include "printmodel/job/JobBase64.h"

#include <cmath>

#include <zlib.h>

namespace {

bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

}   // namespace

std::optional<QByteArray> InflateCapped(const QByteArray &data, qsizetype maxBytes)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof(chunk) - stream.avail_out);
        if (out.size() + produced > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0) {
            rc = Z_DATA_ERROR;   // input ended before the stream did
            break;
        }
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<TStoredPrintRecord> DecodeStoredPrintRecord(bool compressed, const QString &recordText, QString *error)
{
    QByteArray bytes;
    if (compressed) {
        const auto inflated = InflateCapped(DecodeBase64Safe(recordText), StoredRecordMaxBytes);
        if (!inflated) {
            Fail(error, QStringLiteral("stored print record cannot be inflated"));
            return std::nullopt;
        }
        bytes = *inflated;
    } else {
        bytes = DecodeBase64Bytes(GbkEncode(recordText));
    }
    if (bytes.size() < 8) {
        Fail(error, QStringLiteral("stored print record too short (%1 bytes)").arg(bytes.size()));
        return std::nullopt;
    }
    const char *data = bytes.constData();
    const bool longHeader = ReadLe<int16_t>(data, 4) != 0 || ReadLe<int16_t>(data, 6) != 0;
    struct
    {
        int HeaderSize;
        float ScaleX = 1, ScaleY = 1;
        double OffsetXmm = 0, OffsetYmm = 0, PaperWidthMm = 0, PaperHeightMm = 0;
    } record{longHeader ? PrintRecordHeaderLong : PrintRecordHeaderShort};
    if (bytes.size() < record.HeaderSize + PrintJobHeaderBytes) {
        Fail(error, QStringLiteral("stored print record of %1 bytes holds no job").arg(bytes.size()));
        return std::nullopt;
    }
    // Both forms carry the scales; only the long one the offsets and the paper.
    record.ScaleX = ReadLe<float>(data, 142);
    record.ScaleY = ReadLe<float>(data, 146);
    for (float scale : {record.ScaleX, record.ScaleY}) {
        if (!std::isfinite(scale) || std::abs(scale) > 1e6f) {
            Fail(error, QStringLiteral("stored print record header damaged"));
            return std::nullopt;
        }
    }
    // A factor of 0 would leave the job at design size.
    if (record.ScaleX == 0)
        record.ScaleX = 1;
    if (record.ScaleY == 0)
        record.ScaleY = 1;
    if (longHeader) {
        record.OffsetXmm = ReadLe<double>(data, 154);
        record.OffsetYmm = ReadLe<double>(data, 162);
        record.PaperWidthMm = ReadLe<double>(data, 170);
        record.PaperHeightMm = ReadLe<double>(data, 178);
        const double limit = 1e6;
        for (double v : {record.OffsetXmm, record.OffsetYmm, record.PaperWidthMm, record.PaperHeightMm}) {
            if (!std::isfinite(v) || std::abs(v) > limit) {
                Fail(error, QStringLiteral("stored print record header damaged"));
                return std::nullopt;
            }
        }
    }
    const qsizetype rest = bytes.size() - record.HeaderSize;
    const int32_t total = ReadLe<int32_t>(data, record.HeaderSize);
    if (total < PrintJobHeaderBytes || total > rest) {
        Fail(error, QStringLiteral("stored print job size %1 does not fit the record").arg(total));
        return std::nullopt;
    }
    QString why;
    auto job = TPrintJobRec::FromBytes(data + record.HeaderSize, total, &why);
    if (!job) {
        Fail(error, QStringLiteral("stored print job damaged: %1").arg(why));
        return std::nullopt;
    }
    return TStoredPrintRecord{record.HeaderSize,   record.ScaleX,       record.ScaleY,        record.OffsetXmm,
                              record.OffsetYmm,    record.PaperWidthMm, record.PaperHeightMm, *job};
}

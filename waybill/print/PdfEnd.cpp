/*
 * Tells whether a PDF was written to its end by looking for the end marker in its last 64 bytes;
 * PdfFileEnds opens the file and leaves the reading to PdfEndsAt.
 */
#include "waybill/print/PdfEnd.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QByteArray EndMarker = QByteArrayLiteral("%%EOF");
// Writers may put a line end or a little padding after the marker.
constexpr qint64 TailBytes = 64;

}   // namespace

bool PdfEndsAt(int fd, qint64 size, QString &why)
{
    char tail[TailBytes] = {};
    // A file of 1000 bytes is read from offset 936, a shorter one than 64 from its start. Below 5
    // bytes nothing is read and the test after it fails.
    const qint64 want = std::min(TailBytes, size);
    ssize_t got = 0;
    if (want >= EndMarker.size()) {
        do
            got = ::pread(fd, tail, size_t(want), off_t(size - want));
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    // A short read counts as a failure too, as the file shrank meanwhile.
    if (got != want || !QByteArray::fromRawData(tail, int(want)).contains(EndMarker)) {
        why = QStringLiteral("no %1 at its end (%2 bytes)").arg(QString::fromLatin1(EndMarker)).arg(size);
        return false;
    }
    return true;
}

bool PdfFileEnds(const QString &path, QString &why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (!PdfEndsAt(file.handle(), file.size(), why)) {
        why = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    return true;
}

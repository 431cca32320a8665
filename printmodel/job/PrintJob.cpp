/*
 * Packs print items into one contiguous block, rebuilds a job from such a block, and edits the
 * items where they lie. BuildPrintJob and TPrintJobRec::FromBytes both fill m_bytes together with
 * m_offsets, and the later walks find item i through that offset table. The edits overwrite
 * fixed-width header fields, so the offsets stay valid. They read through Item and write through
 * MutableItem, which may move the block, so a view or pointer taken before such a write has to be
 * fetched again.
 */
#include "printmodel/job/PrintJob.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

// Uses the local wall clock: 1900-01-01 18:00 lies two days after the epoch, plus 64800000 /
// 86400000 of a day, which gives 2.75.
double DateTimeToDayCount(const QDateTime &time)
{
    static const QDate epoch(1899, 12, 30);
    const QDateTime local = time.toLocalTime();
    const double days = double(epoch.daysTo(local.date()));
    const double fraction = double(local.time().msecsSinceStartOfDay()) / 86400000.0;
    return days + fraction;
}

int32_t TPrintJobRec::SlotSize(int index) const
{
    // BuildPrintJob puts the item's byte size in the first four bytes of its slot. The caller
    // keeps index within 0 to ItemCount() - 1; item positions come from m_offsets, not from adding
    // up slots.
    return ReadLe<int32_t>(m_bytes.constData(), PrintJobOffset::Slots + qsizetype(index) * PrintJobSlotBytes);
}

std::optional<TPrintJobRec> TPrintJobRec::FromBytes(const QByteArray &bytes, QString *error)
{
    return FromBytes(bytes.constData(), bytes.size(), error);
}

std::optional<TPrintJobRec> TPrintJobRec::FromBytes(const char *data, qsizetype size, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<TPrintJobRec> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Has to come before the ReadLe calls below, which read header fields up to byte 19.
    if (!data || size < PrintJobHeaderBytes)
        return fail(QStringLiteral("print job shorter than its header (%1 bytes)").arg(size));
    if (size > PrintJobMaxBytes)
        return fail(QStringLiteral("print job of %1 bytes is too large").arg(size));
    const int32_t total = ReadLe<int32_t>(data, PrintJobOffset::TotalSize);
    if (total != size)
        return fail(QStringLiteral("print job size %1 does not match its %2 bytes").arg(total).arg(size));
    const int32_t count = ReadLe<int32_t>(data, PrintJobOffset::ItemCount);
    const qsizetype minItemBytes = PrintJobSlotBytes + PrintItemHeaderBytes;
    // Dividing the room, rather than multiplying the count, sidesteps overflow. A count that
    // passes leaves space for the whole slot table plus one item header per item, so the walk
    // starts inside the block.
    if (count < 1 || qsizetype(count) > (size - PrintJobHeaderBytes) / minItemBytes)
        return fail(QStringLiteral("print job item count %1 does not fit in %2 bytes").arg(count).arg(size));

    TPrintJobRec job;
    job.m_offsets.reserve(count);
    qsizetype at = PrintJobHeaderBytes + qsizetype(count) * PrintJobSlotBytes;
    for (int32_t i = 0; i < count; ++i) {
        QString why;
        // Size() is used only once CheckPrintItem has accepted the item against the bytes left,
        // which keeps the next value of at from passing the end.
        if (!CheckPrintItem(data + at, size - at, &why))
            return fail(QStringLiteral("print item %1 at offset %2: %3").arg(i).arg(at).arg(why));
        job.m_offsets.append(at);
        at += TPrintItemView(data + at).Size();
    }
    if (at != size)
        return fail(QStringLiteral("print job has %1 bytes after its last item").arg(size - at));
    // A deep copy, so the caller's buffer may go away afterwards. The offsets count from the
    // block's start and hold for the copy too.
    job.m_bytes = QByteArray(data, size);
    return job;
}

std::optional<TPrintJobRec> BuildPrintJob(const TPrintItemList *items)
{
    if (!items || items->isEmpty())
        return std::nullopt;
    const qsizetype count = items->size();
    // Two items of 200 and 300 bytes give 36 + 72 + 500 = 608 bytes, with the items at offsets 108
    // and 308.
    qsizetype total = PrintJobHeaderBytes + count * PrintJobSlotBytes;
    for (const TPrintItemRec &item : *items)
        total += item.Bytes().size();
    TPrintJobRec job;
    // The zero fill matters: Reserved, the rest of the header and the last 32 bytes of each slot
    // are not written below.
    job.m_bytes = QByteArray(total, '\0');
    char *data = job.m_bytes.data();
    WriteLe<int32_t>(data, PrintJobOffset::TotalSize, int32_t(total));
    WriteLe<double>(data, PrintJobOffset::CreatedAt, DateTimeToDayCount(QDateTime::currentDateTime()));
    WriteLe<int16_t>(data, PrintJobOffset::Version, 1);
    WriteLe<int32_t>(data, PrintJobOffset::ItemCount, int32_t(count));
    qsizetype at = PrintJobHeaderBytes + count * PrintJobSlotBytes;
    job.m_offsets.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray &item = items->at(i).Bytes();
        WriteLe<int32_t>(data, PrintJobOffset::Slots + i * PrintJobSlotBytes, int32_t(item.size()));
        std::memcpy(data + at, item.constData(), size_t(item.size()));
        job.m_offsets.append(at);
        at += item.size();
    }
    return job;
}

std::optional<TPrintJobRec> CopyPrintJob(const TPrintJobRec *job)
{
    if (!job)
        return std::nullopt;
    // The assignment still shares the byte block. MutableItem(0) needs at least one item, which
    // both ways of making a job guarantee.
    TPrintJobRec copy = *job;
    copy.MutableItem(0);   // a block of its own, not shared with the original
    return copy;
}

void RepeatPrintItems(const TPrintItemList &source, TPrintItemList &destination, int copies, int step)
{
    // Collected apart from destination, so that the walk does not meet its own output when both
    // lists are the same. Two items with copies 2 and step 100 add four: two moved down by 100,
    // then two by 200.
    TPrintItemList made;
    for (int k = 1; k <= copies; ++k) {
        for (const TPrintItemRec &item : source) {
            TPrintItemRec copy = item;
            TPrintRect r = copy.PrintRect();
            r.Top += k * step;
            r.Bottom += k * step;
            copy.SetPrintRect(r);
            made.append(copy);
        }
    }
    destination.append(made);
}

static bool TruncToInt32(double value, int32_t &out)
{
    // Truncating before the range test lets 2147483647.9 pass as 2147483647, and -2.7 becomes -2.
    // On failure out keeps its old value.
    const double t = std::trunc(value);
    if (!std::isfinite(t) || t < double(std::numeric_limits<int32_t>::min()) ||
        t > double(std::numeric_limits<int32_t>::max()))
        return false;
    out = int32_t(t);
    return true;
}

void ScalePrintJob(TPrintJobRec *job, double xFactor, double yFactor)
{
    if (!job || xFactor == 0 || yFactor == 0)
        return;
    for (int i = 0; i < job->ItemCount(); ++i) {
        const TPrintRect r = job->Item(i).PrintRect();
        TPrintRect s;
        // Left and Top must be computed first, because Right and Bottom build on their truncated
        // results. With xFactor 1.5, Left 3 and Right 8 give 4 and 1.5 x 5 + 4 = 11.5, so 11.
        // Subtracting as double keeps extreme edges from overflowing.
        if (!TruncToInt32(xFactor * r.Left, s.Left) ||
            !TruncToInt32(xFactor * (double(r.Right) - r.Left) + s.Left, s.Right) ||
            !TruncToInt32(yFactor * r.Top, s.Top) ||
            !TruncToInt32(yFactor * (double(r.Bottom) - r.Top) + s.Top, s.Bottom))
            return;
        // Reached only when all four edges fit, so an item is never left half scaled.
        char *item = job->MutableItem(i);
        WriteLe(item, PrintItemOffset::PrintRect, s.Left);
        WriteLe(item, PrintItemOffset::PrintRect + 4, s.Top);
        WriteLe(item, PrintItemOffset::PrintRect + 8, s.Right);
        WriteLe(item, PrintItemOffset::PrintRect + 12, s.Bottom);
    }
}

void UnrotatePrintJob(TPrintJobRec *job)
{
    if (!job)
        return;
    for (int i = 0; i < job->ItemCount(); ++i) {
        const TPrintItemView view = job->Item(i);
        if (view.Kind() != pikText)
            continue;
        // Whole quarter turns by integer division: 450 gives 0 and 2700 gives 3. Unrotated text
        // gives 0 and takes its design rectangle as well; from 3600 up, or -900 down, the print
        // rectangle and the rotation stay.
        const int32_t q = view.Rotation() / 900;
        if (q >= 0 && q <= 3) {
            char *item = job->MutableItem(i);
            std::memmove(item + PrintItemOffset::PrintRect, item + PrintItemOffset::DesignRect, 16);
            WriteLe<int32_t>(item, PrintItemOffset::Rotation, 0);
        }
        const int n = job->Item(i).WrapLineIndex();
        if (n > 0) {
            // A line that cannot move down within 32 bits (only in damaged data) stays.
            const TPrintRect r = job->Item(i).PrintRect();
            const qint64 shift = qint64(n) * 25;
            int32_t top = 0, bottom = 0;
            if (TruncToInt32(double(r.Top + shift), top) && TruncToInt32(double(r.Bottom + shift), bottom)) {
                char *item = job->MutableItem(i);
                WriteLe<int32_t>(item, PrintItemOffset::PrintRect + 4, top);
                WriteLe<int32_t>(item, PrintItemOffset::PrintRect + 12, bottom);
            }
        }
    }
}

bool PrintJobHas(const TPrintJobRec *job, int test)
{
    if (!job)
        return false;
    for (int i = 0; i < job->ItemCount(); ++i) {
        const TPrintItemView item = job->Item(i);
        switch (test) {
        case pjtColouredText:
            if (item.Kind() == pikText && item.FontColor() != 0)
                return true;
            break;
        case pjtRotatedText:
            if (item.Kind() == pikText && item.RotationOn() && item.Rotation() != 0)
                return true;
            break;
        case pjtStretchedPicture:
            if (item.Kind() == pikPicture && item.Stretch())
                return true;
            break;
        // An unknown test ends at the first item, whatever the job holds.
        default:
            return false;
        }
    }
    return false;
}

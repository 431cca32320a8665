#pragma once

#include "printmodel/job/PrintItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// One print job: a 36-byte header, one 36-byte slot per item and the items back to back, all in
// one little-endian block of TotalSize bytes. A job object always holds a block whose sizes and
// offsets have been checked, so everything that walks it can trust them.

namespace PrintJobOffset {
constexpr int TotalSize = 0;
constexpr int CreatedAt = 4;
constexpr int Version = 12;
constexpr int Reserved = 14;
constexpr int ItemCount = 16;
constexpr int Slots = 36;
}   // namespace PrintJobOffset

constexpr int PrintJobHeaderBytes = 36;
constexpr int PrintJobSlotBytes = 36;
// Jobs above this size are refused when read from outside (a waybill job is a few kilobytes,
// a job with pictures a few megabytes).
constexpr qsizetype PrintJobMaxBytes = 256 * 1024 * 1024;

class TPrintJobRec
{
public:
    // Checks a block read from outside: TotalSize equal to the block, a sane item count, every
    // item's header and payload inside the block and the items filling it exactly.
    static std::optional<TPrintJobRec> FromBytes(const QByteArray &bytes, QString *error = nullptr);
    static std::optional<TPrintJobRec> FromBytes(const char *data, qsizetype size, QString *error = nullptr);

    const QByteArray &Bytes() const { return m_bytes; }
    int32_t TotalSize() const { return ReadLe<int32_t>(m_bytes.constData(), PrintJobOffset::TotalSize); }
    double CreatedAt() const { return ReadLe<double>(m_bytes.constData(), PrintJobOffset::CreatedAt); }
    int16_t Version() const { return ReadLe<int16_t>(m_bytes.constData(), PrintJobOffset::Version); }
    int32_t ItemCount() const { return int32_t(m_offsets.size()); }
    int32_t SlotSize(int index) const;

    // Offset of item index within the block.
    qsizetype ItemOffset(int index) const { return m_offsets.at(index); }
    TPrintItemView Item(int index) const { return TPrintItemView(m_bytes.constData() + m_offsets.at(index)); }
    // Writable header of item index (the block is detached first).
    char *MutableItem(int index) { return m_bytes.data() + m_offsets.at(index); }

private:
    friend std::optional<TPrintJobRec> BuildPrintJob(const TPrintItemList *items);
    TPrintJobRec() = default;

    QByteArray m_bytes;
    QVector<qsizetype> m_offsets;
};

// Day count since 1899-12-30 with the time of day as fraction.
double DateTimeToDayCount(const QDateTime &time);

// A new job from the items in list order; none for an absent or empty list.
std::optional<TPrintJobRec> BuildPrintJob(const TPrintItemList *items);
inline std::optional<TPrintJobRec> BuildPrintJob(const TPrintItemList &items) { return BuildPrintJob(&items); }
// A copy of the job.
std::optional<TPrintJobRec> CopyPrintJob(const TPrintJobRec *job);

// Appends copies shifted copies of every item of source to destination, copy k moved down by
// k x step; source and destination may be the same list.
void RepeatPrintItems(const TPrintItemList &source, TPrintItemList &destination, int copies, int step);
// Scales every item's print rectangle (truncating toward zero); nothing when a factor is 0.
// An item whose result does not fit in 32 bits ends the walk; the items before stay scaled.
void ScalePrintJob(TPrintJobRec *job, double xFactor, double yFactor);
// Preview form: text items drawn in their design rectangles, unrotated, wrapped lines moved down
// (a line that cannot move down within 32 bits stays).
void UnrotatePrintJob(TPrintJobRec *job);

enum TPrintJobTest { pjtColouredText = 0, pjtRotatedText = 1, pjtStretchedPicture = 2 };
bool PrintJobHas(const TPrintJobRec *job, int test);

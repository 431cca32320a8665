/*
 * Turns page, setting and control values into what one print needs: paper size, pixel offsets,
 * scale factors, the header bytes of a stored record and the column texts of its rows. No function
 * here keeps state between calls. The print run plans the paper first, then offsets and scales,
 * then collects the columns, and fills the record header from those results. The picture size is
 * patched into a finished record afterwards, for preview copies.
 */
#include "waybill/print/PrintRules.h"

#include "waybill/templates/TemplateOpen.h"
#include "waybill/templates/WaybillFields.h"

#include "common/base/Md5Digester.h"
#include "common/db/FbHelpers.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrinterUnits.h"

#include <QDate>
#include <QSet>

#include <cmath>
#include <limits>


namespace {

int MmToPixels(int dpi, double mm)
{
    return CmToDevicePixelsAt(dpi, mm / 10);
}

double PixelsToMm(int dpi, int pixels)
{
    // A zero or negative dpi counts as 1, so the division stays defined. 300 pixels at 300 dpi
    // give 25.4 mm.
    if (dpi < 2)
        dpi = 1;
    return double(pixels) / dpi * 2.54 * 10;
}

int TruncToInt(double v)
{
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined; such values and NaN become 0.
    if (!std::isfinite(v) || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return 0;
    return int(std::trunc(v));
}

double PaperWidthOf(const TPrintPageValues &page)
{
    // A paper width of zero or less means none was set, and the template's real width stands in.
    return page.PaperWidth > 0 ? page.PaperWidth : page.RealWidth;
}

double PaperHeightOf(const TPrintPageValues &page)
{
    return page.PaperHeight > 0 ? page.PaperHeight : page.RealHeight;
}

}   // namespace

TPaperPlan PlanPaper(const TPrintPageValues &page, const TPrintSettingValues &settings, bool anyRotated, int dpiX,
                     int dpiY)
{
    TPaperPlan plan;
    const double width = PaperWidthOf(page);
    double h = PaperHeightOf(page);
    if (anyRotated) {
        // A rotated control needs a sheet at least as long as it is wide: 210 x 100 mm becomes 210
        // x 210 and sets the alert. The comparison must come before the top offset is added, or
        // the two would no longer be equal.
        h = std::max(h, width);
        plan.RotationAlert = h == width;
        // A pixel offset is cut to whole millimetres: 100 pixels at 203 dpi are 12.51 mm and add
        // 12.
        if (settings.CustomPaper)
            h += page.OffsetsInMm() ? page.PrintTop : std::trunc(PixelsToMm(dpiY, page.PrintTop));
    }
    double c = 0;
    if (settings.CustomPaper) {
        if (settings.WidthCompensation)
            c = page.OffsetsInMm() ? page.PrintLeft : std::trunc(PixelsToMm(dpiX, page.PrintLeft));
        plan.SetPaper = true;
        // Tenths of a millimetre: width 230 with a left offset of 5 gives 2350. Without custom
        // paper both tenths stay 0 and SetPaper stays false.
        plan.WidthTenths = TruncToInt((width + c) * 10);
        plan.LengthTenths = TruncToInt(h * 10);
    }
    plan.Width = width + c;
    plan.Height = h;
    return plan;
}

TPrintOffsets ComputeOffsets(const TPrintPageValues &page, const TPrintSettingValues &settings, int dpiX, int dpiY)
{
    TPrintOffsets o;
    // The page's unit also governs the global offsets, so both are converted or neither is.
    if (page.OffsetsInMm()) {
        o.L = MmToPixels(dpiX, page.PrintLeft);
        o.T = MmToPixels(dpiY, page.PrintTop);
        o.GL = MmToPixels(dpiX, settings.GlobalOffsetX);
        o.GT = MmToPixels(dpiY, settings.GlobalOffsetY);
    } else {
        o.L = page.PrintLeft;
        o.T = page.PrintTop;
        o.GL = settings.GlobalOffsetX;
        o.GT = settings.GlobalOffsetY;
    }
    // GL and GT are filled even when the global offset is off; the switch acts only on the drawing
    // position.
    o.DX = o.L + (settings.GlobalOffsetOn ? o.GL : 0);
    o.DY = o.T + (settings.GlobalOffsetOn ? o.GT : 0);
    return o;
}

double OffsetMmX(const TPrintPageValues &page, const TPrintSettingValues &settings, int dpiX)
{
    // Both offsets share a unit, so they are added first and converted once, keeping the fraction
    // that PlanPaper drops.
    const int sum = page.PrintLeft + settings.GlobalOffsetX;
    return page.OffsetsInMm() ? sum : PixelsToMm(dpiX, sum);
}

double OffsetMmY(const TPrintPageValues &page, const TPrintSettingValues &settings, int dpiY)
{
    const int sum = page.PrintTop + settings.GlobalOffsetY;
    return page.OffsetsInMm() ? sum : PixelsToMm(dpiY, sum);
}

double DesignScaleX(const TPrintPageValues &page)
{
    // A picture width of 0 is raised to 1 to avoid dividing by zero. Dividing by 10.0 keeps the
    // odd millimetres, which integer division would lose.
    return double(CmToDevicePixelsAt(ScreenReferenceDpi, page.RealWidth / 10.0)) / std::max(1, page.PictureWidth);
}

double DesignScaleY(const TPrintPageValues &page)
{
    return double(CmToDevicePixelsAt(ScreenReferenceDpi, page.RealHeight / 10.0)) / std::max(1, page.PictureHeight);
}

double PrinterScale(int printerDpi)
{
    return DpiRatio(ScreenReferenceDpi, printerDpi);
}

QByteArray BuildPrintRecordHeader(const TPrintRecordHeaderValues &v)
{
    // Zero-filled first, so bytes no field covers are always 0, including those from 194 to the
    // end.
    QByteArray h(PrintRecordHeaderBytes, '\0');
    char *d = h.data();
    // Narrowing without the clamp would wrap: 40000 would become -25536 instead of 32767.
    auto clamp16 = [](int x) { return int16_t(std::clamp(x, -32768, 32767)); };
    WriteLe<int32_t>(d, 0, PrintRecordHeaderBytes);
    WriteLe<int16_t>(d, 4, 1);
    WriteLe<int16_t>(d, 6, 1);
    // Field positions are fixed and packed: the 65 bytes from 77 end where ScaleX starts at 142.
    // Moving a field breaks stored records and the picture size functions, which use 186 and 190
    // directly.
    WriteShortString(d + 77, 65, 64, v.Title);
    WriteLe<float>(d, 142, v.ScaleX);
    WriteLe<float>(d, 146, v.ScaleY);
    WriteLe<int16_t>(d, 150, clamp16(v.OffsetX));
    WriteLe<int16_t>(d, 152, clamp16(v.OffsetY));
    WriteLe<double>(d, 154, v.OffsetXmm);
    WriteLe<double>(d, 162, v.OffsetYmm);
    WriteLe<double>(d, 170, v.PaperWidth);
    WriteLe<double>(d, 178, v.PaperHeight);
    WriteLe<int32_t>(d, 186, v.PictureWidth);
    WriteLe<int32_t>(d, 190, v.PictureHeight);
    return h;
}

void SetRecordPictureSize(QByteArray &record, int width, int height)
{
    // A record too short to hold a header is left unchanged; the two readers below return 0 for
    // it.
    if (record.size() < PrintRecordHeaderBytes)
        return;
    WriteLe<int32_t>(record.data(), 186, width);
    WriteLe<int32_t>(record.data(), 190, height);
}

int RecordPictureWidth(const QByteArray &record)
{
    return record.size() < PrintRecordHeaderBytes ? 0 : ReadLe<int32_t>(record.constData(), 186);
}

int RecordPictureHeight(const QByteArray &record)
{
    return record.size() < PrintRecordHeaderBytes ? 0 : ReadLe<int32_t>(record.constData(), 190);
}

QString MoneyText(int64_t money)
{
    // 1/10000 yuan to cents, halves away from zero.
    const bool negative = money < 0;
    // Negating as unsigned also works for the smallest int64_t, whose positive value does not fit
    // the signed type.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(money) : uint64_t(money);
    // 150 becomes 2 cents, "0.02", and -150 becomes "-0.02". -49 rounds to 0 cents and loses its
    // sign, giving "0.00".
    const uint64_t cents = (magnitude + 50) / 100;
    return QStringLiteral("%1%2.%3")
        .arg(negative && cents != 0 ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(int(cents % 100), 2, 10, QLatin1Char('0'));
}

QString DecimalText(double value)
{
    return QString::number(value, 'f', 2);
}

QString DayCountDateText(double dayCount)
{
    QDate date;
    // Day 0 is 30 December 1899, so 41338.75 is 5 March 2013; floor drops the time of day, also
    // for negative counts. Infinite, NaN or huge counts leave the date invalid.
    if (std::isfinite(dayCount) && std::abs(dayCount) < 3e6)
        date = QDate(1899, 12, 30).addDays(qint64(std::floor(dayCount)));
    return DateToMonthNameText(true, date);
}

TColumnLists CollectColumns(const QList<TStoreEntry> &entries, bool pageOpen, const QString &title,
                            int storedTextMax)
{
    TColumnLists lists;
    const int senderCut = std::min(storedTextMax, RecordWideColumnChars);
    QSet<int> codesSeen;
    // Reserved from the start because both are appended after the loop; a control mapped to either
    // would name the column twice.
    QSet<int> columnsTaken{29, 30};   // the address digest and the title
    for (const TStoreEntry &e : entries) {
        const int code = e.Code;
        // The first storable entry claims its code and later ones are skipped. An entry that may
        // not be stored claims nothing, so a later control with the same code can still supply the
        // value.
        if (code < 1 || !e.CanStore || codesSeen.contains(code))
            continue;
        codesSeen.insert(code);
        const int n = StoreCodeToColumn(code);
        const QString column = QStringLiteral("VALUE_%1").arg(n);
        const bool columnExists = n >= 0 && n <= RecordLastValueColumn;
        // The first control of a column wins: a column named twice would lose the whole row.
        const bool waybillColumn = columnExists && !columnsTaken.contains(n);
        const TDataStoreValue &v = e.Value;
        QString text;
        bool store = waybillColumn;
        switch (v.TypeCode) {
        case 1: text = v.BoolValue ? QStringLiteral("1") : QStringLiteral("0"); break;
        case 2: text = QString::number(v.IntValue); break;
        case 3: text = MoneyText(v.MoneyValue); break;
        case 4: text = DecimalText(v.FloatValue); break;
        case 5: text = DayCountDateText(v.FloatValue); break;
        case 6: {
            // Texts go only to columns up to 89, while the other types may use any free column up
            // to RecordLastValueColumn.
            store = store && n <= 89;
            const int cut = StoredLengthHook(code, StoreColumnLength(n));
            text = v.TextValue.size() >= cut ? v.TextValue.left(cut) : v.TextValue;
            if (store && v.TextValue.size() > cut)
                lists.CutTexts.append({code, cut});
            if (IsSenderStoreCode(code) && columnExists) {
                lists.SenderNames << column;
                lists.SenderValues << v.TextValue.left(senderCut);
                // Reports a text once. With limits of 100 and 300, a stored text of 350 characters
                // is already listed with 100; if it was not stored, it is listed here with 300.
                if (v.TextValue.size() > senderCut && !(store && v.TextValue.size() > cut))
                    lists.CutTexts.append({code, senderCut});
            }
            // The keys take the whole text, before any cut and even when no column stores it, so
            // addresses differing only past the cut get different digests. Entry order is part of
            // the key.
            if (IsRecipientStoreCode(code))
                lists.RecipientKey += v.TextValue;
            if (IsSenderStoreCode(code))
                lists.SenderKey += v.TextValue;
            break;
        }
        default: store = false; break;
        }
        if (store) {
            // Marked only when a value is really stored, so a rejected one leaves the column free
            // for a later control.
            columnsTaken.insert(n);
            lists.Names << column;
            lists.Values << text;
        }
    }
    if (pageOpen) {
        const QString cutTitle = title.left(std::min(storedTextMax, RecordWideColumnChars));
        // Names and values pair by position, so these lines must keep the same order: title, then
        // digest.
        lists.Names << QStringLiteral("VALUE_30") << QStringLiteral("VALUE_29");
        lists.Values << cutTitle << Md5TextAnsi(lists.RecipientKey);
        lists.SenderNames << QStringLiteral("VALUE_30") << QStringLiteral("VALUE_29");
        lists.SenderValues << cutTitle << Md5TextAnsi(lists.SenderKey);
    }
    return lists;
}

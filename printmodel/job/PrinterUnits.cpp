#include "printmodel/job/PrinterUnits.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/TempName.h"
#include "common/base/WriterLock.h"
#include "printmodel/job/JobBase64.h"
#include "printmodel/job/PrintRenderer.h"

#include <QFile>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>


bool CustomPaperCapable = true;
bool AutoCustomPaperOption = false;

namespace {

int DpiOf(const QPaintDevice *device, int axis)
{
    return device ? (axis == 0 ? device->logicalDpiY() : device->logicalDpiX()) : 0;
}

int RoundHalfEven(double value)
{
    const double r = std::nearbyint(value);   // the default rounding mode: halves to even
    if (!std::isfinite(r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return 0;
    return int(r);
}

bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// A length of tenths of a millimetre as the page is written: Qt writes a PDF page in whole
// points (rounded), and a CUPS queue keeps a custom paper in hundredths of a millimetre and gives
// it back in points cut to whole ones. The length becomes the hundredth just above those whole
// points, which either way comes back as the same points: the queue then neither centres nor
// crops the page.
double QueueSafeMm(int tenths)
{
    const double points = std::round(tenths / 254.0 * 72);
    return (std::ceil(points * 2540 / 72) + 1) / 100;
}

}   // namespace

int CmToDevicePixelsAt(int dpi, double cm)
{
    return RoundHalfEven(double(dpi) * cm / 2.54);
}

int CmToDevicePixels(const QPaintDevice *device, int axis, double cm)
{
    return CmToDevicePixelsAt(DpiOf(device, axis), cm);
}

double DevicePixelsToCm(const QPaintDevice *device, int axis, int pixels)
{
    int dpi = DpiOf(device, axis);
    if (dpi < 2)
        dpi = 1;
    return double(pixels) / dpi * 2.54;
}

int CmToPixelsX(const QPaintDevice *device, double cm)
{
    return CmToDevicePixels(device, 1, cm);
}

int CmToPixelsY(const QPaintDevice *device, double cm)
{
    return CmToDevicePixels(device, 0, cm);
}

double DpiRatio(int dpi1, int dpi2)
{
    if (dpi1 == 0)
        dpi1 = dpi2 != 0 ? dpi2 : 1;
    return double(dpi2) / dpi1;
}

double DpiRatioX(const QPaintDevice *device1, const QPaintDevice *device2)
{
    if (!device1 || !device2)
        return 1;
    return DpiRatio(device1->logicalDpiX(), device2->logicalDpiX());
}

double DpiRatioY(const QPaintDevice *device1, const QPaintDevice *device2)
{
    if (!device1 || !device2)
        return 1;
    return DpiRatio(device1->logicalDpiY(), device2->logicalDpiY());
}

bool AutoCustomPaperInForce()
{
    return CustomPaperCapable && AutoCustomPaperOption;
}

void ResetCustomPaperOptions()
{
    CustomPaperCapable = true;
    AutoCustomPaperOption = false;
}

bool SetPrinterCustomPaper(QPrinter *printer, int width, int length)
{
    // Tenths of a millimetre; nothing beyond ten metres is a paper.
    if (!printer || width <= 0 || length <= 0 || width > 100000 || length > 100000)
        return false;
    const QPageSize size(QSizeF(QueueSafeMm(width), QueueSafeMm(length)), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    QPageLayout layout = printer->pageLayout();
    layout.setPageSize(size, printer->pageLayout().margins());
    return printer->setPageLayout(layout);
}

void EmptyPrintStep(const TPrintJobRec *)
{
}

QString LastPrintInfoPath()
{
    return AppFilePath(QStringLiteral("LastPrintInfo.dat"));
}

bool SaveLastPrintInfo(const TPrintJobRec *job, int left, int top, double paperWidth, double paperHeight,
                       QString *error)
{
    if (!job)
        return true;
    const QString path = LastPrintInfoPath();
    bool written = false;
    QString why;
    {
        // Another program's start leaves the temporary file of a writer that holds the lock.
        TWriterLock lock(path, true);
        if (!lock.Held())
            why = QStringLiteral("cannot write %1: it cannot be locked").arg(path);
        else if (ReplaceFileWhole(QFile::encodeName(path), job->Bytes()))
            written = true;
        else
            why = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!written) {
        QFile::remove(path);
        LogError(why);
    }
    TIniFile &ini = ConfigIni();
    const QString section = QStringLiteral("LastPrintInfo");
    // Each write saves the whole file; prints of one template repeat the same values.
    QStringList unsaved;
    const auto write = [&](const QString &key, const QString &text) {
        if (ini.ReadString(section, key, QString()) != text && !ini.WriteString(section, key, text))
            unsaved << key;
    };
    write(QStringLiteral("nLeft"), QString::number(left));
    write(QStringLiteral("nTop"), QString::number(top));
    write(QStringLiteral("LastPaperWidth"), QString::number(paperWidth, 'g', 15));
    write(QStringLiteral("LastPaperHeigth"), QString::number(paperHeight, 'g', 15));
    if (!unsaved.isEmpty()) {
        const QString keys = QStringLiteral("cannot write [%1] %2 to %3").arg(section, unsaved.join(QStringLiteral(", ")), ini.FileName());
        why = why.isEmpty() ? keys : why + QStringLiteral("; ") + keys;
    }
    return (written && unsaved.isEmpty()) || Fail(error, why);
}

std::optional<TPrintJobRec> LoadLastPrintJob(QString *error)
{
    QFile file(LastPrintInfoPath());
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("no last print: %1").arg(file.errorString()));
        return std::nullopt;
    }
    if (file.size() > PrintJobMaxBytes) {
        Fail(error, QStringLiteral("last print file too large"));
        return std::nullopt;
    }
    return TPrintJobRec::FromBytes(file.readAll(), error);
}

bool ReprintStoredJob(bool compressed, const QString &recordText, const QString &title, QPrinter *printer,
                      std::optional<TPrintJobRec> &job, QString *error)
{
    job.reset();
    if (!printer)
        return Fail(error, QStringLiteral("no printer"));
    auto record = DecodeStoredPrintRecord(compressed, recordText, error);
    if (!record)
        return false;
    printer->setDocName(title);
    const bool longHeader = record->HeaderSize == PrintRecordHeaderLong;
    if (longHeader && AutoCustomPaperInForce())
        SetPrinterCustomPaper(printer, int(std::trunc(record->PaperWidthMm * 10)),
                              int(std::trunc(record->PaperHeightMm * 10)));
    QPainter painter;
    if (!painter.begin(printer))
        return Fail(error, QStringLiteral("the printer cannot start a document"));
    const double rx = DpiRatio(ScreenReferenceDpi, printer->logicalDpiX());
    const double ry = DpiRatio(ScreenReferenceDpi, printer->logicalDpiY());
    int x = 0, y = 0;
    if (longHeader) {
        x = CmToDevicePixels(printer, 1, record->OffsetXmm / 10);
        y = CmToDevicePixels(printer, 0, record->OffsetYmm / 10);
    }
    ScalePrintJob(&record->Job, rx * record->ScaleX, ry * record->ScaleY);
    for (int pass : {rpText, rpPicture, rpPainterSlots, rpLines, rpShapes})
        RenderPrintJob(&record->Job, &painter, x, y, pass);
    painter.end();
    job = record->Job;
    return true;
}

#pragma once

#include "printmodel/job/PrintJob.h"
#include "printmodel/job/StoredPrintRecord.h"

#include <QString>

#include <optional>

class QPaintDevice;
class QPrinter;

// Units of the print road: centimetres, device pixels and the fixed 96-dpi design grid.

// Design-surface pixels and print records assume this screen resolution, whatever the screen.
constexpr int ScreenReferenceDpi = 96;

// Round(dpi x cm / 2.54), halves to even; axis 0 vertical, 1 horizontal.
int CmToDevicePixels(const QPaintDevice *device, int axis, double cm);
double DevicePixelsToCm(const QPaintDevice *device, int axis, int pixels);
int CmToPixelsX(const QPaintDevice *device, double cm);
int CmToPixelsY(const QPaintDevice *device, double cm);
int CmToDevicePixelsAt(int dpi, double cm);

// dpi of device2 / dpi of device1; 1 when either is missing.
double DpiRatioX(const QPaintDevice *device1, const QPaintDevice *device2);
double DpiRatioY(const QPaintDevice *device1, const QPaintDevice *device2);
double DpiRatio(int dpi1, int dpi2);

// The process-wide custom-paper capability (true from the start) and the settings' option;
// automatic custom paper is in force only when both are on.
extern bool CustomPaperCapable;
extern bool AutoCustomPaperOption;
bool AutoCustomPaperInForce();
// Both back to their values at start.
void ResetCustomPaperOptions();

// A user paper of width x length tenths of a millimetre, keeping the printer's orientation. The
// page is written in whole points, and the paper is named so that a CUPS queue prints it at
// those points.
// False when the size is not a sane paper or the printer refuses it.
bool SetPrinterCustomPaper(QPrinter *printer, int width, int length);

void EmptyPrintStep(const TPrintJobRec *job);

// LastPrintInfo.dat beside the program and its section of Config.ini.
QString LastPrintInfoPath();
// Writes the job through a temporary file that replaces the old one; when the write fails the
// old file is removed as well (it would print an older slip) and false comes back with the
// reason. The Config.ini keys are written in any case; a key that cannot be written gives false
// with the reason too.
bool SaveLastPrintInfo(const TPrintJobRec *job, int left, int top, double paperWidth, double paperHeight,
                       QString *error = nullptr);
// The last job, checked; none with the reason when it is missing or damaged.
std::optional<TPrintJobRec> LoadLastPrintJob(QString *error = nullptr);

// Prints a stored record again on the printer (passes 1, 2, 4, 5, 6: no page background). The
// job as printed goes to job. False with the reason when the record is damaged or the printer
// cannot start; nothing is printed then.
bool ReprintStoredJob(bool compressed, const QString &recordText, const QString &title, QPrinter *printer,
                      std::optional<TPrintJobRec> &job, QString *error = nullptr);

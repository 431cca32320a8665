#pragma once

#include "printmodel/model/QapInterfaces.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The arithmetic of the print routine: paper, offsets, scale factors, the stored record header
// and the waybill columns. No printer and no database here.

// What the print routine reads of the open page.
struct TPrintPageValues
{
    int RealWidth = 0;       // millimetres
    int RealHeight = 0;
    int PrintLeft = 0;       // millimetres when RealType is 1, else printer pixels
    int PrintTop = 0;
    int RealType = -1;
    double PaperWidth = 0;   // paper feed, millimetres
    double PaperHeight = 0;
    int PictureWidth = 1;    // page picture, pixels
    int PictureHeight = 1;
    bool OffsetsInMm() const { return RealType == 1; }
};

// The settings the print routine reads.
struct TPrintSettingValues
{
    bool GlobalOffsetOn = false;      // 1
    int GlobalOffsetX = 0;            // 2, same unit as the page offsets
    int GlobalOffsetY = 0;            // 3
    bool CustomPaper = false;         // 7
    bool WidthCompensation = true;    // 10 is not 1
};

// The paper of one print. Width and Height are planned here; the print routine settles them to
// the paper the print really comes out on (the printer's own sheet when no custom paper is sent).
struct TPaperPlan
{
    double Width = 0;          // millimetres, with the width compensation when applied
    double Height = 0;         // millimetres, after the rotation rule
    bool RotationAlert = false;
    bool SetPaper = false;     // custom paper: send the size below
    int WidthTenths = 0;
    int LengthTenths = 0;
};
// The top offset lengthens the paper only when a control is rotated and custom paper is on.
TPaperPlan PlanPaper(const TPrintPageValues &page, const TPrintSettingValues &settings, bool anyRotated,
                     int dpiX, int dpiY);

// Offsets in printer pixels.
struct TPrintOffsets
{
    int L = 0, T = 0, GL = 0, GT = 0;
    int DX = 0, DY = 0;   // drawing position
};
TPrintOffsets ComputeOffsets(const TPrintPageValues &page, const TPrintSettingValues &settings, int dpiX, int dpiY);
// Millimetre offsets of the record header: page plus global offsets, always.
double OffsetMmX(const TPrintPageValues &page, const TPrintSettingValues &settings, int dpiX);
double OffsetMmY(const TPrintPageValues &page, const TPrintSettingValues &settings, int dpiY);

// Design pixels to screen pixels at the real size (96 dpi): SX, SY.
double DesignScaleX(const TPrintPageValues &page);
double DesignScaleY(const TPrintPageValues &page);
// Screen pixels to printer pixels.
double PrinterScale(int printerDpi);

// The 314-byte header in front of a stored job.
struct TPrintRecordHeaderValues
{
    QString Title;
    float ScaleX = 1, ScaleY = 1;
    int OffsetX = 0, OffsetY = 0;   // printer pixels, stored as 16 bits (clamped)
    double OffsetXmm = 0, OffsetYmm = 0;
    double PaperWidth = 0, PaperHeight = 0;   // the paper used, millimetres
    int PictureWidth = 0, PictureHeight = 0;   // preview copies only
};
constexpr int PrintRecordHeaderBytes = 314;
QByteArray BuildPrintRecordHeader(const TPrintRecordHeaderValues &values);
// Sets the page picture size of a preview copy (offsets 186 and 190).
void SetRecordPictureSize(QByteArray &record, int width, int height);
int RecordPictureWidth(const QByteArray &record);
int RecordPictureHeight(const QByteArray &record);

// One coded control's value, in control-list order.
struct TStoreEntry
{
    int Code = 0;
    bool CanStore = true;
    TDataStoreValue Value;
};

// The waybill and sender columns of one print, and the address keys.
struct TColumnLists
{
    QStringList Names;          // "VALUE_n"
    QStringList Values;         // the stored texts, bound as parameters
    QStringList SenderNames;
    QStringList SenderValues;
    QString RecipientKey;
    QString SenderKey;
    // The texts a row keeps shorter than they are: the store code and the characters kept.
    struct TCut
    {
        int Code = 0;
        int Kept = 0;
    };
    QList<TCut> CutTexts;
};
// Longest text of the title and sender columns (their width in the shipped database).
constexpr int RecordWideColumnChars = 300;
// Highest value column of the waybill table.
constexpr int RecordLastValueColumn = 129;
TColumnLists CollectColumns(const QList<TStoreEntry> &entries, bool pageOpen, const QString &title,
                            int storedTextMax);

// Stored forms of values.
QString MoneyText(int64_t money);          // 1/10000 yuan, two decimals: "12.50"
QString DecimalText(double value);         // two decimals
QString DayCountDateText(double dayCount); // "2013-March-5"

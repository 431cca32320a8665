#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>

// One-dimensional barcodes: the text of a symbology is turned into a module string, one
// character per element, read left to right:
//   '0'..'3'  space of width m0..m3
//   '5'..'8'  full-height bar of width m0..m3
//   'A'..'D'  short bar (two fifths of the height, on the bottom line) of width m0..m3
// With Modul 1 and Ratio 2 the widths m0..m3 are 1, 2, 3 and 4 narrow units.

enum TQapBarcodeType : int {
    bcCode_2_5_interleaved = 0,
    bcCode_2_5_industrial = 1,
    bcCode_2_5_matrix = 2,
    bcCode39 = 3,
    bcCode39Extended = 4,
    bcCode128A = 5,
    bcCode128B = 6,
    bcCode128C = 7,
    bcCode93 = 8,
    bcCode93Extended = 9,
    bcCodeMSI = 10,
    bcCodePostNet = 11,
    bcCodeCodabar = 12,
    bcCodeEAN8 = 13,
    bcCodeEAN13 = 14,
    bcCodeUPC_A = 15,
    bcCodeUPC_E0 = 16,
    bcCodeUPC_E1 = 17,
    bcCodeUPC_Supp2 = 18,
    bcCodeUPC_Supp5 = 19,
    bcCodeEAN128A = 20,
    bcCodeEAN128B = 21,
    bcCodeEAN128C = 22,
};
constexpr int BarcodeTypeCount = 23;

enum TQapCheckSumMethod : int {
    csmNone = 0,
    csmModulo10 = 1,
};

// The caption of a symbology as the control's hint shows it; empty outside 0..22.
QString BarcodeTypeCaption(int type);
// The name templates store ("bcCodeEAN13"); empty outside 0..22.
QString BarcodeTypeName(int type);
// True for the symbologies whose text must be digits.
bool BarcodeTypeIsDigits(int type);

// A text the symbology cannot carry, or a symbology number out of range. The message is the
// one shown to the user.
class EBarcodeError : public std::runtime_error
{
public:
    explicit EBarcodeError(const QString &message);
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

// The encoder: properties of a barcode and the encoding of its text. Drawing is apart
// (BarcodeDraw.h). A barcode never encodes other data than its stored text shows: a text the
// symbology cannot carry raises EBarcodeError instead of being skipped or replaced.
class TQapBarcode
{
public:
    TQapBarcode();
    virtual ~TQapBarcode();
    TQapBarcode(const TQapBarcode &) = delete;
    TQapBarcode &operator=(const TQapBarcode &) = delete;

    // The stored text: StarStr + value + EndStr (8-bit, GBK for non-ASCII).
    const QByteArray &Text() const { return m_text; }
    void SetText(const QByteArray &value);
    const QByteArray &StarStr() const { return m_starStr; }
    void SetStarStr(const QByteArray &prefix);
    const QByteArray &EndStr() const { return m_endStr; }
    void SetEndStr(const QByteArray &suffix);

    // Accepts 0..22; another number leaves the symbology as it was.
    bool SetCodeTypeNumber(int type);

    // Copies height, text, offsets, Modul, Ratio, CodeType, Checksum, Angle, colours and the
    // check-sum method; nothing from a null source.
    void Assign(const TQapBarcode *source);

    // The module string of the current text; may rewrite the stored text (trimmed, padded,
    // check digit added) so that encoding it again gives the same modules.
    std::string Encode();
    // Sum of the element widths of the encoded text.
    int DataWidth();
    // Width of one module code under the current element widths (after an Encode).
    int ElementWidth(char code) const;

    // The stored text as the human-readable text shows it.
    QString DisplayText() const;

    int Modul = 1;
    double Ratio = 2.0;
    TQapBarcodeType CodeType = bcCodeEAN13;
    bool Checksum = false;
    TQapCheckSumMethod CheckSumMethod = csmModulo10;
    double Angle = 0.0;   // degrees, counter-clockwise
    int DataHeight = 0;   // set by the drawing
    QColor Color = Qt::white;
    QColor ColorBar = Qt::black;
    QFont Font;
    bool BoPrintEmpty = false;
    int XOffset = 0;   // drawing offsets, set by the drawing
    int YOffset = 0;

protected:
    // Called after every change of the text or its affixes.
    virtual void TextChanged() {}

private:
    void RecomputeWidths();
    void StoreText(std::string_view text);

    QByteArray m_text;
    QByteArray m_value;
    QByteArray m_starStr;
    QByteArray m_endStr;
    int m_widths[4] = {1, 2, 3, 4};
};

// Mod10 check digit under a method: the text with its digit appended for csmModulo10 (weights
// 3, 1, 3, ... from the rightmost digit), unchanged for csmNone.
std::string BarcodeMod10(std::string_view digits, TQapCheckSumMethod method);
// The check digit alone ('0'..'9') under weights 3, 1, 3, ... from the right.
char BarcodeMod10Digit(std::string_view digits);

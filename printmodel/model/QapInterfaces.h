#pragma once

#include "printmodel/job/PrintColor.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QObject;
class QWidget;
class TPrintItemRec;


// The interfaces through which everything outside a print control talks to it. A control and
// its design and print-data objects are found by asking for an interface (QapQuery below); the
// references are borrowed: the visible control owns its design and print-data objects and frees
// them with itself, so nobody deletes through these pointers.

class IQAPDesign;
class IQAPPrintData;

// A control's value for storage; TypeCode names the field that counts
// (1 Boolean, 2 integer, 3 money, 4 float, 6 text).
struct TDataStoreValue
{
    int32_t TypeCode = 0;
    bool BoolValue = false;
    int32_t IntValue = 0;
    int64_t MoneyValue = 0;   // 1/10000 yuan
    double FloatValue = 0.0;
    QString TextValue;

    void Clear() { *this = TDataStoreValue(); }
};

// One segment rule of a product serial number: a fixed 683-byte record.
struct TSerialRuleRec
{
    static constexpr int Size = 683;
    std::array<uint8_t, Size> Bytes{};
};

// Offered by every visible print control.
class IQAPElment
{
public:
    virtual ~IQAPElment() = default;
    virtual IQAPDesign *GetDesign() = 0;          // made on first use
    virtual IQAPPrintData *GetPrintData() = 0;    // made on first use
    virtual QString GetID() const = 0;
    virtual QString GetInstanceKey() const = 0;
    virtual QWidget *GetControl() = 0;
    virtual void Reshow() = 0;
};

// The design object itself.
class IQAPDesign
{
public:
    virtual ~IQAPDesign() = default;
    virtual QObject *GetDesignObject() = 0;
    virtual int GetTextStyle() const = 0;
    virtual QString GetName() const = 0;
    virtual QString GetHelpText() const = 0;
    virtual void SetName(const QString &name) = 0;
    virtual QObject *GetDesignObject2() = 0;
};

// A design object with a font; it answers IQAPDesign through the same object.
class IQAPTextDesign : public virtual IQAPDesign
{
public:
    virtual bool HasTextStyle() const = 0;
    virtual void SetTextStyle(int style) = 0;
    virtual QString GetFontName() const = 0;
    virtual void SetFontName(const QString &name) = 0;
    virtual int GetFontSize() const = 0;
    virtual void SetFontSize(int size) = 0;
    virtual bool GetFontBold() const = 0;
    virtual void SetFontBold(bool on) = 0;
    virtual bool GetFontItalic() const = 0;
    virtual void SetFontItalic(bool on) = 0;
    virtual bool GetFontUnderLine() const = 0;
    virtual void SetFontUnderLine(bool on) = 0;
    virtual bool GetFontStrikeOut() const = 0;
    virtual void SetFontStrikeOut(bool on) = 0;
    virtual TColor GetFontColor() const = 0;
    virtual void SetFontColor(TColor color) = 0;
};

// Rotation in tenths of a degree, counter-clockwise (900 is a quarter turn).
class IQAPFontDesign
{
public:
    virtual ~IQAPFontDesign() = default;
    virtual int CanRotate() const = 0;   // above 0 when the control can print rotated
    virtual int GetFontExtStyle() const = 0;
    virtual void SetFontExtStyle(int rotation) = 0;
};

class IQAPPrintData
{
public:
    virtual ~IQAPPrintData() = default;
    // A new item owned by the caller, or none.
    virtual std::unique_ptr<TPrintItemRec> GetItem(int index) = 0;
    // Number of items to print; the flag is ignored by the controls.
    virtual int GetCount(int flag) = 0;
};

class IQAPDataBind
{
public:
    virtual ~IQAPDataBind() = default;
    virtual int GetBindKind() const = 0;   // 2: bound to a field of an outside data source
    virtual void SetBindKind(int kind) = 0;
    virtual QString GetDataSourceName() const = 0;
    virtual void SetDataSourceName(const QString &name) = 0;
    virtual QString GetTableName() const = 0;
    virtual void SetTableName(const QString &name) = 0;
    virtual QString GetBindCaption() const = 0;
    virtual void SetFieldName(const QString &name) = 0;
    virtual QString GetFieldName() const = 0;
    virtual QString GetBoundValue() const = 0;
    virtual void SetBoundValue(const QString &value) = 0;
};

class IQAPDBStore
{
public:
    virtual ~IQAPDBStore() = default;
    virtual int GetStoreType() const = 0;
    virtual void GetStoreValue(TDataStoreValue &value) = 0;   // clears it first
    virtual int GetDbStoreFlag() const = 0;
    virtual void SetDbStoreFlag(int flag) = 0;
    virtual bool CanStore() const = 0;
};

class IQAPRunData
{
public:
    virtual ~IQAPRunData() = default;
    virtual void SetRunText(const QString &text) = 0;
};

// The controls that receive this control's value when it changes, by control ID.
class IQAPEvent
{
public:
    virtual ~IQAPEvent() = default;
    virtual void AddLink(const QString &controlId) = 0;
    virtual void RemoveLink(const QString &controlId) = 0;
};

class IQapAutoValue
{
public:
    virtual ~IQapAutoValue() = default;
    virtual void AdvanceValue() = 0;   // after a print: a numbering control moves on
};

class IQapQueryPrintInfo
{
public:
    virtual ~IQapQueryPrintInfo() = default;
    // False refuses the print; the reason may be appended to text.
    virtual bool QueryPrintInfo(QString &text) = 0;
};

class IQap1dBarCodeDesign
{
public:
    virtual ~IQap1dBarCodeDesign() = default;
    virtual void SetBarCode1DType(int type) = 0;
    virtual int GetBarCode1DType() const = 0;
    virtual void SetBarCode1DCheckSum(bool on) = 0;
    virtual bool GetBarCode1DCheckSum() const = 0;
    virtual void SetBarCodeTextType(int type) = 0;
    virtual int GetBarCodeTextType() const = 0;
    virtual void SetBarCodeSubTextType(int type) = 0;
    virtual int GetBarCodeSubTextType() const = 0;
    virtual void SetBarCodeSubTextMin(int value) = 0;
    virtual int GetBarCodeSubTextMin() const = 0;
    virtual void SetBarCodeSubTextMax(int value) = 0;
    virtual int GetBarCodeSubTextMax() const = 0;
};

// Pen styles are the stored codes 0..8 (see PenStyleToCode).
class IQapLineDesign
{
public:
    virtual ~IQapLineDesign() = default;
    virtual void SetPenColor(TColor color) = 0;
    virtual void SetPenStyle(int code) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual void SetlineType(int type) = 0;
    virtual void SetAntiAliasing(bool on) = 0;
    virtual TColor GetPenColor() const = 0;
    virtual int GetPenStyle() const = 0;
    virtual int GetPenWidth() const = 0;
    virtual int GetlineType() const = 0;
    virtual bool GetAntiAliasing() const = 0;
};

class IQapShapeDesign
{
public:
    virtual ~IQapShapeDesign() = default;
    virtual void SetpenColor(TColor color) = 0;
    virtual void SetpenStyle(int code) = 0;
    virtual void SetpenWidth(int width) = 0;
    virtual void SetShapeType(int type) = 0;
    virtual void SetAntiAliasing(bool on) = 0;
    virtual void SetFullFill(bool on) = 0;
    virtual TColor GetpenColor() const = 0;
    virtual int GetpenStyle() const = 0;
    virtual int GetpenWidth() const = 0;
    virtual int GetShapeType() const = 0;
    virtual bool GetAntiAliasing() const = 0;
    virtual bool GetFullFill() const = 0;
};

class IQapImageDesign
{
public:
    virtual ~IQapImageDesign() = default;
    virtual void SetImageData(const QString &base64) = 0;
    virtual void LoadImageFromFile(const QString &fileName) = 0;   // only when the file exists
};

class IQAPSerialDesign
{
public:
    virtual ~IQAPSerialDesign() = default;
    virtual void SetRuleCount(int count) = 0;
    virtual int GetRuleCount() const = 0;
    virtual void GetRule(int index, TSerialRuleRec &rule) const = 0;   // zeros outside the range
    virtual void SetRule(const TSerialRuleRec &rule, int index) = 0;
    virtual void BuildSerialText(QString &text) = 0;
};

class IQapSerialRunSetting
{
public:
    virtual ~IQapSerialRunSetting() = default;
    virtual void BuildRunSettings(QWidget *parent, int value, QString &caption) = 0;
};

class IQAPSerialDataBind
{
public:
    virtual ~IQAPSerialDataBind() = default;
    virtual int GetSerialDataBind() const = 0;
};

class IQAPExprFloatValue
{
public:
    virtual ~IQAPExprFloatValue() = default;
    virtual double GetFloatValue() const = 0;
    virtual void SetFloatValue(double value) = 0;
    virtual bool IsNumberOnly() const = 0;
    virtual bool AcceptsValue() const = 0;
};

class IQAPBakcGroundColor
{
public:
    virtual ~IQAPBakcGroundColor() = default;
    virtual TColor GetBakcGroundColor() const = 0;
    virtual void SetBakcGroundColor(TColor color) = 0;
};

// Asks an object for one of the interfaces above; none when it does not answer it.
template <typename Interface, typename T>
Interface *QapQuery(T *object)
{
    return object ? dynamic_cast<Interface *>(object) : nullptr;
}

#pragma once

// Shared vocabulary of the property grid: row flags, the type descriptor of a value, the
// grid's errors and the row classes the registry hands out.

#include <QMetaEnum>
#include <QString>

#include <cstdint>
#include <stdexcept>

class QMetaObject;
class TJvCustomInspectorData;
class TJvCustomInspectorItem;

// Row flags (a 16-bit set).
enum TInspectorItemFlag : uint16_t {
    iifReadonly = 0x0001,
    iifHidden = 0x0002,
    iifExpanded = 0x0004,
    iifVisible = 0x0008,
    iifQualifiedNames = 0x0010,
    iifAutoUpdate = 0x0020,          // apply on change
    iifMultiLine = 0x0040,
    iifValueList = 0x0080,
    iifAllowNonListValues = 0x0100,  // free text
    iifOwnerDrawListFixed = 0x0200,
    iifOwnerDrawListVariable = 0x0400,
    iifEditButton = 0x0800,          // ellipsis button
    iifEditFixed = 0x1000,
    iifOwnerDrawListMaxHeight = 0x2000,
};
using TInspectorItemFlags = uint16_t;

// Kinds of a value's declared type, as the registry tells them apart.
enum class TJvTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkInt64,
    tkUString,
};

// The declared type of a value. For enumerations and sets TypeName is the enumeration's name
// and UnitName the class that declares it; Booleans are the enumeration "Boolean" (False, True);
// colours are the integer type "TColor"; QFont is the class "TFont".
struct TJvTypeInfo
{
    TJvTypeKind Kind = TJvTypeKind::tkUnknown;
    QString TypeName;
    QString UnitName;
    int MetaTypeId = 0;
    QMetaEnum Enumerator;                    // enumerations and sets
    const QMetaObject *ClassType = nullptr;  // class types
    int64_t MinValue = 0;                    // ordinal range
    int64_t MaxValue = 0;
    bool Unsigned = false;

    bool IsBoolean() const { return Kind == TJvTypeKind::tkEnumeration && TypeName == QLatin1String("Boolean"); }
    // Value name of an ordinal of an enumeration; empty when none.
    QString ValueName(int64_t ordinal) const;
};

// Errors of the grid, its rows and their data; the message is shown to the user as it is.
class EJvInspectorError : public std::runtime_error
{
public:
    explicit EJvInspectorError(const QString &message, const char *className = "EJvInspectorItem")
        : std::runtime_error(message.toStdString()), FMessage(message), FClassName(className) {}
    QString Message() const { return FMessage; }
    QString ClassName() const { return QString::fromLatin1(FClassName); }

private:
    QString FMessage;
    const char *FClassName;
};

class EJvInspectorData : public EJvInspectorError
{
public:
    explicit EJvInspectorData(const QString &message) : EJvInspectorError(message, "EJvInspectorData") {}
};

// A text typed for a value that it cannot take.
class EConvertError : public EJvInspectorError
{
public:
    explicit EConvertError(const QString &message) : EJvInspectorError(message, "EConvertError") {}
};

// A row class, as the registry hands it out: its name and how a row of it is made.
struct TJvInspectorItemClassInfo
{
    const char *Name;
    TJvCustomInspectorItem *(*Create)(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
};
using TJvInspectorItemClass = const TJvInspectorItemClassInfo *;

#define JV_INSPECTOR_ITEM_CLASS(Cls)                                                               \
public:                                                                                            \
    static TJvInspectorItemClass ItemClass()                                                       \
    {                                                                                              \
        static const TJvInspectorItemClassInfo info{                                               \
            #Cls, [](TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)                 \
                      -> TJvCustomInspectorItem * { return new Cls(parent, data); }};              \
        return &info;                                                                              \
    }                                                                                              \
    QString ClassName() const override { return QStringLiteral(#Cls); }                            \
                                                                                                   \
private:

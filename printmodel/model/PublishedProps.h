#pragma once

#include <QList>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <optional>

class QObject;

// Published properties: the Q_PROPERTY declarations of our own classes (Qt's classes, named
// Q..., publish nothing), inherited ones first, each class in declaration order. Names keep their
// declared spelling; lookups ignore case.

// How a property is written to a template: "CHAR" texts, "ENUM" enumerations and Booleans,
// "NUM" integers and colours, "FLOAT" floating-point numbers; Other is not written.
enum class TPropKind { Char, Enum, Num, Float, Other };

struct TPublishedProp
{
    QString Name;
    TPropKind Kind = TPropKind::Other;
    QVariant Value;
};

// Const so that a loop over the result does not copy the shared list.
const QList<QMetaProperty> PublishedMetaProperties(const QMetaObject *meta);
QList<TPublishedProp> PublishedProps(const QObject *object);

std::optional<QMetaProperty> FindPublishedProp(const QObject *object, const QString &name);
bool IsPublishedProp(const QObject *object, const QString &name);

TPropKind PropKindOf(const QMetaProperty &prop);
// "CHAR", "ENUM", "NUM", "FLOAT"; empty for Other.
QString PropKindTypeName(TPropKind kind);

// Invalid QVariant when the property is not published.
QVariant GetPublishedProp(const QObject *object, const QString &name);
bool SetPublishedProp(QObject *object, const QString &name, const QVariant &value);

// The value as template text: texts as they are, True/False, enumeration names, decimal
// integers (colours as 0x00BBGGRR), floats with ".". None for an unpublished or Other property.
std::optional<QString> GetPropText(const QObject *object, const QString &name);
// Sets a property from template text (an enumeration by its name, or by its number as older
// templates stored some); false when it is not published or the text does not fit.
bool SetPropText(QObject *object, const QString &name, const QString &text);

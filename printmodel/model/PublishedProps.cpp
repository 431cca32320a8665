#include "printmodel/model/PublishedProps.h"

#include "printmodel/job/PrintRenderer.h"

#include <QColor>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QReadWriteLock>

namespace {

bool isQtClass(const QMetaObject *meta)
{
    const char *name = meta->className();
    return name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z';
}

QColor tcolorToColor(qlonglong v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

namespace {

QList<QMetaProperty> collectPublished(const QMetaObject *meta)
{
    QList<const QMetaObject *> chain;
    for (const QMetaObject *m = meta; m && !isQtClass(m); m = m->superClass())
        chain.prepend(m);
    QList<QMetaProperty> props;
    for (const QMetaObject *m : chain) {
        const int first = m->superClass() ? m->superClass()->propertyCount() : 0;
        for (int i = first; i < m->propertyCount(); ++i)
            props.append(m->property(i));
    }
    return props;
}

} // namespace

// A class's properties never change at run time, so each list is worked out once.
const QList<QMetaProperty> PublishedMetaProperties(const QMetaObject *meta)
{
    if (!meta)
        return {};
    static QReadWriteLock lock;
    static QHash<const QMetaObject *, QList<QMetaProperty>> cache;
    {
        QReadLocker reader(&lock);
        const auto it = cache.constFind(meta);
        if (it != cache.constEnd())
            return *it;
    }
    QList<QMetaProperty> props = collectPublished(meta);
    QWriteLocker writer(&lock);
    cache.insert(meta, props);
    return props;
}

TPropKind PropKindOf(const QMetaProperty &prop)
{
    if (prop.isFlagType())
        return TPropKind::Other;
    if (prop.isEnumType())
        return TPropKind::Enum;
    switch (prop.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
    case QMetaType::Char:
        return TPropKind::Char;
    case QMetaType::Bool:
        return TPropKind::Enum;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QColor:
        return TPropKind::Num;
    case QMetaType::Double:
    case QMetaType::Float:
        return TPropKind::Float;
    default:
        return TPropKind::Other;
    }
}

QString PropKindTypeName(TPropKind kind)
{
    switch (kind) {
    case TPropKind::Char:
        return QStringLiteral("CHAR");
    case TPropKind::Enum:
        return QStringLiteral("ENUM");
    case TPropKind::Num:
        return QStringLiteral("NUM");
    case TPropKind::Float:
        return QStringLiteral("FLOAT");
    case TPropKind::Other:
        break;
    }
    return QString();
}

QList<TPublishedProp> PublishedProps(const QObject *object)
{
    QList<TPublishedProp> list;
    if (!object)
        return list;
    for (const QMetaProperty &p : PublishedMetaProperties(object->metaObject()))
        list.append({QString::fromLatin1(p.name()), PropKindOf(p), p.read(object)});
    return list;
}

std::optional<QMetaProperty> FindPublishedProp(const QObject *object, const QString &name)
{
    if (!object)
        return std::nullopt;
    for (const QMetaProperty &p : PublishedMetaProperties(object->metaObject()))
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

bool IsPublishedProp(const QObject *object, const QString &name)
{
    return FindPublishedProp(object, name).has_value();
}

QVariant GetPublishedProp(const QObject *object, const QString &name)
{
    const auto p = FindPublishedProp(object, name);
    return p ? p->read(object) : QVariant();
}

bool SetPublishedProp(QObject *object, const QString &name, const QVariant &value)
{
    const auto p = FindPublishedProp(object, name);
    return p && p->isWritable() && p->write(object, value);
}

std::optional<QString> GetPropText(const QObject *object, const QString &name)
{
    const auto p = FindPublishedProp(object, name);
    if (!p)
        return std::nullopt;
    const QVariant v = p->read(object);
    switch (PropKindOf(*p)) {
    case TPropKind::Char:
        return v.toString();
    case TPropKind::Enum:
        if (p->metaType().id() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return QString::fromLatin1(p->enumerator().valueToKey(v.toInt()));
    case TPropKind::Num:
        if (p->metaType().id() == QMetaType::QColor)
            return QString::number(TColorFromColor(v.value<QColor>()));
        if (p->metaType().id() == QMetaType::ULongLong)
            return QString::number(v.toULongLong());
        return QString::number(v.toLongLong());
    case TPropKind::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case TPropKind::Other:
        break;
    }
    return std::nullopt;
}

bool SetPropText(QObject *object, const QString &name, const QString &text)
{
    const auto p = FindPublishedProp(object, name);
    if (!p || !p->isWritable())
        return false;
    const QString t = text.trimmed();
    bool ok = false;
    switch (PropKindOf(*p)) {
    case TPropKind::Char:
        return p->write(object, text);
    case TPropKind::Enum:
        if (p->metaType().id() == QMetaType::Bool) {
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return p->write(object, true);
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return p->write(object, false);
            return false;
        } else {
            const QMetaEnum e = p->enumerator();
            for (int i = 0; i < e.keyCount(); ++i)
                if (t.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0)
                    return p->write(object, e.value(i));
            // Older templates stored some enumerations as numbers.
            const int number = t.toInt(&ok);
            if (ok && e.valueToKey(number))
                return p->write(object, number);
            return false;
        }
    case TPropKind::Num: {
        const qlonglong v = t.toLongLong(&ok);
        if (!ok)
            return false;
        if (p->metaType().id() == QMetaType::QColor)
            return p->write(object, tcolorToColor(v));
        QVariant value(v);
        return value.convert(p->metaType()) && p->write(object, value);
    }
    case TPropKind::Float: {
        QString s = t;
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = s.toDouble(&ok);
        return ok && p->write(object, v);
    }
    case TPropKind::Other:
        break;
    }
    return false;
}

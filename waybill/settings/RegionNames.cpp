#include "waybill/settings/RegionNames.h"

#include "common/base/Pinyin.h"

#include <QHash>
#include <QStringList>

bool IsRegionPlaceholder(const QString &name)
{
    static const QStringList placeholders{QStringLiteral("辖区"), QStringLiteral("县"), QStringLiteral("市辖区"),
                                          QStringLiteral("省直辖县级行政区划"),
                                          QStringLiteral("自治区直辖县级行政区划")};
    return placeholders.contains(name.trimmed());
}

QString RegionShortName(const QString &stored)
{
    QString name = stored.trimmed();
    if (IsRegionPlaceholder(name))
        return QString();
    static const QStringList nationalities{
        QStringLiteral("维吾尔"), QStringLiteral("哈萨克"), QStringLiteral("柯尔克孜"), QStringLiteral("蒙古族"),
        QStringLiteral("蒙古"), QStringLiteral("朝鲜族"), QStringLiteral("土家族"), QStringLiteral("布依族"),
        QStringLiteral("哈尼族"), QStringLiteral("景颇族"), QStringLiteral("傈僳族"), QStringLiteral("壮族"),
        QStringLiteral("回族"), QStringLiteral("藏族"), QStringLiteral("彝族"), QStringLiteral("苗族"),
        QStringLiteral("羌族"), QStringLiteral("侗族"), QStringLiteral("傣族"), QStringLiteral("白族")};
    for (const QString &suffix : {QStringLiteral("特别行政区"), QStringLiteral("自治区"), QStringLiteral("自治州")}) {
        if (!name.endsWith(suffix))
            continue;
        name.chop(suffix.size());
        // 内蒙古 keeps its 蒙古: a nationality part goes only when two characters remain.
        for (bool stripped = true; stripped;) {
            stripped = false;
            for (const QString &part : nationalities)
                if (name.endsWith(part) && name.size() - part.size() >= 2) {
                    name.chop(part.size());
                    stripped = true;
                }
        }
        return name;
    }
    for (const QString &suffix : {QStringLiteral("地区"), QStringLiteral("盟"), QStringLiteral("省"), QStringLiteral("市")})
        if (name.endsWith(suffix) && name.size() > suffix.size() + 1)
            return name.left(name.size() - suffix.size());
    return name;
}

QString RegionShortPinyin(const QString &name)
{
    static const QHash<QChar, QChar> commonReading{
        {QChar(u'长'), QLatin1Char('C')}, {QChar(u'厦'), QLatin1Char('X')}, {QChar(u'重'), QLatin1Char('C')},
        {QChar(u'乐'), QLatin1Char('L')}, {QChar(u'藏'), QLatin1Char('Z')}, {QChar(u'蚌'), QLatin1Char('B')},
        {QChar(u'六'), QLatin1Char('L')}};
    const QString shortName = RegionShortName(name);
    QString result;
    for (QChar c : shortName) {
        const auto it = commonReading.constFind(c);
        result += it != commonReading.constEnd() ? QString(*it) : PinyinInitials(QString(c)).toUpper().left(1);
    }
    return result;
}

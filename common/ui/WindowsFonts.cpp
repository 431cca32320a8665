/*
 * Makes text that asks for a Windows font draw with an installed CJK font, by registering Qt
 * substitutions for a fixed list of names. The font database can be queried only once the
 * application object exists, so the install call belongs after its construction.
 */
#include "common/ui/WindowsFonts.h"

#include <QFont>
#include <QFontDatabase>

const QStringList &WindowsFontNames()
{
    static const QStringList names = {
        QStringLiteral("MS Sans Serif"), QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2"),
        QStringLiteral("宋体"),          QStringLiteral("SimSun"),       QStringLiteral("新宋体"),
        QStringLiteral("NSimSun"),       QStringLiteral("黑体"),         QStringLiteral("SimHei"),
        QStringLiteral("微软雅黑"),      QStringLiteral("Microsoft YaHei"), QStringLiteral("楷体_GB2312"),
        QStringLiteral("仿宋_GB2312"),   QStringLiteral("Tahoma"),       QStringLiteral("Verdana")};
    return names;
}

void InstallWindowsFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    // Set before the search, so a call that finds no CJK font is not repeated either.
    done = true;
    const QStringList installed = QFontDatabase::families();
    QStringList cjk;
    for (const char *family : {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Noto Sans SC"})
        if (installed.contains(QString::fromLatin1(family)))
            cjk << QString::fromLatin1(family);
    if (cjk.isEmpty())
        return;
    // A listed font that is really installed keeps its own glyphs.
    for (const QString &name : WindowsFontNames())
        if (!installed.contains(name, Qt::CaseInsensitive))
            QFont::insertSubstitutions(name, cjk);
}

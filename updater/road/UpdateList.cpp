#include "updater/road/UpdateList.h"

#include "updater/road/UpdateSettings.h"

#include "common/base/AppFolder.h"
#include "common/base/GbkCodec.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <mutex>

namespace {

// A title list larger than this is not one the main program wrote.
constexpr qint64 MaxDocListBytes = 16 * 1024 * 1024;

} // namespace

TUpdateList ReadUpdateList(const TIniFile &ini)
{
    const QString info = QStringLiteral("AppUpdate_Info_") + UpdateListAppId;
    const QString web = QStringLiteral("AppUpdate_Web_") + UpdateListAppId;
    const QString ver = QStringLiteral("AppUpdate_Ver_") + UpdateListAppId;
    const QString doc = QStringLiteral("DocUpdate_") + UpdateListAppId;
    TUpdateList list;
    list.Count = ini.ReadInteger(info, QStringLiteral("Count"), -1);
    list.MaxWork = ini.ReadInteger(info, QStringLiteral("MaxWork"), 3);
    list.HttpType = ini.ReadInteger(info, QStringLiteral("HttpType"), 0);
    list.WebSite = ini.ReadString(web, QStringLiteral("WebSite"), QString()).trimmed();
    list.MainVer = ini.ReadInteger(ver, QStringLiteral("MainVer"), 0);
    list.SubVer = ini.ReadInteger(ver, QStringLiteral("SubVer"), 0);

    // Entries run from 0 to Count; only numbers that have a FileName key can be entries, so a huge
    // Count costs nothing.
    static const QRegularExpression fileKey(QStringLiteral("^FileName_(\\d{1,9})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::map<int, QString> keys;
    for (const QString &key : ini.ReadSection(doc)) {
        const QRegularExpressionMatch m = fileKey.match(key);
        if (m.hasMatch())
            keys.emplace(m.captured(1).toInt(), QString());
    }
    for (const auto &[n, unused] : keys) {
        Q_UNUSED(unused);
        if (n > list.Count)
            break;
        const QString suffix = QString::number(n);
        TUpdateEntry e;
        e.Index = n;
        e.FileName = ini.ReadString(doc, QStringLiteral("FileName_") + suffix, QString()).trimmed();
        if (e.FileName.isEmpty())
            continue;
        e.DocName = ini.ReadString(doc, QStringLiteral("DocName_") + suffix, QString());
        e.DocMd5 = ini.ReadString(doc, QStringLiteral("DocMd5_") + suffix, QString()).trimmed();
        list.Entries.append(e);
    }
    return list;
}

bool IsNewerVersion(int listMain, int listSub, int installedMain, int installedSub)
{
    return listMain > installedMain || (listMain == installedMain && listSub > installedSub);
}

TIniFile &DocUpdateIni()
{
    static auto *mutex = new std::mutex;
    static auto *files = new std::map<QString, std::unique_ptr<TIniFile>>;
    const QString path = AppFilePath(QStringLiteral("DocUpdate.ini"));
    std::lock_guard lock(*mutex);
    auto &slot = (*files)[path];
    if (!slot)
        slot = std::make_unique<TIniFile>(path);
    return *slot;
}

QStringList LoadInstalledTitles()
{
    QFile file(AppFilePath(UpdateFolderName + QStringLiteral("/DocList.txt")));
    if (!file.exists())
        return {};
    if (file.size() > MaxDocListBytes || !file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Title list %1 not read").arg(file.fileName()));
        return {};
    }
    QStringList titles;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QString title = GbkDecode(line).trimmed();
        if (!title.isEmpty())
            titles << title;
    }
    return titles;
}

QUrl UpdateFileUrl(const QString &webSite, const QString &fileName)
{
    QUrl url(webSite.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QUrl();
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // The name is one path segment, "?" and "#" included.
    url.setPath(path + fileName, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

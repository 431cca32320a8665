#include "updater/road/UpdateSettings.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/ProgramStart.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

const QString Maker = QStringLiteral("Maker");

TUpdaterProgramStarter &programStarter()
{
    static TUpdaterProgramStarter starter = [](const QString &program) {
        return StartDetachedProgram(program, {}, QFileInfo(program).absolutePath());
    };
    return starter;
}

TUpdaterUrlOpener &urlOpener()
{
    static TUpdaterUrlOpener opener = [](const QString &url) {
        MarkOwnFilesCloseOnExec();
        return QDesktopServices::openUrl(QUrl::fromUserInput(url));
    };
    return opener;
}

} // namespace

QString UpdaterWebPageUrl()
{
    const QString site = ConfigIni().ReadString(Maker, QStringLiteral("WebSiteUrl"), QString()).trimmed();
    if (site.isEmpty())
        return QString();
    return (site.endsWith(QLatin1Char('/')) ? site.chopped(1) : site) + QStringLiteral("/info.php?update?qap?2");
}

QString InstallerUrl(int editionKind)
{
    if (editionKind < 0 || editionKind > 2)
        return QString();
    return ConfigIni().ReadString(Maker, QStringLiteral("InstallerUrl%1").arg(editionKind), QString()).trimmed();
}

void LoadUpdaterServerSettings()
{
    TIniFile ini(AppFilePath(QStringLiteral("Config.ini")));
    const QString server = QStringLiteral("Server");
    const QString client = QStringLiteral("Client");
    ini.ReadString(server, QStringLiteral("DBServerIP"), QStringLiteral("127.0.0.1"));
    ini.ReadInteger(server, QStringLiteral("AppDBServerPort"), 3050);
    ini.ReadInteger(server, QStringLiteral("AppServerBindPort"), 3611);
    ini.ReadBool(server, QStringLiteral("Encrypt"), false);
    ini.ReadBool(server, QStringLiteral("Compress"), false);
    const QString dbServerName = ini.ReadString(server, QStringLiteral("DbServerName"), QStringLiteral("127.0.0.1"));
    ini.WriteString(server, QStringLiteral("DbServerName"), dbServerName);
    ini.ReadBool(client, QStringLiteral("SingleClient"), true);
    const QString appServerIp = ini.ReadString(client, QStringLiteral("AppServerIP"), QStringLiteral("127.0.0.1"));
    ini.WriteString(client, QStringLiteral("AppServerIP"), appServerIp);
    const int appServerPort = ini.ReadInteger(client, QStringLiteral("AppServerPort"), 3611);
    ini.WriteInteger(client, QStringLiteral("AppServerPort"), appServerPort);
    ini.ReadString(client, QStringLiteral("ClientLib"), FirebirdClientLibName);
    ini.ReadString(client, QStringLiteral("ClientCharacterSet"), QStringLiteral("UTF8"));
}

TUpdaterProgramStarter SetUpdaterProgramStarter(TUpdaterProgramStarter starter)
{
    TUpdaterProgramStarter previous = programStarter();
    programStarter() = std::move(starter);
    return previous;
}

TUpdaterUrlOpener SetUpdaterUrlOpener(TUpdaterUrlOpener opener)
{
    TUpdaterUrlOpener previous = urlOpener();
    urlOpener() = std::move(opener);
    return previous;
}

bool StartUpdaterProgram(const QString &program)
{
    return !program.isEmpty() && programStarter() && programStarter()(program);
}

bool OpenUpdaterUrl(const QString &url)
{
    return !url.trimmed().isEmpty() && urlOpener() && urlOpener()(url);
}

QString MainProgramToStart()
{
    const QString lastApp = ConfigIni().ReadString(QStringLiteral("update"), QStringLiteral("LastApp"), QString()).trimmed();
    if (lastApp.isEmpty())
        return QString();
    const QString wanted = QFileInfo(AppFilePath(MainProgramFileName)).canonicalFilePath();
    const QString named = QFileInfo(NativeRelativePath(lastApp)).canonicalFilePath();
    if (wanted.isEmpty() || named != wanted) {
        LogError(QStringLiteral("LastApp \"%1\" is not %2 in the program folder; not started").arg(lastApp, MainProgramFileName));
        return QString();
    }
    return wanted;
}

QString UpdaterProductTitle()
{
    const QString title = AppTitleLine().section(QLatin1Char('|'), 0, 0).trimmed();
    return title.isEmpty() ? QStringLiteral("QapLetter 快递单打印") : title;
}

QString UpdaterCaption()
{
    const QString maker = AppTitleLine().section(QLatin1Char('|'), 1).trimmed();
    return UpdaterProductTitle() + (maker.isEmpty() ? QString() : QLatin1Char(' ') + maker)
        + QStringLiteral("--模板升级程序");
}

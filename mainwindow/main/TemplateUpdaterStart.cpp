#include "mainwindow/main/TemplateUpdaterStart.h"

#include "waybill/settings/AppGlobals.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/base/UpdateServer.h"
#include "common/ui/MessageService.h"

#include <QFileInfo>

namespace {

const QString Update = QStringLiteral("update");

// The updater can do nothing without an update server: the command says so, the offer is not
// made.
bool updateServerUsable(bool forced)
{
    const TUpdateServer server = ReadUpdateServer();
    if (server.Usable())
        return true;
    if (!server.Error.isEmpty())
        LogError(QStringLiteral("Update server setting: ") + server.Error);
    if (forced)
        InfoBox(server.IsSet() ? QStringLiteral("模板更新服务器的设置有误,无法下载模板。\r\n") + server.Error
                               : QStringLiteral("没有设置模板更新服务器,无法下载模板。"));
    else
        LogInfo(QStringLiteral("No usable update server set: the template update is not offered"));
    return false;
}

bool startUpdater()
{
    const QString updater = AppFilePath(UpdaterProgramFileName);
    if (!QFileInfo(updater).isFile())
        return false;
    if (!StartProgram(updater)) {
        LogError(QStringLiteral("%1 could not be started").arg(updater));
        return false;
    }
    LogInfo(QStringLiteral("Template updater started"));
    return true;
}

} // namespace

TUpdaterStart StartTemplateUpdaterRule(bool forced, int runCounter, const QDate &today)
{
    TIniFile &ini = ConfigIni();
    const int year = ini.ReadInteger(Update, QStringLiteral("luy"), 1980);
    const int month = ini.ReadInteger(Update, QStringLiteral("lum"), 1);
    const int day = ini.ReadInteger(Update, QStringLiteral("lud"), 1);
    ini.WriteString(Update, QStringLiteral("LastApp"), AppFilePath(MainProgramFileName));
    QDate lastOffer(year, month, day);
    if (!lastOffer.isValid())
        lastOffer = DateDayZero;
    ini.WriteInteger(Update, QStringLiteral("AppSubType"), 0);
    ini.WriteDate(Update, QStringLiteral("uid"), today);
    ini.WriteInteger(Update, QStringLiteral("AppMainVer"), AppMainVersion);
    ini.WriteInteger(Update, QStringLiteral("AppSubVer"), AppSubVersion);

    if (forced) {
        if (!QFileInfo(AppFilePath(UpdaterProgramFileName)).isFile() || !updateServerUsable(true))
            return TUpdaterStart::Nothing;
        // The updater starts this program again once its downloads are done or its window is
        // closed; not when there is nothing to fetch or it is left by 退出.
        InfoBox(QStringLiteral("程序将关闭\r\n模板下载完毕后,模板升级程序会自动重新启动本程序\r\n"
                               "(没有新模板可下载或按\"退出\"结束升级时,请再手动启动程序)"),
                true);
        return startUpdater() ? TUpdaterStart::StartedAndEnd : TUpdaterStart::Nothing;
    }
    if (runCounter <= 15 || lastOffer.daysTo(today) <= 29 || !updateServerUsable(false))
        return TUpdaterStart::Nothing;
    const int answer = AppMessageBox(nullptr, ProductTitle() + QStringLiteral("\r\n确定要升级模板?"),
                                     QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    if (answer == IDYES)
        return startUpdater() ? TUpdaterStart::Started : TUpdaterStart::Nothing;
    // Closed without an answer (the program ends on a signal): the offer is not declined.
    if (answer != IDNO)
        return TUpdaterStart::Nothing;
    ini.WriteInteger(Update, QStringLiteral("luy"), today.year());
    ini.WriteInteger(Update, QStringLiteral("lum"), today.month());
    ini.WriteInteger(Update, QStringLiteral("lud"), today.day());
    return TUpdaterStart::Nothing;
}

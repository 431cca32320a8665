#include "waybill/settings/AppGlobals.h"

#include "common/base/AppConstants.h"
#include "common/base/IniFile.h"
#include "common/base/ProgramStart.h"

#include <QDesktopServices>
#include <QUrl>

int RunCounter = 0;
int PrintHistoryCount = 0;
bool CurrentUserIsAdmin = false;
bool AppClosing = false;
bool QuickFontMode = false;

namespace {

bool openInBrowser(const QString &url)
{
    MarkOwnFilesCloseOnExec();
    return QDesktopServices::openUrl(QUrl::fromUserInput(url));
}

bool startDetached(const QString &program, const QStringList &args)
{
    return StartDetachedProgram(program, args);
}

TUrlOpener &urlOpener()
{
    static TUrlOpener opener = openInBrowser;
    return opener;
}

TProgramStarter &programStarter()
{
    static TProgramStarter starter = startDetached;
    return starter;
}

} // namespace

QString ProductTitle()
{
    const QString title = AppTitleLine().section(QLatin1Char('|'), 0, 0).trimmed();
    return title.isEmpty() ? QStringLiteral("QapLetter 快递单打印") : title;
}

QString MainWindowCaption()
{
    return ProductTitle() + QStringLiteral("  Ver: ") + AppVersionText() + u' ';
}

QString AppVersionText()
{
    return QStringLiteral("%1.%2").arg(AppMainVersion).arg(AppSubVersion);
}

QString StartLogLine()
{
    return QStringLiteral("QapLetter 启动, 版本 ") + AppVersionText() + u' ' + AppVersionSuffix;
}

QString MakerSetting(const QString &key)
{
    return ConfigIni().ReadString(QStringLiteral("Maker"), key, QString()).trimmed();
}

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener previous = urlOpener();
    urlOpener() = std::move(opener);
    return previous;
}

TProgramStarter SetProgramStarter(TProgramStarter starter)
{
    TProgramStarter previous = programStarter();
    programStarter() = std::move(starter);
    return previous;
}

bool OpenUrl(const QString &url)
{
    if (url.trimmed().isEmpty() || !urlOpener())
        return false;
    return urlOpener()(url);
}

bool StartProgram(const QString &program, const QStringList &args)
{
    if (!programStarter())
        return false;
    return programStarter()(program, args);
}

void ResetProgramValues()
{
    RunCounter = 0;
    PrintHistoryCount = 0;
    CurrentUserIsAdmin = false;
    AppClosing = false;
    urlOpener() = openInBrowser;
    programStarter() = startDetached;
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Program-wide values of the main program.

inline constexpr int AppMainVersion = 5;
inline constexpr int AppSubVersion = 0;
// The database version this program expects.
inline constexpr int DbSchemaVersion = 3;

// The older main program that still works with an older database, beside this one.
inline const QString OlderProgramFileName = QStringLiteral("QapLetterOld");
// The makers' backup and restore tools beside the program.
inline const QString BackupToolFileName = QStringLiteral("Tessivane.exe");
inline const QString RestoreToolFileName = QStringLiteral("Morlanth.exe");

// Exit codes of the main program.
inline constexpr int ExitDatabaseOpenFailed = 1;
inline constexpr int ExitDatabaseTooOld = 987;
inline constexpr int ExitUpdaterStarted = 998;

extern int RunCounter;
extern int PrintHistoryCount;
extern bool CurrentUserIsAdmin;
extern bool AppClosing;
// Set while a batch-font run lasts.
extern bool QuickFontMode;

// Caption of the main window and the application, title of every print job: Config.ini
// [Maker] Title, or the built-in title.
QString ProductTitle();
// ProductTitle + "  Ver: 5.0 ".
QString MainWindowCaption();
// The program's version as the window, the About box and the log name it: "5.0".
QString AppVersionText();
// The log's line at start: "QapLetter 启动, 版本 5.0 (SP3)".
QString StartLogLine();

// The makers' web addresses and product key: settings of Config.ini section Maker, empty by
// default. An empty address opens nothing.
QString MakerSetting(const QString &key);

// Opening an address in the default browser and starting a program without waiting. Tests
// replace them; false when nothing could be opened or started.
using TUrlOpener = std::function<bool(const QString &url)>;
using TProgramStarter = std::function<bool(const QString &program, const QStringList &args)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);
TProgramStarter SetProgramStarter(TProgramStarter starter);
bool OpenUrl(const QString &url);
bool StartProgram(const QString &program, const QStringList &args = {});

// The values above back to their start, the real opener and starter in place (tests start
// from here).
void ResetProgramValues();

// Ends the start or the run of the program with an exit code; the program block catches it.
class EProgramExit
{
public:
    explicit EProgramExit(int code) : m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

// Command handlers of the main window.
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/TemplateUpdaterStart.h"
#include "mainwindow/handoff/DesignerHandOff.h"
#include "mainwindow/app/DatabaseBackup.h"

#include "mainwindow/main/About.h"

#include "waybill/settings/AppGlobals.h"
#include "mainwindow/config/FrmConfig.h"
#include "mainwindow/main/Ribbon.h"
#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/print/SalesPrint.h"
#include "mainwindow/templates/TemplateManager.h"

#include "common/base/AppConstants.h"
#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/ui/MessageService.h"

#include "common/ui/DbEditInfo.h"
#include "common/ui/SingleTableEditFrm.h"

#include <QApplication>
#include <QFileDialog>

void TFrmMain::NotAvailable(const QString &caption)
{
    InfoBox(QStringLiteral("\"") + caption.trimmed() + QStringLiteral("\" 功能在此版本中尚未提供。"));
}

// The flag is read at each call and the refusal box is already shown when this returns false, so a
// caller only has to stop without a message of its own.
bool TFrmMain::RequireAdmin()
{
    if (CurrentUserIsAdmin)
        return true;
    AppMessageBox(nullptr, QStringLiteral("需要管理员权限,请使用管理员用户登陆"), QStringLiteral("无法操作"),
                  MB_OK | MB_ICONWARNING);
    return false;
}

// The base address comes from the settings and the program's numbers are appended to it. With base
// "page", AppId 7, main version 3 and sub version 12 the result is
// "page?qap?7?mainver=3?subver=12"; without withAppId the "?qap?7" part is left out.
void TFrmMain::OpenMakerPage(const QString &key, bool withAppId)
{
    QString url = MakerSetting(key);
    // An unset address must stay empty: with the version appended it would no longer count as
    // empty, and OpenMakerUrl would try to open it instead of naming the missing key.
    if (!url.isEmpty()) {
        if (withAppId)
            url += QStringLiteral("?qap?%1").arg(AppId);
        url += QStringLiteral("?mainver=%1?subver=%2").arg(AppMainVersion).arg(AppSubVersion);
    }
    OpenMakerUrl(url, key);
}

void TFrmMain::OpenMakerUrl(const QString &url, const QString &key)
{
    // A link whose address the settings leave empty, or one no browser opens, says why.
    if (url.isEmpty())
        InfoBox(QStringLiteral("此链接的网址未设置，无法打开。\r\n可在 Config.ini 的 [Maker] %1 中设置网址。").arg(key));
    else if (!OpenUrl(url))
        InfoBox(QStringLiteral("无法打开网页，请检查是否已安装浏览器:\r\n") + url);
}

// Print commands.
void TFrmMain::PNGButton1Click() { PrintRoad().PrintCommand(); }
void TFrmMain::PNGButton2Click()
{
    // The layout is taken from Templates at each click, before the command runs, so the print uses
    // the present counts and widths. Without Templates the Layout keeps its former values. The
    // casts to double are written out because braces refuse a narrowing conversion.
    if (Templates)
        PrintRoad().Layout = {Templates->BoUserPrintSetting, Templates->PrintXCount, double(Templates->PrintXWidth),
                              Templates->PrintYCount, double(Templates->PrintYWidth)};
    PrintRoad().QuickPrintCommand();
}
void TFrmMain::PNGButton39Click() { PrintRoad().RecordOnlyCommand(); }
void TFrmMain::PNGButton20Click() { PrintRoad().RepeatLastPrint(); }
void TFrmMain::PNGButton27Click() { PrintRoad().BatchRepeatPrint(); }
void TFrmMain::PNGButton23Click() { PrintRoad().PreviewCommand(); }

// Template management.
void TFrmMain::AToolBarButton6Click()
{
    // The callback captures this window, so the window must outlive whatever holds the callback.
    // It only requests the reopening, which is done later on a tick of Timer1.
    OpenTemplateDesigner(*Templates, this, [this] { RequestTemplateReopen(); });
}
void TFrmMain::PNGButton5Click() { Templates->ImportTemplate(); }
void TFrmMain::PNGButton4Click() { Templates->ExportSelectedTemplate(); }
void TFrmMain::PNGButton26Click() { StartTemplateUpdater(true); }
void TFrmMain::NewCategoryClick() { Templates->NewCategory(); }
void TFrmMain::NewTemplateClick() { Templates->NewTemplate(); }
void TFrmMain::RenameClick() { Templates->RenameTreeItem(); }
void TFrmMain::DeleteTemplateClick() { Templates->DeleteTreeItem(); }
void TFrmMain::BtnDocSearchClick() { Templates->SearchTemplates(true); }
void TFrmMain::XSpeedButton2Click() { Templates->ClearRecentUse(); }

// Data import, customers and prices.
// "Excel设置" and the price editors: mainwindow/lookups/MainLookups.cpp.

// Queries and settings.
void SetUpOperationLogViewer(TSingleTable_Edit_Frm &editor)
{
    editor.SetPickMode(true);
    editor.SetShowRootList(false);
    editor.SetTableName(QStringLiteral("PP_LOG"));
    editor.KeyField = QStringLiteral("ID");
    editor.GeneratorName = QStringLiteral("GEN_PP_LOG");
    editor.PickKeyField = QStringLiteral("ID");
    // These two go together: the viewer is limited to rows carrying this program's AppId.
    editor.FilterByAppId = true;
    editor.AppIdValue = AppId;
    editor.SetTitle(QStringLiteral("日志操作记录"), Qt::red, 16, false);
    editor.SetFormWidth(1024);
    editor.AddField(QStringLiteral("id"), QStringLiteral("编号"), QString(), 25, 0, true, false);
    const int widths[] = {50, 150, 500};
    // A braced list is evaluated from left to right, so the columns are added in the order written
    // and fields[i] belongs to widths[i]; for example, MSG at index 2 gets 500. A new column needs
    // an entry in both arrays and a higher loop limit.
    const int fields[] = {editor.AddField(QStringLiteral("OPNAME"), QStringLiteral("操作员"), QString(), 1, 32, false, false),
                          editor.AddField(QStringLiteral("DT"), QStringLiteral("日期"), QString(), 11, 0, false, false),
                          editor.AddField(QStringLiteral("MSG"), QStringLiteral("内容"), QString(), 1, 300, false, false)};
    for (int i = 0; i < 3; ++i) {
        TDbEditInfo info;
        // The field's info is read first and written back whole, so that only its minimum width
        // changes.
        editor.GetFieldInfo(fields[i], info);
        info.MinWidth = widths[i];
        editor.SetFieldInfo(fields[i], info);
    }
    // Comes last, when the fields and their widths are set.
    editor.BuildEditors();
}

void TFrmMain::PNGButton43Click()
{
    TSingleTable_Edit_Frm editor(this);
    SetUpOperationLogViewer(editor);
    editor.exec();
}

void TFrmMain::N26Click()
{
    const TBackupResult result = TDatabaseBackup().Backup();
    // Tested before Ok, so a cancelled backup ends silently instead of being reported as a success
    // or a failure.
    if (result.Cancelled)
        return;
    if (result.Ok)
        InfoBox(QStringLiteral("数据库已备份到:\r\n") + result.File);
    else
        ErrorBox(QStringLiteral("备份数据库失败:\r\n") + result.Message, true);
}

void TFrmMain::N27Click()
{
    // A dismissed dialog gives an empty name, which ends the command below. The filter lists both
    // spellings of the extension because file names can be case-sensitive.
    const QString file = AskRestoreFile ? AskRestoreFile()
                                        : QFileDialog::getOpenFileName(this, QStringLiteral("选择要还原的备份文件"),
                                                                       TDatabaseBackup::BackupFolder(),
                                                                       QStringLiteral("数据库备份 (*.fbk *.FBK)"));
    if (file.isEmpty())
        return;
    // Asked before Restore touches anything; any answer other than yes leaves the database as it
    // is.
    if (AppMessageBox(nullptr,
                      QStringLiteral("还原将用备份替换当前数据库，当前数据库另存为带日期的副本。\r\n确定要还原?\r\n") + file,
                      QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const TBackupResult result = TDatabaseBackup().Restore(file);
    if (result.Cancelled)
        return;
    if (!result.Ok) {
        // Changed tells the user whether the failure came before or after the database was
        // altered. In both cases the template tree is left as it was.
        ErrorBox((result.Changed ? QStringLiteral("还原数据库失败:\r\n") : QStringLiteral("还原数据库失败，数据库未改变:\r\n"))
                     + result.Message,
                 true);
        return;
    }
    // The tree still shows the replaced database's templates, so it is emptied and then filled
    // from the restored one.
    Templates->ClearTemplateTree();
    LoadTemplateTree();
    // Here File is the saved copy of the former database, not the backup that was chosen.
    InfoBox(QStringLiteral("数据库已还原。原数据库保存为:\r\n") + result.File);
}

void TFrmMain::PNGButton11Click()
{
    TFrmConfig config(this);
    config.exec();
}

void TFrmMain::PNGButton10Click()
{
    TAbout about(this);
    about.exec();
}

// The hidden toolbar.
void TFrmMain::PNGButton21Click() { RequireAdmin(); }
void TFrmMain::PNGButton45Click() { RequireAdmin(); }
void TFrmMain::SpeedButton3Click() { QuickSalesPrintCommand(PrintRoad()); }
void TFrmMain::DoNothingClick() {}

// Web pages: addresses are settings; an empty one opens nothing and the box says so.
void TFrmMain::MylinkEx2Click() { OpenMakerPage(QStringLiteral("TemplatePageUrl"), true); }
void TFrmMain::MylinkEx3Click() { OpenMakerPage(QStringLiteral("VideoPageUrl"), true); }
void TFrmMain::WebLink_BarCodeClick()
{
    // PromotionChoice counts from 0 but the settings keys count from 1: choice 0 reads
    // PromotionUrl1 and choice 3 reads PromotionUrl4.
    const QString key = QStringLiteral("PromotionUrl%1").arg(PromotionChoice + 1);
    // Every "%d" in the address becomes the AppId, so "page%d" with AppId 7 opens "page7". An
    // empty address stays empty, and the key is passed along for the message.
    OpenMakerUrl(MakerSetting(key).replace(QStringLiteral("%d"), QString::number(AppId)), key);
}

// The printers are managed by the system's printer settings (CUPS).
void TFrmMain::PNGButton41Click()
{
    if (!StartProgram(QStringLiteral("system-config-printer")))
        InfoBox(QStringLiteral("请在系统的打印机设置中管理打印机(CUPS: http://localhost:631/printers/)。"));
}

// Work of other units: filled as those units are built.
void TFrmMain::LoadTemplateTree()
{
    // Set before the load, so that the load works with the window's present courier list.
    Templates->CourierNameList = CourierNameList;
    Templates->LoadTemplateTree();
}
void TFrmMain::StartTemplateUpdater(bool explicitRequest)
{
    // Only StartedAndEnd closes the program; with any other outcome it simply carries on.
    if (StartTemplateUpdaterRule(explicitRequest, RunCounter, QDate::currentDate()) != TUpdaterStart::StartedAndEnd)
        return;
    // The program ends so the updater's templates can be imported at the next start; the
    // database is closed and the log written out on the way (TQapLetterProgram::Exec).
    AppClosing = true;
    // This does not stop the code at once: the event loop is told to end with this code, and
    // control first returns to the caller.
    QApplication::exit(ExitUpdaterStarted);
}
void TFrmMain::ImportUpdatedTemplates() { Templates->ImportUpdatedTemplates(); }
// The leading :: is needed; without it the method would call itself without end.
QString TFrmMain::ReadPrintDataCache(const QString &key) { return ::ReadPrintDataCache(key); }

void TFrmMain::SetHelpLastId()
{
    ConfigIni().WriteInteger(QStringLiteral("help"), QStringLiteral("lastid"), 1);
}

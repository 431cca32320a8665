#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// The database backup the close prompt offers; set by the main window. Unset or unavailable:
// the backup choice is disabled.
struct TCloseBackup
{
    std::function<bool()> Available;
    // Backs the database up; false with the reason when it failed (none when it was cancelled).
    std::function<bool(QString *error)> Run;
    // Why the backup cannot run, shown instead of "未找到备份程序" (empty: that note).
    std::function<QString()> UnavailableNote;
};

// Writes the date into Config.ini section BackUp (LastBackUp_Year, _Month, _Day).
void WriteBackupReminderDate(const QDate &date);
// Whether the close prompt is due: the three BackUp keys form no valid date, or it is 3 or more
// whole days before today.
bool BackupReminderDue(const QDate &today);

// The close prompt "请选择": go on, close, or close and back the database up.
class TCloseQueryFrm : public QDialog
{
    Q_OBJECT
public:
    TCloseQueryFrm(const TCloseBackup &backup, const QDate &today, QWidget *parent = nullptr);
    void XOk1Click();     // "确定"
    void XExit1Click();   // "退出"

    QRadioButton *Choice1 = nullptr;   // 继续使用程序
    QRadioButton *Choice2 = nullptr;   // 关闭程序
    QRadioButton *Choice3 = nullptr;   // 关闭程序并备份数据
    QLabel *Note = nullptr;            // 未找到备份程序
    QPushButton *XOk1 = nullptr;
    QPushButton *XExit1 = nullptr;
    int Result = 0;                    // 1: close

private:
    TCloseBackup FBackup;
    QDate FToday;
};

// The main window's close check.
class TCloseCheck
{
public:
    TCloseCheck();
    // True when the window may close; AppClosing takes the same value when the prompt ran.
    bool FormCloseQuery();

    std::function<QDate()> Today;
    TCloseBackup Backup;
    // Shows the prompt modally (tests press its buttons instead).
    std::function<void(TCloseQueryFrm &)> ShowPrompt;
    // The program's command-line arguments after its own name, and its file name.
    QStringList Arguments;
    QString ProgramFileName;
    // About one second of waiting while messages run.
    std::function<void()> Pause;
    QWidget *Owner = nullptr;
};

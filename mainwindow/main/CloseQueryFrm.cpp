/*
 * Decides whether the program may close, and asks the user when the last stored reminder date is
 * three or more days old. FormCloseQuery builds the prompt with the backup callbacks, stores
 * today's date, shows the prompt and reads its Result. The prompt runs the backup itself when its
 * button is pressed, so Result already takes the backup's outcome into account. The date lives in
 * three Config.ini keys that BackupReminderDue and WriteBackupReminderDate share.
 */
#include "mainwindow/main/CloseQueryFrm.h"

#include "mainwindow/app/TerminationSignals.h"
#include "waybill/settings/AppGlobals.h"

#include "common/base/IniFile.h"
#include "common/ui/MessageService.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QString kBackUp = QStringLiteral("BackUp");

void styleChoice(QRadioButton *button, const QColor &colour, bool bold)
{
    QFont f = button->font();
    f.setPixelSize(16);
    f.setBold(bold);
    button->setFont(f);
    QPalette pal = button->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::ButtonText, colour);
    button->setPalette(pal);
}

} // namespace

void WriteBackupReminderDate(const QDate &date)
{
    ConfigIni().WriteInteger(kBackUp, QStringLiteral("LastBackUp_Year"), date.year());
    ConfigIni().WriteInteger(kBackUp, QStringLiteral("LastBackUp_Month"), date.month());
    ConfigIni().WriteInteger(kBackUp, QStringLiteral("LastBackUp_Day"), date.day());
}

bool BackupReminderDue(const QDate &today)
{
    // Missing keys give a valid date far in the past, so the prompt is due on a first run. With a
    // reminder stored on the 10th it is not due on the 12th (2 days) and is due on the 13th (3
    // days). A stored day later than today gives a negative count and is not due.
    const QDate last(ConfigIni().ReadInteger(kBackUp, QStringLiteral("LastBackUp_Year"), 1901),
                     ConfigIni().ReadInteger(kBackUp, QStringLiteral("LastBackUp_Month"), 1),
                     ConfigIni().ReadInteger(kBackUp, QStringLiteral("LastBackUp_Day"), 1));
    return !last.isValid() || last.daysTo(today) >= 3;
}

TCloseQueryFrm::TCloseQueryFrm(const TCloseBackup &backup, const QDate &today, QWidget *parent)
    : QDialog(parent), FBackup(backup), FToday(today)
{
    setWindowTitle(QStringLiteral("请选择"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(391, 210);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 16, 12);
    Choice1 = new QRadioButton(QStringLiteral("继续使用程序"), this);
    Choice2 = new QRadioButton(QStringLiteral("关闭程序"), this);
    Choice3 = new QRadioButton(QStringLiteral("关闭程序并备份数据"), this);
    styleChoice(Choice1, Qt::blue, false);
    styleChoice(Choice2, Qt::red, false);
    styleChoice(Choice3, QColor(0, 128, 64), true);
    Note = new QLabel(QStringLiteral("未找到备份程序"), this);
    QPalette pal = Note->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    Note->setPalette(pal);
    Note->hide();
    layout->addWidget(Choice1);
    layout->addWidget(Choice2);
    layout->addWidget(Choice3);
    layout->addWidget(Note);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    XOk1 = new QPushButton(QStringLiteral("确定"), this);
    XExit1 = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(XOk1);
    buttons->addWidget(XExit1);
    layout->addLayout(buttons);
    connect(XOk1, &QPushButton::clicked, this, &TCloseQueryFrm::XOk1Click);
    connect(XExit1, &QPushButton::clicked, this, &TCloseQueryFrm::XExit1Click);

    Result = 0;
    // Both callbacks are tested before Available is called, since calling an empty std::function
    // throws.
    if (FBackup.Available && FBackup.Run && FBackup.Available()) {
        Choice3->setChecked(true);
    } else {
        if (const QString why = FBackup.UnavailableNote ? FBackup.UnavailableNote() : QString(); !why.isEmpty())
            Note->setText(why);
        Note->show();
        Choice3->setEnabled(false);
        // The backup choice cannot be taken, so plain closing becomes the preset one.
        Choice2->setChecked(true);
    }
}

// "继续使用程序" changes nothing and leaves Result at 0. The dialog is accepted in each case, so the
// caller has to go by Result and not by the dialog code.
void TCloseQueryFrm::XOk1Click()
{
    if (Choice2->isChecked())
        Result = 1;
    if (Choice3->isChecked() && Choice3->isEnabled()) {
        // Stored before the backup runs, so a failed or cancelled backup also counts as a reminder
        // for the day.
        WriteBackupReminderDate(FToday);
        QString error;
        // A cancelled backup returns false with an empty text: no box is shown and the program
        // stays open.
        if (FBackup.Run(&error)) {
            Result = 1;
        } else {
            // The program stays open so that nothing is lost with a failed backup; after a
            // termination signal it ends all the same, with no box.
            if (!error.isEmpty() && !TerminationRequested())
                AppMessageBox(nullptr, QStringLiteral("备份数据失败!\r\n") + error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
            Result = 0;
        }
    }
    accept();
}

void TCloseQueryFrm::XExit1Click()
{
    // Result keeps the 0 from the constructor, so leaving this way means going on with the
    // program.
    reject();
}

TCloseCheck::TCloseCheck()
    : Today([] { return QDate::currentDate(); })
    , ShowPrompt([](TCloseQueryFrm &prompt) { prompt.exec(); })
    , Pause([] {
        // 100 sleeps of 10 ms make about one second; handling events between them keeps the
        // windows painted and answering.
        for (int i = 0; i < 100; ++i) {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
    })
{
}

bool TCloseCheck::FormCloseQuery()
{
    const QDate today = Today();
    // The early returns leave AppClosing as it is; the caller has to set it.
    if (!BackupReminderDue(today))
        return true;
    if (ConfigIni().ReadBool(QStringLiteral("dev"), QStringLiteral("QuickExit"), false) || TerminationRequested())
        return true;
    bool mayClose = false;
    {
        // The inner block destroys the prompt before AppClosing is set and before the pause, so
        // the dialog is gone while the program waits.
        TCloseQueryFrm prompt(Backup, today, Owner);
        // The backup choice is checked here only when the constructor found the backup available,
        // so a disabled choice is never recommended.
        if (prompt.Choice3->isChecked())
            prompt.Choice3->setText(prompt.Choice3->text() + QStringLiteral("(推荐)"));
        // Stored before the prompt is shown, so choosing to go on also puts the next prompt off by
        // three days.
        WriteBackupReminderDate(today);
        ShowPrompt(prompt);
        // A termination signal while the prompt was open ends the program all the same.
        mayClose = prompt.Result == 1 || TerminationRequested();
    }
    AppClosing = mayClose;
    // Needs two or more arguments, of which the first is used: "5" stores 5 under the program's
    // file name, "abc" stores 1. With fewer arguments neither the value is written nor the pause
    // made.
    if (mayClose && Arguments.size() >= 2) {
        bool ok = false;
        const int value = Arguments.first().trimmed().toInt(&ok);
        ConfigIni().WriteInteger(QStringLiteral("run"), ProgramFileName, ok ? value : 1);
        if (Pause)
            Pause();
    }
    return mayClose;
}

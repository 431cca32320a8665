// The main window's timers T3 and Timer1; Timer2 (the browser hand-over) is the address panel's.
#include "mainwindow/main/FrmMain.h"

#include "mainwindow/main/FrmLetterFlash.h"
#include "mainwindow/main/MainTimers.h"
#include "mainwindow/main/Ribbon.h"
#include "mainwindow/runpanel/RunPanel.h"
#include "mainwindow/runpanel/RunPanelCommands.h"
#include "mainwindow/templates/TemplateManager.h"
#include "waybill/settings/AppGlobals.h"

#include <QLabel>
#include <QTimer>

void TFrmMain::BuildTimers()
{
    Timers = std::make_unique<TMainTimers>();
    TMainTimers &t = *Timers;
    t.Closing = [] { return AppClosing; };
    t.ShowTutorial = [this] {
        // Only when there is a tutorial to list: an empty window tells nothing.
        auto *flash = new TFrmLetterFlash(this);
        if (flash->Links.isEmpty()) {
            delete flash;
            return;
        }
        flash->setAttribute(Qt::WA_DeleteOnClose);
        flash->show();
    };
    t.OpenInfoPage = [](int n) {
        // The address is a setting with %d for the page number, empty by default: nothing
        // opens then.
        const QString address = MakerSetting(QStringLiteral("InfoPagesUrl"));
        if (!address.isEmpty())
            OpenUrl(QString(address).replace(QStringLiteral("%d"), QString::number(n)));
    };
    t.OpenSelectedTemplate = [this] { Templates->OpenSelectedTemplate(); };
    t.ShowTip = [this](int index) {
        LblHint->setText(StatusTipText(index));
        LblHint->setToolTip(StatusTipHint(index));
        LblHint->hide();
        LblHint->show();
    };
    t.SetBlinkLook = [this](bool blue) {
        TCommandButton *button = Button(QStringLiteral("PNGButton8"));
        if (!button)
            return;
        const QColor colour = blue ? QColor(Qt::blue) : QColor(Qt::black);
        button->setStyleSheet(QStringLiteral("color: %1").arg(colour.name()));
        button->SetImageNormal(CommandIcon(QStringLiteral("加入QQ群"), blue ? QColor(0x17a2b8) : QColor(0x2f7ed8)));
        button->update();
    };
    t.OffsetsChanged = [this] { return RunPanel->OffsetsChanged(); };
    // As typed, for the check of a negative number begun; the save reads the rounded numbers.
    t.OffsetXText = [this] { return RunPanel->TypedOffsetXText(); };
    t.OffsetYText = [this] { return RunPanel->TypedOffsetYText(); };
    t.SaveSettings = [this] { RunCommands->cySpeedButton3Click(); };
    t.SaveConfigInt = [this](int id, int value) { return SaveConfigInt(id, value); };

    T3 = new QTimer(this);
    T3->setInterval(100);
    connect(T3, &QTimer::timeout, this, &TFrmMain::T3T);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);
}

void TFrmMain::StartTimers()
{
    T3->start();
    Timer1->start();
}

void TFrmMain::T3T() { Timers->T3T(); }
void TFrmMain::Timer1Timer() { Timers->Timer1Timer(); }
void TFrmMain::RequestTemplateReopen() { Timers->OpenRequest2 = true; }

#include "StartupSupport.h"

#include "mainwindow/handoff/DesignerHandOff.h"
#include "mainwindow/main/FrmMain.h"
#include "mainwindow/main/MainTimers.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "mainwindow/main/Ribbon.h"

#include "common/ui/ScriptedMessageService.h"
#include "designer/window/FrmDesign.h"
#include "printmodel/controls/RegisterControls.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

namespace {

// "修改设计模板" of the running program: the designer opens on the selected template, and the
// template is opened again on the main window's next timer tick.
TEST(DesignerCommand, OpensTheSelectedTemplateAndReopensItOnTheTimer)
{
    RegisterPrintControls();
    ScratchDb db;
    TScriptedMessageService boxes;
    TShellRecorder shell;
    TQapLetterProgram program;
    ASSERT_EQ(program.Start({}, true), 0);
    TFrmMain *window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    QString caption;
    ShowDesignerHook = [&](TFrmDesign &d) {
        caption = d.windowTitle();
        d.close();
    };
    window->Timers->OpenRequest2 = false;
    emit window->Button(QStringLiteral("PNGButton3"))->clicked();
    ShowDesignerHook = nullptr;
    EXPECT_EQ(caption, QStringLiteral("设计器--通用快递单(示例)"));
    EXPECT_TRUE(window->Timers->OpenRequest2);
    EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
}

}   // namespace

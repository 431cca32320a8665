#include "common/base/AppConstants.h"
#include "common/base/CommonServices.h"
#include "common/base/Log.h"
#include "mainwindow/app/QapApplication.h"
#include "mainwindow/app/TerminationSignals.h"
#include "mainwindow/main/QapLetterProgram.h"
#include "printmodel/controls/RegisterControls.h"
#include "waybill/settings/AppGlobals.h"


int main(int argc, char **argv)
{
    // Before anything is written: a signal from here on ends the program cleanly.
    InstallTerminationHandlersEarly();
    TQapApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QapLetter"));
    app.setApplicationVersion(AppVersionText());
    StartCommonServices();
    RegisterPrintControls();
    LogInfo(StartLogLine());
    // SIGTERM and SIGINT end the program cleanly; installed again after each database connection.
    TTerminationSignals::Instance().Install();

    int rc = 0;
    {
        TQapLetterProgram program;
        rc = program.Start(app.arguments().mid(1));
        if (rc == 0)
            rc = program.Exec();
    }
    LogInfo(QStringLiteral("QapLetter 退出, 代码 %1").arg(rc));
    StopCommonServices();
    return rc;
}

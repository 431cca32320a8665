#include "common/base/AppConstants.h"
#include "common/base/CommonServices.h"
#include "common/base/Log.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QapLetter"));
    app.setApplicationVersion(AppFileVersion);
    StartCommonServices();
    LogInfo(QStringLiteral("QapLetter 启动, 版本 ") + AppFileVersion + AppVersionSuffix);

    int rc = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("QapLetter"));
        window.resize(1024, 700);
        window.show();
        rc = app.exec();
    }
    LogInfo(QStringLiteral("QapLetter 退出"));
    StopCommonServices();
    return rc;
}

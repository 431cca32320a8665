#include "updater/ui/MainFrm.h"

#include "common/base/AppConstants.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QapUpdate"));
    app.setApplicationVersion(AppFileVersion);
    StartUpdaterServices();
    const int rc = RunQapUpdate();
    StopUpdaterServices();
    return rc;
}

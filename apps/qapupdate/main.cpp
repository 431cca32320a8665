#include "common/base/AppConstants.h"
#include "common/base/CommonServices.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QapUpdate"));
    app.setApplicationVersion(AppFileVersion);
    StartCommonServices();

    int rc = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("QapUpdate"));
        window.show();
        rc = app.exec();
    }
    StopCommonServices();
    return rc;
}

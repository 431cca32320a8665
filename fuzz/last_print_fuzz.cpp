// LastPrintInfo.dat as another run or another copy of the program left it: read through the
// program's own loader, then walked and drawn as the repeat print does.
#include "common/base/AppFolder.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/job/PrinterUnits.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir programFolder;
    SetAppDir(programFolder.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(LastPrintInfoPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    QString error;
    auto job = LoadLastPrintJob(&error);
    if (!job)
        return 0;
    for (int i = 0; i < job->ItemCount(); ++i)
        (void)GetPrintItemText(job->Item(i));
    static QImage canvas(64, 64, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        RenderPrintJob(&*job, &painter, 0, 0, rpAll);
    }
    EmptyPrintStep(&*job);
    return 0;
}

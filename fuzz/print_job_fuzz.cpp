// Print jobs from outside (LastPrintInfo.dat, stored records): read, walk, transform and draw.
#include "printmodel/job/PrintRenderer.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto job = TPrintJobRec::FromBytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!job)
        return 0;
    for (int i = 0; i < job->ItemCount(); ++i) {
        const TPrintItemView item = job->Item(i);
        (void)GetPrintItemText(item);
        (void)item.FontName();
        if (item.Kind() == pikPageBackground)
            (void)GetPrintItemBackgroundKey(item);
    }
    for (int test = 0; test < 3; ++test)
        (void)PrintJobHas(&*job, test);
    static QImage canvas(64, 64, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        RenderPrintJob(&*job, &painter, 3, -2, rpAll);
    }
    auto copy = CopyPrintJob(&*job);
    ScalePrintJob(&*copy, 3.125, 3.125);
    UnrotatePrintJob(&*copy);
    return 0;
}

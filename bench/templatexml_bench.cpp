// A template opens at once: a page of 60 controls rebuilt from its XML and saved back, beside a
// DOM parse and write of the same XML.
#include "ScratchProgram.h"

#include "common/base/AppFolder.h"
#include "common/base/Log.h"
#include "printmodel/controls/GridControl.h"
#include "printmodel/controls/ImageControl.h"
#include "printmodel/controls/LineControl.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/controls/ShapeControl.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"

#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QString PictureBase64()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(10, 10, 50, 30, Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return QString::fromLatin1(bytes.toBase64().replace('/', '_'));
}

// 15 each of line, shape, grid and image, spread over an A5 page with a background.
QString SixtyControlPage(QScrollArea *box)
{
    TEditPanels page(0, box);
    page.Title = QStringLiteral("圆通速递 面单");
    QImage background(874, 559, QImage::Format_RGB32);
    background.fill(QColor(250, 240, 230));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    background.save(&buffer, "JPEG", 90);
    page.SetImageData(QString::fromLatin1(bytes.toBase64().replace('/', '_')));
    const QString picture = PictureBase64();
    for (int i = 0; i < 15; ++i) {
        auto *line = new TQapLine(page.DesignPanel());
        line->setGeometry(10 + i * 50, 20, 40, 4);
        static_cast<TPLineDesigned *>(line->DesignObject())->SetPenWidth(1 + i % 3);
        auto *shape = new TQapShape(page.DesignPanel());
        shape->setGeometry(10 + i * 50, 60, 40, 30);
        static_cast<TPShapeDesigned *>(shape->DesignObject())->SetShapeType(1 + i % 6);
        auto *grid = new TQAPGrid(page.DesignPanel());
        grid->setGeometry(10 + i * 50, 120, 40, 30);
        grid->GridDesign()->SetBoBottom(true);
        auto *image = new TQAPImage(page.DesignPanel());
        image->setGeometry(10 + i * 50, 200, 40, 30);
        image->ImageDesign()->SetImageData(picture);
    }
    return SavePageToXml(&page);
}

QString &PageXml()
{
    static QString xml;
    return xml;
}

void BM_TemplateRoundTrip(benchmark::State &state)
{
    QScrollArea box;
    const QString &xml = PageXml();
    qsizetype saved = 0;
    for (auto _ : state) {
        TEditPanels page(0, &box);
        LoadPageFromXml(&page, xml);
        const QString again = SavePageToXml(&page);
        // What the event loop does after a load (the pictures' cache files).
        QCoreApplication::processEvents();
        saved = again.size();
        benchmark::DoNotOptimize(saved);
    }
    state.counters["xml_chars"] = double(saved);
}

// The plain-Qt baseline: a DOM parse and write of the same XML.
void BM_DomRoundTrip(benchmark::State &state)
{
    const QString &xml = PageXml();
    qsizetype saved = 0;
    for (auto _ : state) {
        QDomDocument doc;
        doc.setContent(xml);
        const QString again = doc.toString(-1);
        saved = again.size();
        benchmark::DoNotOptimize(saved);
    }
    state.counters["xml_chars"] = double(saved);
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    TBenchHome home;
    RegisterPrintControls();
    {
        QScrollArea box;
        PageXml() = SixtyControlPage(&box);
    }
    benchmark::Initialize(&argc, argv);
    // Three runs of each, alternating, so both see the same load of a shared machine.
    for (int run = 1; run <= 3; ++run) {
        benchmark::RegisterBenchmark(QStringLiteral("BM_TemplateRoundTrip/run%1").arg(run).toLatin1().constData(),
                                     BM_TemplateRoundTrip)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(QStringLiteral("BM_DomRoundTrip/run%1").arg(run).toLatin1().constData(), BM_DomRoundTrip)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopLogThread();
    return 0;
}

// Opening a template on the run panel: 100 templates of 60 controls each (text edits, zip
// code cells and date controls over the sample waybill's background), opened in turn from the
// tree, store reads and the header hook-up included.
#include "waybill/settings/AppGlobals.h"
#include "mainwindow/templates/TemplateManager.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplatePicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kSourceDir = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
const QString kCategory = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E00");

QString SixtyControlPage(int n)
{
    QScrollArea box;
    TEditPanels page(0, &box);
    page.Title = QStringLiteral("Bench %1").arg(n);
    QFile picture(kSourceDir + QStringLiteral("/db/sample-waybill.jpg"));
    picture.open(QIODevice::ReadOnly);
    const QByteArray jpeg = picture.readAll();
    page.SetImageData(BufferToBase64(jpeg.constData(), jpeg.size()));
    for (int i = 0; i < 60; ++i) {
        const char *cls = i % 10 == 8 ? "TQAPZipCodeEdit" : i % 10 == 9 ? "TQAPDateEdit" : "TQAPEdit";
        QWidget *c = PrintControlFactory(QString::fromLatin1(cls), page.DesignPanel());
        c->setGeometry(10 + (i % 4) * 210, 10 + (i / 4) * 30, 180, 26);
        if (QObject *d = DesignOf(c)->GetDesignObject())
            d->setProperty("DbStoreFlag", i % 10 < 8 ? (i % 36) + 1 : -1);
    }
    return SavePageToXml(&page);
}

struct TBenchDb
{
    QTemporaryDir Dir;
    TBenchDb()
    {
        QDir().mkpath(Dir.filePath(QStringLiteral("db")));
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(kSourceDir + QStringLiteral("/db/make-database"), {Dir.filePath(QStringLiteral("db/QAP_DATA3.FDB"))});
        make.waitForFinished(300000);
        SetAppDir(Dir.path());
        OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    }
    ~TBenchDb()
    {
        CloseFireBirdDb();
        SetAppDir(QString());
    }
};

void BM_OpenTemplate(benchmark::State &state)
{
    TBenchDb db;
    TScriptedMessageService boxes;
    RegisterPrintControls();
    const QString header = Base64EncodeTextSafe(NewTemplateHeaderXml(231, 127));
    for (int i = 0; i < 100; ++i) {
        const QString id = QStringLiteral("BENCH%1").arg(i, 27, 10, QLatin1Char('0'));
        if (!InsertNewTemplate(id, kCategory, QStringLiteral("Bench %1").arg(i),
                               Base64EncodeTextSafe(SixtyControlPage(i)), header, nullptr)) {
            state.SkipWithError("cannot insert the templates");
            return;
        }
    }
    QTreeWidget tree;
    QListWidget recent;
    QScrollArea box;
    box.resize(900, 600);
    TTemplateWidgets w{&tree, &recent, &box};
    {
        TTemplateManager manager(w);
        manager.LoadTemplateTree();
        QList<TRPNode *> nodes;
        for (TRPNode *n : manager.AllNodes())
            if (n->Rec.InnerID.startsWith(QLatin1String("BENCH")))
                nodes << n;
        int k = 0;
        for (auto _ : state) {
            manager.SelectAndOpen(nodes[k++ % nodes.size()]);
            // What the program's event loop does after a click.
            QCoreApplication::processEvents();
            if (RunControlList().Count() != 60)
                state.SkipWithError("the template did not open whole");
        }
    }
    StopLogThread();
}
BENCHMARK(BM_OpenTemplate)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CurrentUserIsAdmin = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Opening a template on the run panel: 100 templates of 60 controls each (text edits, zip
// code cells and date controls over the sample waybill's background), opened in turn from the
// tree, store reads and the header hook-up included; beside it, alternately, a plain-Qt read of
// the same stored XML into 60 line edits (the store read with a plain query).
#include "ScratchProgram.h"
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
#include <QLineEdit>
#include <QXmlStreamReader>
#include <QSqlQuery>
#include <QStringDecoder>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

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
    ~TBenchDb() { CloseScratchProgram(); }
};

// The plain-Qt baseline: the same page XML parsed with QXmlStreamReader into one QLineEdit per
// control, placed and filled from its Left, Top, Width, Height and Text.
int PlainRead(const QString &xml, QWidget *panel)
{
    int made = 0;
    QXmlStreamReader reader(xml);
    int depth = 0;
    QLineEdit *edit = nullptr;
    QRect geometry;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const bool isClass = reader.attributes().value(QLatin1String("TYPE")) == QLatin1String("CLASS");
            if (isClass && depth == 3) {
                edit = new QLineEdit(panel);
                geometry = QRect();
                ++made;
            } else if (edit && depth == 4) {
                const auto name = reader.name();
                const QString value = reader.attributes().value(QLatin1String("VALUE")).toString();
                if (name == QLatin1String("Left"))
                    geometry.moveLeft(value.toInt());
                else if (name == QLatin1String("Top"))
                    geometry.moveTop(value.toInt());
                else if (name == QLatin1String("Width"))
                    geometry.setWidth(value.toInt());
                else if (name == QLatin1String("Height"))
                    geometry.setHeight(value.toInt());
                else if (name == QLatin1String("Text"))
                    edit->setText(value);
            }
        } else if (reader.isEndElement()) {
            if (depth == 3 && edit) {
                edit->setGeometry(geometry);
                edit->show();
                edit = nullptr;
            }
            --depth;
        }
    }
    return made;
}

// The database, the 100 stored templates and the run panel, shared by the runs.
struct TOpenBench
{
    TBenchDb Db;
    TScriptedMessageService Boxes;
    QTreeWidget Tree;
    QListWidget Recent;
    QScrollArea Box;
    std::unique_ptr<TTemplateManager> Manager;
    QList<TRPNode *> Nodes;
    QStringList Pages;
    bool Ready = false;

    TOpenBench()
    {
        RegisterPrintControls();
        const QString header = Base64EncodeTextSafe(NewTemplateHeaderXml(231, 127));
        for (int i = 0; i < 100; ++i) {
            const QString id = QStringLiteral("BENCH%1").arg(i, 27, 10, QLatin1Char('0'));
            Pages << SixtyControlPage(i);
            if (!InsertNewTemplate(id, kCategory, QStringLiteral("Bench %1").arg(i), Base64EncodeTextSafe(Pages.last()),
                                   header, nullptr))
                return;
        }
        Box.resize(900, 600);
        Manager = std::make_unique<TTemplateManager>(TTemplateWidgets{&Tree, &Recent, &Box});
        Manager->LoadTemplateTree();
        for (TRPNode *n : Manager->AllNodes())
            if (n->Rec.InnerID.startsWith(QLatin1String("BENCH")))
                Nodes << n;
        Ready = Nodes.size() == 100;
    }
    ~TOpenBench()
    {
        Manager.reset();
        StopLogThread();
    }
};

TOpenBench *Bench = nullptr;

void BM_OpenTemplate(benchmark::State &state)
{
    if (!Bench->Ready) {
        state.SkipWithError("cannot insert the templates");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        Bench->Manager->SelectAndOpen(Bench->Nodes[k++ % Bench->Nodes.size()]);
        // What the program's event loop does after a click.
        QCoreApplication::processEvents();
        if (RunControlList().Count() != 60)
            state.SkipWithError("the template did not open whole");
    }
}

// The stored page text read with a plain query and decoded (Base64 with '_' for '/', GBK text).
QString PlainStoredText(const QString &innerId)
{
    QSqlQuery query(FbConnect());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("select RPDATA from PP_ITEMS where INNERID = :id"));
    query.bindValue(QStringLiteral(":id"), innerId);
    if (!query.exec() || !query.next())
        return {};
    QByteArray text = query.value(0).toString().toLatin1();
    text.replace('_', '/');
    QStringDecoder gbk("GBK");
    return gbk.isValid() ? gbk.decode(QByteArray::fromBase64(text)) : QString::fromLocal8Bit(QByteArray::fromBase64(text));
}

void BM_PlainQtRead(benchmark::State &state)
{
    QScrollArea box;
    box.resize(900, 600);
    std::unique_ptr<QWidget> panel;
    int k = 0;
    for (auto _ : state) {
        // As the run panel: the stored text read, the previous page gone, the new one read.
        const int n = k++ % int(Bench->Nodes.size());
        const QString xml = PlainStoredText(QStringLiteral("BENCH%1").arg(n, 27, 10, QLatin1Char('0')));
        panel = std::make_unique<QWidget>();
        panel->resize(900, 600);
        if (PlainRead(xml, panel.get()) != 60)
            state.SkipWithError("the plain read did not find 60 controls");
        else if (panel->findChild<QLineEdit *>()->geometry() != QRect(10, 10, 180, 26))
            state.SkipWithError("the plain read did not place its controls");
        box.setWidget(panel.release());
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    TBenchHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CurrentUserIsAdmin = true;
    benchmark::Initialize(&argc, argv);
    TOpenBench bench;
    Bench = &bench;
    // Three runs of each, alternating, so both see the same load of a shared machine.
    for (int run = 1; run <= 3; ++run) {
        benchmark::RegisterBenchmark(QStringLiteral("BM_OpenTemplate/run%1").arg(run).toLatin1().constData(), BM_OpenTemplate)
            ->Iterations(100)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(QStringLiteral("BM_PlainQtRead/run%1").arg(run).toLatin1().constData(), BM_PlainQtRead)
            ->Iterations(100)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The designer round trip on pages of 60 to 2,000 controls, beside a plain-Qt read and write of
// the same XML; and on a page of 60 controls (text edits, zip code cells and date
// controls over the sample waybill's background): the designer window made, the page built on
// its design surface, both texts written and stored. Measured twice: the designer alone (save
// handlers that keep the texts), and through the main window's hand-off with the template store
// (the time to the stored save; with_reopen_ms adds the template opened again on the run panel).
#include "ScratchProgram.h"
#include "mainwindow/handoff/DesignerHandOff.h"
#include "mainwindow/templates/TemplateManager.h"
#include "waybill/settings/AppGlobals.h"

#include "common/base/AppFolder.h"
#include "common/base/Base64.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "designer/window/FrmDesign.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplatePicture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

namespace {

// Times how long a page takes to go through the designer and back to stored text. ControlPage
// generates the page XML; one pair of benchmarks compares the designer window with a plain Qt
// parse and rewrite of it, and the last one drives OpenTemplateDesigner over a scratch database.
// DesignerControlList and RunControlList are shared by the whole process and serve here to check
// that a page arrived whole. ShowDesignerHook stands in for the user: it saves as soon as the
// designer is shown.
const QString kCategory = QStringLiteral("5A3C0E7B9D1F4A6C8E2B7D5F1A3C9E00");
const QString kId = QStringLiteral("BENCH000000000000000000000000001");

QString ControlPage(int count)
{
    // Declared before the page, so that it outlives the page it is the parent of.
    QScrollArea box;
    TEditPanels page(0, &box);
    page.Title = QStringLiteral("Bench");
    QFile picture(kSourceDir + QStringLiteral("/db/sample-waybill.jpg"));
    picture.open(QIODevice::ReadOnly);
    const QByteArray jpeg = picture.readAll();
    page.SetImageData(BufferToBase64(jpeg.constData(), jpeg.size()));
    for (int i = 0; i < count; ++i) {
        // Of every ten controls eight are text edits, one is a zip code cell and one a date
        // control; 60 controls make 48, 6 and 6.
        const char *cls = i % 10 == 8 ? "TQAPZipCodeEdit" : i % 10 == 9 ? "TQAPDateEdit" : "TQAPEdit";
        QWidget *c = PrintControlFactory(QString::fromLatin1(cls), page.DesignPanel());
        // Four columns 210 apart and rows 30 apart: control 5 lands in column 1, row 1, at x =
        // 220, y = 40.
        c->setGeometry(10 + (i % 4) * 210, 10 + (i / 4) * 30, 180, 26);
        // Text edits get a number from 1 to 36 that starts again after 36: control 35 gets 36,
        // control 36 gets 1. Zip code and date controls get -1.
        if (QObject *d = DesignOf(c)->GetDesignObject())
            d->setProperty("DbStoreFlag", i % 10 < 8 ? (i % 36) + 1 : -1);
    }
    return SavePageToXml(&page);
}

QString SixtyControlPage()
{
    return ControlPage(60);
}

// The plain-Qt baseline: the same XML parsed into one QLineEdit per control on a panel, then
// written back with QXmlStreamWriter, element by element with its properties.
int PlainLoadAndSave(const QString &xml, QString &written)
{
    // Owns the edits made below, so they are freed on return.
    QWidget panel;
    int made = 0;
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&written);
    writer.writeStartDocument();
    // atEnd is also true after a parse error, so broken XML ends the loop early and shows up as a
    // count that is too low.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            writer.writeStartElement(reader.name().toString());
            writer.writeAttributes(reader.attributes());
            if (reader.attributes().value(QLatin1String("TYPE")) == QLatin1String("CLASS")) {
                auto *edit = new QLineEdit(&panel);
                edit->setObjectName(QStringLiteral("Edit%1").arg(++made));
            }
        } else if (reader.isEndElement()) {
            writer.writeEndElement();
        }
    }
    writer.writeEndDocument();
    return made;
}

void BM_PlainQtLoadAndSave(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString page = ControlPage(count);
    for (auto _ : state) {
        QString written;
        // One CLASS element is expected beyond those of the controls, so 60 controls must give 61.
        if (PlainLoadAndSave(page, written) != count + 1)
            state.SkipWithError("the plain read did not find the controls");
    }
    // The two flags turn the count into measured time divided by controls and iterations: 20
    // passes over 60 controls in 0.6 s give 0.0005 s per control.
    state.counters["s_per_control"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DesignerLoadAndSave(benchmark::State &state)
{
    TScriptedMessageService boxes;
    // Must come before ControlPage, which creates its controls by class name.
    RegisterPrintControls();
    const int count = int(state.range(0));
    const QString page = ControlPage(count);
    // Declared outside the loop because the handlers write to them by reference and the page is
    // checked after the last pass.
    QString savedPage, savedHeader;
    for (auto _ : state) {
        // Set before the designer window is made and reset after it is destroyed, so the flag
        // covers its whole life.
        DesignerOpen = true;
        {
            TFrmDesign d;
            // The same two sizes as the header that the hand-off benchmark stores, 231 and 127.
            d.XEdit1->setText(QStringLiteral("231"));
            d.XEdit2->setText(QStringLiteral("127"));
            // Returning true tells the designer that the page was stored, so no database takes
            // part in this measurement.
            d.PageSaveHandler = [&](const QString &xml, const QString &, bool) {
                savedPage = xml;
                return true;
            };
            d.HeaderSaveHandler = [&](const QString &xml, const QString &, bool) {
                savedHeader = xml;
                return true;
            };
            // The load result alone is not enough: the list must also hold exactly as many
            // controls as were generated.
            if (!d.LoadDesignSurface(page) || DesignerControlList().Count() != count)
                state.SkipWithError("the page did not load whole");
            d.MarkLoaded();
            // What the designer's event loop does while it is open.
            QCoreApplication::processEvents();
            d.SaveTemplate();
        }
        // The list outlasts the window, and the next pass compares its count with a single page
        // again.
        DesignerControlList().Clear();
        DesignerOpen = false;
    }
    // Looks at the text of the last pass only, outside the timed loop.
    if (savedPage.count(QStringLiteral("TYPE=\"CLASS\"")) != count + 1)
        state.SkipWithError("the saved page is not whole");
    state.counters["s_per_control"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    StopLogThread();
}
// Alternating with the baseline at each size, so both see the same load of a shared machine.
BENCHMARK(BM_DesignerLoadAndSave)->Arg(60)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQtLoadAndSave)->Arg(60)->Iterations(20)->Unit(benchmark::kMillisecond);
// Fixed pass counts fall as pages grow, to keep the run short: 1,200, 1,500, 2,100 and 4,000
// controls in total for the four sizes.
BENCHMARK(BM_DesignerLoadAndSave)->Arg(300)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQtLoadAndSave)->Arg(300)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignerLoadAndSave)->Arg(700)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQtLoadAndSave)->Arg(700)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignerLoadAndSave)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQtLoadAndSave)->Arg(2000)->Iterations(2)->Unit(benchmark::kMillisecond);

// The scratch database of the hand-off benchmark, open for as long as the object lives. The caller
// must check Made before using it.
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
        // The result of the script is judged by whether the database file exists; without it
        // nothing is opened.
        Made = QFile::exists(Dir.filePath(QStringLiteral("db/QAP_DATA3.FDB")));
        if (Made)
            OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    }
    bool Made = false;
    ~TBenchDb()
    {
        // Runs before Dir is destroyed, so the database is closed before its folder is removed.
        CloseScratchProgram();
    }
};

void BM_HandOffOpenSaveReopen(benchmark::State &state)
{
    // Declared first, so it is destroyed last, after the manager and widgets that work on the
    // database.
    TBenchDb db;
    if (!db.Made) {
        state.SkipWithError("db/make-database made no database");
        return;
    }
    TScriptedMessageService boxes;
    RegisterPrintControls();
    // Stored before the manager loads its tree, so that the template is among the nodes searched
    // below.
    if (!InsertNewTemplate(kId, kCategory, QStringLiteral("Bench"), Base64EncodeTextSafe(SixtyControlPage()),
                           Base64EncodeTextSafe(NewTemplateHeaderXml(231, 127)), nullptr)) {
        state.SkipWithError("cannot insert the template");
        return;
    }
    QTreeWidget tree;
    QListWidget recent;
    QScrollArea box;
    box.resize(900, 600);
    TTemplateWidgets w{&tree, &recent, &box};
    {
        TTemplateManager manager(w);
        manager.LoadTemplateTree();
        // Opens the template on the run panel first, as the hand-off starts from the manager's
        // open template. The id is trimmed because the stored value may carry padding.
        for (TRPNode *n : manager.AllNodes())
            if (n->Rec.InnerID.trimmed() == kId)
                manager.SelectAndOpen(n);
        QElapsedTimer clock;
        qint64 saved = 0;
        double toDesigner = 0, storing = 0;
        // Called from within OpenTemplateDesigner, so its clock readings count from the start of
        // the same pass. With the designer shown at 40 ms and the save done at 55 ms, 40 goes to
        // toDesigner and 15 to storing.
        ShowDesignerHook = [&](TFrmDesign &d) {
            const qint64 shown = clock.nsecsElapsed();
            toDesigner += shown / 1e6;
            if (DesignerControlList().Count() != 60)
                state.SkipWithError("the designer did not get the page whole");
            if (!d.SaveTemplate())
                state.SkipWithError("the store refused the save");
            saved = clock.nsecsElapsed();
            storing += (saved - shown) / 1e6;
        };
        double withReopen = 0;
        for (auto _ : state) {
            clock.start();
            OpenTemplateDesigner(manager, nullptr);
            QCoreApplication::processEvents();
            // Read after the hand-off has returned, so it includes the save and the template
            // opened again.
            withReopen += clock.nsecsElapsed() / 1e6;
            // The round trip: the store read, the designer filled, both texts stored.
            state.SetIterationTime(saved / 1e9);
            if (RunControlList().Count() != 60)
                state.SkipWithError("the template did not come back whole");
        }
        // The sums cover all passes, so each counter is divided down to a mean per pass.
        const double n = double(state.iterations());
        state.counters["open_ms"] = toDesigner / n;      // store read, designer made and filled
        state.counters["save_ms"] = storing / n;         // both texts written and stored
        state.counters["with_reopen_ms"] = withReopen / n;
        // The hook refers to locals of this block and must not outlast them.
        ShowDesignerHook = nullptr;
    }
    StopLogThread();
}
BENCHMARK(BM_HandOffOpenSaveReopen)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char **argv)
{
    TBenchHome home;
    // Qt picks its platform plugin when QApplication is constructed, so this has to be set before;
    // no display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CurrentUserIsAdmin = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

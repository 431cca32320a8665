// The print road for one waybill: build 40 text items, a background and an empty barcode slot
// into a job, scale it to 300 dpi and draw it on a QImage; beside it a plain QPainter drawing the
// same background and 40 texts with no job format.
#include "ScratchProgram.h"

#include "printmodel/job/PrintRenderer.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// 3.125 device pixels per design unit.
constexpr double Scale = 300.0 / 96.0;
// 230 x 127 mm at 300 dpi.
constexpr int PageWidth = 2717;
constexpr int PageHeight = 1500;
constexpr int DesignWidth = 869;   // the same page on the 96-dpi grid
constexpr int DesignHeight = 480;

// The rectangle is in 96-dpi design units and the size in points. hAlign is 1 for left, 2 for
// centre and 3 for right, as BM_PlainPainter reads it.
struct TText
{
    QString text;
    TPrintRect rect;
    int size;
    int hAlign;
};

// Both benchmarks draw this one list, built on first use, so their times compare the same content.
const QList<TText> &Texts()
{
    static const QList<TText> texts = [] {
        const QStringList samples{QStringLiteral("张三"), QStringLiteral("13800138000"),
                                  QStringLiteral("广东省深圳市南山区科技园南区高新南一道"),
                                  QStringLiteral("李四"), QStringLiteral("021-62345678"),
                                  QStringLiteral("上海市浦东新区张江高科技园区碧波路"), QStringLiteral("文件"),
                                  QStringLiteral("518057"), QStringLiteral("2026-12-17"), QStringLiteral("¥ 23.00")};
        QList<TText> list;
        for (int i = 0; i < 40; ++i) {
            const int col = i % 2, row = i / 2;
            // Two columns of 20 rows. Item 7 is column 1, row 3: left 440, top 86, right 840,
            // bottom 106. The last row ends at 458, inside the design height of 480.
            const TPrintRect rect{20 + col * 420, 20 + row * 22, 20 + col * 420 + 400, 20 + row * 22 + 20};
            list.append({samples[i % samples.size()], rect, 9 + i % 4, 1 + i % 3});
        }
        return list;
    }();
    return texts;
}

// The picture is drawn and encoded once and its text kept, so later calls cost neither.
QString BackgroundBase64()
{
    static const QString text = [] {
        QImage picture(1000, 600, QImage::Format_RGB32);
        QPainter p(&picture);
        p.fillRect(picture.rect(), QColor(250, 240, 230));
        p.setPen(QColor(200, 60, 60));
        for (int y = 0; y < 600; y += 25)
            p.drawLine(0, y, 1000, y);
        for (int x = 0; x < 1000; x += 50)
            p.drawLine(x, 0, x, 600);
        p.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 100);
        // The text is kept with _ in place of /, the form the image hook hands out here;
        // BM_PlainPainter turns it back before decoding.
        return QString::fromLatin1(jpeg.toBase64()).replace(u'/', u'_');
    }();
    return text;
}

const QString FontName = QStringLiteral("WenQuanYi Micro Hei");

// The background goes in first so that the texts and the barcode come after it in the list, 42
// items in all.
TPrintItemList WaybillItems()
{
    TPrintItemList items;
    TPrintItemRec background;
    background.SetKind(pikPageBackground);
    background.SetStretch(true);
    background.SetPrintRect({0, 0, DesignWidth, DesignHeight});
    // The hook set in BM_JobRoad ignores its argument and answers any key with the same picture.
    SetPrintItemBackgroundKey(background, QStringLiteral("0f1e2d3c4b5a69780f1e2d3c4b5a6978"));
    items.append(background);
    for (const TText &t : Texts()) {
        TPrintItemRec item;
        item.SetFontName(FontName);
        item.SetFontSize(t.size);
        item.SetKind(pikText);
        item.SetPrintRect(t.rect);
        item.SetDesignRect(t.rect);
        item.SetHAlignOn(true);
        item.SetHAlign(t.hAlign);
        item.SetVAlignOn(true);
        item.SetVAlign(2);
        SetPrintItemText(item, t.text);
        items.append(item);
    }
    TPrintItemRec barcode;   // its painter slot stays empty here
    barcode.SetKind(pikBarcode1D);
    barcode.SetPrintRect({600, 400, 850, 460});
    SetPrintItemAnsiText(barcode, "SF1234567890");
    items.append(barcode);
    return items;
}

// Building the item list is inside the timed loop, along with the job, the scaling and the
// drawing.
void BM_JobRoad(benchmark::State &state)
{
    // The hook is a global, so it is set before the first job is drawn and cleared at the end.
    CachedImageHook = [](const QString &) { return BackgroundBase64(); };
    QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
    // 11811 dots per metre is 300 dpi. Qt turns point sizes into pixels by this value, so without
    // it the texts would come out at the wrong size.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    for (auto _ : state) {
        // A new job for each pass, since scaling changes the job in place and a reused one would
        // grow by 3.125 every time.
        auto job = BuildPrintJob(WaybillItems());
        ScalePrintJob(&*job, Scale, Scale);
        page.fill(Qt::white);
        QPainter painter(&page);
        RenderPrintJob(&*job, &painter, 0, 0, rpAll);
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    }
    state.SetItemsProcessed(state.iterations());
    CachedImageHook = nullptr;
}
BENCHMARK(BM_JobRoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The background is decoded once, before the loop, so the time covers drawing a ready image and
// the texts.
void BM_PlainPainter(benchmark::State &state)
{
    QImage background;
    QByteArray bytes = BackgroundBase64().toLatin1().replace('_', '/');
    background.loadFromData(QByteArray::fromBase64(bytes));
    QImage page(PageWidth, PageHeight, QImage::Format_RGB32);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        // The target is 2715 x 1500 after truncation, which leaves two white pixel columns at the
        // right of the 2717-pixel page.
        painter.drawImage(QRect(0, 0, int(DesignWidth * Scale), int(DesignHeight * Scale)), background);
        for (const TText &t : Texts()) {
            QFont font(FontName);
            // The point size is not multiplied by Scale: the page's resolution already enlarges
            // it.
            font.setPointSize(t.size);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Position and size are truncated separately: the first text, at 20, 20 and 400 x 20,
            // lands at 62, 62 and 1250 x 62.
            const QRect r(int(t.rect.Left * Scale), int(t.rect.Top * Scale), int((t.rect.Right - t.rect.Left) * Scale),
                          int((t.rect.Bottom - t.rect.Top) * Scale));
            const Qt::Alignment h = t.hAlign == 2 ? Qt::AlignHCenter : t.hAlign == 3 ? Qt::AlignRight : Qt::AlignLeft;
            painter.drawText(r, int(h | Qt::AlignVCenter), t.text);
        }
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainPainter)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}   // namespace

int main(int argc, char **argv)
{
    TBenchHome home;
    // Must come before the application object, which picks its platform when it is made. The 0
    // keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Fonts and text drawing need this object, so it has to outlive the benchmark run.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

// A page to print in the tests: a scratch database, printers that write PDF files, a page of
// the real size 230 x 127 mm with a picture and the controls a test adds.

#include "waybill/settings/ProgramSettings.h"
#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/templates/TemplateHeader.h"

#include "common/base/Base64.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/QapEditDesigned.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplatePicture.h"
#include "support/PdfQueue.h"
#include "support/ScratchDb.h"
#include "WholePdf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

// Printers that write PDF files at 600 dpi into a folder.
class PdfPrinters : public IPrinterSystem
{
public:
    explicit PdfPrinters(const QString &folder) : Folder(folder) { m_previous = SetPrinterSystem(this); }
    ~PdfPrinters() override { SetPrinterSystem(m_previous); }

    QStringList PrinterNames() override { return Names; }
    QString DefaultPrinterName() override { return Default; }
    std::unique_ptr<QPrinter> NewPrinter() override
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(600);
        const QString file = Broken ? QStringLiteral("/nonexistent-folder/x.pdf")
                                    : QDir(Folder).filePath(QStringLiteral("p%1.pdf").arg(Files.size()));
        printer->setOutputFileName(file);
        printer->setFullPage(true);
        Files << file;
        return printer;
    }
    bool SelectPrinter(QPrinter *, const QString &name) override
    {
        Selected << name;
        return Names.contains(name);
    }
    // Staging as the system's printers stage, unless turned off (the document then reaches its
    // file when it ends); a hand-over can be made to fail as told.
    std::unique_ptr<TStagedDocument> StageDocument(QPrinter *printer) override
    {
        if (!Stage)
            return nullptr;
        std::unique_ptr<TStagedDocument> staged = IPrinterSystem::StageDocument(printer);
        if (staged && FailHandOver)
            return std::make_unique<FailingHandOver>(std::move(staged), *FailHandOver);
        return staged;
    }
    // The files that were really written.
    QStringList Written() const
    {
        QStringList out;
        for (const QString &f : Files)
            if (QFile::exists(f))
                out << f;
        return out;
    }

    QString Folder;
    QStringList Names{QStringLiteral("PdfOut"), QStringLiteral("Other")};
    QString Default = QStringLiteral("PdfOut");
    bool Broken = false;
    bool Stage = true;
    std::optional<TStagedDocument::THandOver> FailHandOver;
    QStringList Files;
    QStringList Selected;

private:
    // Throws the staged document away and answers as told.
    class FailingHandOver : public TStagedDocument
    {
    public:
        FailingHandOver(std::unique_ptr<TStagedDocument> staged, THandOver answer)
            : m_staged(std::move(staged)), m_answer(answer)
        {
        }
        bool Open(QString &why) override { return m_staged->Open(why); }
        QPaintDevice *Begin(QString &why) override { return m_staged->Begin(why); }
        bool Finish(bool sync, QString &why) override { return m_staged->Finish(sync, why); }
        THandOver HandOver(QString &why) override
        {
            m_staged.reset();
            why = QStringLiteral("the printer went away");
            return m_answer;
        }

    private:
        std::unique_ptr<TStagedDocument> m_staged;
        THandOver m_answer;
    };
    IPrinterSystem *m_previous = nullptr;
};

inline QString Base64Jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return BufferToBase64(bytes.constData(), bytes.size());
}

// One value of a query; -1 when it fails.
inline qint64 CountOf(const QString &sql)
{
    TScopedQuery query;
    qint64 n = -1;
    if (OpenQuerySql(query.Query, sql) && query->RecordCount() > 0)
        n = query->FieldValue(0).toLongLong();
    return n;
}

// A PDF page as an image, through pdftoppm; null when it is missing.
inline QImage RenderPdf(const QString &pdf, int dpi, const QString &workFolder)
{
    const QString prefix = QDir(workFolder).filePath(QStringLiteral("render_%1").arg(qHash(pdf)));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
             QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// The share of pixels whose grey levels differ by more than 64; 1 for different sizes.
inline double DifferentShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 diff = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y);
        const uchar *rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            diff += std::abs(int(ra[x]) - int(rb[x])) > 64;
    }
    return double(diff) / (qint64(a.width()) * a.height());
}

// The number of pixels that differ at all; -1 for different sizes.
inline qint64 DifferingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    qint64 diff = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y);
        const uchar *rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            diff += ra[x] != rb[x];
    }
    return diff;
}

// The first page's size in millimetres, from pdfinfo (whole points as the file holds them).
inline QSizeF PdfPageSizeMm(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

// The bounding box of dark pixels inside an area (the whole image when empty).
inline QRect DarkBox(const QImage &image, QRect area = QRect())
{
    if (area.isEmpty())
        area = image.rect();
    area &= image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            if (row[x] < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// A fresh print road with hooks that never block, restored afterwards.
class PrintPage
{
public:
    PrintPage()
    {
        ResetProgramSettings();
        AppSettings.LandscapePrint = false;
        RegisterPrintControls();
        // The road only: the printers above are installed already.
        PrintRoad() = TPrintRoad();
        TPrintRoad &road = PrintRoad();
        road.ChoosePrinter = [this](const QStringList &, int &index) {
            index = ChosenIndex;
            return ChooseConfirmed;
        };
        road.AskRepeat = [this](int &count, int &pause) {
            count = RepeatCount;
            pause = RepeatPause;
            return RepeatConfirmed;
        };
        road.ShowPreview = [this](const QList<QImage> &pages) { PreviewPages = pages; };
        road.DesktopAlert = [this](const QString &text, int) { Alerts << text; };
        Scroll.resize(900, 600);
        Page = std::make_unique<TEditPanels>(0, &Scroll);
        Page->Title = QStringLiteral("测试模板");
        Page->RealWidth = 230;
        Page->RealHeight = 127;
        Page->RealType = 1;
        Page->PrintPaperWidth = 230;
        Page->PrintPaperHeight = 127;
        QImage picture(869, 480, QImage::Format_RGB32);   // the real size at 96 dpi
        picture.fill(QColor(255, 230, 230));
        QPainter(&picture).fillRect(0, 0, 869, 20, QColor(40, 40, 160));
        Page->SetImageData(Base64Jpeg(picture));
        Page->UpdateBackground();
        CurrentPage = Page.get();
        CachedImageHook = [](const QString &key) { return ReadPrintDataCache(key); };
    }
    ~PrintPage()
    {
        CurrentPage = nullptr;
        CachedImageHook = nullptr;
        Page.reset();
        ResetPrintRoad();
        ResetProgramSettings();
        StopLogThread();
    }

    TQAPEdit *Edit(int left, int top, int code, const QString &text, int width = 300, int height = 30)
    {
        auto *edit = new TQAPEdit(Page->DesignPanel());
        edit->setGeometry(left, top, width, height);
        edit->EditDesign()->SetDbStoreFlag(code);
        edit->EditDesign()->SetFontName(QStringLiteral("Liberation Sans"));
        edit->EditDesign()->SetFontSize(14);
        edit->setText(text);
        return edit;
    }

    ScratchDb Db;
    TScriptedMessageService Boxes;
    PdfPrinters Printers{Db.dir()};
    QScrollArea Scroll;
    std::unique_ptr<TEditPanels> Page;

    int ChosenIndex = -1;
    bool ChooseConfirmed = true;
    int RepeatCount = 1;
    int RepeatPause = 1;
    bool RepeatConfirmed = true;
    QList<QImage> PreviewPages;
    QStringList Alerts;
};

// A waybill on the page: a recipient, a sender, and the waybill number control reading its
// number from Config.ini, which starts at `first` (as the file holds it when that is empty).
inline TQapLetterSN *NumberedWaybill(PrintPage &f, const QString &key, const QString &first)
{
    if (!first.isEmpty())
        ConfigIni().WriteString(QStringLiteral("LetterSN"), key, first);
    f.Edit(100, 100, 2, QStringLiteral("张三"));
    f.Edit(100, 150, 4, QStringLiteral("北京市海淀区中关村大街1号"));
    f.Edit(100, 300, 101, QStringLiteral("李四"));
    auto *sn = new TQapLetterSN(f.Page->DesignPanel());
    sn->setGeometry(500, 40, 200, 30);
    sn->SetID(key);
    DesignInterfaceOf<IQAPDBStore>(sn)->SetDbStoreFlag(31);
    sn->LoadFromConfig();
    return sn;
}

// One print on the road's own printer, as the print command makes it.
inline TPrintResult PrintOnOwnPrinter()
{
    TPrintRunOptions o;
    o.OwnPrinter = true;
    return PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o);
}


// A list as one text, for comparisons that print readably.
inline std::string Joined(const QStringList &list)
{
    return list.join(QLatin1Char(' ')).toStdString();
}

// The waybill numbers of the recorded slips, in the order they were written.
inline QStringList RecordedNumbers()
{
    QStringList numbers;
    TScopedQuery q;
    if (OpenQuerySql(q.Query, QStringLiteral("select VALUE_31 from PP_EXT_LETTER where iType = 1 order by ID")))
        for (q->First(); !q->Eof(); q->Next())
            numbers << q->FieldAsString(QStringLiteral("VALUE_31")).trimmed();
    return numbers;
}

// Opens the sample template of the scratch database on the page.
inline bool OpenSampleTemplate(TEditPanels &page)
{
    TScopedQuery q;
    QString pageText, headerText, title;
    if (OpenQuerySql(q.Query, QStringLiteral("select i.TITLE, i.RPDATA, c.CUSTOMDATA from PP_ITEMS i join PP_CUSTOMDATA c "
                                       "on c.INNERID = i.INNERID where i.ITEMTYPE = 1"))
        && q->RecordCount() > 0) {
        title = q->FieldAsString(QStringLiteral("TITLE"));
        pageText = Base64DecodeTextSafe(q->FieldAsString(QStringLiteral("RPDATA")));
        headerText = Base64DecodeTextSafe(q->FieldAsString(QStringLiteral("CUSTOMDATA")));
    }
    if (pageText.isEmpty() || !LoadPageFromXml(&page, pageText))
        return false;
    const TTemplateHeader header = ReadTemplateHeader(headerText);
    page.Title = title;
    page.RealWidth = header.RealWidth;
    page.RealHeight = header.RealHeight;
    page.RealType = header.RealType;
    page.PrintLeft = header.PrintLeft;
    page.PrintTop = header.PrintTop;
    page.PrintPaperWidth = header.PrintPaperWidth;
    page.PrintPaperHeight = header.PrintPaperHeight;
    page.UpdateBackground();
    return true;
}

/*
 * Holds the single print road of the process and the small helpers around it: the values of a
 * page, the cache key of its picture, the message memo and the choice of the template's own
 * printer. The picture key is remembered in one slot beside the road, and ResetPrintRoad clears
 * both together with the print-data cache memory and the printer system.
 */
#include "waybill/print/PrintRoutine.h"

#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/print/PrintGuard.h"
#include "waybill/print/PrintRecords.h"
#include "waybill/print/PrintRules.h"
#include "waybill/print/PrinterSystem.h"

#include "common/base/Log.h"
#include "common/base/Md5Digester.h"
#include "common/db/FbHelpers.h"
#include "common/ui/MessageService.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrintJob.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>

#include <exception>
#include <stdexcept>



namespace {

// The digest of the picture text, kept while the picture stays the same: the image keeps its
// cache key and the JPEG bytes their buffer until either is replaced.
struct TKnownPictureKey
{
    // This pointer and Bytes serve for comparison alone; nothing is read through them.
    const TQapPicture *Picture = nullptr;
    qint64 ImageKey = 0;
    const char *Bytes = nullptr;
    qsizetype Size = 0;
    QString Key;
};

TKnownPictureKey &KnownPictureKey()
{
    static TKnownPictureKey known;
    return known;
}

}   // namespace

QString PagePictureKey(const TEditPanels &page)
{
    TKnownPictureKey &known = KnownPictureKey();
    const TQapPicture *picture = page.Picture();
    // Without a picture the digest is worked out on each call and the remembered one stays
    // untouched.
    if (!picture || picture->Empty())
        return Md5TextAnsi(page.GetImageData());
    const QByteArray bytes = picture->SourceBytes();
    // Comparing addresses, size and image key avoids reading the picture. There is one slot, so
    // two pages asked for in turn are digested anew each time.
    if (known.Key.isEmpty() || known.Picture != picture || known.ImageKey != picture->Image.cacheKey()
        || known.Bytes != bytes.constData() || known.Size != bytes.size())
        known = {picture, picture->Image.cacheKey(), bytes.constData(), bytes.size(), Md5TextAnsi(page.GetImageData())};
    return known.Key;
}

TPrintPageValues PageValuesOf(const TEditPanels &page)
{
    TPrintPageValues v;
    v.RealWidth = page.RealWidth;
    v.RealHeight = page.RealHeight;
    v.PrintLeft = page.PrintLeft;
    v.PrintTop = page.PrintTop;
    v.RealType = page.RealType;
    // Each side falls back by itself: a real size of 100 x 180 with paper width 0 and paper height
    // 200 gives 100 x 200.
    v.PaperWidth = page.PrintPaperWidth > 0 ? page.PrintPaperWidth : page.RealWidth;
    v.PaperHeight = page.PrintPaperHeight > 0 ? page.PrintPaperHeight : page.RealHeight;
    v.PictureWidth = page.GetPageWidth();
    v.PictureHeight = page.GetPageHeight();
    return v;
}

TPrintRoad &PrintRoad()
{
    static TPrintRoad road;
    return road;
}

void ResetPrintRoad()
{
    // Assigns into the same object, so references to the road stay valid. Not for use while a
    // command runs, as FBusy would drop to false under it.
    PrintRoad() = TPrintRoad();
    KnownPictureKey() = TKnownPictureKey();
    ForgetPrintDataCacheMemory();
    ResetPrinterSystem();
}

void TPrintRoad::AddMemo(const QString &line)
{
    // Stored before the sink is called, so a sink that reads MemoLines() already finds the new
    // line.
    FMemoLines << line;
    if (MemoSink)
        MemoSink(line);
}

void TPrintRoad::ClearMemo()
{
    FMemoLines.clear();
    if (MemoClearSink)
        MemoClearSink();
}

bool TPrintRoad::SelectTemplateDefaultPrinter(QPrinter *printer)
{
    bool selected = false;
    RunLogged(QStringLiteral("模板默认打印机"), [&] {
        if (!CurrentPage || !CurrentPage->BoUseDocDefaultPrint)
            return;
        const QString name = CurrentPage->DefaultPrint;
        // The name must match an installed printer exactly before SelectPrinter is tried;
        // otherwise the result stays false and `printer` is left as it was.
        selected = PrinterSystem().PrinterNames().contains(name) && PrinterSystem().SelectPrinter(printer, name);
    });
    return selected;
}

#include "waybill/print/PrintRoutine.h"

#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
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

qint64 TickCount()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

TPrintSettingValues CurrentSettingValues()
{
    TPrintSettingValues s;
    s.GlobalOffsetOn = AppSettings.GlobalOffsetOn;
    s.GlobalOffsetX = AppSettings.GlobalOffsetX;
    s.GlobalOffsetY = AppSettings.GlobalOffsetY;
    s.CustomPaper = AppSettings.AutoPaperLength && CustomPaperCapable;
    s.WidthCompensation = AppSettings.PaperWidthCompensation;
    return s;
}

void WarnBox(const QString &text)
{
    AppMessageBox(nullptr, text, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

// The visible controls of the current list, in order, up to the first entry that is gone.
QList<QPair<QWidget *, IQAPElment *>> PrintControls()
{
    QList<QPair<QWidget *, IQAPElment *>> controls;
    TControlList *list = CurrentControlList();
    for (int i = 0; list && i < list->Count(); ++i) {
        QWidget *control = list->Control(i);
        if (!control)
            break;
        if (IQAPElment *element = list->Element(i))
            controls << qMakePair(control, element);
    }
    return controls;
}

template <typename Interface>
Interface *DesignAs(IQAPElment *element)
{
    return QapQuery<Interface>(element ? element->GetDesign() : nullptr);
}

// Sends the planned custom paper to our own printer (a caller's sheet, the layout cells, keeps
// its paper) and settles the paper the print comes out on: the planned one when it is the
// printer's, else the printer's own sheet. The record and the last-print keys keep that paper,
// so that a reprint and a repeat print give the same page.
void SettlePaper(TPaperPlan &paper, QPrinter *printer, bool ownPrinter, bool send)
{
    bool custom = paper.SetPaper && ownPrinter;
    if (custom && send)
        custom = SetPrinterCustomPaper(printer, paper.WidthTenths, paper.LengthTenths);
    if (custom || !printer)
        return;
    const QSizeF sheet = printer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    if (sheet.width() > 0 && sheet.height() > 0) {
        paper.Width = sheet.width();
        paper.Height = sheet.height();
    }
}

}   // namespace

QString PagePictureKey(const TEditPanels &page)
{
    // The digest of the picture text, kept while the picture stays the same: the image keeps its
    // cache key and the JPEG bytes their buffer until either is replaced.
    struct TKnown
    {
        const TQapPicture *Picture = nullptr;
        qint64 ImageKey = 0;
        const char *Bytes = nullptr;
        qsizetype Size = 0;
        QString Key;
    };
    static TKnown known;
    const TQapPicture *picture = page.Picture();
    if (!picture || picture->Empty())
        return Md5TextAnsi(page.GetImageData());
    const QByteArray bytes = picture->SourceBytes();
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

void TPrintRoad::AddMemo(const QString &line)
{
    FMemoLines << line;
    if (MemoSink)
        MemoSink(line);
}

bool TPrintRoad::SelectTemplateDefaultPrinter(QPrinter *printer)
{
    try {
        if (!CurrentPage || !CurrentPage->BoUseDocDefaultPrint)
            return false;
        const QString name = CurrentPage->DefaultPrint;
        return PrinterSystem().PrinterNames().contains(name) && PrinterSystem().SelectPrinter(printer, name);
    } catch (...) {
        return false;
    }
}

TPrintResult TPrintRoad::PrintCurrentTemplate(int mode, const TPrintRunOptions &options)
{
    // 1. The page.
    TEditPanels *page = CurrentPage;
    if (!page) {
        WarnBox(QStringLiteral("请先选择一个模板"));
        return TPrintResult::Refused;
    }
    if (page->RealWidth <= 0 || page->RealHeight <= 0) {
        WarnBox(QStringLiteral("请设置模板的真实长宽"));
        return TPrintResult::Refused;
    }
    const bool collect = options.CollectOnly;
    IPrinterSystem &printers = PrinterSystem();

    // 2, 3. The printer, handed back to the printer system after a print that ended well.
    std::unique_ptr<QPrinter> ownPrinter;
    struct THandBack
    {
        IPrinterSystem &Printers;
        std::unique_ptr<QPrinter> &Printer;
        bool Ok = false;
        ~THandBack()
        {
            if (Ok && Printer)
                Printers.HandBack(std::move(Printer));
        }
    } handBack{printers, ownPrinter};
    QPrinter *printer = options.Printer;
    if (options.OwnPrinter) {
        ownPrinter = printers.TakePrinter();
        printer = ownPrinter.get();
        printer->setDocName(ProductTitle());
        if (!collect) {
            const QStringList names = printers.PrinterNames();
            if (names.isEmpty()) {
                WarnBox(QStringLiteral("未发现打印机!"));
                return TPrintResult::Refused;
            }
            QString chosen;
            if (SelectTemplateDefaultPrinter(printer)) {
                chosen = page->DefaultPrint;
            } else {
                chosen = printers.DefaultPrinterName();
                if (!chosen.isEmpty())
                    printers.SelectPrinter(printer, chosen);
                if (mode == PrinterModeChoose) {
                    int index = -1;
                    if (!ChoosePrinter || !ChoosePrinter(names, index))
                        return TPrintResult::Refused;
                    if (index >= 0 && index < names.size() && printers.SelectPrinter(printer, names.at(index)))
                        chosen = names.at(index);
                }
            }
            if (chosen.isEmpty() || !names.contains(chosen)) {
                WarnBox(QStringLiteral("请选择打印机"));
                return TPrintResult::Refused;
            }
        }
    } else if (!printer || (!collect && !options.Painter)) {
        return TPrintResult::Refused;
    }

    // 4. Nothing kept: a reminder now and then.
    if (AppSettings.KeepNoPrintRecords) {
        const qint64 tick = TickCount();
        if (!FLastNoticeTick || std::abs(tick - *FLastNoticeTick) > 90000) {
            if (DesktopAlert)
                DesktopAlert(QStringLiteral("  您已设置为不保存任何打印信息 \r\n  可在设置中心中更改设置"), 3000);
            FLastNoticeTick = tick;
        }
    }

    const auto controls = PrintControls();

    // 5. Texts too long for the history.
    if (!collect) {
        for (const auto &c : controls) {
            auto *store = DesignAs<IQAPDBStore>(c.second);
            if (!store || store->GetStoreType() != 6 || store->GetDbStoreFlag() < 0)
                continue;
            TDataStoreValue value;
            store->GetStoreValue(value);
            if (PrintTextByteLength(value.TextValue) >= StoredTextMax) {
                AddMemo(QStringLiteral("部分数据长度超过%1，允许最大的数据长度为%1，超出部分的数据未能以文本文件方式保存到历史记录中...")
                            .arg(StoredTextMax));
                break;
            }
        }
    }

    // 6. A control may refuse the print.
    if (!collect) {
        QString reasons;
        bool refused = false;
        for (const auto &c : controls)
            if (auto *query = DesignAs<IQapQueryPrintInfo>(c.second))
                refused = !query->QueryPrintInfo(reasons) || refused;
        if (refused) {
            ErrorBox(QStringLiteral("提示:无法打印数据  \r\n") + reasons, true, true);
            return TPrintResult::Refused;
        }
    }

    const TPrintPageValues pageValues = PageValuesOf(*page);
    const TPrintSettingValues settings = CurrentSettingValues();
    AutoCustomPaperOption = AppSettings.AutoPaperLength;
    std::unique_ptr<QPainter> ownPainter;
    bool unit = false;   // the records' unit of work is ours
    try {
        const int dpiX = printer->logicalDpiX();
        const int dpiY = printer->logicalDpiY();

        // 7. Paper.
        TPaperPlan paper = PlanPaper(pageValues, settings, AnyControlRotated(), dpiX, dpiY);
        if (!collect && paper.RotationAlert && DesktopAlert)
            DesktopAlert(QStringLiteral("模板中包含有旋转打印项，纸张高度被自动修改!"), 3000);
        SettlePaper(paper, printer, options.OwnPrinter, !collect);

        // 8. The document.
        QPainter *painter = options.Painter;
        if (options.OwnPrinter && !collect) {
            if (AppSettings.LandscapePrint)
                printer->setPageOrientation(QPageLayout::Portrait);
            printer->setFullPage(true);
            ownPainter = std::make_unique<QPainter>();
            if (!ownPainter->begin(printer))
                throw std::runtime_error("打印机无法开始打印");
            painter = ownPainter.get();
        }

        // 9, 10. Offsets and scale factors.
        const TPrintOffsets offsets = ComputeOffsets(pageValues, settings, dpiX, dpiY);
        const double rx = collect ? 0 : PrinterScale(dpiX);
        const double ry = collect ? 0 : PrinterScale(dpiY);
        const double sx = DesignScaleX(pageValues);
        const double sy = DesignScaleY(pageValues);

        // 11, 12. Print items and columns.
        TPrintItemList items;
        QList<TStoreEntry> entries;
        for (const auto &c : controls) {
            if (IQAPPrintData *data = c.second->GetPrintData()) {
                const int n = data->GetCount(0);
                for (int i = 0; i < n; ++i) {
                    try {
                        if (auto item = data->GetItem(i))
                            items << std::move(*item);
                    } catch (...) {
                    }
                }
            }
            if (auto *store = DesignAs<IQAPDBStore>(c.second)) {
                TStoreEntry e;
                e.Code = store->GetDbStoreFlag();
                e.CanStore = store->CanStore();
                if (e.Code >= 1 && e.CanStore)
                    store->GetStoreValue(e.Value);
                entries << e;
            }
        }
        const TColumnLists columns = CollectColumns(entries, true, page->Title, StoredTextMax);

        // 13. The job, scaled to the printer.
        std::optional<TPrintJobRec> job = BuildPrintJob(items);
        std::optional<TPrintJobRec> drawn = CopyPrintJob(job ? &*job : nullptr);
        if (drawn) {
            EmptyPrintStep(&*drawn);
            ScalePrintJob(&*drawn, rx * sx, ry * sy);
            if (PrintJobHas(&*drawn, pjtColouredText))
                AddMemo(QStringLiteral("打印数据中有彩色文字，打印机可能不支持此功能而无打印结果"));
            if (PrintJobHas(&*drawn, pjtStretchedPicture))
                AddMemo(QStringLiteral("打印数据中有缩放格式的图片，打印机可能不支持此功能而无打印结果"));
        }

        const int cellX = options.OwnPrinter ? 0 : options.CellOriginX;
        const int cellY = options.OwnPrinter ? 0 : options.CellOriginY;
        if (!collect) {
            // 14. Drawing; the form is pre-printed, so no background.
            if (drawn)
                RenderPrintJob(&*drawn, painter, offsets.DX + cellX, offsets.DY + cellY, rpAll);
            // 16. The end of the document: a printer that failed leaves no trace in the records.
            if (ownPainter) {
                const bool ended = ownPainter->end();
                if (!ended || printer->printerState() == QPrinter::Error)
                    throw std::runtime_error("打印机报告错误, 未能打印");
            } else if (printer->printerState() == QPrinter::Error) {
                throw std::runtime_error("打印机报告错误, 未能打印");
            }
            // 15. The last print, for repeat printing.
            if (drawn) {
                QString why;
                if (!SaveLastPrintInfo(&*drawn, offsets.DX, offsets.DY, paper.Width, paper.Height, &why))
                    LogError(why);
            }
            // 17. Numbering controls move on.
            try {
                for (const auto &c : controls)
                    if (auto *autoValue = DesignAs<IQapAutoValue>(c.second))
                        autoValue->AdvanceValue();
            } catch (...) {
            }
        }

        // 18 to 20 write in one unit of work: one commit per print.
        unit = !FbTransaction.InTransaction() && FbTransaction.StartTransaction();

        // 18. The page picture, once per distinct picture.
        const QString key = PagePictureKey(*page);
        try {
            if (!PrintDataCacheExists(key))
                SavePrintDataCache(key, page->GetImageData());
        } catch (...) {
        }

        // 19. The stored record: header, then the unscaled job led by the background item.
        TPrintItemRec background(PageBackgroundKeyBytes);
        QFont font = MainFont;
        TColor colour = 0;
        InitPrintItemFromFont(background, font, colour);
        background.SetRotationOn(false);
        background.SetRotation(0);
        background.SetKind(pikPageBackground);
        background.SetPrintRect({0, 0, pageValues.PictureWidth, pageValues.PictureHeight});
        SetPrintItemBackgroundKey(background, key);
        items.prepend(background);
        const std::optional<TPrintJobRec> recordJob = BuildPrintJob(items);
        TPrintRecordHeaderValues header;
        header.Title = page->Title;
        header.ScaleX = float(sx);
        header.ScaleY = float(sy);
        header.OffsetX = offsets.DX + cellX;
        header.OffsetY = offsets.DY + cellY;
        header.OffsetXmm = OffsetMmX(pageValues, settings, dpiX);
        header.OffsetYmm = OffsetMmY(pageValues, settings, dpiY);
        header.PaperWidth = paper.Width;
        header.PaperHeight = paper.Height;
        QByteArray record = BuildPrintRecordHeader(header);
        if (recordJob)
            record += recordJob->Bytes();

        // 20. Records, or the preview copy.
        if (!collect || options.RecordOnly) {
            if (!AppSettings.KeepNoPrintRecords) {
                const bool recordOnly = collect;
                try {
                    if (IsNewAddressKey(columns.RecipientKey, 0))
                        SaveWaybillRecord(page->Title, columns.Names, columns.Values, page->LinkPriceId, 0, record,
                                          recordOnly);
                } catch (...) {
                }
                try {
                    SaveWaybillRecord(page->Title, columns.Names, columns.Values, page->LinkPriceId, 1, record,
                                      recordOnly);
                } catch (...) {
                }
                try {
                    if (IsNewAddressKey(columns.SenderKey, 2))
                        SaveWaybillRecord(page->Title, columns.SenderNames, columns.SenderValues, page->LinkPriceId, 2,
                                          record, recordOnly);
                } catch (...) {
                }
            }
        } else if (options.Previews) {
            SetRecordPictureSize(record, pageValues.PictureWidth, pageValues.PictureHeight);
            options.Previews->append(record);
        }
        if (unit && !FbTransaction.Commit())
            ErrorBox(QStringLiteral("保存打印记录错误\r\n") + FbLastError.trimmed(), true);
        handBack.Ok = !ownPainter || !ownPainter->isActive();
    } catch (const std::exception &e) {
        if (unit && FbTransaction.InTransaction())
            FbTransaction.Commit();
        if (ownPainter && ownPainter->isActive())
            ownPainter->end();
        AppMessageBox(nullptr, QStringLiteral("打印失败!\r\n打印失败:\r\n") + QString::fromUtf8(e.what()),
                      QStringLiteral("错误!"), MB_OK | MB_ICONERROR);
        return TPrintResult::Failed;
    } catch (...) {
        if (unit && FbTransaction.InTransaction())
            FbTransaction.Commit();
        if (ownPainter && ownPainter->isActive())
            ownPainter->end();
        AppMessageBox(nullptr, QStringLiteral("打印失败!\r\n打印失败:\r\n"), QStringLiteral("错误!"),
                      MB_OK | MB_ICONERROR);
        return TPrintResult::Failed;
    }
    return TPrintResult::Ok;
}

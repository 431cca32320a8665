/*
 * Carries out the run panel's commands on the open template. A panel signal reaches its handler,
 * which takes new values from the panel or a dialog, puts them into CurrentPage or the manager,
 * rewrites the XML text and stores it. Two global texts are the base for every rewrite:
 * CurrentHeaderXml for offsets, sizes and layout, CurrentPageXml for rotation, printer and fonts.
 * Only a selected node of Kind 2 is written to storage; for other nodes a change stays in memory.
 * The offset dialog reaches the panel through callbacks placed in the shared RunPanelOffsets
 * object, which live as long as this object does.
 */
#include "mainwindow/runpanel/RunPanelCommands.h"

#include "mainwindow/runpanel/RunPanel.h"
#include "mainwindow/templates/TemplateManager.h"
#include "waybill/print/PrintDialogs.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/settings/AppGlobals.h"
#include "waybill/templates/TemplateOpen.h"
#include "waybill/templates/TemplateStore.h"

#include "common/base/Base64.h"
#include "common/base/Log.h"
#include "common/ui/MessageService.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapInterfaces.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/TemplateXml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QSpinBox>

#include <cmath>

namespace {

const QString kSavingSettings = QStringLiteral("保存模板设置...");

// The spelling the page XML gets for its ENUM properties; the header instead holds its flag as 1
// or 0.
QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// The whole text has to parse as an int once outer blanks are removed: " 12 " gives 12, while
// "12.5" or a number beyond the int range gives 0.
int OffsetEditValue(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Pads as well as rounds, so 210 becomes "210.00". The header's paper sizes are written this way.
QString TwoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// Connects the panel's signals and fills in the callbacks of the manager and of the shared offsets
// object. Those that capture this object must be unset in the destructor; a new one needs a
// matching line there.
TRunPanelCommands::TRunPanelCommands(TRunPanel *panel, TTemplateManager *templates, QWidget *window)
    : QObject(panel), P(panel), M(templates), FWindow(window)
{
    connect(P, &TRunPanel::SaveSettingsClicked, this, &TRunPanelCommands::cySpeedButton3Click);
    connect(P, &TRunPanel::OffsetHelpClicked, this, &TRunPanelCommands::cySpeedButton7Click);
    connect(P, &TRunPanel::ConvertClicked, this, &TRunPanelCommands::cySpeedButton6Click);
    connect(P, &TRunPanel::LayoutClicked, this, &TRunPanelCommands::cySpeedButton4Click);
    connect(P, &TRunPanel::PaperFeedClicked, this, &TRunPanelCommands::cySpeedButton10Click);
    connect(P, &TRunPanel::RealSizeClicked, this, &TRunPanelCommands::cySpeedButton15Click);
    connect(P, &TRunPanel::NewPaperClicked, this, &TRunPanelCommands::cySpeedButton13Click);
    connect(P, &TRunPanel::FontClicked, this, &TRunPanelCommands::FontBtnClick);
    connect(P, &TRunPanel::RotatePrintClicked, this, &TRunPanelCommands::CbRoatePrintClick);
    connect(P, &TRunPanel::DefaultPrinterClicked, this, &TRunPanelCommands::Button1Click);
    M->Hooks.SavePageText = &TRunPanelCommands::SavePageText;
    // Captures nothing and reads the global at the time of the call, so it does not depend on this
    // object's lifetime. The same goes for the static SavePageText above.
    M->Hooks.CurrentPageText = [] { return CurrentPageXml; };
    M->OnTemplateOpened = [this] { TemplateOpened(); };
    // The offsets-changed flag speaks of the template being left, so it must not carry over to the
    // next one.
    M->OnOpening = [this] { P->SetOffsetsChanged(false); };
    TRunPanelOffsets &offsets = RunPanelOffsets();
    offsets.Load = [this](TRunPanelOffsets &o) {
        o.Pixels = P->OffsetInPixels();
        o.Left = P->OffsetXText();
        o.Top = P->OffsetYText();
    };
    // The values go into the edits first because the save reads them back from there. Filling the
    // edits raises the changed flag, which the save then clears; in the reverse order the old
    // offsets would be stored and the flag left standing.
    offsets.Save = [this] {
        const TRunPanelOffsets &o = RunPanelOffsets();
        P->SetOffsets(o.Pixels, o.Left, o.Top);
        cySpeedButton3Click();
    };
    offsets.Convert = [this] { cySpeedButton6Click(); };
}

// Qt drops the signal connections by itself, but a std::function holding this pointer would
// outlive the object, so those are cleared by hand.
TRunPanelCommands::~TRunPanelCommands()
{
    TRunPanelOffsets &offsets = RunPanelOffsets();
    offsets.Load = nullptr;
    offsets.Save = nullptr;
    offsets.Convert = nullptr;
    // M is a QPointer and turns null if the manager was destroyed first.
    if (M) {
        M->OnTemplateOpened = nullptr;
        M->OnOpening = nullptr;
    }
}

// Null when nothing is selected or a category is. Commands that still apply their change in memory
// for a category test Kind themselves instead.
TRPNode *TRunPanelCommands::TemplateNode() const
{
    TRPNode *node = M->SelectedNode();
    return node && node->Rec.Kind == 2 ? node : nullptr;
}

// The wait box stays up until the function returns. After a failed save CurrentHeaderXml keeps its
// former text.
bool TRunPanelCommands::StoreHeader(const QString &xml, const QString &innerId)
{
    TWaitBox wait(kSavingSettings);
    if (!SaveTemplateSettings(Base64EncodeTextSafe(xml), innerId))
        return false;
    // What was saved is the header from now on, so the next save starts from it.
    CurrentHeaderXml = xml;
    return true;
}

// Leaves CurrentPageXml alone, unlike StoreHeader with its text: the caller decides whether to
// assign it before or after storing.
bool TRunPanelCommands::StorePage(const QString &xml, const QString &innerId)
{
    TWaitBox wait(kSavingSettings);
    return SaveTemplateData(Base64EncodeTextSafe(xml), innerId);
}

// Static so that the manager can hold it as a plain hook. The current page text is replaced only
// after the store succeeded, and with any flag other than 1 it stays as it is.
bool TRunPanelCommands::SavePageText(const QString &pageXml, const QString &templateId, int flag)
{
    if (!SaveTemplateData(Base64EncodeTextSafe(pageXml), templateId))
        return false;
    if (flag == 1)
        CurrentPageXml = pageXml;
    return true;
}

// Also the closing step of the paper feed and real size commands, since it writes their values
// into the header too. Confirming either of those therefore stores whatever offsets stand in the
// edits at that moment.
void TRunPanelCommands::cySpeedButton3Click()
{
    P->SetOffsetsChanged(false);
    P->SetSaveButtonMarked(false);
    TRPNode *node = M->SelectedNode();
    if (!CurrentPage || !node)
        return;
    // Anything but a checked millimetre button counts as pixels, 0.
    CurrentPage->RealType = P->OffsetInMillimetres() ? 1 : 0;
    CurrentPage->PrintLeft = OffsetEditValue(P->OffsetXText());
    CurrentPage->PrintTop = OffsetEditValue(P->OffsetYText());
    if (node->Rec.Kind != 2)
        return;   // a category: the values change in memory only
    // Each call takes the text the previous one returned, so all seven values end up in a single
    // store.
    QString xml = CurrentHeaderXml;
    xml = SetXmlValue(xml, QStringLiteral("PRINTLEFT"), QString::number(CurrentPage->PrintLeft), true);
    xml = SetXmlValue(xml, QStringLiteral("PRINTTOP"), QString::number(CurrentPage->PrintTop), true);
    xml = SetXmlValue(xml, QStringLiteral("REALTYPE"), QString::number(CurrentPage->RealType), true);
    xml = SetXmlValue(xml, QStringLiteral("PRINTPAPERWIDTH"), TwoDecimals(CurrentPage->PrintPaperWidth), true);
    xml = SetXmlValue(xml, QStringLiteral("PRINTPAPERHEIGHT"), TwoDecimals(CurrentPage->PrintPaperHeight), true);
    xml = SetXmlValue(xml, QStringLiteral("REALWIDTH"), QString::number(CurrentPage->RealWidth), true);
    xml = SetXmlValue(xml, QStringLiteral("REALHEIGHT"), QString::number(CurrentPage->RealHeight), true);
    StoreHeader(xml, node->Rec.InnerID);
}

void TRunPanelCommands::cySpeedButton7Click()
{
    AppMessageBox(nullptr,
                  QStringLiteral("例如: -10 向左偏移 10 向右偏移 \r\n        -10 向上偏移 10 向下偏移 \r\n\r\n"
                                 "说明:  0.0原点坐标为左上角"),
                  QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Shows how many pixels a millimetre takes on a printer, and the reverse, for both directions. It
// changes neither the page nor the offset edits.
void TRunPanelCommands::cySpeedButton6Click()
{
    AppMessageBox(nullptr, QStringLiteral("进行像素、毫米换算，需要您指定一个打印机"), QStringLiteral("提示"),
                  MB_OK | MB_ICONINFORMATION);
    IPrinterSystem &system = PrinterSystem();
    const QStringList names = system.PrinterNames();
    if (names.isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("未发现打印机!"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    int index = -1;
    if (ConvertPrinterDialog) {
        index = ConvertPrinterDialog(names);
    } else {
        TFrmPrint dialog(FWindow);
        dialog.ShowOffsetButton(false);
        dialog.XListBox1->addItems(names);
        dialog.exec();
        // The selection is asked for, not just the current row, because a list can have a current
        // row with nothing selected. In that case index stays -1 and the default printer is used.
        if (!dialog.XListBox1->selectedItems().isEmpty())
            index = dialog.XListBox1->currentRow();
    }
    // Without a selection the default printer is taken.
    const QString name = index >= 0 && index < names.size() ? names.at(index) : system.DefaultPrinterName();
    // With no name at all no printer object is made, and the test below stops before
    // SelectPrinter.
    std::unique_ptr<QPrinter> printer = name.isEmpty() ? nullptr : system.NewPrinter();
    if (!printer || !system.SelectPrinter(printer.get(), name)) {
        AppMessageBox(nullptr, QStringLiteral("请选择打印机"), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    // A millimetre is passed as 0.1 cm. The second argument picks the direction: 1 fills the
    // horizontal figures of the message, 0 the vertical ones.
    const int a = CmToDevicePixels(printer.get(), 1, 0.1);
    const int b = CmToDevicePixels(printer.get(), 0, 0.1);
    // One pixel in centimetres, times 10 for millimetres. At 300 dots per inch that is 2.54 / 300
    // * 10, shown as 0.084667; the small size is why six places are printed.
    const double c = DevicePixelsToCm(printer.get(), 1, 1) * 10;
    const double d = DevicePixelsToCm(printer.get(), 0, 1) * 10;
    AppMessageBox(nullptr,
                  QStringLiteral("水平(左右)方向 1毫米=%1像素\r\n垂直(上下)方向 1毫米=%2像素\r\n水平(左右)方向 1像素=%3毫米\r\n"
                                 "垂直(上下)方向 1像素=%4毫米")
                      .arg(a)
                      .arg(b)
                      .arg(c, 0, 'f', 6)
                      .arg(d, 0, 'f', 6),
                  QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Edits a copy of the manager's layout values, so cancelling leaves them untouched.
void TRunPanelCommands::cySpeedButton4Click()
{
    TRPNode *node = M->SelectedNode();
    if (!CurrentPage || !node)
        return;
    // Filled by position: count before width, X before Y, as TLayoutValues declares them. The
    // assignment after the dialog relies on the same order.
    TLayoutValues v{M->BoUserPrintSetting, double(M->PrintXCount), double(M->PrintXWidth), double(M->PrintYCount),
                    double(M->PrintYWidth)};
    bool confirmed;
    if (LayoutDialog) {
        confirmed = LayoutDialog(v);
    } else {
        TFrmPrintSettings dialog(FWindow);
        dialog.CBBoUserPrintSetting->setChecked(v.Use);
        dialog.EdPrintXCount->setValue(int(v.XCount));
        dialog.EdPrintYCount->setValue(int(v.YCount));
        dialog.EdPrintXWidth->setValue(v.XWidth);
        dialog.EdPrintYWidth->setValue(v.YWidth);
        confirmed = dialog.exec() == QDialog::Accepted;
        v = {dialog.CBBoUserPrintSetting->isChecked(), double(dialog.EdPrintXCount->value()),
             dialog.EdPrintXWidth->value(), double(dialog.EdPrintYCount->value()), dialog.EdPrintYWidth->value()};
    }
    if (!confirmed)
        return;
    M->BoUserPrintSetting = v.Use;
    // The fraction is cut off, not rounded: a width of 12.7 is kept as 12.
    M->PrintXCount = int(std::trunc(v.XCount));
    M->PrintXWidth = int(std::trunc(v.XWidth));
    M->PrintYCount = int(std::trunc(v.YCount));
    M->PrintYWidth = int(std::trunc(v.YWidth));
    if (node->Rec.Kind != 2)
        return;
    QString xml = CurrentHeaderXml;
    xml = SetXmlValue(xml, QStringLiteral("BoUserPrintSetting"), QString::number(M->BoUserPrintSetting ? 1 : 0), true);
    xml = SetXmlValue(xml, QStringLiteral("PrintXCount"), QString::number(M->PrintXCount), true);
    xml = SetXmlValue(xml, QStringLiteral("PrintXWidth"), QString::number(M->PrintXWidth), true);
    xml = SetXmlValue(xml, QStringLiteral("PrintYCount"), QString::number(M->PrintYCount), true);
    xml = SetXmlValue(xml, QStringLiteral("PrintYWidth"), QString::number(M->PrintYWidth), true);
    StoreHeader(xml, node->Rec.InnerID);
}

// Takes the paper size from a dialog, updates the page and its link text, and leaves the storing
// to cySpeedButton3Click.
void TRunPanelCommands::cySpeedButton10Click()
{
    if (!CurrentPage)
        return;
    double width = CurrentPage->PrintPaperWidth, height = CurrentPage->PrintPaperHeight;
    bool confirmed;
    if (PaperFeedDialog) {
        confirmed = PaperFeedDialog(width, height);
    } else {
        TFrmPrintAutoPaperSetting dialog(FWindow);
        dialog.Fedit_1->setDecimals(2);
        dialog.Fedit_2->setDecimals(2);
        dialog.Fedit_1->setValue(width);
        dialog.Fedit_2->setValue(height);
        confirmed = dialog.exec() == QDialog::Accepted;
        width = dialog.Fedit_1->value();
        height = dialog.Fedit_2->value();
    }
    // CurrentPage is tested again because a modal dialog runs its own event loop, during which the
    // page may have gone.
    if (!confirmed || !CurrentPage)
        return;
    CurrentPage->PrintPaperWidth = width;
    CurrentPage->SetPrintPaperHeight(height);
    if (CurrentPage->PaperFeedLink)
        CurrentPage->PaperFeedLink->setText(
            QStringLiteral("打印走纸长:[%1] 宽:[%2]").arg(width, 0, 'f', 2).arg(height, 0, 'f', 2));
    cySpeedButton3Click();
}

// Works like the paper feed command but on whole numbers, reusing the same dialog class with
// another label, no copy choice and no decimals.
void TRunPanelCommands::cySpeedButton15Click()
{
    if (!CurrentPage)
        return;
    int width = CurrentPage->RealWidth, height = CurrentPage->RealHeight;
    bool confirmed;
    if (RealSizeDialog) {
        confirmed = RealSizeDialog(width, height);
    } else {
        TFrmPrintAutoPaperSetting dialog(FWindow);
        dialog.setWindowTitle(QString());
        dialog.XLabel11->setText(QStringLiteral("修改模板打印范围 长宽"));
        dialog.HideCopyChoice();
        dialog.Fedit_1->setDecimals(0);
        dialog.Fedit_2->setDecimals(0);
        dialog.Fedit_1->setValue(width);
        dialog.Fedit_2->setValue(height);
        confirmed = dialog.exec() == QDialog::Accepted;
        // The edits return doubles; lround takes the nearest whole number, where a plain cast
        // would drop a fraction such as 0.9999.
        width = int(std::lround(dialog.Fedit_1->value()));
        height = int(std::lround(dialog.Fedit_2->value()));
    }
    if (!confirmed || !CurrentPage)
        return;
    CurrentPage->RealWidth = width;
    CurrentPage->RealHeight = height;
    if (CurrentPage->RangeLink)
        CurrentPage->RangeLink->setText(QStringLiteral("模板打印范围长:[%1] 宽:[%2]").arg(width).arg(height));
    cySpeedButton3Click();
}

// The result can be ignored, as the panel shows the error box for too many controls itself.
void TRunPanelCommands::cySpeedButton13Click()
{
    P->ShowControlMeter(RunControlList().Count());
}

// QuickFontMode keeps a second run from starting while the first still has its dialog or designer
// open.
void TRunPanelCommands::FontBtnClick()
{
    if (QuickFontMode) {
        InfoBox(QStringLiteral("请稍后再试!"), true, true);
        return;
    }
    QuickFontMode = true;
    // Clears the mode on every way out, exceptions included. It is declared after the early return
    // above, so a refused call does not end the mode of the run in progress.
    struct TReset
    {
        ~TReset() { QuickFontMode = false; }
    } reset;
    try {
        if (QuickFontDesigner)
            QuickFontDesigner();
        else
            BatchFontDialog();
    } catch (const std::exception &e) {
        ErrorBox(QStringLiteral("批量设置字体失败!\r\n") + QString::fromUtf8(e.what()));
    }
}

// Sets one font on the template's controls and stores the page text once, after the last control,
// instead of once per control.
void TRunPanelCommands::BatchFontDialog()
{
    TRPNode *node = TemplateNode();
    if (!CurrentPage || !node)
        return;
    const QList<QWidget *> controls = RunControlList().Controls();
    TFontChoice font;
    font.Name = QStringLiteral("宋体");
    // The dialog opens with the font of the first control that has the text interface; without one
    // the defaults stand.
    for (QWidget *control : controls) {
        if (auto *text = DesignInterfaceOf<IQAPTextDesign>(control)) {
            font.Name = text->GetFontName();
            font.Size = text->GetFontSize();
            font.Bold = text->GetFontBold();
            const int style = text->GetTextStyle();
            // Styles outside 1 to 3 are offered as 1.
            font.Style = style >= 1 && style <= 3 ? style : 1;
            break;
        }
    }
    if (!RunFontDialog(font))
        return;
    // The text is handed from control to control, each call building on the result of the one
    // before.
    QString xml = CurrentPageXml;
    for (QWidget *control : controls)
        xml = ApplyFontToControl(control, font, xml);
    // An unchanged text needs no store.
    if (xml == CurrentPageXml)
        return;
    // The current text moves on only once the store succeeded.
    if (StorePage(xml, node->Rec.InnerID))
        CurrentPageXml = xml;
}

// Runs for clicks by the user only: SetRotatePrint on the panel raises no signal, so showing a
// template's rotation does not store it again.
void TRunPanelCommands::CbRoatePrintClick(bool checked)
{
    TRPNode *node = M->SelectedNode();
    if (!node)
        return;
    if (CurrentPage)
        CurrentPage->BoRoatePrint = checked;
    CurrentPageXml = SetXmlPropValue(CurrentPageXml, QStringLiteral("TEditPanels"), QStringLiteral("BoRoatePrint"),
                                     boolText(checked), QStringLiteral("ENUM"));
    if (node->Rec.Kind == 2)
        StorePage(CurrentPageXml, node->Rec.InnerID);
    // The try stands inside the loop so that a control that throws is logged and the remaining
    // ones are still handled.
    for (QWidget *control : RunControlList().Controls()) {
        try {
            if (auto *font = DesignInterfaceOf<IQAPFontDesign>(control)) {
                font->SetFontExtStyle(checked ? 900 : 0);
                if (IQAPElment *element = ElementOf(control))
                    element->Reshow();
            }
        } catch (const std::exception &e) {
            LogError(QStringLiteral("旋转打印: ") + QString::fromUtf8(e.what()));
        }
    }
}

// Lets the user tie a printer to the template. The choice lives in the page text, not in the
// header.
void TRunPanelCommands::Button1Click()
{
    TRPNode *node = M->SelectedNode();
    if (!node || !CurrentPage)
        return;
    // Selected starts as false, so a replacement dialog has to set it, or the name is dropped
    // below.
    TDefaultPrinterChoice choice{CurrentPage->BoUseDocDefaultPrint, CurrentPage->DefaultPrint, false};
    bool confirmed;
    if (DefaultPrinterDialog) {
        confirmed = DefaultPrinterDialog(choice);
    } else {
        TDefaultPrintFrm dialog(FWindow);
        dialog.XCheckBox1->setChecked(choice.Use);
        dialog.SelectPrinterName(choice.Name);
        confirmed = dialog.exec() == QDialog::Accepted;
        choice.Use = dialog.XCheckBox1->isChecked();
        choice.Selected = dialog.PrintList->currentIndex() >= 0;
        choice.Name = choice.Selected ? dialog.PrintList->currentText() : QString();
    }
    if (!confirmed)
        return;
    CurrentPage->BoUseDocDefaultPrint = choice.Use;
    // A name is kept only with the option on and an entry selected; switching the option off
    // therefore clears the printer stored before.
    CurrentPage->DefaultPrint = choice.Selected && choice.Use ? choice.Name : QString();
    QString xml = SetXmlPropValue(CurrentPageXml, QStringLiteral("TEditPanels"), QStringLiteral("BoUseDocDefaultPrint"),
                                  boolText(choice.Use), QStringLiteral("ENUM"));
    // The page is asked for the encoded name, so this has to come after DefaultPrint was assigned.
    xml = SetXmlPropValue(xml, QStringLiteral("TEditPanels"), QStringLiteral("Base64DefaultPrint"),
                          CurrentPage->GetBase64DefaultPrint(), QStringLiteral("CHAR"));
    CurrentPageXml = xml;
    if (node->Rec.Kind == 2)
        StorePage(xml, node->Rec.InnerID);
}

// The shared offsets are loaded from the panel before the dialog is built on them, otherwise it
// would start from older values. The result of exec is not needed, as saving goes through the Save
// callback.
void TRunPanelCommands::EditOffsetsInDialog()
{
    RunPanelOffsets().Load(RunPanelOffsets());
    TFrmPrintOffSet dialog(RunPanelOffsets(), FWindow);
    dialog.exec();
}

// The links belong to the page, so each newly opened page has to be wired again. Without a page
// nothing is announced.
void TRunPanelCommands::TemplateOpened()
{
    if (!CurrentPage)
        return;
    if (CurrentPage->PaperFeedLink)
        CurrentPage->PaperFeedLink->OnClick = [this] { cySpeedButton10Click(); };
    if (CurrentPage->RangeLink)
        CurrentPage->RangeLink->OnClick = [this] { cySpeedButton15Click(); };
    if (CurrentPage->PrinterLink)
        CurrentPage->PrinterLink->OnClick = [this] { Button1Click(); };
    P->SetRotatePrint(CurrentPage->BoRoatePrint);
    // Emitted last, so that listeners find the links wired and the rotation box up to date.
    emit PageShown();
}

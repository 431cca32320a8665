/*
 * Drives the template designer end to end against a stored sample or a newly made template. The
 * tests put the user's actions into ShowDesignerHook and call OpenTemplateDesigner, which runs the
 * hook with the designer window; after the call returns they read the result from the run panel,
 * the store or a printed page. Dialogs are replaced by callbacks and scripted answers, which have
 * to be set before the click or close that needs them. The hooks, QuickFontMode, PrintRoad and
 * AppSettings are globals shared by the tests, so the fixture's destructor resets them.
 */
#include "TemplateSupport.h"

#include "waybill/PrintSupport.h"

#include "mainwindow/handoff/DesignerHandOff.h"
#include "mainwindow/runpanel/RunPanel.h"
#include "mainwindow/runpanel/RunPanelCommands.h"

#include "common/base/Base64.h"
#include "designer/window/FrmDesign.h"
#include "inspector/grid/Inspector.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplateXml.h"
#include "waybill/templates/TemplateHeader.h"
#include "waybill/templates/TemplateOpen.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Mouse on the designer's page, in page coordinates.
void Drag(QWidget *panel, QPoint from, QPoint to)
{
    // The press goes to the control under the pointer if there is one, so the same helper draws on
    // an empty place, moves a control, or selects one when both points are equal.
    QWidget *w = panel->childAt(from);
    if (!w)
        w = panel;
    // Mouse events carry coordinates of the widget that receives them. Move and release go to the
    // same widget as the press, even where the end point lies outside it, just as a real drag
    // keeps the mouse grabbed.
    const QPoint local = w->mapFrom(panel, from);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseMove(w, local + (to - from));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, local + (to - from));
}

// Looks a palette button up by its object name. An unknown name gives null, and the callers click
// the result at once, so the names used here must match the designer's buttons exactly.
QToolButton *Palette(TFrmDesign &d, const char *name)
{
    for (QToolButton *b : d.PaletteButtonList)
        if (b->objectName() == QLatin1String(name))
            return b;
    return nullptr;
}

// Selects one control without the mouse. The panels are refreshed by an explicit call after the
// selection is set, so that the buttons used next work on this control and not on the one selected
// before.
QWidget *Select(TFrmDesign &d, QWidget *control)
{
    TJvDesignSurface *surface = d.DesignerPage->DesignPanel()->Surface();
    surface->SetSelection({control});
    d.UpdateSelectionPanels(surface);
    return control;
}

// Decoded header of the sample template as the store holds it now. A header that cannot be read
// counts as an empty text, so a failure shows up in the caller's comparison of values. Tests with
// a new template read the header by that template's own id instead.
QString StoredHeader()
{
    return Base64DecodeTextSafe(ReadStoredHeader(SampleTemplateId).value_or(QString()));
}

// One row of the table below: which button to press, where to draw, and which class must come out
// of it.
struct TNewControl
{
    // Object name of the palette button, as Palette() looks it up.
    const char *Button;
    // Class name as the meta object reports it. It is also the key under which the final rectangle
    // is remembered, so a class can stand in the table only once.
    const char *Class;
    QRect Drawn;   // the rectangle drawn; sizes snap to 4 pixels
};

// Free places of the sample form for one control of each palette class.
const TNewControl NewControls[] = {
    {"PlineBtn", "TQapLine", {444, 440, 400, 4}},
    {"LabelBtn", "TQAPLabel", {64, 194, 160, 28}},
    {"EditBtn", "TQAPEdit", {244, 194, 168, 28}},
    {"DateTimeBtn", "TQAPDateEdit", {490, 192, 240, 28}},
    {"ZipBtn", "TQAPZipCodeEdit", {444, 404, 156, 32}},
    {"CheckBoxBtn", "TQAPCheckBox", {328, 400, 80, 20}},
    {"PLetterSNBtn", "TQapLetterSN", {296, 20, 200, 28}},
    {"CnMoneyBtn", "TQapCnMoneyEdit", {744, 292, 112, 28}},
    {"AreaBtn", "TQapAreaEdit", {328, 432, 88, 28}},
    {"PShapeBtn", "TQapShape", {20, 432, 60, 32}},
    {"PCodeBtn", "TPersonCardCodeEdit", {612, 404, 240, 32}},
    {"PwdBtn", "TPassWordEdit", {640, 344, 200, 24}},
};

// Fixture for the hand-off between run panel and designer. It adds to TemplateFixture a loaded
// template tree and the clean-up of the global state that the tests change.
class DesignerHandOff : public TemplateFixture
{
protected:
    // The tree has to be loaded before a test body runs, because the designer opens whichever
    // template is selected in it.
    DesignerHandOff() { manager->LoadTemplateTree(); }
    // The hooks capture local variables of the test by reference. One left in place would refer to
    // dead variables when a later test opens the designer, so they are cleared here, where the
    // clean-up also runs after a failed ASSERT.
    ~DesignerHandOff() override
    {
        ShowDesignerHook = nullptr;
        PrepareDesignerHook = nullptr;
        QuickFontMode = false;
        PrintRoad() = TPrintRoad();
        AppSettings = TProgramSettings();
    }

    // Finds a control on the run panel by exact class name and exact rectangle, or gives null.
    // Place and class identify it because the panel is filled again from the store after
    // designing, so pointers taken in the designer are no use. A rectangle that comes back one
    // pixel off is therefore not found.
    QWidget *RunControl(const char *className, const QRect &rect) const
    {
        for (QWidget *c : RunControlList().Controls())
            if (c && QLatin1String(c->metaObject()->className()) == QLatin1String(className) && c->geometry() == rect)
                return c;
        return nullptr;
    }
};

// Draws, moves, formats and deletes controls in the designer, saves, and then follows the result
// through the run panel, the stored header and a printed page.
TEST_F(DesignerHandOff, DesignedControlsComeBackOnTheRunPanelAndPrintAtTheirPlaces)
{
    ASSERT_EQ(manager->SelectedNode()->Rec.InnerID, SampleTemplateId);
    // Kept as the base for the later counts: the sample's own controls plus 12 while designing,
    // and one fewer after the deletion has been saved and the panel opened again.
    const int sampleControls = RunControlList().Count();
    QString weightId;
    QMap<QString, QRect> placed;   // class -> where the control ended
    // An ASSERT inside this lambda leaves only the lambda, not the test. That is why HasFailure()
    // is asked after OpenTemplateDesigner returns.
    ShowDesignerHook = [&](TFrmDesign &d) {
        EXPECT_TRUE(DesignerOpen);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设计器--通用快递单(示例)"));
        EXPECT_EQ(d.XEdit1->text(), QStringLiteral("231"));
        EXPECT_TRUE(d.OffSetRd2->isChecked());
        // Before anything is drawn the designer holds as many controls as the run panel, so none
        // was lost or doubled on the way in.
        EXPECT_EQ(DesignerControlList().Count(), sampleControls);
        d.resize(1300, 880);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QWidget *panel = d.DesignerPage->DesignPanel();
        EXPECT_EQ(d.DesignerPage->DBID, SampleTemplateId);

        // One control of each palette class, drawn.
        for (const TNewControl &n : NewControls) {
            // The button chooses the class and the drag that follows draws it, so the two steps
            // have to stay in this order for each row.
            Palette(d, n.Button)->click();
            // The end point is built from width and height because QRect::bottomRight() lies one
            // pixel short. For the label at 64,194 sized 160 x 28 the drag ends at 224,222, where
            // bottomRight() would give 223,221.
            Drag(panel, n.Drawn.topLeft(), n.Drawn.topLeft() + QPoint(n.Drawn.width(), n.Drawn.height()));
            QWidget *made = d.SelectedControl;
            ASSERT_NE(made, nullptr) << n.Button;
            EXPECT_STREQ(made->metaObject()->className(), n.Class);
            EXPECT_EQ(made->pos(), n.Drawn.topLeft()) << n.Class;
            // The rectangle the control really took is stored, not the one drawn, because the
            // lookup on the run panel compares rectangles exactly.
            placed[QLatin1String(n.Class)] = made->geometry();
        }
        // 12 is the number of rows in NewControls. A new row changes this count and the one
        // checked on the run panel after the save.
        EXPECT_EQ(DesignerControlList().Count(), sampleControls + 12);

        // Moved by the mouse (snapped to 4), sized by the position buttons.
        QWidget *label = nullptr;
        // The sample may hold labels and edits of its own, so the new ones are picked out by the
        // rectangles remembered while drawing.
        for (QWidget *c : DesignerControlList().Controls())
            if (c->geometry() == placed[QStringLiteral("TQAPLabel")])
                label = c;
        ASSERT_NE(label, nullptr);
        QWidget *newEdit = nullptr;
        for (QWidget *c : DesignerControlList().Controls())
            if (c->geometry() == placed[QStringLiteral("TQAPEdit")])
                newEdit = c;
        ASSERT_NE(newEdit, nullptr);
        // The pointer travels 9 pixels right and 3 down. Steps of 4 turn that into 8 and 0, so the
        // edit goes from 244,194 to 252,194. The offset is what snaps, not the position: 194 is no
        // multiple of 4 and stays.
        Drag(panel, newEdit->pos() + QPoint(20, 10), newEdit->pos() + QPoint(29, 13));
        EXPECT_EQ(newEdit->pos(), QPoint(252, 194));
        Select(d, label);
        // The first button is clicked with the label selected and the second with the edit
        // selected. That order carries the size from the label to the edit, whose width goes from
        // 168 to 160 while its place stays.
        d.cPosBtn[1]->click();
        Select(d, newEdit);
        d.cPosBtn[6]->click();   // the label's width and height
        // The edit has moved and changed its width since it was drawn, so its remembered rectangle
        // is replaced. With the old one the checks on the run panel would find nothing.
        placed[QStringLiteral("TQAPEdit")] = newEdit->geometry();
        EXPECT_EQ(newEdit->geometry(), QRect(252, 194, 160, 28));

        // Font, colour, alignment and a caption on the label.
        Select(d, label);
        // Setting the index from code does not emit the combo box's activated() signal as a user's
        // choice does, so the handler is called directly afterwards. The font has to be in the
        // list, since findText() gives -1 for a missing one.
        d.FontComboBox->setCurrentIndex(d.FontComboBox->findText(QStringLiteral("Liberation Serif")));
        d.FontComboBoxClick();
        d.FontSizeCombobox->setCurrentIndex(d.FontSizeCombobox->findText(QStringLiteral("14")));
        d.FontSizeComboboxSelect();
        // Takes the place of the colour dialog and has to be set before the button is clicked. An
        // empty optional is the other value its return type allows.
        d.ChooseColor = [](const QColor &) { return std::optional<QColor>(QColor(200, 0, 0)); };
        d.FontColorBtn->click();
        d.TextStyleBtn2->click();
        DesignOf(label)->GetDesignObject()->setProperty("LableCaption", QStringLiteral("设计标签"));

        // A sample control deleted.
        QWidget *weight = FindControlById(QStringLiteral("SAMPLE_WEIGHT"));
        ASSERT_NE(weight, nullptr);
        weightId = QStringLiteral("SAMPLE_WEIGHT");
        // Deleting works on the selection, so the control is selected first. The pointer is read
        // once more after the click: the deleted control is expected to live on as a hidden
        // widget.
        Select(d, weight);
        d.DelBtn->click();
        EXPECT_TRUE(weight->isHidden());

        // Earlier messages are dropped so that the two "wait" calls counted below belong to this
        // save alone.
        boxes.Calls.clear();
        d.ToolButton13->click();
        EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(boxes.CallsOf(QStringLiteral("wait")).size(), 2);
        EXPECT_EQ(boxes.CallsOf(QStringLiteral("wait")).first().Text, QStringLiteral("请稍等! 正在存盘..."));
        // No answer is scripted for this close. After a successful save the designer must count as
        // unchanged and close without its question.
        d.close();
        EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << "saved: closing asks nothing";
    };
    // The hook above runs inside this call. Everything after it looks at what the designer left
    // behind.
    OpenTemplateDesigner(*manager, nullptr);
    // Stops here if an ASSERT ended the hook early; the checks below would otherwise report
    // follow-up errors that hide the first one.
    ASSERT_FALSE(HasFailure());

    // The run panel was opened again from the store.
    EXPECT_FALSE(DesignerOpen);
    EXPECT_EQ(DesignerControlList().Count(), 0);
    // One sample control was deleted and twelve were added. The designer's own list is empty again
    // at this point, so the controls found from here on are those of the run panel.
    EXPECT_EQ(RunControlList().Count(), sampleControls - 1 + 12);
    EXPECT_EQ(FindControlById(weightId), nullptr);
    const QString header = StoredHeader();
    // The deleted control's data binding must leave the header together with the control, while
    // the binding of a control that was not touched keeps its value.
    EXPECT_TRUE(GetXmlValue(header, QStringLiteral("QAPDataBind_SAMPLE_WEIGHTDataBindType")).isEmpty());
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("QAPDataBind_SAMPLE_FREIGHTDataBindType")), QStringLiteral("-1"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALWIDTH")), QStringLiteral("231"));
    // Every class is looked up at the rectangle it had when the designer was saved, so a place or
    // size changed by saving and loading fails here by name.
    for (auto it = placed.cbegin(); it != placed.cend(); ++it)
        EXPECT_NE(RunControl(it.key().toLatin1().constData(), it.value()), nullptr) << it.key().toStdString();
    QWidget *label = RunControl("TQAPLabel", placed[QStringLiteral("TQAPLabel")]);
    ASSERT_NE(label, nullptr);
    IQAPTextDesign *text = DesignInterfaceOf<IQAPTextDesign>(label);
    EXPECT_EQ(text->GetFontName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(text->GetFontSize(), 14);
    // The colour number has red in its lowest byte: QColor(200, 0, 0) becomes 0x0000C8, since 200
    // is C8 in hexadecimal.
    EXPECT_EQ(text->GetFontColor(), 0x0000C8);
    EXPECT_EQ(text->GetTextStyle(), 2);
    EXPECT_EQ(DesignOf(label)->GetDesignObject()->property("LableCaption").toString(), QStringLiteral("设计标签"));

    // A print lands at the designed places: ink inside each new control's rectangle, and nowhere
    // outside the controls.
    auto *edit = qobject_cast<TQAPEdit *>(RunControl("TQAPEdit", placed[QStringLiteral("TQAPEdit")]));
    ASSERT_NE(edit, nullptr);
    // The edit gets a text so that it has something to print; the ink check below includes it.
    edit->setText(QStringLiteral("设计测试"));
    PdfPrinters printers(db.dir());
    AppSettings.AutoPaperLength = true;   // a sheet of the template's size
    AppSettings.LandscapePrint = false;
    PrintRoad() = TPrintRoad();
    PrintRoad().DesktopAlert = [](const QString &, int) {};
    ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(printers.Written().size(), 1);
    // Rendered at 96 dpi, one pixel of the picture matches one design pixel: 231 mm / 25.4 * 96 is
    // about 873. Control rectangles can therefore be laid on the page without scaling. The size
    // checks allow one pixel for rounding.
    const QImage page = RenderPdf(printers.Written().first(), 96, db.dir());
    ASSERT_FALSE(page.isNull());
    EXPECT_LE(std::abs(page.width() - MmToDesignPixels(231)), 1);
    EXPECT_LE(std::abs(page.height() - MmToDesignPixels(127)), 1);
    // Only these five of the twelve classes are required to leave ink. The two pixels added on
    // each side leave room for edges that fall slightly outside the rectangle.
    for (const char *inked : {"TQapLine", "TQAPLabel", "TQAPEdit", "TQAPDateEdit", "TQapShape"}) {
        const QRect r = placed[QLatin1String(inked)];
        const QRect ink = DarkBox(page, r.adjusted(-2, -2, 2, 2));
        EXPECT_FALSE(ink.isEmpty()) << inked;
    }
    // Whitens every visible control, with a margin of 3 pixels, on a copy of the page; any dark
    // pixel left was printed outside the controls. Hidden controls are not painted over, so ink
    // from one of them would show up as stray unless a visible control covers it.
    QImage outside = page.copy();
    for (QWidget *c : RunControlList().Controls())
        if (c && !c->isHidden())
            QPainter(&outside).fillRect(c->geometry().adjusted(-3, -3, 3, 3), Qt::white);
    const QRect stray = DarkBox(outside);
    EXPECT_TRUE(stray.isEmpty()) << "ink outside the controls at " << stray.x() << "," << stray.y() << " "
                                 << stray.width() << "x" << stray.height();
    page.save(QStringLiteral(QAP_BINARY_DIR "/screenshots/designed-print.png"));
}

}   // namespace

namespace {

// Opening, selecting and closing must not count as a change: no question may appear on closing,
// and the sample's control must still be found afterwards.
TEST_F(DesignerHandOff, SampleTemplateOpensUnchangedWithASelectedControlInTheGrid)
{
    // The checks inside the hook prove nothing if it never runs, so the flag is tested after the
    // call.
    bool shown = false;
    ShowDesignerHook = [&](TFrmDesign &d) {
        shown = true;
        // Clears a maximised or full-screen state first, so that the fixed size below takes effect
        // and the screenshot has the same size each time.
        d.setWindowState(Qt::WindowNoState);
        d.resize(1366, 900);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QWidget *name = FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME"));
        ASSERT_NE(name, nullptr);
        QWidget *panel = d.DesignerPage->DesignPanel();
        // Start and end are the same point, so this is a plain click inside the control: it
        // selects and moves nothing.
        Drag(panel, name->pos() + QPoint(30, 8), name->pos() + QPoint(30, 8));
        EXPECT_EQ(d.SelectedControl, name);
        EXPECT_GT(d.Inspector->Root()->Count(), 0);
        EXPECT_TRUE(d.DelBtn->isEnabled());
        EXPECT_FALSE(d.GroupBox1->title().contains(QStringLiteral("不支持")));
        // Gives pending layout and paint events time to be handled before the window is grabbed.
        QTest::qWait(50);
        const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
        QDir().mkpath(shots);
        d.grab().save(shots + QStringLiteral("/designer-sample.png"));
        d.close();
    };
    OpenTemplateDesigner(*manager, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << "opened and closed unchanged: nothing asked";
    EXPECT_NE(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME")), nullptr);
}

// A save the store refuses must lose nothing: the designer stays open, the change remains pending,
// and the stored page is the same as before.
TEST_F(DesignerHandOff, RefusedSaveKeepsTheDesignerAndTheStoreUnchanged)
{
    const QString before = ReadStoredPage(SampleTemplateId).value_or(QString());
    // Counts the closes that were reached. An ASSERT that leaves the hook early keeps it below 2,
    // which the check after the call reports.
    int closes = 0;
    ShowDesignerHook = [&](TFrmDesign &d) {
        d.show();
        QWidget *label = nullptr;
        for (QWidget *c : DesignerControlList().Controls())
            if (QLatin1String(c->metaObject()->className()) == QLatin1String("TQAPLabel"))
                label = c;
        // Uses a label of the sample if there is one and otherwise draws one, so the test does not
        // depend on what the sample contains.
        if (!label) {
            Palette(d, "LabelBtn")->click();
            Drag(d.DesignerPage->DesignPanel(), {64, 194}, {164, 218});
            label = d.SelectedControl;
        }
        ASSERT_NE(label, nullptr);
        // A page text over the store's size limit.
        DesignOf(label)->GetDesignObject()->setProperty("LableCaption", QString(7000000, QLatin1Char('x')));
        // Answers are listed in the order of the boxes: yes to the question whether to save, then
        // OK to the message that the data is too large.
        boxes.BoxAnswers = {IDYES, IDOK};
        d.close();
        ++closes;
        EXPECT_TRUE(d.isVisible()) << "the store refused: the designer stays";
        // Has to be an ASSERT, since the second text is read by index further down.
        ASSERT_GE(boxes.BoxTexts().size(), 2);
        EXPECT_EQ(boxes.BoxTexts().first(), QStringLiteral("是否保存修改?"));
        EXPECT_TRUE(boxes.BoxTexts().at(1).startsWith(QStringLiteral("数据太大"))) << boxes.BoxTexts().at(1).toStdString();
        boxes.Calls.clear();
        // After the refused save the second close asks again, which shows that the change is still
        // marked as unsaved. Answering no throws it away and lets the window close.
        boxes.BoxAnswers = {IDNO};
        d.close();
        ++closes;
        EXPECT_EQ(boxes.BoxTexts(), QStringList{QStringLiteral("是否保存修改?")}) << "still changed: asks again";
        EXPECT_FALSE(d.isVisible());
    };
    OpenTemplateDesigner(*manager, nullptr);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(ReadStoredPage(SampleTemplateId).value_or(QString()), before);
}

// In quick font mode the designer does its work without being shown. The click must change every
// text control, save, and leave the mode switched off.
TEST_F(DesignerHandOff, QuickFontModeAppliesOneFontSavesAndClosesWithoutTheUser)
{
    // "批量设置字体" of the run panel, wired to the hand-off as the main window wires it.
    TRunPanel panel;
    TRunPanelCommands commands(&panel, manager.get());
    commands.QuickFontDesigner = [this] { OpenTemplateDesigner(*manager, nullptr); };
    bool shown = false;
    bool quick = false;
    // Must not be called in this mode; the flag it sets is expected to stay false.
    ShowDesignerHook = [&](TFrmDesign &) { shown = true; };
    // Called with the designer even though the window is never shown, which makes it the place to
    // replace the font dialog. It also records that the mode was on at that moment.
    PrepareDesignerHook = [&](TFrmDesign &d) {
        quick = QuickFontMode;
        d.AskBatchFont = [] {
            TFontChoice c;
            c.Name = QStringLiteral("Liberation Sans");
            c.Size = 12;
            c.Style = 3;
            c.Bold = true;
            return std::optional<TFontChoice>(c);
        };
    };
    // Starts the whole chain: the button's handler calls QuickFontDesigner, which opens the
    // designer, and the work is finished when this line returns.
    commands.FontBtnClick();
    EXPECT_TRUE(quick);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(QuickFontMode);
    EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
    int texts = 0;
    for (QWidget *c : RunControlList().Controls()) {
        // Controls without text have no such interface and give null; they are skipped, not
        // counted as errors.
        auto *text = DesignInterfaceOf<IQAPTextDesign>(c);
        if (!text)
            continue;
        ++texts;
        EXPECT_EQ(text->GetFontName(), QStringLiteral("Liberation Sans")) << c->metaObject()->className();
        EXPECT_EQ(text->GetFontSize(), 12);
        EXPECT_TRUE(text->GetFontBold());
    }
    // Guards the loop above, which would pass without checking anything if no text control were
    // found.
    EXPECT_GT(texts, 10);
    // The loop looked at the controls on the panel; this reads the stored page itself, so a font
    // that was only applied in memory would fail here.
    const QString page = Base64DecodeTextSafe(ReadStoredPage(SampleTemplateId).value_or(QString()));
    EXPECT_TRUE(page.contains(QStringLiteral("Liberation Sans"))) << "saved to the store";
}

// Covers the fallbacks: header values that are missing or out of range, no selected template, and
// saving without a tree node.
TEST_F(DesignerHandOff, HeaderValuesWithTheirDefaultsAndNoTemplateSelected)
{
    // A header without the paper-feed size and with a template type beyond the list.
    TTemplateHeader h;
    h.RealWidth = 200;
    h.RealHeight = 100;
    h.DocType = 7;
    h.RealType = 0;
    QString xml = BuildTemplateHeader(h);
    // The two paper keys are taken out of a parsed copy. The string xml stays as built and is
    // saved once more at the end of the test.
    TQAPXMLDocument doc;
    ASSERT_TRUE(doc.LoadText(xml));
    for (const char *key : {"PRINTPAPERWIDTH", "PRINTPAPERHEIGHT"})
        doc.Root().remove_child(key);
    ASSERT_TRUE(SaveTemplateSettings(Base64EncodeTextSafe(doc.Text()), SampleTemplateId));
    ShowDesignerHook = [&](TFrmDesign &d) {
        EXPECT_EQ(d.XEdit1->text(), QStringLiteral("200"));
        // Template type 7 is beyond the list and arrives as -1, no choice. The missing paper size
        // falls back to the real size, 200 x 100.
        EXPECT_EQ(d.DocType, -1);
        EXPECT_TRUE(d.OffSetRd1->isChecked());
        EXPECT_EQ(d.PrintPaperWidth, 200.0);
        EXPECT_EQ(d.PrintPaperHeight, 100.0);
        // The header now says 200 x 100 mm, yet the panel keeps 231 x 127 mm: for a page with a
        // picture, the picture decides the size and not the header.
        EXPECT_EQ(d.DesignerPage->DesignPanel()->size(), QSize(MmToDesignPixels(231), MmToDesignPixels(127)))
            << "the page keeps its picture's size";
    };
    OpenTemplateDesigner(*manager, nullptr);

    // Both the selection and the current item are cleared, so no template is left for the designer
    // to open. It then has to report that and never reach the hook.
    tree.clearSelection();
    tree.setCurrentItem(nullptr);
    bool shown = false;
    ShowDesignerHook = [&](TFrmDesign &) { shown = true; };
    OpenTemplateDesigner(*manager, nullptr);
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("未选择模板"));
    EXPECT_FALSE(DesignerOpen);

    // Without a tree node a save goes under the template's own key; without either it is reported.
    EXPECT_TRUE(SaveTemplateSettingsCallback(*manager, xml, SampleTemplateId, false));
    // With no tree node and an empty id there is no key to save under, so the callback returns
    // false and shows a message.
    EXPECT_FALSE(SaveTemplateDataCallback(*manager, QStringLiteral("<Root/>"), QString(), false));
    EXPECT_TRUE(boxes.BoxTexts().last().startsWith(QStringLiteral("保存失败!")));
}

}   // namespace

namespace {

// A template made without a scan has no picture to give the page its size, so its millimetres
// decide: 200 x 100 mm on a white page.
TEST_F(DesignerHandOff, NewTemplateIsDesignedOnAWhitePageOfItsRealSize)
{
    tree.setCurrentItem(NodeOf(SampleCategoryId));
    // Replaces the dialog for a new template. The values are title, width, height, the path of a
    // scan, here left empty, and the shrink option.
    manager->AskNewTemplate = []() -> std::optional<TNewTemplateRequest> {
        return TNewTemplateRequest{QStringLiteral("新模板"), QStringLiteral("200"), QStringLiteral("100"), {}, true};
    };
    manager->NewTemplate();
    // NewTemplate() leaves the new template selected. Its id is compared with the sample's so that
    // the test cannot go on with the sample by mistake.
    const QString id = manager->SelectedNode()->Rec.InnerID;
    ASSERT_NE(id, SampleTemplateId);
    ShowDesignerHook = [&](TFrmDesign &d) {
        d.show();
        QWidget *panel = d.DesignerPage->DesignPanel();
        EXPECT_EQ(panel->size(), QSize(MmToDesignPixels(200), MmToDesignPixels(100)));
        EXPECT_EQ(d.DesignerPage->DesignPanel()->Background().Image.pixelColor(100, 100), QColor(Qt::white));
        EXPECT_EQ(DesignerControlList().Count(), 0);
        Palette(d, "EditBtn")->click();
        // Dragging from 40,40 to 240,68 gives the rectangle 40,40 sized 200 x 28, which the run
        // panel must show after the save.
        Drag(panel, {40, 40}, {240, 68});
        boxes.BoxAnswers = {IDYES};
        d.close();
        // value(0) gives an empty string for an empty list, so a missing question fails this
        // comparison instead of stopping the program.
        EXPECT_EQ(boxes.BoxTexts().value(0), QStringLiteral("是否保存修改?"));
        EXPECT_FALSE(d.isVisible());
    };
    OpenTemplateDesigner(*manager, nullptr);
    ASSERT_EQ(RunControlList().Count(), 1);
    EXPECT_EQ(RunControlList().Control(0)->geometry(), QRect(40, 40, 200, 28));
    EXPECT_EQ(CurrentPage->DBID, id);
    const QString header = Base64DecodeTextSafe(ReadStoredHeader(id).value_or(QString()));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALWIDTH")), QStringLiteral("200"));
}

}   // namespace

namespace {

// Row 4 typed into on a new template: a decimal is rounded to the nearest whole number, half
// away from zero, when the edit is left or the template saved, and that is what the store keeps;
// a size takes five digits at most.
TEST_F(DesignerHandOff, DecimalsTypedIntoRowFourAreStoredRounded)
{
    tree.setCurrentItem(NodeOf(SampleCategoryId));
    manager->AskNewTemplate = []() -> std::optional<TNewTemplateRequest> {
        return TNewTemplateRequest{QStringLiteral("小数模板"), QStringLiteral("200"), QStringLiteral("100"), {}, true};
    };
    manager->NewTemplate();
    const QString id = manager->SelectedNode()->Rec.InnerID;
    ASSERT_NE(id, SampleTemplateId);
    bool shown = false;
    ShowDesignerHook = [&](TFrmDesign &d) {
        shown = true;
        d.show();
        d.activateWindow();
        // Rounding happens when an edit loses the focus, and widgets get real focus changes only
        // in an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Types as a user does. The click takes the focus from the edit before, which makes that
        // one round its value; the old text is then removed and the keys arrive one at a time, so
        // each is accepted or refused by itself.
        auto type = [](QLineEdit *edit, const char *keys) {
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromLatin1(keys));
        };
        type(d.XEdit1, "123456");
        EXPECT_EQ(d.XEdit1->text(), QStringLiteral("12345")) << "a sixth digit is refused";
        struct
        {
            QLineEdit *Edit;
            const char *Keys;
            const char *Left;   // what the edit shows once left (the last one: once saved)
        } rows[] = {
            {d.XEdit1, "181.5", "182"},
            {d.XEdit2, "127.49", "127"},
            {d.XEdit3, "-2.5", "-3"},
            {d.XEdit4, "2.5", "3"},
        };
        // The table holds both directions of a half: 2.5 becomes 3 and -2.5 becomes -3. 127.49
        // becomes 127, so it is rounded once and not first to 127.5.
        for (const auto &r : rows) {
            type(r.Edit, r.Keys);
            EXPECT_EQ(r.Edit->text(), QString::fromLatin1(r.Keys)) << "a decimal is taken while typing";
        }
        for (const auto &r : rows) {
            // The last edit still has the focus and shows its decimal, so it is left out here.
            // Saving has to round it, which is checked after the button.
            if (r.Edit != d.XEdit4) {
                EXPECT_EQ(r.Edit->text(), QString::fromLatin1(r.Left)) << r.Keys;   // left for the next
            }
        }
        d.ToolButton13->click();   // 保存模板
        EXPECT_EQ(d.XEdit4->text(), QStringLiteral("3"));
        EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        d.close();
    };
    OpenTemplateDesigner(*manager, nullptr);
    ASSERT_TRUE(shown);
    const QString header = Base64DecodeTextSafe(ReadStoredHeader(id).value_or(QString()));
    // The header must hold the rounded numbers, including the last edit's, which was never left
    // before the save.
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALWIDTH")), QStringLiteral("182"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("REALHEIGHT")), QStringLiteral("127"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PRINTLEFT")), QStringLiteral("-3"));
    EXPECT_EQ(GetXmlValue(header, QStringLiteral("PRINTTOP")), QStringLiteral("3"));
    EXPECT_EQ(CurrentPage->RealWidth, 182);
}

}   // namespace

namespace {

// Where each text of the last print stood, in printer pixels (600 dpi).
QMap<QString, QPoint> PrintedTextPlaces()
{
    // Places are keyed by the text itself, so a text printed twice would keep only the later
    // place; the test gives its fields different texts. Without a stored job the map is empty.
    QMap<QString, QPoint> places;
    const auto job = LoadLastPrintJob();
    if (!job)
        return places;
    for (int i = 0; i < job->ItemCount(); ++i) {
        const auto item = job->Item(i);
        if (item.Kind() == pikText && !GetPrintItemText(item).trimmed().isEmpty())
            places[GetPrintItemText(item)] = QPoint(item.PrintRect().Left, item.PrintRect().Top);
    }
    return places;
}

// Makes a cream sheet with a black line down the middle and saves it as a JPEG. The file name
// contains only the width, so scans in one folder need different widths. An empty string means the
// file could not be written.
QString SaveScan(const QString &folder, const QSize &size)
{
    QImage scan(size, QImage::Format_RGB32);
    scan.fill(QColor(255, 250, 235));
    // The painter is a temporary and ends with this statement, so the drawing is finished before
    // the image is saved.
    QPainter(&scan).fillRect(QRect(QPoint(size.width() / 2, 0), QSize(2, size.height())), Qt::black);
    const QString file = QDir(folder).filePath(QStringLiteral("scan-%1.jpg").arg(size.width()));
    return scan.save(file) ? file : QString();
}

// 更换背景图片 with the scan the template was made from, or the same scan at twice its pixels,
// keeps every field where it printed: the picture takes the page's design size. A template that
// kept its scan large (not shrunk when made) keeps that size too; the shrink option never enlarges
// a small scan.
TEST_F(DesignerHandOff, ANewBackgroundOfTheSameFormKeepsEveryFieldWhereItPrinted)
{
    const QString scan = SaveScan(db.dir(), {1811, 1000});            // 230 x 127 mm at 200 dpi
    const QString twice = SaveScan(db.dir(), {3622, 2000});
    const QString small = SaveScan(db.dir(), {600, 331});             // at about 66 dpi
    const QString smallTwice = SaveScan(db.dir(), {1200, 662});
    ASSERT_FALSE(scan.isEmpty() || twice.isEmpty() || small.isEmpty() || smallTwice.isEmpty());
    PdfPrinters printers(db.dir());
    AppSettings.AutoPaperLength = true;
    AppSettings.LandscapePrint = false;
    PrintRoad().DesktopAlert = [](const QString &, int) {};
    // Prints the current template on its own printer and returns where the texts stood. The places
    // come from the last stored job, so they are read directly after the print.
    auto print = [&] {
        TPrintRunOptions o;
        o.OwnPrinter = true;
        EXPECT_EQ(PrintRoad().PrintCurrentTemplate(PrinterModeDefault, o), TPrintResult::Ok)
            << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
        return PrintedTextPlaces();
    };
    // Pixels per millimetre at 600 dpi, about 23.6. The tolerance of 0.1 mm used below is about
    // 2.36 pixels, so a shift of 2 passes and one of 3 fails.
    const double mmInPixels = 600 / 25.4;

    const struct
    {
        const char *Name;
        QString Title, Scan, Twice;
        bool Shrink;
        // Expected page size in design pixels. Shrinking 1811 x 1000 to a width of 900 gives a
        // height of 496.96, which is cut to 496. The 600 pixel scan keeps its size although the
        // option is on.
        QSize Design;
    } made[] = {
        {"made shrunk to 900 px", QStringLiteral("换底模板"), scan, twice, true, {900, 496}},
        {"made at the scan's size", QStringLiteral("大图模板"), scan, twice, false, {1811, 1000}},
        {"a small scan made with the shrink option", QStringLiteral("小图模板"), small, smallTwice, true, {600, 331}},
    };
    for (const auto &m : made) {
        SCOPED_TRACE(m.Name);
        tree.setCurrentItem(NodeOf(SampleCategoryId));
        manager->AskNewTemplate = [&]() -> std::optional<TNewTemplateRequest> {
            return TNewTemplateRequest{m.Title, QStringLiteral("230"), QStringLiteral("127"), m.Scan, m.Shrink};
        };
        manager->NewTemplate();
        const QSize design = m.Design;
        ShowDesignerHook = [&](TFrmDesign &d) {
            d.show();
            EXPECT_EQ(d.DesignerPage->DesignPanel()->size(), design);
            QWidget *panel = d.DesignerPage->DesignPanel();
            Palette(d, "EditBtn")->click();
            Drag(panel, {100, 100}, {300, 128});
            Palette(d, "LabelBtn")->click();
            Drag(panel, {600, 300}, {760, 328});
            ASSERT_NE(d.SelectedControl, nullptr);
            DesignOf(d.SelectedControl)->GetDesignObject()->setProperty("LableCaption", QStringLiteral("收件人"));
            d.ToolButton13->click();
            d.close();
        };
        OpenTemplateDesigner(*manager, nullptr);
        ASSERT_FALSE(HasFailure());
        auto *edit = qobject_cast<TQAPEdit *>(RunControl("TQAPEdit", QRect(100, 100, 200, 28)));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("张三"));
        // The reference that both later prints are compared with. QMap sorts its keys by character
        // code, which fixes the order of the two texts here.
        const QMap<QString, QPoint> first = print();
        ASSERT_EQ(first.keys(), (QStringList{QStringLiteral("张三"), QStringLiteral("收件人")}));

        // The passes build on each other: the second opens the template as the first one saved it,
        // with that picture and its extra caption.
        for (const QString &chosen : {m.Scan, m.Twice}) {
            SCOPED_TRACE(chosen.toStdString());
            boxes.Calls.clear();
            ShowDesignerHook = [&](TFrmDesign &d) {
                d.show();
                // Replaces the file dialog and must be set before the click on the background
                // button.
                d.ChoosePictureFile = [&] { return chosen; };
                QTest::mouseClick(d.BKImgBtn, Qt::LeftButton);
                EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(QLatin1Char('|')).toStdString();
                // Whatever the size of the chosen file, the picture is brought to the page's
                // design size. If the page grew with it, fields would keep their pixels but print
                // elsewhere on the form.
                EXPECT_EQ(d.DesignerPage->Picture()->Image.size(), design);
                EXPECT_EQ(d.DesignerPage->DesignPanel()->size(), design);
                // And one caption more, as a clerk changes a form.
                Palette(d, "LabelBtn")->click();
                Drag(d.DesignerPage->DesignPanel(), {600, 400}, {760, 428});
                // Each pass has its own caption, so the texts stay separate keys in the map of
                // places.
                DesignOf(d.SelectedControl)->GetDesignObject()->setProperty("LableCaption", chosen == m.Scan ? QStringLiteral("备注") : QStringLiteral("签收"));
                d.ToolButton13->click();
                d.close();
            };
            OpenTemplateDesigner(*manager, nullptr);
            // Fetched again because the run panel was refilled when the designer closed; the
            // pointer from before that is no longer to be used.
            edit = qobject_cast<TQAPEdit *>(RunControl("TQAPEdit", QRect(100, 100, 200, 28)));
            ASSERT_NE(edit, nullptr);
            edit->setText(QStringLiteral("张三"));
            const QMap<QString, QPoint> again = print();
            // Only the texts of the first print are compared, so the captions added in the passes
            // do not matter.
            for (auto it = first.cbegin(); it != first.cend(); ++it) {
                // Checked first, because looking up a missing text would give the point 0,0 and
                // report a misleading distance.
                ASSERT_TRUE(again.contains(it.key())) << it.key().toStdString();
                EXPECT_LE(std::abs(again[it.key()].x() - it.value().x()), 0.1 * mmInPixels)
                    << it.key().toStdString() << ": " << it.value().x() << " then " << again[it.key()].x();
                EXPECT_LE(std::abs(again[it.key()].y() - it.value().y()), 0.1 * mmInPixels)
                    << it.key().toStdString() << ": " << it.value().y() << " then " << again[it.key()].y();
            }
        }
    }
}

}   // namespace

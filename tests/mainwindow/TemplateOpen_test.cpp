/*
 * Opens templates through the fixture's manager and checks the page that results: where controls
 * stand, what typing does to them, what data and links they get. LoadTemplateTree fills the tree
 * and also opens a template, after which the tests read the shared CurrentPage and look controls
 * up with FindControlById. Config values, settings and hooks are set before an opening, because
 * the controls show them as soon as the page is built. The tests at the end hand XML straight to
 * BuildTemplatePages with a page list of their own.
 */
#include "TemplateSupport.h"

#include "common/base/IniFile.h"
#include "common/data/InetMemoryData.h"
#include "waybill/settings/ProgramSettings.h"
#include "printmodel/controls/DateEdit.h"
#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/LetterSN.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"

#include <QDir>
#include <QTest>

namespace {

using TemplateOpen = TemplateFixture;

TEST_F(TemplateOpen, SampleTemplateBuildsItsFieldsAtTheirPlacesAndTakesTyping)
{
    // The number is stored before the load, so the SAMPLE_WAYBILL_NO field is expected to show it
    // once the page is open, with nothing typed.
    ConfigIni().WriteString(QStringLiteral("LetterSN"), QStringLiteral("SAMPLE_WAYBILL_NO"), QStringLiteral("1234500017"));
    manager->LoadTemplateTree();
    ASSERT_EQ(manager->SelectedNode()->Rec.InnerID, SampleTemplateId);
    ASSERT_NE(CurrentPage, nullptr);
    EXPECT_EQ(CurrentPage->RealWidth, 231);
    EXPECT_EQ(CurrentPage->RealType, 1);
    EXPECT_EQ(CurrentPage->PrintPaperHeight, 127.0);
    // RealWidth is in millimetres and the page width in design pixels, so the check converts with
    // MmToDesignPixels instead of holding a pixel number.
    EXPECT_EQ(CurrentPage->GetPageWidth(), MmToDesignPixels(231));
    EXPECT_EQ(CurrentPage->PaperFeedLink->text(), QStringLiteral("打印走纸宽:[231.00] 高:[127.00]"));
    // Every page link is as wide as its text, so none is cut or reaches over the next.
    for (QLabel *link : {static_cast<QLabel *>(CurrentPage->PaperFeedLink), static_cast<QLabel *>(CurrentPage->RangeLink),
                         static_cast<QLabel *>(CurrentPage->PrinterLink)})
        EXPECT_EQ(link->width(), link->sizeHint().width()) << link->text().toStdString();
    EXPECT_EQ(box.widget(), CurrentPage->DesignPanel());

    struct TPlace
    {
        const char *Id;
        QRect Rect;
    } places[] = {
        {"SAMPLE_SENDER_NAME", {60, 90, 150, 24}},     {"SAMPLE_RECIPIENT_ADDRESS", {486, 160, 356, 22}},
        {"SAMPLE_RECIPIENT_ZIP", {496, 238, 156, 30}}, {"SAMPLE_FREIGHT", {90, 343, 100, 24}},
        {"SAMPLE_WAYBILL_NO", {638, 33, 210, 24}},     {"SAMPLE_DESTINATION", {90, 436, 220, 26}},
    };
    // A missing control ends the test, since the pointer is used right after. geometry() is
    // relative to the parent, so the rectangles are places on the page only because the parent is
    // checked to be the design panel itself.
    for (const TPlace &p : places) {
        QWidget *control = FindControlById(QString::fromLatin1(p.Id));
        ASSERT_NE(control, nullptr) << p.Id;
        EXPECT_EQ(control->geometry(), p.Rect) << p.Id;
        EXPECT_EQ(control->parentWidget(), CurrentPage->DesignPanel()) << p.Id;
    }
    EXPECT_EQ(RunControlList().Count(), 19);
    auto *sn = qobject_cast<TQapLetterSN *>(FindControlById(QStringLiteral("SAMPLE_WAYBILL_NO")));
    EXPECT_EQ(sn->text(), QStringLiteral("1234500017"));
    auto *freight = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_FREIGHT")));
    EXPECT_EQ(freight->DisplayFormat(), dfCurrency);   // column 100
    auto *weight = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_WEIGHT")));
    EXPECT_EQ(weight->DisplayFormat(), dfDecimal);     // its own format before column 90's

    box.show();
    auto *name = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_NAME")));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Li Lei"));
    EXPECT_EQ(name->text(), QStringLiteral("Li Lei"));
    // The keys go straight to the widget, so freight needs no focus first. The letter is dropped
    // and the rest stays: 1, 2, a, point, 5 leaves 12.5.
    QTest::keyClicks(freight, QStringLiteral("12a.5"));
    EXPECT_EQ(freight->text(), QStringLiteral("12.5"));
    weight->setFocus();
    QTest::keyClicks(weight, QStringLiteral("1.5"));
    EXPECT_EQ(weight->text(), QStringLiteral("1.5"));
    // Follows the typed text on into the print data: the decimal format must not change what is
    // printed, so the first item reads 1.5 as well.
    auto weightItem = weight->GetPrintData()->GetItem(0);
    ASSERT_TRUE(weightItem);
    EXPECT_EQ(GetPrintItemText(*weightItem), QStringLiteral("1.5"));
    auto *zip = dynamic_cast<TPCustomZipCodeEdit *>(FindControlById(QStringLiteral("SAMPLE_RECIPIENT_ZIP")));
    ASSERT_NE(zip, nullptr);
    // setProperty goes by name, and a name the class does not declare would only add a dynamic
    // property without an error. Reading the cells back shows that the code reached the control.
    zip->setProperty("ZipCodeStr", QStringLiteral("100080"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("100080"));

    // A screenshot of the filled page for a person to look at.
    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    // Saving a pixmap does not create folders, so the path is made first. The picture takes no
    // part in the result of the test.
    QDir().mkpath(shots);
    CurrentPage->DesignPanel()->grab().save(shots + QStringLiteral("/sample-template.png"));

    // Opening again releases the old controls first.
    manager->SelectAndOpen(NodeOf(SampleTemplateId));
    // Still 19 and not 38: controls left over from the first opening would be counted here.
    EXPECT_EQ(RunControlList().Count(), 19);
}

// A scan into the waybill number replaces the number shown, whether the field was reached by a
// click or by Tab, and the next print takes the scanned number.
TEST_F(TemplateOpen, AScanReplacesTheShownWaybillNumber)
{
    ConfigIni().WriteString(QStringLiteral("LetterSN"), QStringLiteral("SAMPLE_WAYBILL_NO"), QStringLiteral("880000000002"));
    manager->LoadTemplateTree();
    auto *sn = qobject_cast<TQapLetterSN *>(FindControlById(QStringLiteral("SAMPLE_WAYBILL_NO")));
    ASSERT_NE(sn, nullptr);
    box.show();
    box.activateWindow();
    // A widget has focus only while its window is active, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    for (const bool byTab : {false, true}) {
        // Puts the old number back, so that the second round does not start with the number
        // scanned in the first.
        sn->setText(QStringLiteral("880000000002"));
        if (byTab) {
            // Tab from the field before it in the page's focus chain.
            QWidget *before = sn->previousInFocusChain();
            // Widgets that Tab skips are in the focus chain too. The walk goes back to one whose
            // policy has the TabFocus bit, from where a single Tab should land on the number
            // field.
            while (before && !(before->focusPolicy() & Qt::TabFocus))
                before = before->previousInFocusChain();
            ASSERT_NE(before, nullptr);
            before->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
        } else {
            // Takes the focus away from the number field first, because only a click that brings
            // the focus in makes the next typing replace the text.
            box.setFocus();
            QTest::mouseClick(sn, Qt::LeftButton, Qt::NoModifier, QPoint(sn->width() / 2, sn->height() / 2));
        }
        ASSERT_TRUE(sn->hasFocus()) << byTab;
        // Key strokes ended by Return stand for the scanner. If the old number were not replaced,
        // the field would now hold the digits of both.
        QTest::keyClicks(sn, QStringLiteral("880000000100"));
        QTest::keyClick(sn, Qt::Key_Return);
        EXPECT_EQ(sn->text(), QStringLiteral("880000000100")) << byTab;
        ASSERT_TRUE(sn->TakeNumber());
        EXPECT_EQ(sn->TakenNumber(), QStringLiteral("880000000100")) << byTab;
    }
    // A second click into the focused field places the cursor as usual.
    sn->setText(QStringLiteral("123"));
    // The field still has the focus from the last round. The cursor starts at 0 and the click
    // lands near the right edge; selected text afterwards would mean that the next key wipes the
    // number.
    sn->setCursorPosition(0);
    QTest::mouseClick(sn, Qt::LeftButton, Qt::NoModifier, QPoint(sn->width() - 4, sn->height() / 2));
    EXPECT_FALSE(sn->hasSelectedText());
}

TEST_F(TemplateOpen, EditorsAreDressedForTheRunPanel)
{
    // Region rows as loaded at start, and the automatic routing mark on.
    TInetMemoryDataSet regions;
    ASSERT_TRUE(LoadRegionTreeData(regions));
    // Without a lower bound, an empty region list would let the comparison of record counts below
    // pass with 0 on both sides.
    ASSERT_GT(regions.RecordCount(), 3000);
    // The hook holds only a pointer, so this local data set has to outlive the openings in this
    // test.
    manager->Hooks.RegionRows = &regions;
    AppSettings.RoutingMarkOn = true;
    manager->LoadTemplateTree();
    ASSERT_NE(CurrentPage, nullptr);

    auto *area = qobject_cast<TQapAreaEdit *>(FindControlById(QStringLiteral("SAMPLE_DESTINATION")));
    ASSERT_NE(area, nullptr) << "the sample template has an area edit";
    ASSERT_NE(area->MemoryData(), nullptr);
    EXPECT_EQ(area->MemoryData()->RecordCount(), regions.RecordCount());
    // The tip names what the user can switch to: with the mark on it tells how to turn it off
    // (关闭), with the mark off how to turn it on (开启).
    EXPECT_EQ(area->toolTip(), QStringLiteral("关闭自动大头笔-->设置中心-->E项"));
    EXPECT_TRUE(area->ShowHint);
    EXPECT_TRUE(area->ShowButton());
    EXPECT_TRUE(area->GetShowRightBtn());
    AppSettings.RoutingMarkOn = false;
    manager->OpenSelectedTemplate();
    // Opening again releases the old controls, so the earlier pointer must not be used any more
    // and the control is looked up afresh.
    area = qobject_cast<TQapAreaEdit *>(FindControlById(QStringLiteral("SAMPLE_DESTINATION")));
    EXPECT_EQ(area->toolTip(), QStringLiteral("开启自动大头笔-->设置中心-->E项"));

    // Cell buttons of zip-code cells: "..." and a picture.
    for (const char *id : {"SAMPLE_SENDER_ZIP", "SAMPLE_RECIPIENT_ZIP"}) {
        auto *zip = dynamic_cast<TPCustomZipCodeEdit *>(FindControlById(QString::fromLatin1(id)));
        ASSERT_NE(zip, nullptr) << id;
        ASSERT_NE(zip->Button(), nullptr) << id;
        EXPECT_EQ(zip->Button()->text(), QStringLiteral("...")) << id;
        EXPECT_FALSE(zip->Button()->icon().isNull()) << id;
    }
    // Every text edit's drop-down starts empty.
    int edits = 0;
    for (QWidget *control : RunControlList().Controls())
        if (auto *edit = qobject_cast<TQAPEdit *>(control)) {
            ++edits;
            ASSERT_NE(edit->MemoryData(), nullptr) << edit->objectName().toStdString();
            EXPECT_EQ(edit->MemoryData()->RecordCount(), 0) << edit->objectName().toStdString();
        }
    // Shows that the loop really met text edits; with none in the list its checks would pass
    // unseen.
    EXPECT_GT(edits, 10);
}

// A root whose first child lacks TYPE="CLASS", blank text and XML that breaks off all give a null
// page, and none of them leaves an entry in the page list.
TEST_F(TemplateOpen, PageWhoseFirstChildIsNoClassOpensNoPage)
{
    TEditpanelsList pages;
    EXPECT_EQ(BuildTemplatePages(pages, QStringLiteral("<Root><TITLE VALUE=\"x\"/></Root>"), true, &box, 0), nullptr);
    EXPECT_EQ(BuildTemplatePages(pages, QStringLiteral("  "), true, &box, 0), nullptr);
    EXPECT_EQ(BuildTemplatePages(pages, QStringLiteral("<Root><broken"), true, &box, 0), nullptr);
    EXPECT_EQ(pages.Count(), 0);
    EXPECT_TRUE(HookRunControls(QStringLiteral("<Root/>"), QString(), nullptr, {}).isEmpty());
}

TEST_F(TemplateOpen, LinkedControlFindsItsSourceWhateverTheOrder)
{
    // The receiver stands before its source in the XML: the second pass links it.
    const QString xml = QStringLiteral(
        "<Root><TEditPanels TYPE=\"CLASS\">"
        "<TQAPEdit TYPE=\"CLASS\"><ControlId VALUE=\"RECV\" TYPE=\"CHAR\"/><DateLinkId VALUE=\"SRC\" TYPE=\"CHAR\"/></TQAPEdit>"
        "<TQAPEdit TYPE=\"CLASS\"><ControlId VALUE=\"SRC\" TYPE=\"CHAR\"/></TQAPEdit>"
        "<Title VALUE=\"T\" TYPE=\"CHAR\"/></TEditPanels></Root>");
    TEditpanelsList pages;
    TEditPanels *page = BuildTemplatePages(pages, xml, true, &box, 0);
    ASSERT_NE(page, nullptr);
    auto *recv = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("RECV")));
    auto *src = qobject_cast<TQAPEdit *>(FindControlById(QStringLiteral("SRC")));
    ASSERT_TRUE(recv && src);
    EXPECT_EQ(recv->Link.data(), src);
    // Only the source is set. The receiver has to follow at once through the link, with no further
    // call.
    src->setText(QStringLiteral("flows"));
    EXPECT_EQ(recv->text(), QStringLiteral("flows"));
    EXPECT_TRUE(recv->objectName().contains(QLatin1Char('_')));
    // The page belongs to this local list, so the shared CurrentPage is set to null with it and
    // cannot point to a page that is gone.
    pages.Clear();
    CurrentPage = nullptr;
}

} // namespace

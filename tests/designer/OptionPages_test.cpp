/*
 * Checks the option pages beside the design page, which show and change the settings of the
 * selected control. UpdateFor chooses the pages that suit the control and fills them from its
 * design interface; after that, a click or a new value on a page is written to the control.
 * Filling must not write anything back, so several tests compare the control after UpdateFor. The
 * barcode test follows a setting further, through the saved page to the print data.
 */
#include "designer/options/BarcodePage.h"
#include "designer/options/OptionPane.h"
#include "designer/options/PenPages.h"
#include "designer/options/PicturePage.h"
#include "designer/options/StoreFieldPage.h"

#include "DesignToolsSupport.h"

#include "printmodel/controls/BarcodeControl.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/page/PageXml.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Holds one pane per test. The helpers find the store field buttons by their captions, so the
// tests do not depend on the order of the buttons.
class OptionPages : public DesignToolsFixture
{
protected:
    TOptionPane Pane;
    TStoreFieldOptionPage *Store() { return Pane.ExtLetterSaveDesignedPanel; }

    // Matches the whole caption and gives the first hit. A caption that is not found is recorded
    // as a failure with its text before null is returned, so the log names it.
    QRadioButton *FieldButton(const QString &caption)
    {
        for (QRadioButton *b : Store()->FieldButtons)
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }
    // Several captions can come back, because a button is exclusive only within its own box.
    QStringList CheckedCaptions()
    {
        QStringList captions;
        for (QRadioButton *b : Store()->CheckedButtons())
            captions << b->text();
        return captions;
    }
};

const QString kStoreTab = QStringLiteral("快递单数据保存选项");

}   // namespace

// The tabs are compared as lists, so their order counts too: a barcode has its own page before the
// store page. A grid has no page, and the pane then hides itself.
TEST_F(OptionPages, EachKindOfControlGetsItsPages)
{
    struct Case { QString className; QStringList tabs; };
    const QList<Case> cases = {
        {QStringLiteral("TQapLine"), {QStringLiteral("直线")}},
        {QStringLiteral("TQapShape"), {QStringLiteral("多边型")}},
        {QStringLiteral("TQAPLabel"), {kStoreTab}},
        {QStringLiteral("TQAPEdit"), {kStoreTab}},
        {QStringLiteral("TQap1dCode"), {QStringLiteral("条码"), kStoreTab}},
        {QStringLiteral("TQAPImage"), {QStringLiteral("图片库")}},
        {QStringLiteral("TQAPGrid"), {}},
    };
    for (const Case &c : cases) {
        QWidget *control = Add(c.className, 10, 10, 100, 40);
        Pane.UpdateFor(control);
        EXPECT_EQ(Pane.VisibleTabs(), c.tabs) << c.className.toStdString();
        EXPECT_EQ(Pane.isHidden(), c.tabs.isEmpty()) << c.className.toStdString();
    }
    // The last control was the grid, which has no pages, so this shows that a page can be called
    // up by itself, whatever control is selected.
    Pane.ShowOptionPage(TOptionPage::Line);
    EXPECT_EQ(Pane.VisibleTabs(), QStringList{QStringLiteral("直线")});
    Pane.HideOptionPages();
    EXPECT_TRUE(Pane.isHidden());
    EXPECT_TRUE(Pane.VisibleTabs().isEmpty());
}

TEST_F(OptionPages, StoreFieldPageListsTheCatalogueAndShowsTheControlsCode)
{
    // Every catalogue choice has a button in its box; the two hidden ones are not shown.
    ASSERT_EQ(Store()->FieldButtons.size(), 80);
    ASSERT_EQ(Store()->Groups.size(), 6);
    EXPECT_EQ(Store()->Groups.first()->title(), QStringLiteral("寄件人选项"));
    EXPECT_TRUE(FieldButton(QStringLiteral("收件人--邮编"))->isHidden());
    EXPECT_TRUE(FieldButton(QStringLiteral("快递单号"))->isHidden());

    QWidget *label = Add(QStringLiteral("TQAPLabel"), 10, 10, 100, 20);
    IQAPDBStore *store = DesignInterfaceOf<IQAPDBStore>(label);
    // One code can belong to more than one choice. 24 checks two buttons because they stand in
    // different boxes; the choices for 1109 share a box, where checking the second releases the
    // first. Both 0 and -1 count as no field, and so does 15, whose button is not shown.
    struct Case { int code; QStringList checked; };
    const QList<Case> cases = {
        {24, {QStringLiteral("件数"), QStringLiteral("预付金额")}},   // two boxes: both
        {1109, {QStringLiteral("费率")}},                             // one box: the later stays
        {101, {QStringLiteral("寄件人名称")}},
        {0, {QStringLiteral("无")}},
        {-1, {QStringLiteral("无")}},
        {15, {QStringLiteral("无")}},                                  // its button is hidden
    };
    for (const Case &c : cases) {
        // The code is set on the control behind the page's back. Reading it again after UpdateFor
        // shows that checking the buttons did not trigger a write.
        store->SetDbStoreFlag(c.code);
        Pane.UpdateFor(label);
        EXPECT_EQ(CheckedCaptions(), c.checked) << c.code;
        EXPECT_EQ(store->GetDbStoreFlag(), c.code) << "filling writes nothing";
    }
}

TEST_F(OptionPages, ClickingAFieldGivesTheControlItsCode)
{
    QWidget *edit = Add(QStringLiteral("TQAPEdit"), 10, 10, 100, 20);
    Pane.show();
    Pane.UpdateFor(edit);
    // The enum value doubles as the index of the tab, so the order of TOptionPage must match the
    // order of the pages.
    Pane.ExtDesignedPage->setCurrentIndex(int(TOptionPage::StoreField));
    FieldButton(QStringLiteral("寄件人电话"))->click();
    FieldButton(QStringLiteral("收件人--手机"))->click();
    // The control stores one code, and the last click decides it. The two buttons are in different
    // boxes, so the first stays checked although its code has been replaced.
    EXPECT_EQ(DesignInterfaceOf<IQAPDBStore>(edit)->GetDbStoreFlag(), 7);
    EXPECT_TRUE(FieldButton(QStringLiteral("寄件人电话"))->isChecked());
    EXPECT_TRUE(FieldButton(QStringLiteral("收件人--手机"))->isChecked());
    Store()->NoneButton->click();
    EXPECT_EQ(DesignInterfaceOf<IQAPDBStore>(edit)->GetDbStoreFlag(), 0);
}

// Follows the chosen symbology from the button to the control, into the saved page, through
// loading, and into the print item.
TEST_F(OptionPages, ASymbologyChosenOnTheBarcodePageIsSavedAndPrinted)
{
    auto *bar = Add<TQap1dCode>(QStringLiteral("TQap1dCode"), 30, 40, 200, 80);
    // Starts from another type than the one chosen later, so that Code39 at the end can only come
    // from the click.
    DesignInterfaceOf<IQap1dBarCodeDesign>(bar)->SetBarCode1DType(bcCodeEAN13);
    static_cast<TPBarCodeDesigned *>(bar->DesignObject())->SetBarCodeText(QStringLiteral("QAP39"));
    Pane.UpdateFor(bar);
    TBarcodeOptionPage *page = Pane.Ext1DBarCodeDesignedPanel;
    // The type buttons are looked up by the barcode type constant, the same value the control
    // stores.
    EXPECT_TRUE(page->TypeButtons.at(bcCodeEAN13)->isChecked());
    EXPECT_EQ(page->TypeButtons.at(bcCode39)->text(), QStringLiteral("    Code39"));

    page->TypeButtons.at(bcCode39)->click();
    page->CB_1DBarCodeCheckSum->setChecked(true);
    page->CB_1DBarCodePrintText->setChecked(false);
    IQap1dBarCodeDesign *design = DesignInterfaceOf<IQap1dBarCodeDesign>(bar);
    EXPECT_EQ(design->GetBarCode1DType(), bcCode39);
    EXPECT_TRUE(design->GetBarCode1DCheckSum());
    EXPECT_EQ(design->GetBarCodeTextType(), 0);
    // Part of the data: the range's start and end each take their own box.
    page->CB_1DBarCodePrintSubText->setChecked(true);
    // Two different numbers, so that a start written into the end, or the other way round, would
    // show.
    page->CB_1DBarCodePrintSubTextEditMin->setValue(3);
    page->CB_1DBarCodePrintSubTextEditMax->setValue(7);
    EXPECT_EQ(design->GetBarCodeSubTextType(), 1);
    EXPECT_EQ(design->GetBarCodeSubTextMin(), 3);
    EXPECT_EQ(design->GetBarCodeSubTextMax(), 7);
    // Fills the page from the control again, which proves that the values were stored there and
    // are not just left over in the boxes.
    Pane.UpdateFor(bar);
    EXPECT_TRUE(page->CB_1DBarCodePrintSubText->isChecked());
    EXPECT_EQ(page->CB_1DBarCodePrintSubTextEditMin->value(), 3);
    EXPECT_EQ(page->CB_1DBarCodePrintSubTextEditMax->value(), 7);
    // Choosing all of the text takes back the partial choice: the sub text type returns from 1 to
    // 0.
    page->CB_1DBarCodePrintAllText->setChecked(true);
    EXPECT_EQ(design->GetBarCodeSubTextType(), 0);

    // Saved with the page and opened again through the template reader, it prints as Code39.
    const QString xml = SavePageToXml(Page.get());
    // The old page goes first, then the control list is emptied, and only then is the new page
    // built, so that nothing of the old page mixes with the loaded one. From here on, bar and
    // design must not be used.
    Page.reset();
    DesignerControlList().Clear();
    Page = std::make_unique<TEditPanels>(0, &ScrollBox);
    QList<QWidget *> loaded;
    QString error;
    ASSERT_TRUE(LoadPageFromXml(Page.get(), xml, &error, &loaded)) << error.toStdString();
    ASSERT_EQ(loaded.size(), 1);
    IQAPPrintData *print = ElementOf(loaded.first())->GetPrintData();
    ASSERT_GE(print->GetCount(0), 1);
    auto item = print->GetItem(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Kind(), pikBarcode1D);
    // The print item comes from the loaded control, so type, checksum and text setting have all
    // survived saving.
    EXPECT_EQ(item->BarcodeType(), bcCode39);
    EXPECT_TRUE(item->BarcodeCheckSum());
    EXPECT_EQ(item->BarcodeTextType(), 0);
}

TEST_F(OptionPages, LineAndShapePagesShowAndChangeTheirControl)
{
    QWidget *line = Add(QStringLiteral("TQapLine"), 10, 10, 200, 10);
    IQapLineDesign *l = DesignInterfaceOf<IQapLineDesign>(line);
    // Kind, style and width get three different values, so a value filled into the wrong field
    // would be noticed.
    l->SetlineType(1);
    l->SetPenStyle(2);
    l->SetPenWidth(3);
    Pane.UpdateFor(line);
    TLineOptionPage *linePage = Pane.ExtDesignedLinePanel;
    EXPECT_EQ(linePage->RG_Line1->checkedId(), 1);
    EXPECT_TRUE(linePage->PenButtons->Button(2)->isChecked());
    EXPECT_EQ(linePage->Ed_LineWidth->value(), 3);
    EXPECT_EQ(l->GetPenWidth(), 3) << "filling writes nothing";

    linePage->PenButtons->Button(1)->click();
    linePage->Ed_LineWidth->setValue(5);
    linePage->LineColor->ChooseColor(0x0000FF);
    linePage->LineKinds.at(3)->click();
    // The page's second pen button stands for the dashed line; the control keeps the code that
    // PenStyleToCode gives for it.
    EXPECT_EQ(l->GetPenStyle(), PenStyleToCode(Qt::DashLine));
    EXPECT_EQ(l->GetPenWidth(), 5);
    EXPECT_EQ(l->GetPenColor(), 0x0000FF);
    EXPECT_EQ(l->GetlineType(), 3);

    QWidget *filled = Add(QStringLiteral("TQapShape"), 10, 50, 80, 80);
    QWidget *empty = Add(QStringLiteral("TQapShape"), 100, 50, 80, 80);
    // Two shapes with opposite fill. Switching between them shows that the page is filled anew for
    // each: ID 1 for the filled one, 0 for the empty one.
    DesignInterfaceOf<IQapShapeDesign>(filled)->SetFullFill(true);
    DesignInterfaceOf<IQapShapeDesign>(empty)->SetFullFill(false);
    TShapeOptionPage *shapePage = Pane.ExtShapeDesignedPanel;
    Pane.UpdateFor(filled);
    EXPECT_EQ(shapePage->Rg_Shape2->checkedId(), 1);
    Pane.UpdateFor(empty);
    EXPECT_EQ(shapePage->Rg_Shape2->checkedId(), 0);
    EXPECT_TRUE(shapePage->FillKinds.at(0)->isChecked());
    shapePage->Ed_ShapeWidth->setValue(4);
    // The width must reach the current shape alone, and neither shape may lose its fill setting
    // through the switching.
    EXPECT_EQ(DesignInterfaceOf<IQapShapeDesign>(empty)->GetpenWidth(), 4);
    EXPECT_FALSE(DesignInterfaceOf<IQapShapeDesign>(empty)->GetFullFill());
    EXPECT_TRUE(DesignInterfaceOf<IQapShapeDesign>(filled)->GetFullFill());
}

TEST_F(OptionPages, PictureLibraryGivesTheImageControlTheClickedPicture)
{
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("image")));
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(Dir.filePath(QStringLiteral("image/red.jpg"))));
    ASSERT_TRUE(red.save(Dir.filePath(QStringLiteral("image/second.bmp"))));
    // A file that is no picture, which the page must leave out: three files lie in the folder, but
    // only two are listed.
    QFile other(Dir.filePath(QStringLiteral("image/notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    TPictureOptionPage page;
    // Compared as QDir, so differences in how the same folder is written do not matter.
    EXPECT_EQ(QDir(page.Folder()), QDir(Dir.filePath(QStringLiteral("image"))));
    ASSERT_EQ(page.ThumbView->count(), 2);
    EXPECT_EQ(page.ThumbView->item(0)->text(), QStringLiteral("red.jpg"));

    QWidget *label = Add(QStringLiteral("TQAPLabel"), 10, 10, 100, 20);
    page.SetTarget(label);
    // The target is a label, which cannot take a picture, so even an existing file is refused.
    EXPECT_FALSE(page.PickFile(page.ThumbView->item(0)->data(Qt::UserRole).toString()));

    QWidget *image = Add(QStringLiteral("TQAPImage"), 10, 40, 100, 80);
    page.SetTarget(image);
    auto *design = ElementOf(image)->GetDesign()->GetDesignObject();
    const QString empty = design->property("ImageData").toString();
    // The signal is sent by hand, so the test needs neither a visible list nor a mouse position.
    // The path travels in the item's user data, as the call above shows.
    emit page.ThumbView->itemClicked(page.ThumbView->item(0));
    EXPECT_NE(design->property("ImageData").toString(), empty);
    // A file that does not exist gives false, even with an image control as the target.
    EXPECT_FALSE(page.PickFile(Dir.filePath(QStringLiteral("image/gone.jpg"))));
}

TEST_F(OptionPages, ScreenshotOfThePaneShowsEveryCaptionWhole)
{
    QWidget *bar = Add(QStringLiteral("TQap1dCode"), 10, 10, 200, 80);
    Pane.resize(190, 760);
    Pane.UpdateFor(bar);
    // Set QAP_SCREENSHOTS to keep the pictures for viewing; without it they go to the test's own
    // folder.
    const QString folder = qEnvironmentVariable("QAP_SCREENSHOTS", Dir.path());
    for (TOptionPage page : {TOptionPage::Barcode, TOptionPage::StoreField, TOptionPage::Line,
                             TOptionPage::Shape}) {
        Pane.ShowOptionPage(page);
        Pane.show();
        // Lets Qt carry out the pending layout and show events first; sizes read before that could
        // be outdated.
        QApplication::processEvents();
        const QImage shot = Pane.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(QDir(folder).filePath(QStringLiteral("optionpage_%1.png").arg(int(page))));
        // Every radio and check box caption fits its button.
        for (QAbstractButton *b : Pane.PanelOf(page)->findChildren<QAbstractButton *>()) {
            // Hidden buttons and those without a caption have no text that could be cut off.
            if (b->isHidden() || b->text().isEmpty())
                continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        // Every button lies inside the pane.
        for (QAbstractButton *b : Pane.PanelOf(page)->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(&Pane))
                continue;
            // A button's own position is relative to its parent, so it is mapped to the pane
            // before its right edge is compared with the pane's width.
            const QRect r(b->mapTo(&Pane, QPoint(0, 0)), b->size());
            EXPECT_LE(r.right(), Pane.width()) << b->text().toStdString() << " on page " << int(page);
        }
    }
}

/*
 * Takes one page with all the text controls through saving, printing and drawing. FilledPage
 * builds the controls in a fixed order, and the tests rely on that order when they index loaded
 * controls or print items. The round trip saves the page, loads it into a new panel and saves it
 * again; the print test collects the items through the current control list and renders them to a
 * recording device. The last test writes a picture of the page.
 */
#include "PrintTestSupport.h"
#include "TemplatePageSupport.h"

#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapCheckBox.h"
#include "printmodel/controls/QapComboBox.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/QapLabel.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/page/PageXml.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// A waybill corner with every text control, filled in.
struct FilledPage
{
    // The order of the Add calls is part of the tests: label, copy, name, area, box, combo. Loaded
    // controls are indexed 0 to 5 in this order and the printed texts follow it too, so a control
    // added in between shifts the checks.
    explicit FilledPage(PageFixture &f)
    {
        label = f.Add<TQAPLabel>(20, 20, 120, 30);
        label->setObjectName(QStringLiteral("QAPLabel1"));
        labelDesign()->SetLableCaption(QStringLiteral("收件人"));
        labelDesign()->SetTextStyle(2);

        // The receiver comes first in the list: its source is made after it.
        copy = f.Add<TQAPEdit>(160, 180, 200, 24);
        copy->setObjectName(QStringLiteral("QAPEdit2"));
        // With this set, the copy keeps the number from its source's text: 18号楼 becomes 18.
        copy->EditDesign()->SetTryNum(true);

        name = f.Add<TQAPEdit>(160, 20, 200, 24);
        name->setObjectName(QStringLiteral("QAPEdit1"));
        TPEditDesigned *d = name->EditDesign();
        d->SetAutoWrapble(true);
        d->SetLineSapce(4);
        d->SetStarStr(QStringLiteral("地址:"));
        d->SetDbStoreFlag(7);
        d->SetBakcGroundColor(0xE0FFFF);
        d->SetMinValue(1.5);
        d->SetFontBold(true);
        // The link is made by id, so the source must exist before this call even though the copy
        // stands earlier in the list.
        copy->EditDesign()->SetDateLinkId(name->GetID());
        name->setText(QStringLiteral("广东省深圳市南山区科技园南区18号"));

        area = f.Add<TQapAreaEdit>(20, 220, 200, 40);
        area->setObjectName(QStringLiteral("QapAreaEdit1"));
        static_cast<TPAreaEditDesigned *>(area->EditDesign())->SetShowTown(true);
        area->setText(QStringLiteral("粤B-南山"));

        box = f.Add<TQAPCheckBox>(20, 280, 20, 20);
        box->setObjectName(QStringLiteral("QAPCheckBox1"));
        boxDesign()->SetCheckGroup(3);
        boxDesign()->SaveAsText = true;
        boxDesign()->DbStoreText = QStringLiteral("是");
        box->setChecked(true);

        combo = f.Add<TQAPComboBox>(60, 280, 120, 24);
        // The tests choose the entry themselves: index 1 prints 次日达, index 0 is used for the
        // picture.
        combo->setObjectName(QStringLiteral("QAPComboBox1"));
        combo->addItems({QStringLiteral("标准快递"), QStringLiteral("次日达")});
        static_cast<TPComboBoxDesigned *>(combo->DesignObject())->SetFontExtStyle(0);
    }
    TPLabelDesigned *labelDesign() { return static_cast<TPLabelDesigned *>(label->DesignObject()); }
    TPCheckBoxDesigned *boxDesign() { return static_cast<TPCheckBoxDesigned *>(box->DesignObject()); }

    // Plain pointers to controls on the fixture's page. They must not be used once that page has
    // been reset.
    TQAPLabel *label;
    TQAPEdit *copy, *name;
    TQapAreaEdit *area;
    TQAPCheckBox *box;
    TQAPComboBox *combo;
};

// Every print item of the controls of the current list, as the print command asks them.
TPrintItemList PageItems()
{
    TPrintItemList items;
    // Works on whichever list is current and not on a page passed in, so the page under test must
    // be the one whose controls are in it.
    TControlList *list = CurrentControlList();
    for (int i = 0; i < list->Count(); ++i) {
        IQAPElment *element = list->Element(i);
        // Both the element and its print data may be null; such a control adds nothing to the
        // result.
        IQAPPrintData *print = element ? element->GetPrintData() : nullptr;
        if (!print)
            continue;
        const int n = print->GetCount(0);
        // One control can give several items, as a wrapped edit gives one per line. An index for
        // which GetItem returns nothing is skipped, so the result may hold fewer than n.
        for (int k = 0; k < n; ++k)
            if (auto item = print->GetItem(k))
                items.append(*item);
    }
    return items;
}

TEST(TextControlsPage, XmlRoundTripKeepsEveryControl)
{
    PageFixture f;
    FilledPage page(f);
    // Copied while the page still exists, because the page is reset before the load and the id is
    // compared afterwards.
    const QString nameId = page.name->GetID();
    const QString first = SavePageToXml(f.Page.get());
    EXPECT_TRUE(first.contains(QLatin1String("<QAPEditLink VALUE=\"CLOne\" TYPE=\"ENUM\"")));
    EXPECT_TRUE(first.contains(QLatin1String("<MinValue VALUE=\"1.5\" TYPE=\"FLOAT\"")));
    EXPECT_FALSE(first.contains(QLatin1String("<Link ")));   // references are not written
    f.Page.reset();

    // Declared before the panel that receives its address. Locals are destroyed in reverse order,
    // so the scroll area outlives the panel.
    QScrollArea box;
    TEditPanels loaded(0, &box);
    QList<QWidget *> controls;
    QString error;
    ASSERT_TRUE(LoadPageFromXml(&loaded, first, &error, &controls)) << error.toStdString();
    // An ASSERT, since the fixed indexes below would run past the end of a shorter list.
    ASSERT_EQ(controls.size(), 6);

    auto *label = qobject_cast<TQAPLabel *>(controls[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("收件人"));
    // The mask removes the vertical flags, leaving the horizontal alignment that text style 2
    // stands for.
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(label->geometry(), QRect(20, 20, 120, 30));

    auto *copy = qobject_cast<TQAPEdit *>(controls[1]);
    auto *name = qobject_cast<TQAPEdit *>(controls[2]);
    ASSERT_TRUE(copy && name);
    EXPECT_EQ(name->GetID(), nameId);
    EXPECT_EQ(name->objectName(), QStringLiteral("QAPEdit1"));
    EXPECT_TRUE(name->GetAutoWrapble());
    EXPECT_EQ(name->LineSapce, 4);
    EXPECT_EQ(name->StarStr, QStringLiteral("地址:"));
    EXPECT_EQ(name->EditDesign()->GetDbStoreFlag(), 7);
    EXPECT_TRUE(name->GetShowRightBtn());
    EXPECT_EQ(name->EditDesign()->GetBakcGroundColor(), 0xE0FFFF);
    EXPECT_DOUBLE_EQ(name->MinValue, 1.5);
    EXPECT_TRUE(name->EditDesign()->GetFontBold());
    // The receiver made before its source is linked again.
    EXPECT_EQ(copy->Link, name);
    EXPECT_TRUE(copy->TryNum);
    // Typing into the loaded source shows that the link works and is not just set: the copy
    // follows and reduces the text to its number.
    name->setText(QStringLiteral("18号楼"));
    EXPECT_EQ(copy->text(), QStringLiteral("18"));

    auto *area = qobject_cast<TQapAreaEdit *>(controls[3]);
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->ShowTown);
    EXPECT_EQ(area->EditDesign()->GetFontSize(), 22);

    auto *check = qobject_cast<TQAPCheckBox *>(controls[4]);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->CheckGroup, 3);
    EXPECT_EQ(static_cast<TPCheckBoxDesigned *>(check->DesignObject())->DbStoreText, QStringLiteral("是"));
    EXPECT_TRUE(qobject_cast<TQAPComboBox *>(controls[5]));

    // The source's text was changed just above, yet both saves must be identical. The text typed
    // into an edit is therefore not part of the saved page, while its settings are.
    EXPECT_EQ(SavePageToXml(&loaded), first);
}

TEST(TextControlsPage, PrintsTheExpectedItems)
{
    PageFixture f;
    FilledPage page(f);
    page.combo->setCurrentIndex(1);
    // A global switch, turned on before the items are made. It replaces the apostrophe and the
    // comma in the phone number with spaces: 138'0000,1234 prints as 138 0000 1234.
    StripPhoneSymbols = true;
    page.name->setText(QStringLiteral("138'0000,1234 广东省深圳市南山区科技园"));

    const TPrintItemList items = PageItems();
    // Turned off as soon as the items exist, so that a failing ASSERT further down cannot leave it
    // on for later tests. The items already carry their final text.
    StripPhoneSymbols = false;
    QStringList texts;
    for (const TPrintItemRec &item : items)
        texts << GetPrintItemText(item);
    // The number of lines is asked for and not written down as a constant. With 3 lines the name
    // takes texts 2 to 4, the area is text 5, the tick 6 and the combo box 7, 8 items in all. At
    // least two are needed for the line distance check at the end.
    const int wrapped = page.name->GetPrintData()->GetCount(0);
    ASSERT_GE(wrapped, 2);
    // label, the copy, every wrapped line, the area, the tick and the combo box
    ASSERT_EQ(items.size(), 1 + 1 + wrapped + 1 + 1 + 1);
    EXPECT_EQ(texts[0], QStringLiteral("收件人"));
    EXPECT_EQ(texts[1], page.copy->text());
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("地址:138 0000 1234")));
    // Joining the lines must give back the whole text: wrapping may neither lose nor repeat a
    // character, and the prefix appears once.
    EXPECT_EQ(texts.mid(2, wrapped).join(QString()),
              QStringLiteral("地址:138 0000 1234 广东省深圳市南山区科技园"));
    EXPECT_EQ(texts[2 + wrapped], QStringLiteral("粤B-南山"));
    EXPECT_EQ(texts[3 + wrapped], QStringLiteral("\u221A"));
    EXPECT_EQ(texts[4 + wrapped], QStringLiteral("次日达"));

    RecordingDevice device;
    QPainter p(&device);
    const auto job = BuildPrintJob(items);
    ASSERT_TRUE(job);
    RenderPrintJob(&*job, &p, 0, 0, rpAll);
    // The painter is ended before the recorded texts are read.
    p.end();
    QStringList drawn;
    for (const auto &t : device.engine.texts)
        drawn << t.text;
    // Blank texts are skipped, as an empty string is contained in any other and would prove
    // nothing. The drawn pieces are joined first, so an item may have been drawn in several parts.
    for (const QString &t : texts)
        if (!t.trimmed().isEmpty()) {
            EXPECT_TRUE(drawn.join(QString()).contains(t.trimmed())) << t.toStdString();
        }
    // Wrapped lines go down the page, one below the other.
    const auto first = TPrintItemView(items[2].Data()).PrintRect();
    const auto second = TPrintItemView(items[3].Data()).PrintRect();
    // The step is the edit's height plus its line spacing, here 24 + 4 = 28.
    EXPECT_EQ(second.Top - first.Top, page.name->height() + 4);
}

// Writes the filled page as a person sees it: build/screenshots/text_controls.png.
TEST(TextControlsPage, Screenshot)
{
    PageFixture f;
    FilledPage page(f);
    page.combo->setCurrentIndex(0);
    // An edit without prefix, wrapping or colour settings, placed in the free space between the
    // other controls for comparison.
    auto *plain = f.Add<TQAPEdit>(160, 100, 200, 24);
    plain->setText(QStringLiteral("张三 13800001234"));
    f.Page->DesignPanel()->resize(420, 320);
    f.Page->DesignPanel()->show();
    // Lets the pending show and layout events run, so that the picture is taken of a finished
    // page.
    QApplication::processEvents();
    // Removes selections, which would otherwise appear as highlighted text in the picture.
    for (QLineEdit *edit : f.Page->DesignPanel()->findChildren<QLineEdit *>())
        edit->deselect();
    const QImage shot = f.Page->DesignPanel()->grab().toImage();
    const QString dir = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    // Saving an image does not create directories, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/text_controls.png")));
    // A grabbed image is measured in device pixels, so this equals the panel size at a pixel ratio
    // of 1.
    EXPECT_EQ(shot.size(), QSize(420, 320));
}

} // namespace

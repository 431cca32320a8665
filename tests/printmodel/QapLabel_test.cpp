/*
 * Tests the text label and the money label base, on screen and on paper. For the text label,
 * settings made through the design object are compared with the widget's font and alignment and
 * with the print item made from them. Hover effects are driven by events sent straight to the
 * label, and the money label is rendered to a recording device so that its text and position can
 * be measured. DesignerOpen is a global switch that one test turns on and must turn off again.
 */
#include "PrintTestSupport.h"
#include "TextControlFixture.h"

#include "printmodel/controls/QapLabel.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>

namespace {

class LabelControl : public TextControlPage
{
};

TEST_F(LabelControl, NewLabelAndItsDesignProperties)
{
    // The help text takes over the number at the end of this name.
    auto *label = Make<TQAPLabel>(QStringLiteral("QAPLabel1"));
    EXPECT_EQ(label->text(), QStringLiteral("标签"));
    EXPECT_EQ(label->size(), QSize(120, 30));
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    auto *design = static_cast<TPLabelDesigned *>(label->DesignObject());
    EXPECT_EQ(design->GetTextStyle(), 1);
    EXPECT_EQ(design->GetFontSize(), 9);
    EXPECT_EQ(design->GetFontName(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(design->GetDbStoreFlag(), -1);
    EXPECT_TRUE(design->HasTextStyle());
    EXPECT_EQ(design->GetHelpText(), QStringLiteral("文字标签控件1"));

    EXPECT_EQ(PropNames(design),
              QStringList({"TextStyle", "FontName", "FontSize", "FontBold", "FontItalic", "FontUnderLine",
                           "FontStrikeOut", "Top", "Left", "Height", "Width", "FontExtStyle", "ControlName",
                           "ControlId", "FontColor", "LableCaption", "BoPrintLabel", "BoAppendDate",
                           "BoAppendTime", "AppendTimeSec", "RandAppendTimeSec", "DbStoreFlag"}));

    // Design size at least 1 and printed; the screen font at least 8.
    design->SetFontSize(6);
    EXPECT_EQ(design->GetFontSize(), 6);
    EXPECT_EQ(label->font().pointSize(), 8);
    design->SetFontSize(0);
    EXPECT_EQ(design->GetFontSize(), 1);
}

TEST_F(LabelControl, TextStyleAlignsOnScreenAndInPrint)
{
    // Style 7 has no alignment of its own: the screen falls back to left, while the print item
    // receives the 7 unchanged.
    struct Row {
        int style;
        Qt::Alignment screen;
    } rows[] = {{1, Qt::AlignLeft}, {2, Qt::AlignHCenter}, {3, Qt::AlignRight}, {7, Qt::AlignLeft}};
    auto *label = Make<TQAPLabel>();
    label->setGeometry(40, 50, 120, 30);
    auto *design = static_cast<TPLabelDesigned *>(label->DesignObject());
    for (const Row &r : rows) {
        EXPECT_TRUE(SetPublishedProp(design, QStringLiteral("TextStyle"), r.style));
        EXPECT_EQ(label->alignment(), r.screen | Qt::AlignVCenter) << r.style;
        // The item is fetched again for each style, because it has to show the setting of the
        // moment.
        auto item = label->GetPrintData()->GetItem(0);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->HAlignOn());
        EXPECT_EQ(item->HAlign(), r.style);
    }
}

TEST_F(LabelControl, PrintsItsCaptionOnlyWhenAsked)
{
    auto *label = Make<TQAPLabel>();
    label->setGeometry(40, 50, 120, 30);
    auto *design = static_cast<TPLabelDesigned *>(label->DesignObject());
    design->SetLableCaption(QStringLiteral("寄件人"));
    design->SetFontSize(12);
    design->SetFontBold(true);
    design->SetFontExtStyle(900);
    design->SetBoAppendDate(true);
    design->SetBoAppendTime(true);
    IQAPPrintData *print = label->GetPrintData();

    ASSERT_EQ(print->GetCount(0), 1);
    // The label has one item and gives it for any of these indexes: 3 lies beyond the count and
    // still returns the caption. A wrapped edit, by contrast, returns nothing past its last line.
    for (int index : {0, 3}) {
        auto item = print->GetItem(index);
        ASSERT_TRUE(item);
        EXPECT_EQ(GetPrintItemText(*item), QStringLiteral("寄件人"));
        EXPECT_EQ(item->Kind(), pikText);
        EXPECT_EQ(item->FontSize(), 12);
        EXPECT_TRUE(item->FontBold());
        EXPECT_TRUE(item->RotationOn());
        EXPECT_EQ(item->Rotation(), 900);
        // The design rectangle is the unturned geometry as edges: 40 + 120 = 160 and 50 + 30 = 80.
        EXPECT_EQ(item->DesignRect(), (TPrintRect{40, 50, 160, 80}));
        EXPECT_EQ(item->PrintRect(), GetControlPrintRect(label, false, 0, 0));
    }
    EXPECT_EQ(label->text(), QStringLiteral("寄件人"));   // append settings change nothing shown

    // Turning printing off affects both calls, so a caller that skips the count still gets no
    // item.
    design->SetBoPrintLabel(false);
    EXPECT_EQ(print->GetCount(0), 0);
    EXPECT_FALSE(print->GetItem(0));

    TDataStoreValue value;
    // A number is planted first to show that GetStoreValue resets the fields it doesn't use. The
    // caption is stored although the label no longer prints.
    value.IntValue = 5;
    design->GetStoreValue(value);
    EXPECT_EQ(value.TypeCode, 6);
    EXPECT_EQ(value.TextValue, QStringLiteral("寄件人"));
    EXPECT_EQ(value.IntValue, 0);
}

TEST_F(LabelControl, LinkLabelHoverOutsideTheDesignerOnly)
{
    auto *label = Make<TQAPLabel>();
    const QPointF at(5, 5);
    // The same two events are sent several times; each send is handled before the next line runs,
    // so every check sees its result.
    QEnterEvent enter(at, at, at);
    QEvent leave(QEvent::Leave);

    QApplication::sendEvent(label, &enter);
    EXPECT_FALSE(label->font().underline());   // not a link

    label->IsLink = true;
    QApplication::sendEvent(label, &enter);
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(WidgetFontColor(label), 0xFF0000);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(label->font().underline());
    EXPECT_EQ(WidgetFontColor(label), clBlack);

    // The label is still a link and the mouse has left it, so a missing underline here comes from
    // the designer switch alone.
    DesignerOpen = true;
    QApplication::sendEvent(label, &enter);
    EXPECT_FALSE(label->font().underline());
    // Put back because the switch is global and hovering in later tests depends on it.
    DesignerOpen = false;
}

TEST_F(LabelControl, MoneyLabelBasePaintsItsAmountOnTheBottomEdge)
{
    auto *money = new TCustomQAPCurrencyLabel(Page.get());
    money->resize(100, 40);
    EXPECT_EQ(money->font().pointSize(), 16);
    // Expected positions are computed from the label's own font, so they hold on machines with
    // different fonts.
    const QFontMetrics fm(money->font());

    // An empty amount paints the currency sign alone. Left starts at 0, right ends 2 pixels before
    // the edge, and centre halves the space that remains of the width of 100.
    struct Row {
        QString moneyText;
        Qt::Alignment align;
        QString painted;
        int x;
    } rows[] = {
        {QString(), Qt::AlignLeft, QStringLiteral("\uFFE5"), 0},
        {QStringLiteral("123.00"), Qt::AlignRight, QStringLiteral("123.00"),
         100 - fm.horizontalAdvance(QStringLiteral("123.00")) - 2},
        {QStringLiteral("123.00"), Qt::AlignHCenter, QStringLiteral("123.00"),
         (100 - fm.horizontalAdvance(QStringLiteral("123.00"))) / 2},
    };
    for (const Row &r : rows) {
        money->SetMoneyText(r.moneyText);
        money->setAlignment(r.align);
        // A new device for each row, so the single text found is the one painted by this render
        // call.
        RecordingDevice device;
        // Empty render flags leave out the window background and any child widgets, so only the
        // label's own painting is recorded.
        money->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        ASSERT_EQ(device.engine.texts.size(), 1);
        EXPECT_EQ(device.engine.texts[0].text, r.painted);
        EXPECT_NEAR(device.engine.texts[0].baseline.x(), r.x, 0.5);
        // The text box stands on the bottom edge: 40 minus the line height is its top, and the
        // ascent leads from there to the baseline. Half a pixel is allowed for rounding.
        EXPECT_NEAR(device.engine.texts[0].baseline.y(), 40 - fm.height() + fm.ascent(), 0.5);
    }

    // Too small to hold the text: it starts at the top and the left.
    money->resize(10, 5);
    money->setAlignment(Qt::AlignHCenter);
    // Centring in a width of 10 and standing on the bottom of a height of 5 would both give
    // negative positions, so each is held at 0.
    EXPECT_EQ(money->MoneyTextOrigin(), QPoint(0, 0));
}

} // namespace

/*
 * Follows the text of an edit from the way it is set to where it ends up: on screen, in linked
 * edits, in a stored value and in print items. Text set from outside passes through the edit's
 * number format, setText carries it on along the links, and the print data splits it into lines
 * when wrapping is on. Most settings go through the design object, while results are read from the
 * widget, so the tests also check that the two stay in step. Some tests change process-wide
 * settings, the default locale and StripPhoneSymbols, and put them back before they end.
 */
#include "TextControlFixture.h"

#include "printmodel/controls/QapAreaEdit.h"
#include "printmodel/controls/QapCheckBox.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/TextWrap.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

namespace {

// Expected names in their published order, spelled exactly as the properties are, since values are
// looked up by these strings. The area edit has the same list with two more names at its end.
const QStringList EditProps = {
    "TextStyle", "FontName", "FontSize", "FontBold", "FontItalic", "FontUnderLine", "FontStrikeOut", "Left", "Top",
    "Width", "Height", "FontExtStyle", "Expr", "ControlName", "ControlId", "FontColor", "QAPEditLink", "DateLinkId",
    "MaxCharLen", "BoOnlyNum", "BoOnlyFloat", "BoOnlyFloat2", "BoMinValue", "MinValue", "BoMaxValue", "MaxValue",
    "AutoWrapble", "LineSapce", "AutoWrapblePrintYOffSet", "SecLinePrintXOffSet", "ReadOnly", "TryNum", "BoPrint",
    "BoUpperCase", "BoLowerCase", "DbStoreFlag", "StarStr", "EndStr", "BindDirItemid", "ShowRightQuickConfig",
    "BakcGroundColor"};

class TextEditControl : public TextControlPage
{
protected:
    // Later expectations rest on this geometry: left 50 in the design rectangles, width 200 for
    // wrapping, and height 30 as part of the step between lines.
    TQAPEdit *Edit(const QString &text = QString())
    {
        auto *edit = Make<TQAPEdit>();
        edit->setGeometry(50, 100, 200, 30);
        edit->SetValidText(text);
        return edit;
    }
    // The receiver names its source by ID; the source in turn lists the receiver's ID among its
    // links. A null source passes an empty ID.
    void Link(TPCostomEdit *receiver, TPCostomEdit *source)
    {
        receiver->EditDesign()->SetDateLinkId(source ? source->GetID() : QString());
    }
};

TEST(TextEditRules, NumberExtraction)
{
    struct Row {
        QString text, number;
    } rows[] = {
        {QStringLiteral("运费10.50元"), "10.5"}, {QStringLiteral("10元20角"), "10"}, {"ab", "ab"},
        {"1.2.3", "1.2.3"},   {"0.5kg", "0.5"},  {"007", "7"},  {"12.50", "12.5"}, {"", ""},
        {"x.y", "x.y"},
    };
    QLocale::setDefault(QLocale(QLocale::German));   // "," decimals: still read and written with "."
    for (const Row &r : rows)
        EXPECT_EQ(TPCostomEdit::ExtractNumberText(r.text), r.number) << r.text.toStdString();
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow. The loop uses EXPECT, which carries on after a failure and so still reaches this
    // line.
    QLocale::setDefault(QLocale::c());

    // The digits before the point keep the same padding on the left, so the result grows with the
    // decimals: 10 characters for two, 11 for three.
    EXPECT_EQ(PriceDecimalText(3.14159, 2), QStringLiteral("      3.14"));
    EXPECT_EQ(PriceDecimalText(3.14159, 3), QStringLiteral("      3.142"));
}

TEST_F(TextEditControl, NewEditsAndTheirDesignProperties)
{
    auto *edit = Make<TQAPEdit>(QStringLiteral("QAPEdit3"));
    edit->setText(QStringLiteral("任何文字 abc"));
    EXPECT_EQ(edit->text(), QStringLiteral("任何文字 abc"));
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_FALSE(edit->ShowButton());
    EXPECT_TRUE(edit->ButtonRect().isEmpty());
    TPEditDesigned *design = edit->EditDesign();
    EXPECT_EQ(PropNames(design), EditProps);
    EXPECT_EQ(design->GetHelpText(), QStringLiteral("通用文字编辑框3"));
    EXPECT_EQ(design->GetDbStoreFlag(), -1);
    EXPECT_EQ(design->GetBindKind(), -1);
    EXPECT_EQ(design->GetFontSize(), 9);
    EXPECT_TRUE(design->HasTextStyle());

    // The design size and the screen font part ways for small sizes: 6 is kept for the design but
    // shown as 8, and a size of 0 becomes 1.
    design->SetFontSize(6);
    EXPECT_EQ(design->GetFontSize(), 6);
    EXPECT_EQ(edit->font().pointSize(), 8);
    design->SetFontSize(0);
    EXPECT_EQ(design->GetFontSize(), 1);

    // Renaming empties the text; a name in use changes nothing.
    auto *other = Make<TQAPEdit>(QStringLiteral("Other"));
    // The taken name is Other, so the comparison ignores case. The refused rename must leave the
    // text alone as well as the name.
    design->SetControlName(QStringLiteral("other"));
    EXPECT_EQ(edit->objectName(), QStringLiteral("QAPEdit3"));
    EXPECT_FALSE(edit->text().isEmpty());
    design->SetControlName(QStringLiteral("Receiver"));
    EXPECT_EQ(edit->objectName(), QStringLiteral("Receiver"));
    EXPECT_TRUE(edit->text().isEmpty());
    (void)other;

    auto *area = Make<TQapAreaEdit>(QStringLiteral("QapAreaEdit1"));
    auto *areaDesign = static_cast<TPAreaEditDesigned *>(area->EditDesign());
    EXPECT_EQ(PropNames(areaDesign), EditProps + QStringList({"ShowParaName", "ShowTown"}));
    EXPECT_EQ(areaDesign->GetHelpText(), QStringLiteral("大头笔1"));
    EXPECT_TRUE(area->ShowButton());
    EXPECT_TRUE(area->GetShowRightBtn());
    // The colour number holds blue in its highest byte and red in its lowest, so 0xFCCEB6 is red
    // B6, green CE, blue FC in the palette.
    EXPECT_EQ(area->Color, 0xFCCEB6);
    EXPECT_EQ(area->palette().color(QPalette::Base), QColor(0xB6, 0xCE, 0xFC));
    EXPECT_EQ(area->font().pointSize(), 22);
    EXPECT_TRUE(area->font().bold());
    EXPECT_EQ(areaDesign->GetFontSize(), 22);
    EXPECT_TRUE(areaDesign->GetFontBold());
    EXPECT_EQ(areaDesign->GetBakcGroundColor(), 0xFCCEB6);
    // Written as text through the property name, then read from the field and back as text, to
    // cover both directions of the conversion.
    EXPECT_TRUE(SetPropText(areaDesign, QStringLiteral("ShowTown"), QStringLiteral("True")));
    EXPECT_TRUE(area->ShowTown);
    EXPECT_EQ(GetPropText(areaDesign, QStringLiteral("ShowTown")), QStringLiteral("True"));
    EXPECT_FALSE(areaDesign->GetShowParaName());
}

TEST_F(TextEditControl, ChooseDataButtonOpensThePopupOnlyWhenReleasedOverIt)
{
    auto *edit = Edit();
    edit->SetShowRightBtn(true);
    int before = 0;
    edit->OnBeforeDropDown = [&before](TInetSqlCustomCombobox *) { ++before; };
    // The centre is taken after the button is switched on, because the button rectangle is empty
    // without it.
    const QPointF button = edit->ButtonRect().center();
    const QPointF outside(5, 5);
    // Sends a press and a release straight to the edit, each at its own point. The release carries
    // no held buttons, since the left one is up by then. sendEvent returns after delivery, so
    // events on the stack are enough.
    auto click = [edit](QPointF press, QPointF release) {
        QMouseEvent down(QEvent::MouseButtonPress, press, press, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, release, release, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &down);
        QApplication::sendEvent(edit, &up);
    };

    click(button, outside);
    EXPECT_EQ(before, 0);
    EXPECT_FALSE(edit->Dropped());

    // DisablePopup holds back only the popup; the handler before it still runs and counts.
    edit->DisablePopup = true;
    click(button, button);
    EXPECT_EQ(before, 1);
    EXPECT_FALSE(edit->Dropped());

    edit->DisablePopup = false;
    click(button, button);
    EXPECT_EQ(before, 2);
    EXPECT_TRUE(edit->Dropped());
    // The popup is closed again so that it isn't left open when the test ends.
    edit->CloseUp();
}

TEST_F(TextEditControl, TextFlowsAlongLinks)
{
    // The links form a ring from source to plain to chained and back, with number as a side branch
    // off the source.
    TQAPEdit *source = Edit(), *plain = Edit(), *number = Edit(), *chained = Edit();
    // With TryNum set, this edit keeps just the number found in what it receives, and that is also
    // what it hands on.
    number->TryNum = true;
    Link(plain, source);
    Link(number, source);
    Link(chained, plain);
    // Targets that are not text edits, and one that is gone, are skipped.
    auto *box = Make<TQAPCheckBox>();
    source->AddLink(box->GetID());
    // This edit is linked first and then deleted, so its removal has to be handled while the
    // source knows of it.
    auto *gone = Edit();
    Link(gone, source);
    delete gone;
    source->AddLink(QStringLiteral("NO SUCH ID"));
    // Back to the source: settles.
    Link(source, chained);

    EXPECT_EQ(plain->EditDesign()->GetQAPEditLink(), TPEditDesigned::CLOne);
    EXPECT_EQ(plain->EditDesign()->GetDateLinkId(), source->GetID());

    // The whole text goes to plain and from there to chained, number reduces it to 10.5, and the
    // ring brings the source its own text back unchanged.
    source->setText(QStringLiteral("运费10.50元"));
    EXPECT_EQ(plain->text(), QStringLiteral("运费10.50元"));
    EXPECT_EQ(number->text(), QStringLiteral("10.5"));
    EXPECT_EQ(chained->text(), QStringLiteral("运费10.50元"));
    EXPECT_EQ(source->text(), QStringLiteral("运费10.50元"));

    // Relinking undoes the old link.
    Link(plain, number);
    EXPECT_FALSE(source->LinkIds().contains(plain->GetID()));
    // plain now hangs behind number, so it gets the reduced 3. Had the old link survived, the full
    // text could still reach it directly.
    source->setText(QStringLiteral("运费3元"));
    EXPECT_EQ(number->text(), QStringLiteral("3"));
    EXPECT_EQ(plain->text(), QStringLiteral("3"));   // now through the number edit

    // An ID nobody has clears the link.
    plain->EditDesign()->SetDateLinkId(QStringLiteral("NOBODY"));
    EXPECT_EQ(plain->EditDesign()->GetQAPEditLink(), TPEditDesigned::CLNone);
    EXPECT_EQ(plain->EditDesign()->GetDateLinkId(), QString());

    // A receiver going takes its ID off the source; a source going leaves no dangling link.
    const QString numberId = number->GetID();
    delete number;
    EXPECT_EQ(plain->Link, nullptr);
    delete chained;
    EXPECT_FALSE(plain->LinkIds().contains(numberId));
    source->setText(QStringLiteral("C"));
}

TEST_F(TextEditControl, ReceiverLoadedBeforeItsSourceLinksUp)
{
    TQAPEdit *receiver = Edit(), *source = Edit();
    // No control has this ID yet, so the link stays null, but the wanted ID is remembered. When an
    // edit takes the ID later, the waiting receiver is joined to it, so the order in which
    // controls are loaded doesn't matter.
    receiver->EditDesign()->SetDateLinkId(QStringLiteral("SOURCE1"));
    EXPECT_EQ(receiver->Link, nullptr);
    source->EditDesign()->SetControlId(QStringLiteral("SOURCE1"));
    EXPECT_EQ(receiver->Link, source);
    source->setText(QStringLiteral("x"));
    EXPECT_EQ(receiver->text(), QStringLiteral("x"));
}

TEST_F(TextEditControl, StoreValuesByDisplayFormat)
{
    // Each format selects one field of the value and leaves the others at 0 or empty: type 2 fills
    // the integer, 3 the money amount and 6 the text. Money is counted in ten-thousandths, so 12.5
    // becomes 125000 and -0.0001 becomes -1. BoOnlyFloat2 limits what can be entered but is stored
    // as text.
    struct Row {
        const char *format;   // the design property that sets it; empty: none
        QString text;
        int type;
        int intValue;
        qint64 money;
        QString stored;
    } rows[] = {
        {"", QStringLiteral("张三 138"), 6, 0, 0, QStringLiteral("张三 138")},
        {"BoOnlyNum", "42", 2, 42, 0, ""},
        {"BoOnlyNum", "4a2", 2, 42, 0, ""},   // letters are dropped by the format
        {"BoOnlyFloat", "12.5", 3, 0, 125000, ""},
        {"BoOnlyFloat", "-0.0001", 3, 0, -1, ""},
        {"BoOnlyFloat2", "3.14", 6, 0, 0, "3.14"},
    };
    // With a decimal comma as the default, 12.5 must still be read with a point.
    QLocale::setDefault(QLocale(QLocale::German));
    for (const Row &r : rows) {
        auto *edit = Edit();
        // The format is set before the text, so the text is filtered as it goes in; an empty name
        // leaves the edit without a format.
        if (*r.format)
            SetPublishedProp(edit->EditDesign(), QLatin1String(r.format), true);
        edit->SetValidText(r.text);
        TDataStoreValue value;
        // An old text is planted to show that a number format clears it rather than leaving it
        // beside the number.
        value.TextValue = QStringLiteral("old");
        edit->EditDesign()->GetStoreValue(value);
        EXPECT_EQ(edit->EditDesign()->GetStoreType(), r.type) << r.format;
        EXPECT_EQ(value.TypeCode, r.type) << r.format;
        EXPECT_EQ(value.IntValue, r.intValue) << r.format;
        EXPECT_EQ(value.MoneyValue, r.money) << r.format;
        EXPECT_EQ(value.TextValue, r.stored) << r.format;
        EXPECT_TRUE(edit->EditDesign()->CanStore());
        delete edit;
    }
    QLocale::setDefault(QLocale::c());

    // False leaves an earlier format.
    auto *edit = Edit();
    TPEditDesigned *design = edit->EditDesign();
    // Passing false doesn't switch a format off; the edit keeps the one chosen before.
    design->SetBoOnlyNum(true);
    design->SetBoOnlyNum(false);
    EXPECT_TRUE(design->GetBoOnlyNum());
    EXPECT_TRUE(design->IsNumberOnly());
    design->SetBoUpperCase(true);
    design->SetBoUpperCase(false);
    EXPECT_TRUE(design->GetBoUpperCase());
}

TEST_F(TextEditControl, AnIntegerFieldNeverRunsTheDigitsOfADecimalTogether)
{
    auto *edit = Edit();
    // Dropping only the point would turn 1.5 into 15. Halves are rounded away from zero, so 1.5
    // gives 2 and -2.5 gives -3; trailing letters are ignored, and a lone point holds no number
    // and gives an empty text.
    edit->EditDesign()->SetBoOnlyNum(true);
    // Set from outside (bound value, run text, link): the number, rounded.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("1.5"), QStringLiteral("2")},
        {QStringLiteral("1.4kg"), QStringLiteral("1")},
        {QStringLiteral("-2.5"), QStringLiteral("-3")},
        {QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("."), QString()},
    };
    for (const auto &[text, shown] : rows) {
        edit->SetValidText(text);
        EXPECT_EQ(edit->text(), shown) << text.toStdString();
    }

    // Typed or pasted: a decimal point is refused with a beep, not dropped.
    edit->SetValidText(QStringLiteral("7"));
    int refused = 0;
    QObject::connect(edit, &QLineEdit::inputRejected, [&refused] { ++refused; });
    edit->setFocus();
    // The cursor goes to the end without selecting, so the typed 1 follows the 7 instead of
    // replacing it. The point after it is the one refused key.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("1."));
    EXPECT_EQ(edit->text(), QStringLiteral("71"));
    EXPECT_EQ(refused, 1);
    // An insertion with a point is refused as a whole: neither the 2 nor the 5 gets in, and it
    // counts as one refusal.
    edit->insert(QStringLiteral("2.5"));
    EXPECT_EQ(edit->text(), QStringLiteral("71"));
    EXPECT_EQ(refused, 2);

    // A decimal field takes the point.
    auto *decimal = Edit();
    decimal->EditDesign()->SetBoOnlyFloat2(true);
    decimal->setFocus();
    QTest::keyClicks(decimal, QStringLiteral("1.5"));
    EXPECT_EQ(decimal->text(), QStringLiteral("1.5"));
}

TEST_F(TextEditControl, FormulaValuesAndButtonRules)
{
    TQAPEdit *decimal = Edit(), *receiver = Edit(), *integer = Edit();
    decimal->EditDesign()->SetBoOnlyFloat2(true);
    integer->EditDesign()->SetBoOnlyNum(true);
    Link(receiver, decimal);

    // The value is written with two decimals and read back from the text, which is why 3.14
    // returns and not 3.14159. An integer edit rounds instead, so 7.6 becomes 8.
    decimal->EditDesign()->SetFloatValue(3.14159);
    EXPECT_EQ(decimal->text(), QStringLiteral("3.14"));
    EXPECT_EQ(receiver->text(), QString());   // formula values are not passed on
    EXPECT_DOUBLE_EQ(decimal->EditDesign()->GetFloatValue(), 3.14);
    integer->EditDesign()->SetFloatValue(7.6);
    EXPECT_EQ(integer->text(), QStringLiteral("8"));
    // A plain setText after the formula value must reach the receiver again, so the pause in
    // passing text on lasts for that one call.
    decimal->setText(QStringLiteral("1"));
    EXPECT_EQ(receiver->text(), QStringLiteral("1"));   // the handler came back

    TPEditDesigned *design = receiver->EditDesign();
    // Flag 4 refuses values while its neighbour 5 accepts them, so this is a choice of single
    // flags and not of everything below a limit.
    for (int flag : {90, 1100, 1104, 4}) {
        design->SetDbStoreFlag(flag);
        EXPECT_FALSE(design->AcceptsValue()) << flag;
    }
    design->SetDbStoreFlag(5);
    EXPECT_TRUE(design->AcceptsValue());

    struct Row {
        int kind, flag;
        bool shown;
    } rows[] = {{2, 103, true}, {2, 20, false}, {1, 20, true}, {2, 14, true}, {2, 8, false}, {0, 0, false}};
    // The flag goes first because setting it can show the button by itself, as 20 does further
    // down; the bind kind set after it then decides anew. Both count: flag 20 shows the button
    // with kind 1 but not with kind 2.
    for (const Row &r : rows) {
        design->SetDbStoreFlag(r.flag);
        design->SetBindKind(r.kind);
        EXPECT_EQ(receiver->GetShowRightBtn(), r.shown) << r.kind << " " << r.flag;
        EXPECT_EQ(receiver->ShowButton(), r.shown);
        EXPECT_EQ(receiver->BindKind, r.kind);
    }
    // A store number above 0 shows the button.
    design->SetDbStoreFlag(20);
    EXPECT_TRUE(receiver->GetShowRightBtn());
    EXPECT_TRUE(receiver->ShowRightQuickConfig);
    design->SetDbStoreFlag(92);
    EXPECT_EQ(design->GetDbStoreFlag(), 92);
    EXPECT_FALSE(receiver->ShowRightQuickConfig);

    // The data-source name waits for a binding.
    auto *fresh = Edit();
    // Without a bind kind the name is ignored, not kept for later, so it has to be set again once
    // the kind is there.
    fresh->EditDesign()->SetDataSourceName(QStringLiteral("S"));
    EXPECT_EQ(fresh->EditDesign()->GetDataSourceName(), QString());
    fresh->EditDesign()->SetBindKind(2);
    fresh->EditDesign()->SetDataSourceName(QStringLiteral("S"));
    EXPECT_EQ(fresh->EditDesign()->GetDataSourceName(), QStringLiteral("S"));
    fresh->EditDesign()->SetBoundValue(QStringLiteral("李四"));
    EXPECT_EQ(fresh->text(), QStringLiteral("李四"));
    EXPECT_EQ(fresh->EditDesign()->GetBoundValue(), QStringLiteral("李四"));
}

TEST_F(TextEditControl, CountsOnlyWhatPrints)
{
    // An integer edit with 0 or no text counts nothing unless zeros are to be printed. Other edits
    // count one item even when empty, except with wrapping on, where an empty text has no lines.
    // BoPrint off overrides all of this and also makes GetItem return nothing.
    struct Row {
        bool boPrint;
        bool integer;
        bool printZero;
        bool wrap;
        QString text;
        int count;
    } rows[] = {
        {false, false, false, false, "abc", 0}, {true, true, false, false, "0", 0},
        {true, true, false, false, "", 0},      {true, true, false, false, "5", 1},
        {true, true, true, false, "0", 1},      {true, false, false, false, "", 1},
        {true, false, false, true, "", 0},
    };
    for (const Row &r : rows) {
        auto *edit = Edit(r.text);
        edit->BoPrint = r.boPrint;
        edit->BoPrintZero = r.printZero;
        if (r.integer)
            edit->EditDesign()->SetBoOnlyNum(true);
        edit->SetAutoWrapble(r.wrap);
        EXPECT_EQ(edit->GetPrintData()->GetCount(0), r.count) << r.text.toStdString();
        if (!r.boPrint) {
            EXPECT_FALSE(edit->GetPrintData()->GetItem(0));
        }
        delete edit;
    }
}

TEST_F(TextEditControl, ItemsOfAWrappedText)
{
    auto *edit = Edit();
    edit->resize(200, 30);
    TPEditDesigned *design = edit->EditDesign();
    design->SetLineSapce(5);
    design->SetAutoWrapblePrintYOffSet(-5);
    design->SetAutoWrapble(true);
    design->SetStarStr(QStringLiteral("收:"));
    design->SetTextStyle(3);
    // The expected lines are measured with the edit's own metrics, so the test holds for whatever
    // font the machine supplies. The start string is wrapped together with the text, though it
    // isn't part of what the edit shows.
    const QFontMetrics fm = edit->GetMeasureCanvas();
    const QString text = QString(60, QLatin1Char('W'));
    edit->setText(text);

    IQAPPrintData *print = edit->GetPrintData();
    const int n = print->GetCount(0);
    const QStringList expected = WrapTextByChars(QStringLiteral("收:") + text, 200, 0,
                                                 [&fm](const QString &s) { return fm.horizontalAdvance(s); });
    ASSERT_EQ(n, expected.size());
    // Three lines or more are needed to show that the step grows with the index.
    ASSERT_GE(n, 3);
    const TPrintRect base = GetControlPrintRect(edit, false, 0, 0);
    for (int i = 0; i < n; ++i) {
        auto item = print->GetItem(i);
        ASSERT_TRUE(item);
        EXPECT_EQ(GetPrintItemText(*item), expected[i]);
        EXPECT_EQ(item->PrintRect().Top, base.Top + i * 35 - 5);
        EXPECT_EQ(item->PrintRect().Bottom, base.Bottom + i * 35 - 5);
        EXPECT_EQ(item->WrapLineIndex(), i);
        EXPECT_EQ(item->HAlign(), 3);
        EXPECT_TRUE(item->HAlignOn());
        EXPECT_EQ(item->SpreadChars(), 0);
    }
    EXPECT_FALSE(print->GetItem(n));   // only lines that exist
    EXPECT_FALSE(print->GetItem(-1));

    // Lines after the first shift by the offset; a quarter turn moves them sideways.
    design->SetSecLinePrintXOffSet(-12);
    design->SetFontExtStyle(900);
    // The count is asked for again after the setters and before any item is read, the same order
    // as above.
    print->GetCount(0);
    const TPrintRect turned = GetControlPrintRect(edit, false, 0, 0);
    auto second = print->GetItem(1);
    ASSERT_TRUE(second);
    // After the turn the step between lines runs to the right: 35 - 5 - 12 moves the second line
    // by 18 and leaves its top where it was.
    EXPECT_EQ(second->PrintRect().Left, turned.Left + 35 - 5 - 12);
    EXPECT_EQ(second->PrintRect().Top, turned.Top);
    // The design rectangle takes only the offset of the later lines, 50 - 12 = 38, not the step
    // between lines; the first line keeps 50.
    EXPECT_EQ(second->DesignRect().Left, 50 - 12);
    auto first = print->GetItem(0);
    EXPECT_EQ(first->DesignRect().Left, 50);

    // Far lines keep 255 as their index.
    design->SetFontExtStyle(0);
    design->SetSecLinePrintXOffSet(0);
    // A width of 1 holds no more than one character, so 300 digits make at least 300 lines. Item
    // 256 still exists, but its index stops at 255 instead of starting over at 0.
    edit->resize(1, 30);
    edit->setText(QString(300, QLatin1Char('1')));
    ASSERT_GE(print->GetCount(0), 300);
    EXPECT_EQ(print->GetItem(256)->WrapLineIndex(), 255);
}

TEST_F(TextEditControl, PhoneSymbolsMaskedForPhoneFields)
{
    // The apostrophe and the comma each become one space, so the length stays the same. This takes
    // both the option and one of the flags 6, 7 or 14; flag 8 prints the text as it is.
    struct Row {
        int flag;
        bool option;
        QString printed;
    } rows[] = {
        {7, true, "138 0000 1234"}, {6, true, "138 0000 1234"}, {14, true, "138 0000 1234"},
        {7, false, "138'0000,1234"}, {8, true, "138'0000,1234"},
    };
    auto *edit = Edit(QStringLiteral("138'0000,1234"));
    for (const Row &r : rows) {
        edit->EditDesign()->SetDbStoreFlag(r.flag);
        StripPhoneSymbols = r.option;
        ASSERT_EQ(edit->GetPrintData()->GetCount(0), 1);
        EXPECT_EQ(GetPrintItemText(*edit->GetPrintData()->GetItem(0)), r.printed) << r.flag;
    }
    // The option is global and would otherwise stay on for later tests. The edit's own text is
    // untouched, since only the printed copy is changed.
    StripPhoneSymbols = false;
    EXPECT_EQ(edit->text(), QStringLiteral("138'0000,1234"));
}

TEST_F(TextEditControl, WrappedLinesShowOnTheDesignPanelOnly)
{
    TQAPDesignPanel panel;
    panel.resize(600, 400);
    // Made directly so that its parent is the design panel; the edits from the helper are made on
    // the fixture's page.
    auto *edit = new TQAPEdit(&panel);
    edit->setGeometry(10, 10, 60, 24);
    edit->SetAutoWrapble(true);
    edit->setText(QStringLiteral("广东省深圳市南山区科技园"));
    const int n = edit->GetPrintData()->GetCount(0);
    ASSERT_GE(n, 2);
    QStringList rest;
    // Starts at 1 because the edit shows the beginning of the text itself and only the lines after
    // it are drawn separately.
    for (int k = 1; k < n; ++k)
        rest << edit->EditPrintData()->GetWrappedLine(k);
    EXPECT_EQ(edit->DrawnWrappedLines(), rest);
    EXPECT_EQ(edit->LastDrawnText, edit->text());
    edit->setText(QStringLiteral("短"));
    EXPECT_EQ(edit->DrawnWrappedLines(), QStringList());

    auto *elsewhere = Edit();
    elsewhere->SetAutoWrapble(true);
    // The text is doubled because this edit is 200 wide instead of 60. The list must stay empty
    // although wrapping is on.
    elsewhere->setText(QStringLiteral("广东省深圳市南山区科技园广东省深圳市南山区科技园"));
    EXPECT_EQ(elsewhere->DrawnWrappedLines(), QStringList());
    // Deleted before the panel goes out of scope; the edit takes itself off its parent, so the
    // panel doesn't delete it again.
    delete edit;
}

} // namespace

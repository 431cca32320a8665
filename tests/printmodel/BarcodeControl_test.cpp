/*
 * Checks the one-dimensional barcode control from its designer properties to the print items it
 * hands out. Values are set through the control's design object and read back from that object,
 * from the control itself or from its print data, which offers the barcode as item 0 and its
 * caption as item 1. Further tests cover the refusal of text that doesn't suit the symbology, the
 * link to a serial control, and the registration of class names and painter. The controls are
 * children of a page widget, which deletes them when the test ends.
 */
#include "printmodel/controls/BarcodeControl.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"

#include "common/ui/ScriptedMessageService.h"

#include "FakeSerialControl.h"

#include <gtest/gtest.h>

namespace {

// The control hands out its design object under a more general type. The cast is unchecked, so it
// fits only controls whose design object is a TPBarCodeDesigned.
TPBarCodeDesigned *DesignOfBar(TQap1dCode &bar)
{
    return static_cast<TPBarCodeDesigned *>(bar.DesignObject());
}

}   // namespace

TEST(BarcodeControl, PrintsABarcodeItemAndACaptionBesideIt)
{
    QWidget page;
    auto *bar = new TQap1dCode(&page);
    bar->setGeometry(10, 20, 120, 60);
    TPBarCodeDesigned *design = DesignOfBar(*bar);
    design->SetBarCode1DType(bcCode128B);
    design->SetBarCode1DCheckSum(true);
    design->SetBarCodeText(QStringLiteral("QAP-7"));
    design->SetTextStyle(2);
    // Angles are set in tenths of a degree: 900 is a quarter turn, and it reaches the barcode item
    // unchanged as its rotation.
    design->SetFontExtStyle(900);

    IQAPPrintData *print = bar->GetPrintData();
    ASSERT_EQ(print->GetCount(0), 2);
    auto barcode = print->GetItem(0);
    auto caption = print->GetItem(1);
    ASSERT_TRUE(barcode && caption);
    // An index past the last item gives an empty result, not an error.
    EXPECT_FALSE(print->GetItem(2));

    EXPECT_EQ(barcode->Kind(), pikBarcode1D);
    // The payload is compared with its explicit size, so the test doesn't depend on a closing zero
    // byte.
    EXPECT_EQ(QByteArray(barcode->Payload(), barcode->PayloadSize()), QByteArray("QAP-7"));
    EXPECT_EQ(barcode->TextLength(), 5);
    EXPECT_EQ(barcode->BarcodeType(), bcCode128B);
    EXPECT_TRUE(barcode->BarcodeCheckSum());
    EXPECT_EQ(barcode->BarcodeCheckSumMethod(), 1);
    EXPECT_EQ(barcode->BarcodeTextType(), 1);   // bars only by default
    EXPECT_EQ(barcode->HAlign(), 2);
    EXPECT_EQ(barcode->Rotation(), 900);

    EXPECT_EQ(caption->Kind(), pikText);
    EXPECT_EQ(GetPrintItemText(*caption), QStringLiteral("QAP-7"));
    EXPECT_EQ(caption->FontSize(), 10);
    EXPECT_EQ(caption->SpreadChars(), 1);
    EXPECT_EQ(caption->BarcodeType(), 0);
    // The caption begins 5 units right of the control's edge. With a width of 120, its left side
    // lies 125 units from that of the barcode.
    EXPECT_EQ(caption->PrintRect().Left - barcode->PrintRect().Left, bar->width() + 5);

    // An empty text prints nothing only when asked to.
    design->SetBarCodeText(QString());
    auto empty = print->GetItem(0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->PayloadSize(), 0);
    // Once the flag is set, an empty text takes away the caption as well as the barcode. Before
    // that, the barcode item exists with a payload of 0 bytes.
    design->SetBoPrintEmpty(true);
    EXPECT_FALSE(print->GetItem(0));
    EXPECT_FALSE(print->GetItem(1));
}

TEST(BarcodeControl, DesignerPropertiesAndTheirQuestions)
{
    TScriptedMessageService boxes;
    QWidget page;
    auto *bar = new TQap1dCode(&page);
    TPBarCodeDesigned *design = DesignOfBar(*bar);

    EXPECT_EQ(bar->CodeType, bcCodeUPC_Supp2);
    // The designer reads back the 3 it was given, while the font used for drawing has 8 points.
    // The stored property and the effective size may therefore differ.
    design->SetFontSize(3);
    EXPECT_EQ(design->GetFontSize(), 3);
    EXPECT_EQ(bar->Font.pointSize(), 8);

    // Turning bold on asks first, and the property changes only on OK. The answers are queued
    // before each call, since the box is answered while the setter runs.
    boxes.BoxAnswers << IDCANCEL;
    design->SetFontBold(true);
    EXPECT_FALSE(design->GetFontBold());
    boxes.BoxAnswers << IDOK;
    design->SetFontBold(true);
    EXPECT_TRUE(design->GetFontBold());
    design->SetFontBold(false);   // switching off asks nothing
    EXPECT_FALSE(design->GetFontBold());
    // Three setter calls but two boxes: the refused and the accepted switch to bold.
    ASSERT_EQ(boxes.CallsOf(QStringLiteral("box")).size(), 2);
    EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("提示："));
    // The second button is the default, so pressing Enter at once means Cancel and leaves the font
    // as it was.
    EXPECT_EQ(boxes.Calls[0].Flags, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONINFORMATION);

    design->SetFontExtStyle(2700);
    EXPECT_EQ(bar->Angle, 270.0);
    design->SetFontExtStyle(4500);   // no quarter turn: the angle stays
    EXPECT_EQ(bar->Angle, 270.0);
    EXPECT_EQ(design->GetFontExtStyle(), 4500);

    // 99 is no known symbology. The property then reads as the two-digit supplement, which is also
    // the type a new control starts with.
    design->SetBarCode1DType(99);
    EXPECT_EQ(design->GetBarCode1DType(), bcCodeUPC_Supp2);

    // The least height depends on the width: at width 52 a height of 3 becomes 20, at width 4 a
    // height of 1 becomes 2. The width is set first so that the height is judged against the new
    // one.
    design->SetWidth(52);
    design->SetHeight(3);
    EXPECT_EQ(bar->height(), 20);
    design->SetWidth(4);
    design->SetHeight(1);
    EXPECT_EQ(bar->height(), 2);
    page.show();   // a shown control keeps it on every size change
    // This bypasses the design setters. Qt holds back resize events of hidden widgets, which is
    // why the page has to be shown for the control to correct its height here.
    bar->resize(52, 3);
    EXPECT_EQ(bar->height(), 20);
}

TEST(BarcodeControl, TextTheSymbologyCannotCarryRefusesThePrint)
{
    QWidget page;
    auto *bar = new TQap1dCode(&page);
    // The number at the end of the object name returns in the message below as component 3, which
    // tells the user which control is at fault.
    bar->setObjectName(QStringLiteral("Qap1dCode3"));
    TPBarCodeDesigned *design = DesignOfBar(*bar);
    design->SetBarCode1DType(bcCodeEAN13);
    design->SetBarCodeText(QStringLiteral("69012A"));
    EXPECT_TRUE(bar->HintText().contains(QStringLiteral("条码必须是数字")));
    EXPECT_TRUE(bar->HintText().startsWith(QStringLiteral("条码类型:EAN13\r\n条码内容:69012A")));

    QString text;
    EXPECT_FALSE(design->QueryPrintInfo(text));
    EXPECT_TRUE(text.contains(QStringLiteral("一维条码组件3")));
    EXPECT_TRUE(text.contains(QStringLiteral("条码必须是数字")));

    // Twelve digits are accepted. The query then returns true and leaves the text empty, so a
    // caller can tell the two outcomes apart by either.
    design->SetBarCodeText(QStringLiteral("690123456789"));
    QString none;
    EXPECT_TRUE(design->QueryPrintInfo(none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(BarcodeControl, LinksToASerialControl)
{
    QWidget page;
    auto *bar = new TQap1dCode(&page);
    // The flag decides whether the fake control accepts a link; the second one, built with false,
    // stands for a control that can't be linked to.
    auto *serial = new TFakeSerial(true);
    serial->setParent(&page);
    auto *plain = new TFakeSerial(false);
    plain->setParent(&page);
    TPBarCodeDesigned *design = DesignOfBar(*bar);

    design->SetDateLinkId(serial->GetID());
    EXPECT_EQ(design->DateLinkId(), serial->GetID());
    EXPECT_EQ(serial->Design()->Links, QStringList{bar->GetID()});

    // Choosing a control that takes no link still gives up the old one: the bar ends without any
    // link, and the former partner no longer lists it.
    design->SetDateLinkId(plain->GetID());
    EXPECT_TRUE(design->DateLinkId().isEmpty());
    EXPECT_TRUE(serial->Design()->Links.isEmpty());   // unlinked from the old one

    // Bind kind 3 links through the data-source name; another kind clears the link.
    design->SetBindKind(3);
    // With this bind kind the data source name is read as the ID of a control, and the link is
    // made from it without a call to SetDateLinkId.
    design->SetDataSourceName(serial->GetID());
    EXPECT_EQ(design->DateLinkId(), serial->GetID());
    // A value delivered through the binding replaces the text of the barcode.
    design->SetBoundValue(QStringLiteral("2026"));
    EXPECT_EQ(design->BarCodeText(), QStringLiteral("2026"));
    design->SetBindKind(0);
    EXPECT_TRUE(design->DateLinkId().isEmpty());
}

TEST(BarcodeControl, RegisteredWithItsPainter)
{
    RegisterPrintControls();
    EXPECT_EQ(RenderHookBarcode1D, &BarcodeRecordPainter);
    // The lookup ignores case and returns the registered spelling, so lower-case names in the
    // input still find the class.
    EXPECT_EQ(FindControlClass(QStringLiteral("tqap1dcode")), QStringLiteral("TQap1dCode"));
    for (const char *name : {"TQapLetterSN", "TQapGoodsSN", "TQapPaperSN"})
        EXPECT_EQ(FindControlClass(QLatin1String(name)), QLatin1String(name));
}


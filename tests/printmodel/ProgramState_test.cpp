// The print model's program-wide state is put back before every test of this program.

#include "TestControls.h"

#include "printmodel/controls/BarcodeControl.h"
#include "printmodel/controls/ImageControl.h"
#include "printmodel/controls/OpSerial.h"
#include "printmodel/controls/ProductSerial.h"
#include "printmodel/controls/ProductSerialDb.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/RegisterControls.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/ControlSettings.h"
#include "printmodel/page/EditPanels.h"
#include "support/ProgramState.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Runs while the program's globals are initialized, so the reset is registered before the first
// test starts.
const bool registered = AddProgramStateReset(&ResetPrintModelState);

// Does nothing when called; the test needs just an address that differs from the real painters.
void StrayPainter(QPainter *, const TPrintRect &, const TPrintItemView &, int, int)
{
}

} // namespace

// Moves the program's globals away from their defaults, resets once and checks them one by one. A
// new global needs a line in both halves, with a first value that differs from its default.
TEST(ProgramState, PrintModelResetGivesTheStateOfAFreshProcess)
{
    ASSERT_TRUE(registered);
    // What the tests of this program change, all at once.
    RegisterPrintControls();
    RegisterControlClass<TTestEdit>();
    PendingAddClass = QStringLiteral("TTestEdit");
    QScrollArea box;
    TEditPanels page(0, &box);
    CurrentPage = &page;
    QWidget panel;
    auto *run = new TTestEdit(&panel);
    // A control joins a list as it is constructed, and this flag picks which: the edit made before
    // goes to the run list, the next one to the designer list.
    DesignerOpen = true;
    auto *designed = new TTestEdit(&panel);
    ASSERT_EQ(RunControlList().Controls(), QList<QWidget *>{run});
    ASSERT_EQ(DesignerControlList().Controls(), QList<QWidget *>{designed});
    CachedImageHook = [](const QString &) { return QStringLiteral("x"); };
    RenderHookBarcode2D = StrayPainter;
    RenderHookKind5 = StrayPainter;
    CustomPaperCapable = false;
    AutoCustomPaperOption = true;
    StripPhoneSymbols = true;
    PriceDecimals = 4;
    PrintControlNoticeHook = [](const QString &) {};
    ImageLoadPause = false;
    ChooseImageFileHook = nullptr;
    OpSerialOperatorCode = QStringLiteral("7");
    SerialOperatorCode = 5;
    ProductSerialRangeDialog = nullptr;

    // The page, the panel and both edits are still alive here, so the lists must be emptied by the
    // reset itself and not by the controls' destructors.
    ResetPrintModelState();

    EXPECT_TRUE(FindControlClass(QStringLiteral("TTestEdit")).isEmpty());
    EXPECT_TRUE(FindControlClass(QStringLiteral("TQAPLabel")).isEmpty());
    EXPECT_EQ(PrintControlFactory(QStringLiteral("TQAPLabel"), &panel), nullptr);
    EXPECT_TRUE(PendingAddClass.isEmpty());
    EXPECT_EQ(CurrentPage, nullptr);
    EXPECT_FALSE(DesignerOpen);
    EXPECT_EQ(RunControlList().Count(), 0);
    EXPECT_EQ(DesignerControlList().Count(), 0);
    EXPECT_FALSE(CachedImageHook);
    EXPECT_EQ(RenderHookBarcode1D, nullptr);
    // The two barcode slots differ: this one has a painter by default, while the 1D slot stays
    // null until RegisterPrintControls fills it.
    EXPECT_EQ(RenderHookBarcode2D, &Barcode2DRecordPainter);
    EXPECT_EQ(RenderHookKind5, nullptr);
    EXPECT_TRUE(CustomPaperCapable);
    EXPECT_FALSE(AutoCustomPaperOption);
    EXPECT_FALSE(StripPhoneSymbols);
    EXPECT_EQ(PriceDecimals, 2);
    EXPECT_FALSE(PrintControlNoticeHook);
    EXPECT_TRUE(ImageLoadPause);
    EXPECT_TRUE(ChooseImageFileHook);
    EXPECT_TRUE(OpSerialOperatorCode.isEmpty());
    EXPECT_EQ(SerialOperatorCode, -99);
    // The reset puts a working dialog back in place of the null set above, as it does for the
    // image file hook.
    EXPECT_TRUE(ProductSerialRangeDialog);

    // Registering again after the reset fills the registry and the painter slot anew.
    RegisterPrintControls();
    // The lookup ignores case and returns the name as it was registered.
    EXPECT_EQ(FindControlClass(QStringLiteral("tqaplabel")), QStringLiteral("TQAPLabel"));
    EXPECT_EQ(RenderHookBarcode1D, &BarcodeRecordPainter);
    QWidget *label = PrintControlFactory(QStringLiteral("TQAPLabel"), &panel);
    ASSERT_NE(label, nullptr);
    // The label is alone in the list, so the edit dropped by the reset has not come back.
    EXPECT_EQ(RunControlList().Controls(), QList<QWidget *>{label});
}

// The program-wide state of the print model and of the shared services (settings, the open
// template's texts, the print road) is put back before every test of this program.

#include "PrintSupport.h"

#include "waybill/print/PrintRoutine.h"
#include "waybill/print/PrinterSystem.h"
#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/templates/TemplateOpen.h"

#include "printmodel/controls/RegisterControls.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

// Initialised before main, so the five resets are registered before the first test runs. The &&
// chain stops at the first registration that returns false, and the test's opening assertion
// reports it.
const bool registered = AddProgramStateReset(&ResetPrintModelState)
    && AddProgramStateReset(&ResetProgramSettings) && AddProgramStateReset(&ResetProgramValues)
    && AddProgramStateReset(&ResetOpenTemplateTexts) && AddProgramStateReset(&ResetPrintRoad);

} // namespace

TEST(ProgramState, SettingsValuesTemplateTextsAndPrintRoadComeBackAsAtStart)
{
    ASSERT_TRUE(registered);
    // A value set here has to differ from its start value, or the matching check would pass
    // without a reset: StoredTextMax goes to 300 and must come back as 100.
    AppSettings.GlobalOffsetX = 7;
    AppSettings.LandscapePrint = false;
    AppSettings.CsvOldAddressField = QStringLiteral("x");
    StoredTextMax = 300;
    RunCounter = 12;
    PrintHistoryCount = 3;
    CurrentUserIsAdmin = true;
    AppClosing = true;
    QStringList opened;
    // Holds a reference to the local list, so this opener must be replaced before the test
    // returns.
    SetUrlOpener([&](const QString &url) {
        opened << url;
        return true;
    });
    CurrentPageXml = QStringLiteral("<Root/>");
    CurrentHeaderXml = QStringLiteral("<Header/>");
    // Lives to the end of the test, so the last check compares against the address of a live
    // object.
    PdfPrinters printers(QStringLiteral("."));
    TPrintRoad &road = PrintRoad();
    road.Layout = {true, 2, 100, 3, 60};
    road.ChoosePrinter = nullptr;
    road.MemoSink = [](const QString &) {};
    ASSERT_EQ(&PrinterSystem(), &printers);

    ResetProgramSettings();
    ResetProgramValues();
    ResetOpenTemplateTexts();
    ResetPrintRoad();

    // These three are compared with a fresh object, so a changed default needs no edit here,
    // unlike the literals below.
    const TProgramSettings fresh;
    EXPECT_EQ(AppSettings.GlobalOffsetX, fresh.GlobalOffsetX);
    EXPECT_EQ(AppSettings.LandscapePrint, fresh.LandscapePrint);
    EXPECT_EQ(AppSettings.CsvOldAddressField, fresh.CsvOldAddressField);
    EXPECT_EQ(StoredTextMax, 100);
    EXPECT_EQ(RunCounter, 0);
    EXPECT_EQ(PrintHistoryCount, 0);
    EXPECT_FALSE(CurrentUserIsAdmin);
    EXPECT_FALSE(AppClosing);
    // The real opener again: an empty address opens nothing and the replaced one is not asked.
    EXPECT_FALSE(OpenUrl(QString()));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(CurrentPageXml.isEmpty());
    EXPECT_TRUE(CurrentHeaderXml.isEmpty());
    EXPECT_FALSE(PrintRoad().Layout.On);
    EXPECT_EQ(PrintRoad().Layout.XCount, 1);
    // The two callbacks go opposite ways: the cleared ChoosePrinter gets a callable back, the
    // filled MemoSink becomes empty.
    EXPECT_TRUE(PrintRoad().ChoosePrinter);
    EXPECT_FALSE(PrintRoad().MemoSink);
    EXPECT_TRUE(PrintRoad().MemoLines().isEmpty());
    EXPECT_NE(&PrinterSystem(), &printers);
}

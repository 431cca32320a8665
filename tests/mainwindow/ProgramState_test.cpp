// The program-wide state of the print model and of the shared services is put back before every
// test of this program (the resets themselves are tested with their libraries).

#include "printmodel/controls/RegisterControls.h"
#include "support/ProgramState.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/templates/TemplateOpen.h"
#include "datasources/connections/DataSourceState.h"

#include <gtest/gtest.h>

namespace {

const bool registered = AddProgramStateReset(&ResetPrintModelState)
    && AddProgramStateReset(&ResetProgramSettings) && AddProgramStateReset(&ResetProgramValues)
    && AddProgramStateReset(&ResetOpenTemplateTexts) && AddProgramStateReset(&ResetPrintRoad)
    && AddProgramStateReset(&ResetDataSourceState);

} // namespace

TEST(ProgramState, ResetsAreRegistered)
{
    EXPECT_TRUE(registered);
}

#pragma once

// Header only: the support library links just common, the test programs that include this link
// waybill.

#include "printmodel/controls/RegisterControls.h"
#include "support/ProgramState.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/templates/TemplateOpen.h"

// Registers the resets of the print model and of the shared services (settings, program values,
// the open template's texts, the print road); answers true as AddProgramStateReset does.
inline bool AddWaybillStateResets()
{
    return AddProgramStateReset(&ResetPrintModelState) && AddProgramStateReset(&ResetProgramSettings)
        && AddProgramStateReset(&ResetProgramValues) && AddProgramStateReset(&ResetOpenTemplateTexts)
        && AddProgramStateReset(&ResetPrintRoad);
}

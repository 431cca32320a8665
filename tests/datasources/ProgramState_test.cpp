// The program-wide state of the print model, the shared services and the data sources is put
// back before every test of this program.

#include "printmodel/controls/RegisterControls.h"
#include "support/ProgramState.h"
#include "waybill/print/PrintRoutine.h"
#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/ProgramSettings.h"
#include "waybill/templates/TemplateOpen.h"
#include "datasources/connections/DataSourceState.h"
#include "datasources/connections/SourceConnection.h"
#include "datasources/window/FrmNewConns.h"

#include <gtest/gtest.h>

namespace {

// Set up before main runs, so the resets are in place when the first test starts. The calls are
// joined with &&, so one that returns false stops those after it and leaves registered false.
const bool registered = AddProgramStateReset(&ResetPrintModelState)
    && AddProgramStateReset(&ResetProgramSettings) && AddProgramStateReset(&ResetProgramValues)
    && AddProgramStateReset(&ResetOpenTemplateTexts) && AddProgramStateReset(&ResetPrintRoad)
    && AddProgramStateReset(&ResetDataSourceState);

} // namespace

TEST(ProgramState, ResetsAreRegistered)
{
    // Turns a failed registration into a failed test; otherwise state could pass unnoticed from
    // test to test.
    EXPECT_TRUE(registered);
}

TEST(ProgramState, TheDataSourceResetForgetsPasswordsAndGivesBackTheDialogs)
{
    TConnectionPasswords::Remember(QStringLiteral("DSN=a;UID=u"), QStringLiteral("pw"));
    TSourceDialogs::OpenFile = [](QWidget *, const QString &) { return QStringLiteral("x"); };
    // Called directly, after both kinds of state were changed, instead of waiting for the reset
    // between tests.
    ResetDataSourceState();
    QString password;
    EXPECT_FALSE(TConnectionPasswords::Find(QStringLiteral("DSN=a;UID=u"), password));
    // An emptied hook would convert to false, and calling it would throw.
    ASSERT_TRUE(bool(TSourceDialogs::OpenFile));
    ASSERT_TRUE(bool(TSourceDialogs::EditConnection));
}

// The program-wide state of the print model, the shared services and the data sources is put
// back before every test of this program.

#include "support/WaybillResets.h"
#include "datasources/connections/DataSourceState.h"
#include "datasources/connections/SourceConnection.h"
#include "datasources/window/FrmNewConns.h"

#include <gtest/gtest.h>

namespace {

const bool registered = AddWaybillStateResets() && AddProgramStateReset(&ResetDataSourceState);

} // namespace

TEST(ProgramState, ResetsAreRegistered)
{
    EXPECT_TRUE(registered);
}

TEST(ProgramState, TheDataSourceResetForgetsPasswordsAndGivesBackTheDialogs)
{
    TConnectionPasswords::Remember(QStringLiteral("DSN=a;UID=u"), QStringLiteral("pw"));
    TSourceDialogs::OpenFile = [](QWidget *, const QString &) { return QStringLiteral("x"); };
    ResetDataSourceState();
    QString password;
    EXPECT_FALSE(TConnectionPasswords::Find(QStringLiteral("DSN=a;UID=u"), password));
    ASSERT_TRUE(bool(TSourceDialogs::OpenFile));
    ASSERT_TRUE(bool(TSourceDialogs::EditConnection));
}

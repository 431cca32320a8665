// The print model's program-wide state is put back before every test of this program.

#include "printmodel/controls/RegisterControls.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

const bool registered = AddProgramStateReset(&ResetPrintModelState);

} // namespace

TEST(ProgramState, ResetsAreRegistered)
{
    EXPECT_TRUE(registered);
}

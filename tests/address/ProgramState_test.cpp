// The program-wide state of the print model and of the shared services is put back before every
// test of this program (the resets themselves are tested with their libraries).

#include "support/WaybillResets.h"

#include <gtest/gtest.h>

namespace {

const bool registered = AddWaybillStateResets();

} // namespace

TEST(ProgramState, ResetsAreRegistered)
{
    EXPECT_TRUE(registered);
}

#pragma once

#include <functional>

// Program-wide state that tests change is put back before every test, so that a test passes
// the same alone, beside others and in any order. The common library's state (the log writer,
// its clock and the program folder) is always reset; each test program adds the resets of the
// libraries above it (tests/<library>/ProgramState_test.cpp).

// Adds a reset; answers true so that a file can register at start:
//   const bool registered = AddProgramStateReset(&ResetPrintModelState);
bool AddProgramStateReset(std::function<void()> reset);

// Runs every reset, the common library's first. The test main runs it before each test.
void ResetProgramState();

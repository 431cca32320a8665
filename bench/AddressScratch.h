#pragma once

// Header only: the scratch program of the address benchmarks.

#include "ScratchProgram.h"

#include "address/lists/AddressLists.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Makes a database in dir, opens the program there and loads the region and surname lists; false,
// with the benchmark skipped, when the database cannot be made.
inline bool OpenAddressProgram(const QTemporaryDir &dir, benchmark::State &state)
{
    if (!MakeScratchDatabase(kSourceDir, dir.path())) {
        state.SkipWithError("cannot make the database");
        return false;
    }
    OpenScratchProgram(dir.path());
    LoadRegionLists();
    LoadSurnameList();
    return true;
}

// How many addresses a benchmark composes: QAP_BENCH_ADDRESSES (for profiling runs), else fallback.
inline int AddressCount(int fallback)
{
    return qEnvironmentVariableIsSet("QAP_BENCH_ADDRESSES") ? qEnvironmentVariableIntValue("QAP_BENCH_ADDRESSES") : fallback;
}

#pragma once

#include <cstdint>

// Colours are the stored 32-bit values 0x00BBGGRR; values with the high bit set name system
// colours.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

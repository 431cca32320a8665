#pragma once

// Program-wide values of the program's settings (PP_CONFIG) that the print controls read. They
// live here, below the settings, so that the controls need not know the settings store: the
// start-up reading and the settings centre write them, and nothing keeps a second copy.

// Setting 9: mask useless symbols in printed phone numbers; off at start.
extern bool StripPhoneSymbols;
// Setting 15: decimal places of decimal-format prices; 2 at start (and without a row).
extern int PriceDecimals;

// Both back to their start values (tests).
void ResetControlSettings();

#include "printmodel/model/ControlSettings.h"

bool StripPhoneSymbols = false;
int PriceDecimals = 2;

void ResetControlSettings()
{
    StripPhoneSymbols = false;
    PriceDecimals = 2;
}

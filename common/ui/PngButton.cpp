#include "common/ui/PngButton.h"

TPNGButton::TPNGButton(QWidget *parent)
    : TCustomRukButton(parent)
{
}

void TPNGButton::click()
{
    if (isEnabled())
        emit clicked();
}

#pragma once

// Header only: the support library links just common, the test programs that include this link
// waybill.

#include "waybill/templates/WaybillFields.h"

// The row of the query-field list that shows the caption, -1 when none does.
inline int CatalogueIndex(const QString &caption)
{
    const auto &catalogue = LetterFieldCatalogue();
    for (int i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].Caption == caption)
            return i;
    return -1;
}

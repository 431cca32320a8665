#pragma once

// Header only: shared by the benchmarks and the crash tool, which print the sample template of a
// database opened in the program folder.

#include "waybill/templates/TemplateHeader.h"

#include "common/base/Base64.h"
#include "common/db/FbHelpers.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"

// Opens the sample template of the open database on the page; false when it cannot be read.
inline bool OpenSample(TEditPanels &page)
{
    TScopedQuery q;
    QString pageText, headerText;
    if (OpenQuerySql(q.Query, QStringLiteral("select i.TITLE, i.RPDATA, c.CUSTOMDATA from PP_ITEMS i join PP_CUSTOMDATA c "
                                       "on c.INNERID = i.INNERID where i.ITEMTYPE = 1"))
        && q->RecordCount() > 0) {
        page.Title = q->FieldAsString(QStringLiteral("TITLE"));
        pageText = Base64DecodeTextSafe(q->FieldAsString(QStringLiteral("RPDATA")));
        headerText = Base64DecodeTextSafe(q->FieldAsString(QStringLiteral("CUSTOMDATA")));
    }
    if (pageText.isEmpty() || !LoadPageFromXml(&page, pageText))
        return false;
    const TTemplateHeader h = ReadTemplateHeader(headerText);
    page.RealWidth = h.RealWidth;
    page.RealHeight = h.RealHeight;
    page.RealType = h.RealType;
    page.PrintPaperWidth = h.PrintPaperWidth;
    page.PrintPaperHeight = h.PrintPaperHeight;
    page.UpdateBackground();
    return true;
}

/*
 * Shows a page position as label text and prints that same text. Writing the page count or the
 * page index rebuilds the text, and the print data object takes whatever the label holds at that
 * moment. A caption set through the design object therefore prints too, until the next rebuild
 * replaces it.
 */
#include "PaperSN.h"

#include "printmodel/job/PrintItem.h"

TPCostomPaperSN::TPCostomPaperSN(QWidget *owner) : QLabel(owner), TQapElementBase(this)
{
    // Stays visible until a count or index is written, because the constructor does not call
    // RefreshText.
    setText(QStringLiteral("标签"));
    resize(120, 30);
    SetTextStyle(1);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(9);
    setFont(f);
}

void TPCostomPaperSN::SetTextStyle(int style)
{
    FTextStyle = style;
    setAlignment(TextStyleAlignment(style));   // always centred vertically
}

void TPCostomPaperSN::SetPaperCount(int count)
{
    FPaperCount = count;
    RefreshText();
}

// The value is dropped, yet the write still rebuilds the text and so replaces a caption set by
// hand.
void TPCostomPaperSN::SetPaperIndex(int)
{
    RefreshText();
}

void TPCostomPaperSN::RefreshText()
{
    // A count of 3 gives "(1/3)页", since the index reads 0 and is shown from 1. A count of 0
    // empties the label.
    if (FPaperCount == 0)
        clear();
    else
        setText(QStringLiteral("(%1/%2)页").arg(PaperIndex() + 1).arg(FPaperCount));
}

void TPCostomPaperSN::Reshow()
{
    // Ends with the label shown even if it was hidden before.
    hide();
    show();
}

std::unique_ptr<TQapBaseDesigned> TPCostomPaperSN::CreateDesign()
{
    return std::make_unique<TPPaperSNDesigned>(this);
}

std::unique_ptr<TQapBasePrint> TPCostomPaperSN::CreatePrintData()
{
    return std::make_unique<TPPaperSNPrintData>(this);
}

TPPaperSNDesigned::TPPaperSNDesigned(TPCostomPaperSN *control) : TPSNTextDesigned(control, QStringLiteral("页码"))
{
}

TPCostomPaperSN *TPPaperSNDesigned::SN() const
{
    return static_cast<TPCostomPaperSN *>(Control());
}

QString TPPaperSNDesigned::LableCaption() const { return SN()->text(); }
void TPPaperSNDesigned::SetLableCaption(const QString &text) { SN()->setText(text); }
bool TPPaperSNDesigned::BoPrintLabel() const { return SN()->PrintFlag; }
void TPPaperSNDesigned::SetBoPrintLabel(bool on) { SN()->PrintFlag = on; }

int TPPaperSNPrintData::GetCount(int)
{
    return static_cast<TPCostomPaperSN *>(Control())->PrintFlag ? 1 : 0;
}

std::unique_ptr<TPrintItemRec> TPPaperSNPrintData::GetItem(int)
{
    auto *sn = static_cast<TPCostomPaperSN *>(Control());
    // Matches GetCount, so an unprinted label gives null even when asked directly.
    if (!sn->PrintFlag)
        return nullptr;
    return BuildSNTextItem(sn, sn->text(), sn->TextStyle());
}

/*
 * Provides the page-number label with its design and print data objects. The label owns the text,
 * count, style and print flag; the other two reach it through Control() and keep no copies. It
 * reuses the numbering text parts of the waybill-number control for its font, bounds and print
 * item, and adds a caption and a print switch.
 */
#pragma once

#include "printmodel/controls/LetterSN.h"

// The page-number control: a label showing the position of a page in a run as "(%d/%d)页".

class TPCostomPaperSN : public QLabel, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetID)
    Q_PROPERTY(int TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(int PaperCount READ PaperCount WRITE SetPaperCount)
    Q_PROPERTY(int PaperIndex READ PaperIndex WRITE SetPaperIndex)
    Q_PROPERTY(bool BoAppendDate MEMBER BoAppendDate)
    Q_PROPERTY(bool BoAppendTime MEMBER BoAppendTime)
    Q_PROPERTY(int AppendTimeSec MEMBER AppendTimeSec)
    Q_PROPERTY(int RandAppendTimeSec MEMBER RandAppendTimeSec)
    Q_PROPERTY(QString Caption READ text WRITE setText)
public:
    explicit TPCostomPaperSN(QWidget *owner = nullptr);

    void SetID(const QString &id) { TQapElementBase::SetID(id); }
    int TextStyle() const { return FTextStyle; }
    void SetTextStyle(int style);
    int PaperCount() const { return FPaperCount; }
    // Rebuilds the text at once, even when the count is unchanged.
    void SetPaperCount(int count);
    // Reads 0 and ignores writes, so the page shown is always the first.
    int PaperIndex() const { return 0; }
    void SetPaperIndex(int index);
    void Reshow() override;

    bool BoAppendDate = false;
    bool BoAppendTime = false;
    int AppendTimeSec = 0;
    int RandAppendTimeSec = 0;
    // Affects printing alone; the label remains on screen when it is false.
    bool PrintFlag = true;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;

private:
    void RefreshText();

    int FTextStyle = 1;
    // 0 means no count is known, and a rebuild then leaves the label empty.
    int FPaperCount = 0;
};

class TQapPaperSN : public TPCostomPaperSN
{
    Q_OBJECT
public:
    explicit TQapPaperSN(QWidget *owner = nullptr) : TPCostomPaperSN(owner) {}
};

// The inherited numbering properties come first in Qt's order, then these two.
class TPPaperSNDesigned : public TPSNTextDesigned
{
    Q_OBJECT
    Q_PROPERTY(QString LableCaption READ LableCaption WRITE SetLableCaption)
    Q_PROPERTY(bool BoPrintLabel READ BoPrintLabel WRITE SetBoPrintLabel)
public:
    explicit TPPaperSNDesigned(TPCostomPaperSN *control);

    QString LableCaption() const;
    // Writes the label text directly, without touching the count, so the next count or index write
    // overwrites it.
    void SetLableCaption(const QString &text);
    bool BoPrintLabel() const;
    void SetBoPrintLabel(bool on);

private:
    // The constructor takes a TPCostomPaperSN, which makes the cast from Control() valid.
    TPCostomPaperSN *SN() const;
};

class TPPaperSNPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    // Returns a new item owned by the caller, or null while PrintFlag is off; the index is
    // ignored.
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    // 1 or 0 following PrintFlag, even if the text is empty.
    int GetCount(int) override;
};

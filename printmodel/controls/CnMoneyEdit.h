#pragma once

#include "printmodel/controls/QapBaseEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"

class TXLabel;

// A text as whole yuan, halves away from zero (1234.56 gives 1235); none when it is no number.
std::optional<int64_t> WholeYuan(const QString &text, bool *outOfRange = nullptr);

// The amount in Chinese capitals: a whole amount of yuan (0 to 99999) typed into a small input
// and shown digit by digit as capitals in five read-only cells, "￥" before the highest digit.
// A decimal typed or bound is rounded to whole yuan; an amount beyond 99999 is refused with a
// warning (input and cells cleared, nothing printed), never cut to five digits.
class TCustomCnMoneyEdit : public TPCustomZipCodeEdit
{
    Q_OBJECT
    Q_PROPERTY(bool BoShowMoneyEditRight MEMBER BoShowMoneyEditRight)
    Q_PROPERTY(bool BoPrintSmallMoney MEMBER BoPrintSmallMoney)
    Q_PROPERTY(int PrintSmallMoneyOffSetX MEMBER PrintSmallMoneyOffSetX)
    Q_PROPERTY(int PrintSmallMoneyOffSetY MEMBER PrintSmallMoneyOffSetY)
    Q_PROPERTY(int UiMoneyOffSetX MEMBER UiMoneyOffSetX)
public:
    static constexpr int64_t MaxAmount = 99999;

    explicit TCustomCnMoneyEdit(QWidget *owner = nullptr);
    ~TCustomCnMoneyEdit() override;

    int GetCellCount() const override { return 5; }
    QString GetButtonHint() const override;
    void InitCell(TXEdit *cell) override;
    // A decimal number of yuan, rounded to whole yuan; not a number gives 0. Amounts outside
    // 0..99999 are refused.
    void SetValueText(const QString &text) override;
    int GetDefaultStoreFlag() const override { return StoreFlag; }
    void SetStoreFlag(int flag) override { StoreFlag = flag; }
    QString GetValueText() const override;

    void LayoutInput();
    int64_t Amount() const;
    // The amount in figures as printed: empty while nothing is typed.
    QString AmountText() const;
    bool Refused() const { return FRefused; }
    TQapBaseEdit *AmountInput() const { return FAmountInput; }
    TXLabel *Prompt() const { return FPrompt; }
    // Where the amount in figures prints, relative to the control: where the input is shown
    // with SmallMoneyInside, else the place beside the cells that stored templates print at.
    int FiguresLeft() const { return FFiguresLeft; }
    int FiguresTop() const { return FFiguresTop; }

    bool BoShowMoneyEditRight = false;
    bool BoPrintSmallMoney = false;
    int PrintSmallMoneyOffSetX = 0;
    int PrintSmallMoneyOffSetY = 0;
    int StoreFlag = 1101;
    TNotifyEvent OnMoneyChange;
    int UiMoneyOffSetX = 0;
    // A control made now prints its figures inside itself; a template stored without the
    // property keeps the place it printed at.
    bool SmallMoneyInside = true;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void AmountChanged();
    void Refuse(const QString &text);

    TXLabel *FPrompt = nullptr;
    TQapBaseEdit *FAmountInput = nullptr;
    bool FRefused = false;
    int FFiguresLeft = 0;
    int FFiguresTop = 0;
};

class TQapCnMoneyEdit : public TCustomCnMoneyEdit
{
    Q_OBJECT
public:
    using TCustomCnMoneyEdit::TCustomCnMoneyEdit;
};

class TPCnMoneyEditDesigned : public TPZipCodeEditDesigned
{
    Q_OBJECT
    Q_CLASSINFO("StoredDefault", "SmallMoneyInside=False")
    Q_PROPERTY(bool BoShowMoneyEditRight READ GetBoShowMoneyEditRight WRITE SetBoShowMoneyEditRight)
    Q_PROPERTY(bool BoShowMoneylabel READ GetBoShowMoneylabel WRITE SetBoShowMoneylabel)
    Q_PROPERTY(bool BoPrintSmallMoney READ GetBoPrintSmallMoney WRITE SetBoPrintSmallMoney)
    Q_PROPERTY(int PrintSmallMoneyOffSetX READ GetPrintSmallMoneyOffSetX WRITE SetPrintSmallMoneyOffSetX)
    Q_PROPERTY(int PrintSmallMoneyOffSetY READ GetPrintSmallMoneyOffSetY WRITE SetPrintSmallMoneyOffSetY)
    Q_PROPERTY(int UiMoneyOffSetX READ GetUiMoneyOffSetX WRITE SetUiMoneyOffSetX)
    Q_PROPERTY(bool SmallMoneyInside READ GetSmallMoneyInside WRITE SetSmallMoneyInside)
public:
    explicit TPCnMoneyEditDesigned(TCustomCnMoneyEdit *edit) : TPZipCodeEditDesigned(edit) {}
    TCustomCnMoneyEdit *Edit() const { return static_cast<TCustomCnMoneyEdit *>(Control()); }

    bool GetBoShowMoneyEditRight() const { return Edit()->BoShowMoneyEditRight; }
    void SetBoShowMoneyEditRight(bool on);
    bool GetBoShowMoneylabel() const;
    void SetBoShowMoneylabel(bool on);
    bool GetBoPrintSmallMoney() const { return Edit()->BoPrintSmallMoney; }
    void SetBoPrintSmallMoney(bool on) { Edit()->BoPrintSmallMoney = on; }
    int GetPrintSmallMoneyOffSetX() const { return Edit()->PrintSmallMoneyOffSetX; }
    void SetPrintSmallMoneyOffSetX(int v) { Edit()->PrintSmallMoneyOffSetX = v; }
    int GetPrintSmallMoneyOffSetY() const { return Edit()->PrintSmallMoneyOffSetY; }
    void SetPrintSmallMoneyOffSetY(int v) { Edit()->PrintSmallMoneyOffSetY = v; }
    int GetUiMoneyOffSetX() const { return Edit()->UiMoneyOffSetX; }
    void SetUiMoneyOffSetX(int v);
    bool GetSmallMoneyInside() const { return Edit()->SmallMoneyInside; }
    void SetSmallMoneyInside(bool on);
};

class TPCnMoneyEditPrintData : public TPZipCodeEditPrintData
{
    Q_OBJECT
public:
    explicit TPCnMoneyEditPrintData(TCustomCnMoneyEdit *edit) : TPZipCodeEditPrintData(edit) {}
    TCustomCnMoneyEdit *Edit() const { return static_cast<TCustomCnMoneyEdit *>(Control()); }

    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int flag) override;
};

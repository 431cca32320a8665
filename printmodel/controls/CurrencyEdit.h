#pragma once

#include "printmodel/controls/ZipCodeEdit.h"

#include <QPointer>
#include <QStringList>

// An amount written as text ("1234.56", "-0.5", " 12 ", "1.5e3"), "." whatever the locale, read
// exactly into 1/10000 yuan; places beyond the fourth are rounded half to even. None when the
// text is not a number; outOfRange is set when it is one but does not fit.
std::optional<int64_t> ParseMoneyText(const QString &text, bool *outOfRange = nullptr);

// The money edit: an amount shown digit by digit in 5 to 11 cells whose last three are yuan,
// jiao and fen; it passes its amount on to the linked money labels.
class TPCostomCurrencyEdit : public TPCustomZipCodeEdit
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle MEMBER TextStyle)
    Q_PROPERTY(QWidget *Link READ GetLink WRITE SetLink)
    Q_PROPERTY(bool BoPrintLabel MEMBER BoPrintLabel)
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
public:
    explicit TPCostomCurrencyEdit(QWidget *owner = nullptr);

    int GetCellCount() const override { return CellCount; }
    int GetCellAreaWidth() const override { return width() + 2; }

    // Sets the cells unless the designer is open (an edit placed there has none).
    void SetCellCount(int count);
    // Shows the amount (1/10000 yuan) in whole fen. An amount with more digits than the cells
    // is refused: the cells are cleared, nothing prints and a warning is shown; false then.
    bool SetValue(int64_t amount);
    // The amount of the cells, with the sign of a "-" cell.
    int64_t GetValue() const;
    // The last amount given was refused.
    bool Refused() const { return FRefused; }
    // Refuses an amount: cells cleared, nothing printed until the next value, a warning.
    void RefuseAmount(const QString &amountText);
    void PushToLinks();

    QWidget *GetLink() const { return FLink; }
    void SetLink(QWidget *label);

    QStringList LinkIds;
    bool BoPrintLabel = true;
    TNotifyEvent OnValueChange;
    int CellCount = 0;
    bool BoPrintJiao = false;
    bool BoPrintFen = false;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;

private:
    void CellChanged();

    QPointer<QWidget> FLink;
    bool FRefused = false;
};

class TQAPCurrencyEdit : public TPCostomCurrencyEdit
{
    Q_OBJECT
public:
    using TPCostomCurrencyEdit::TPCostomCurrencyEdit;
};

class TPCurrencyEditDesigned : public TPZipCodeEditDesigned, public IQAPExprFloatValue, public IQAPEvent
{
    Q_OBJECT
    Q_PROPERTY(bool IsHM READ GetIsHM WRITE SetIsHM)
    Q_PROPERTY(bool Is10000K READ GetIs10000K WRITE SetIs10000K)
    Q_PROPERTY(bool Is1000K READ GetIs1000K WRITE SetIs1000K)
    Q_PROPERTY(bool Is100K READ GetIs100K WRITE SetIs100K)
    Q_PROPERTY(bool IsTenK READ GetIsTenK WRITE SetIsTenK)
    Q_PROPERTY(bool IsK READ GetIsK WRITE SetIsK)
    Q_PROPERTY(bool IsHundred READ GetIsHundred WRITE SetIsHundred)
    Q_PROPERTY(bool BoPrintLabel READ GetBoPrintLabel WRITE SetBoPrintLabel)
    Q_PROPERTY(bool BoPrintDot READ GetBoPrintDot WRITE SetBoPrintDot)
    Q_PROPERTY(bool BoPrintMoney READ GetBoPrintMoney WRITE SetBoPrintMoney)
    Q_PROPERTY(bool BoPrintZero2 READ GetBoPrintZero2 WRITE SetBoPrintZero2)
    Q_PROPERTY(bool BoRound MEMBER BoRound)
    Q_PROPERTY(bool BoPrintJiao READ GetBoPrintJiao WRITE SetBoPrintJiao)
    Q_PROPERTY(bool BoPrintFen READ GetBoPrintFen WRITE SetBoPrintFen)
public:
    explicit TPCurrencyEditDesigned(TPCostomCurrencyEdit *edit) : TPZipCodeEditDesigned(edit) {}
    TPCostomCurrencyEdit *Edit() const { return static_cast<TPCostomCurrencyEdit *>(Control()); }

#define QAP_CELLS_PROP(Name, Count)                                                                \
    bool Get##Name() const { return Edit()->CellCount == Count; }                                  \
    void Set##Name(bool on)                                                                        \
    {                                                                                              \
        if (on)                                                                                    \
            Edit()->SetCellCount(Count);                                                           \
    }
    QAP_CELLS_PROP(Is10000K, 10)
    QAP_CELLS_PROP(Is1000K, 9)
    QAP_CELLS_PROP(Is100K, 8)
    QAP_CELLS_PROP(IsTenK, 7)
    QAP_CELLS_PROP(IsK, 6)
    QAP_CELLS_PROP(IsHundred, 5)
#undef QAP_CELLS_PROP
    bool GetIsHM() const { return Edit()->CellCount == 11; }
    void SetIsHM(bool on) { Edit()->SetCellCount(on ? 11 : 10); }
    bool GetBoPrintLabel() const { return Edit()->BoPrintLabel; }
    void SetBoPrintLabel(bool on) { Edit()->BoPrintLabel = on; }
    bool GetBoPrintDot() const { return Edit()->PrintDot; }
    void SetBoPrintDot(bool on);
    bool GetBoPrintMoney() const { return Edit()->PrintYen; }
    void SetBoPrintMoney(bool on) { Edit()->PrintYen = on; }
    bool GetBoPrintZero2() const { return Edit()->PrintZeroFill; }
    void SetBoPrintZero2(bool on) { Edit()->PrintZeroFill = on; }
    bool GetBoPrintJiao() const { return Edit()->BoPrintJiao; }
    void SetBoPrintJiao(bool on) { Edit()->BoPrintJiao = on; }
    bool GetBoPrintFen() const { return Edit()->BoPrintFen; }
    void SetBoPrintFen(bool on) { Edit()->BoPrintFen = on; }

    // IQAPDataBind: the source name is kept only while the bind kind is not -1.
    void SetDataSourceName(const QString &name) override;
    // The text read as an amount, shown and passed on to the links.
    void SetBoundValue(const QString &value) override;

    // IQAPExprFloatValue
    double GetFloatValue() const override;
    void SetFloatValue(double value) override;
    bool IsNumberOnly() const override { return true; }
    bool AcceptsValue() const override { return true; }

    // IQAPDBStore: the amount as money.
    int GetStoreType() const override { return 3; }
    void GetStoreValue(TDataStoreValue &value) override;
    int GetDbStoreFlag() const override { return FDbStoreFlag; }
    void SetDbStoreFlag(int flag) override { FDbStoreFlag = flag; }

    // IQAPEvent: the IDs of the controls that receive the amount.
    void AddLink(const QString &controlId) override;
    void RemoveLink(const QString &controlId) override;

    bool BoRound = true;

private:
    int FDbStoreFlag = -1;
};

class TPCurrencyEditPrintData : public TPZipCodeEditPrintData
{
    Q_OBJECT
public:
    explicit TPCurrencyEditPrintData(TPCostomCurrencyEdit *edit) : TPZipCodeEditPrintData(edit) {}
    TPCostomCurrencyEdit *Edit() const { return static_cast<TPCostomCurrencyEdit *>(Control()); }

    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int flag) override;
};

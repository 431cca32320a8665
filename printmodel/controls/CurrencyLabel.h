#pragma once

// The money label: an amount as one text, in figures or in Chinese capitals, or one digit of it.

#include "printmodel/controls/QapLabel.h"
#include "printmodel/job/PrintItem.h"

#include <QPointer>

class TQAPCurrencyTypes
{
    Q_GADGET
public:
    enum TQAPCurrencyMoneyFlagType { CMFT_CN, CMFT_US, CMFT_UR, CMFT_EN };
    Q_ENUM(TQAPCurrencyMoneyFlagType)
    enum TQAPCurrencyEditLink { CLNone, CLOne };
    Q_ENUM(TQAPCurrencyEditLink)
};
using TQAPCurrencyMoneyFlagType = TQAPCurrencyTypes::TQAPCurrencyMoneyFlagType;
using TQAPCurrencyEditLink = TQAPCurrencyTypes::TQAPCurrencyEditLink;

// The amount (1/10000 yuan) in figures: with thousands marks and two decimals (1,234.50), with
// two decimals (1234.50), or in its shortest form (1234.5); "." and "," whatever the locale.
QString MoneyFiguresText(int64_t amount, bool thousands, bool twoDecimals);

class TPCurrencyLabelDesigned;

class TPCostomCurrencyLabel : public TCustomQAPCurrencyLabel, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(qint64 Momey READ GetMomey WRITE SetMomey)
    Q_PROPERTY(bool BoNum MEMBER BoNum)
    Q_PROPERTY(QWidget *Link READ GetLink WRITE SetLink)
    Q_PROPERTY(bool ShowMoneyFlag READ GetShowMoneyFlag WRITE SetShowMoneyFlag)
    Q_PROPERTY(TQAPCurrencyTypes::TQAPCurrencyMoneyFlagType MoneyFlagType READ GetMoneyFlagType WRITE SetMoneyFlagType)
    Q_PROPERTY(bool ShowKFlag READ GetShowKFlag WRITE SetShowKFlag)
    Q_PROPERTY(bool ShowDigits MEMBER ShowDigits)
    Q_PROPERTY(bool ForceShowEndText READ GetForceShowEndText WRITE SetForceShowEndText)
    Q_PROPERTY(bool BoShowSub READ GetBoShowSub WRITE SetBoShowSub)
    Q_PROPERTY(int SubIndex MEMBER SubIndex)
    Q_PROPERTY(bool SmartForceShowEndText MEMBER SmartForceShowEndText)
    Q_PROPERTY(QString StarStr MEMBER StarStr)
    Q_PROPERTY(QString EndStr MEMBER EndStr)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
    Q_PROPERTY(bool BoMoneyStyle1 MEMBER BoMoneyStyle1)
public:
    explicit TPCostomCurrencyLabel(QWidget *owner = nullptr);
    ~TPCostomCurrencyLabel() override;

    void Reshow() override { update(); }

    int GetTextStyle() const { return FTextStyle; }
    // 1 left, 2 centre, anything else right.
    void SetTextStyle(int style);
    void SetIDText(const QString &id) { SetID(id); }
    qint64 GetMomey() const { return DisplayAmount; }
    void SetMomey(qint64 amount);
    QWidget *GetLink() const { return FLink; }
    void SetLink(QWidget *edit) { FLink = edit; }
    bool GetShowMoneyFlag() const { return ShowMoneyFlag; }
    void SetShowMoneyFlag(bool on) { ShowMoneyFlag = on; UpdateText(); }
    TQAPCurrencyMoneyFlagType GetMoneyFlagType() const { return MoneyFlagType; }
    void SetMoneyFlagType(TQAPCurrencyMoneyFlagType type) { MoneyFlagType = type; UpdateText(); }
    bool GetShowKFlag() const { return ShowKFlag; }
    void SetShowKFlag(bool on) { ShowKFlag = on; ShowDigits = true; }
    bool GetForceShowEndText() const { return ForceShowEndText; }
    void SetForceShowEndText(bool on) { ForceShowEndText = on; UpdateText(); }
    bool GetBoShowSub() const { return BoShowSub; }
    void SetBoShowSub(bool on) { BoShowSub = on; UpdateText(); }
    int GetPaperIndex() const;
    void SetPaperIndex(int value);

    // Builds MoneyText from DisplayAmount and the settings.
    void UpdateText();

    int64_t DisplayAmount = 0;
    int64_t Amount = 0;
    bool BoNum = false;
    bool ShowMoneyFlag = false;
    TQAPCurrencyMoneyFlagType MoneyFlagType = TQAPCurrencyTypes::CMFT_CN;
    bool ForceShowEndText = true;
    bool ShowKFlag = false;
    bool ShowDigits = false;
    bool BoShowSub = false;
    int SubIndex = 0;
    bool SubFound = false;
    bool SmartForceShowEndText = true;
    QString StarStr, EndStr;
    bool BoMoneyStyle1 = false;

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;

private:
    int FTextStyle = 1;
    QPointer<QWidget> FLink;
    TPCurrencyLabelDesigned *FDesigned = nullptr;
};

class TQAPCurrencyLabel : public TPCostomCurrencyLabel
{
    Q_OBJECT
public:
    using TPCostomCurrencyLabel::TPCostomCurrencyLabel;
};

class TPCurrencyLabelDesigned : public TQapBaseDesigned, public IQAPDBStore, public TQapTextDesignImpl
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(QString FontName READ GetFontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ GetFontSize WRITE SetFontSize)
    Q_PROPERTY(bool FontBold READ GetFontBold WRITE SetFontBold)
    Q_PROPERTY(bool FontItalic READ GetFontItalic WRITE SetFontItalic)
    Q_PROPERTY(bool FontUnderLine READ GetFontUnderLine WRITE SetFontUnderLine)
    Q_PROPERTY(bool FontStrikeOut READ GetFontStrikeOut WRITE SetFontStrikeOut)
    Q_PROPERTY(int Top READ GetTop WRITE SetTop)
    Q_PROPERTY(int Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
    Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
    Q_PROPERTY(int FontExtStyle READ GetFontExtStyle WRITE SetFontExtStyle)
    Q_PROPERTY(QString ControlName READ GetControlName WRITE SetControlName)
    Q_PROPERTY(QString ControlId READ GetControlId WRITE SetControlId)
    Q_PROPERTY(int FontColor READ GetFontColorValue WRITE SetFontColorValue)
    Q_PROPERTY(bool BoNum READ GetBoNum WRITE SetBoNum)
    Q_PROPERTY(bool ShowMoneyFlag READ GetShowMoneyFlag WRITE SetShowMoneyFlag)
    Q_PROPERTY(bool ShowKFlag READ GetShowKFlag WRITE SetShowKFlag)
    Q_PROPERTY(bool ShowDigits READ GetShowDigits WRITE SetShowDigits)
    Q_PROPERTY(TQAPCurrencyTypes::TQAPCurrencyMoneyFlagType MoneyFlagType READ GetMoneyFlagType WRITE SetMoneyFlagType)
    Q_PROPERTY(TQAPCurrencyTypes::TQAPCurrencyEditLink QAPCurrencyEditLink READ GetQAPCurrencyEditLink WRITE SetQAPCurrencyEditLink)
    Q_PROPERTY(QString DateLinkId READ GetDateLinkId WRITE SetDateLinkId)
    Q_PROPERTY(bool ForceShowEndText READ GetForceShowEndText WRITE SetForceShowEndText)
    Q_PROPERTY(bool BoShowSub READ GetBoShowSub WRITE SetBoShowSub)
    Q_PROPERTY(int SubIndex READ GetSubIndex WRITE SetSubIndex)
    Q_PROPERTY(bool SmartForceShowEndText READ GetSmartForceShowEndText WRITE SetSmartForceShowEndText)
    Q_PROPERTY(QString StarStr READ GetStarStr WRITE SetStarStr)
    Q_PROPERTY(QString EndStr READ GetEndStr WRITE SetEndStr)
    Q_PROPERTY(bool BoMoneyStyle1 READ GetBoMoneyStyle1 WRITE SetBoMoneyStyle1)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
public:
    explicit TPCurrencyLabelDesigned(TPCostomCurrencyLabel *label);
    ~TPCurrencyLabelDesigned() override;
    TPCostomCurrencyLabel *Label() const { return static_cast<TPCostomCurrencyLabel *>(Control()); }

    bool GetBoNum() const { return Label()->BoNum; }
    void SetBoNum(bool on) { Label()->BoNum = on; }
    bool GetShowMoneyFlag() const { return Label()->ShowMoneyFlag; }
    void SetShowMoneyFlag(bool on) { Label()->SetShowMoneyFlag(on); }
    bool GetShowKFlag() const { return Label()->ShowKFlag; }
    void SetShowKFlag(bool on) { Label()->SetShowKFlag(on); }
    bool GetShowDigits() const { return Label()->ShowDigits; }
    void SetShowDigits(bool on) { Label()->ShowDigits = on; }
    TQAPCurrencyMoneyFlagType GetMoneyFlagType() const { return Label()->MoneyFlagType; }
    void SetMoneyFlagType(TQAPCurrencyMoneyFlagType t) { Label()->SetMoneyFlagType(t); }
    TQAPCurrencyEditLink GetQAPCurrencyEditLink() const { return Label()->GetLink() ? TQAPCurrencyTypes::CLOne : TQAPCurrencyTypes::CLNone; }
    void SetQAPCurrencyEditLink(TQAPCurrencyEditLink) {}
    // The ID of the linked money edit; writing links to the control of that ID when it is a
    // money edit, else leaves the label unlinked.
    QString GetDateLinkId() const;
    void SetDateLinkId(const QString &id);
    bool GetForceShowEndText() const { return Label()->ForceShowEndText; }
    void SetForceShowEndText(bool on) { Label()->SetForceShowEndText(on); }
    bool GetBoShowSub() const { return Label()->BoShowSub; }
    void SetBoShowSub(bool on) { Label()->SetBoShowSub(on); }
    int GetSubIndex() const { return Label()->SubIndex; }
    void SetSubIndex(int v) { Label()->SubIndex = v; }
    bool GetSmartForceShowEndText() const { return Label()->SmartForceShowEndText; }
    void SetSmartForceShowEndText(bool on) { Label()->SmartForceShowEndText = on; }
    QString GetStarStr() const { return Label()->StarStr; }
    void SetStarStr(const QString &t) { Label()->StarStr = t; }
    QString GetEndStr() const { return Label()->EndStr; }
    void SetEndStr(const QString &t) { Label()->EndStr = t; }
    bool GetBoMoneyStyle1() const { return Label()->BoMoneyStyle1; }
    void SetBoMoneyStyle1(bool on) { Label()->BoMoneyStyle1 = on; }

    // IQAPDesign, IQAPTextDesign
    QObject *GetDesignObject() override { return this; }
    QObject *GetDesignObject2() override { return this; }
    int GetTextStyle() const override { return Label()->GetTextStyle(); }
    bool HasTextStyle() const override { return true; }
    void SetTextStyle(int style) override { Label()->SetTextStyle(style); }

    // IQAPDBStore: the display text.
    int GetStoreType() const override { return 6; }
    void GetStoreValue(TDataStoreValue &value) override;
    int GetDbStoreFlag() const override { return FDbStoreFlag; }
    void SetDbStoreFlag(int flag) override { FDbStoreFlag = flag; }
    bool CanStore() const override { return true; }

    // Takes the label's ID out of the linked control's list.
    void Unlink();

private:
    QString FDateLinkId;
    int FDbStoreFlag = -1;
};

class TPCurrencyLabelPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    explicit TPCurrencyLabelPrintData(TPCostomCurrencyLabel *label) : TQapBasePrint(label) {}
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int) override { return 1; }
};

#pragma once

// The text edit print control: one field of the waybill, typed, bound or pushed from another
// edit, printed as one item or as one item per wrapped line.

#include "printmodel/controls/QapBaseEdit.h"
#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/model/ControlSettings.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QFontMetrics>
#include <QPointer>
#include <QStringList>

#include <functional>

class TPEditDesigned;
class TPEditPrintData;
class TWrappedLinesView;


// A number as a decimal-format edit shows it: fixed-point with d decimals, right-aligned in
// d + 8 characters ("%10.2f" for d = 2), "." whatever the locale.
QString PriceDecimalText(double value, int decimals);

class TPCostomEdit : public TQapBaseEdit, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(QString Text READ text WRITE SetValidText)
    Q_PROPERTY(int TextStyle MEMBER TextStyle)
    Q_PROPERTY(bool ShowRightBtn READ GetShowRightBtn WRITE SetShowRightBtn)
    Q_PROPERTY(bool AutoWrapble READ GetAutoWrapble WRITE SetAutoWrapble)
    Q_PROPERTY(int LineSapce MEMBER LineSapce)
    Q_PROPERTY(bool ForceShowEndText MEMBER ForceShowEndText)
    Q_PROPERTY(bool BoPrintMoney MEMBER BoPrintMoney)
    Q_PROPERTY(int GoodsLine MEMBER GoodsLine)
    Q_PROPERTY(int ClientId MEMBER ClientId)
    Q_PROPERTY(QString ClientName MEMBER ClientName)
    Q_PROPERTY(QString ClientFax MEMBER ClientFax)
    Q_PROPERTY(QString ClientPhone MEMBER ClientPhone)
    Q_PROPERTY(QString ClientMPhone MEMBER ClientMPhone)
    Q_PROPERTY(QString ClientAddr MEMBER ClientAddr)
    Q_PROPERTY(QString DefaultStr MEMBER DefaultStr)
    Q_PROPERTY(bool BoPrint MEMBER BoPrint)
    Q_PROPERTY(bool TryNum MEMBER TryNum)
    Q_PROPERTY(bool BoPrintZero MEMBER BoPrintZero)
    Q_PROPERTY(int DbStoreFlag MEMBER DbStoreFlag)
    Q_PROPERTY(QString StarStr MEMBER StarStr)
    Q_PROPERTY(QString EndStr MEMBER EndStr)
    Q_PROPERTY(bool EnWrapble MEMBER EnWrapble)
    Q_PROPERTY(int BindDirItemid MEMBER BindDirItemid)
    Q_PROPERTY(bool ShowRightQuickConfig MEMBER ShowRightQuickConfig)
    Q_PROPERTY(int PrintXOffSet READ GetPrintXOffSet WRITE SetPrintXOffSet)
    Q_PROPERTY(int AutoWrapblePrintYOffSet MEMBER AutoWrapblePrintYOffSet)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool ShowHint MEMBER ShowHint)
public:
    explicit TPCostomEdit(QWidget *owner = nullptr);
    ~TPCostomEdit() override;

    void SetIDText(const QString &id) { SetID(id); }
    int GetPaperIndex() const;
    void SetPaperIndex(int value);

    bool GetShowRightBtn() const { return FShowRightBtn; }
    // The choose-data button: shown or hidden with the flag.
    void SetShowRightBtn(bool show);
    bool GetAutoWrapble() const { return FAutoWrapble; }
    void SetAutoWrapble(bool on);
    int GetPrintXOffSet() const { return FPrintXOffSet; }
    void SetPrintXOffSet(int offset);

    // As the IDs of the receivers: an ID already held answers its position plus one.
    int AddLink(const QString &id);
    void RemoveLink(const QString &id);
    const QStringList &LinkIds() const { return FLinkIds; }
    // Pushes this edit's text into every receiver that publishes Text and TryNum.
    void LinkChange(QObject *sender);
    // The handler put back by a caller that replaced OnChange.
    std::function<void(TInetSqlDbCombobox *)> DefaultOnEditChange();

    // The first run of digits and "." as a number in its shortest form; the text unchanged when
    // that run is no number.
    static QString ExtractNumberText(const QString &text);

    // Widths in the edit's current font.
    QFontMetrics GetMeasureCanvas() const { return QFontMetrics(font()); }
    // The second and later wrapped lines, drawn on the design panel below the edit.
    void DrawWrappedLines();
    QStringList DrawnWrappedLines() const;

    TPEditDesigned *EditDesign();
    TPEditPrintData *EditPrintData();

    int TextStyle = 0;
    QPointer<TPCostomEdit> Link;   // the source whose text flows in
    int LineSapce = 0;
    bool ForceShowEndText = false;
    bool BoPrintMoney = false;
    int GoodsLine = -1;
    int ClientId = -1;
    QString ClientName, ClientFax, ClientPhone, ClientMPhone, ClientAddr, DefaultStr;
    bool BoPrint = true;
    bool TryNum = false;
    bool BoPrintZero = false;
    int DbStoreFlag = 0;
    int BindKind = 0;
    QString StarStr, EndStr;
    bool EnWrapble = false;
    int BindDirItemid = -1;
    QString LastDrawnText;
    bool ShowRightQuickConfig = true;
    int AutoWrapblePrintYOffSet = 0;
    bool ShowHint = false;
    // The edit's colour as stored; the system window colour until set.
    TColor Color = static_cast<TColor>(0x80000005u);
    void SetColor(TColor color);

protected:
    std::unique_ptr<TQapBaseDesigned> CreateDesign() final;
    // The design object of this kind; the area edit makes its own.
    virtual std::unique_ptr<TPEditDesigned> NewDesign();
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList FLinkIds;
    bool FShowRightBtn = false;
    bool FAutoWrapble = false;
    int FPrintXOffSet = 0;
    bool FInLinkChange = false;
    QPointer<TWrappedLinesView> FWrappedView;
    TPEditDesigned *FMadeDesign = nullptr;
};

class TQAPEdit : public TPCostomEdit
{
    Q_OBJECT
public:
    using TPCostomEdit::TPCostomEdit;
};

// Turns the edit into print items: its whole text with prefix and suffix, or one item per
// wrapped line.
class TPEditPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    explicit TPEditPrintData(TPCostomEdit *edit) : TQapBasePrint(edit) {}
    TPCostomEdit *Edit() const { return static_cast<TPCostomEdit *>(Control()); }

    // Rebuilds the wrapped lines when wrapping is on.
    int GetCount(int flag) override;
    // None when the edit does not print or, wrapped, for a line the last count did not give.
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    QString GetWrappedLine(int k) const { return WrappedLines.value(k); }
    // The prefix, the text and the suffix.
    QString FullText() const;

    QStringList WrappedLines;

private:
    void BuildWrappedLines();
};

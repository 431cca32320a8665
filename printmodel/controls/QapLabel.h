/*
 * Puts a text label on the page together with the two helper objects that edit it and print it,
 * and supplies the base of the amount label. The control builds both helpers on request through
 * CreateDesign and CreatePrintData. The design object keeps no copy of caption, print flags or
 * alignment: its accessors go straight to the label, so either side sees a change made by the
 * other. The amount label stands apart from this trio: it is a plain QLabel holding its own amount
 * string.
 */
#pragma once

// The label print control (a fixed text on the page) and the base of the money label.

#include "common/ui/XStandard.h"
#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QLabel>

// TXLabel has to stay in front of TQapElementBase, because moc requires the QObject side of a
// multiple inheritance to be the first base.
class TPCostomLabel : public TXLabel, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyle)
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool BoPrintLabel MEMBER BoPrintLabel)
    Q_PROPERTY(bool BoAppendDate MEMBER BoAppendDate)
    Q_PROPERTY(bool BoAppendTime MEMBER BoAppendTime)
    Q_PROPERTY(int AppendTimeSec MEMBER AppendTimeSec)
    Q_PROPERTY(int RandAppendTimeSec MEMBER RandAppendTimeSec)
    Q_PROPERTY(bool IsLink MEMBER IsLink)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
public:
    explicit TPCostomLabel(QWidget *owner = nullptr);

    void SetIDText(const QString &id) { SetID(id); }
    // Returns the stored code, not the widget's alignment, so the design object's TextStyle
    // property reads back this number.
    int GetTextStyle() const { return FTextStyle; }
    // 1 left, 2 centre, 3 right; the screen alignment follows (any other value: left).
    void SetTextStyle(int style);
    int GetPaperIndex() const;
    void SetPaperIndex(int value);

    // These public fields are written directly, both by the MEMBER properties and by the design
    // object's setters. No code runs on a write, so a change to one of them does not repaint the
    // label by itself.
    bool BoPrintLabel = true;
    bool BoAppendDate = false;
    bool BoAppendTime = false;
    int AppendTimeSec = 0;
    int RandAppendTimeSec = 0;
    bool IsLink = false;

protected:
    // Ownership of the new object goes to the caller through the unique_ptr; the same holds for
    // CreatePrintData.
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Starts at 1, so a label whose style was never set reports left.
    int FTextStyle = 1;
};

// Adds no behaviour. It is the class that RegisterPrintControls registers, and Q_OBJECT gives it a
// class name of its own in the meta object.
class TQAPLabel : public TPCostomLabel
{
    Q_OBJECT
public:
    using TPCostomLabel::TPCostomLabel;
};

// Joins the general design object, the database store interface and the shared font part. The font
// properties listed here are answered by TQapTextDesignImpl, the caption, flag and style
// properties by the label itself. TQapBaseDesigned must remain the first base, as moc needs its
// QObject there.
class TPLabelDesigned : public TQapBaseDesigned,
                        public IQAPDBStore,
                        public TQapTextDesignImpl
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
    Q_PROPERTY(QString LableCaption READ GetLableCaption WRITE SetLableCaption)
    Q_PROPERTY(bool BoPrintLabel READ GetBoPrintLabel WRITE SetBoPrintLabel)
    Q_PROPERTY(bool BoAppendDate READ GetBoAppendDate WRITE SetBoAppendDate)
    Q_PROPERTY(bool BoAppendTime READ GetBoAppendTime WRITE SetBoAppendTime)
    Q_PROPERTY(int AppendTimeSec READ GetAppendTimeSec WRITE SetAppendTimeSec)
    Q_PROPERTY(int RandAppendTimeSec READ GetRandAppendTimeSec WRITE SetRandAppendTimeSec)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
public:
    explicit TPLabelDesigned(TPCostomLabel *label);
    // The cast is unchecked. It holds because the constructor accepts nothing but a TPCostomLabel;
    // the accessors below use the result without a null test.
    TPCostomLabel *Label() const { return static_cast<TPCostomLabel *>(Control()); }

    QString GetLableCaption() const { return Label()->text(); }
    void SetLableCaption(const QString &text) { Label()->setText(text); }
    bool GetBoPrintLabel() const { return Label()->BoPrintLabel; }
    // Setters of this kind only store a value in the label's field. The caption and the text style
    // go through the label's own setters instead, which lets the control react to them.
    void SetBoPrintLabel(bool on) { Label()->BoPrintLabel = on; }
    bool GetBoAppendDate() const { return Label()->BoAppendDate; }
    void SetBoAppendDate(bool on) { Label()->BoAppendDate = on; }
    bool GetBoAppendTime() const { return Label()->BoAppendTime; }
    void SetBoAppendTime(bool on) { Label()->BoAppendTime = on; }
    int GetAppendTimeSec() const { return Label()->AppendTimeSec; }
    void SetAppendTimeSec(int v) { Label()->AppendTimeSec = v; }
    int GetRandAppendTimeSec() const { return Label()->RandAppendTimeSec; }
    void SetRandAppendTimeSec(int v) { Label()->RandAppendTimeSec = v; }

    // IQAPDBStore: the caption as text.
    int GetStoreType() const override { return 6; }
    // The result goes into the caller's value through the reference. It belongs with the fixed
    // type code 6 from GetStoreType, so a change to one calls for a look at the other.
    void GetStoreValue(TDataStoreValue &value) override;
    int GetDbStoreFlag() const override { return FDbStoreFlag; }
    // Unlike the flags above, this value is kept in the design object and not in the label, so it
    // lasts only as long as the design object does.
    void SetDbStoreFlag(int flag) override { FDbStoreFlag = flag; }
    bool CanStore() const override { return true; }

    // IQAPDesign, IQAPTextDesign
    QObject *GetDesignObject() override { return this; }
    // Answers with the same object as GetDesignObject, so both routes lead to one set of
    // properties.
    QObject *GetDesignObject2() override { return this; }
    int GetTextStyle() const override { return Label()->GetTextStyle(); }
    bool HasTextStyle() const override { return true; }
    void SetTextStyle(int style) override { Label()->SetTextStyle(style); }

private:
    // Reads as -1 until SetDbStoreFlag is called.
    int FDbStoreFlag = -1;
};

class TPLabelPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    // The caller owns the returned item.
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int flag) override;
};

// Base of the money label: paints its amount text (or "￥" when empty) on its bottom edge,
// placed by its alignment, over a clear background.
class TCustomQAPCurrencyLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString MoneyText READ GetMoneyText WRITE SetMoneyText)
    Q_PROPERTY(QString LinkedEditId MEMBER LinkedEditId)
public:
    explicit TCustomQAPCurrencyLabel(QWidget *owner = nullptr);

    // Gives the stored text unchanged, so an empty amount reads back as empty although "￥" is
    // painted for it. Code that needs the visible text has to use PaintedMoneyText.
    QString GetMoneyText() const { return FMoneyText; }
    void SetMoneyText(const QString &text);
    QString LinkedEditId;

    // What the painting draws and where its text's top left goes.
    QString PaintedMoneyText() const;
    // This is a top left corner, while QPainter's drawText at a point expects the baseline. The
    // font's ascent lies between the two.
    QPoint MoneyTextOrigin() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Draws the amount text on the canvas, which carries the label's font already.
    void PaintMoneyText(QPainter &canvas);

private:
    // Separate from the text QLabel holds: calling setText on the label does not change it.
    QString FMoneyText;
};

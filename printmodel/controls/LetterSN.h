#pragma once

#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// The waybill-number control: the running number of the pre-printed waybill in the printer,
// moved on after every print and kept per control in Config.ini section LetterSN. It prints
// nothing itself; the number reaches the print records through IQAPDBStore.

// The design object of the numbering texts (waybill, goods and page numbers): alignment, font,
// bounds, rotation, name, ID and colour, in the order templates store them.
class TPSNTextDesigned : public TQapBaseDesigned, public TQapTextDesignImpl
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
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
public:
    TPSNTextDesigned(QWidget *control, const QString &helpCaption);

    // The colour is the widget's text colour.
    QColor FontColor() const;
    void SetFontColor(const QColor &color);

    // IQAPDesign / IQAPTextDesign
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override;
    QObject *GetDesignObject2() override { return nullptr; }
    bool HasTextStyle() const override { return true; }
    void SetTextStyle(int style) override;
    TColor GetFontColor() const override;
    void SetFontColor(TColor color) override;
};

// 1 left, 2 centre, 3 right, anything else left.
Qt::Alignment TextStyleAlignment(int style);

// The text item of a numbering control: its font, rectangles, rotation and alignment.
std::unique_ptr<TPrintItemRec> BuildSNTextItem(QWidget *control, const QString &text, int textStyle);

// The next waybill number: the trailing run of digits counts up by one and keeps its length
// (it grows only when all of it is nines); a text without trailing digits ends in 1, padded
// with zeros to its length (the last six characters of a text of seven or more).
QString NextLetterSN(const QString &text);

// The hint shown at the waybill-number control when a letter is typed or pasted while it takes
// digits only.
QString LetterSNDigitsOnlyText();

// The numbering rule of a waybill-number control, stored by name ("LSTStd").
class TLetterSNTypes
{
    Q_GADGET
public:
    enum TLetterSNType { LSTStd = 0 };
    Q_ENUM(TLetterSNType)
};
using TLetterSNType = TLetterSNTypes::TLetterSNType;
constexpr TLetterSNType LSTStd = TLetterSNTypes::LSTStd;

class TPCostomLetterSN : public QLineEdit, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetID)
    Q_PROPERTY(int TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(TLetterSNTypes::TLetterSNType LetterSNType READ LetterSNType WRITE SetLetterSNType)
    Q_PROPERTY(bool AutoEmpty MEMBER AutoEmpty)
    Q_PROPERTY(bool BoAbc READ BoAbc WRITE SetBoAbc)
    Q_PROPERTY(bool BoAppendDate MEMBER BoAppendDate)
    Q_PROPERTY(bool BoAppendTime MEMBER BoAppendTime)
    Q_PROPERTY(int AppendTimeSec MEMBER AppendTimeSec)
    Q_PROPERTY(int RandAppendTimeSec MEMBER RandAppendTimeSec)
    Q_PROPERTY(int SNLength MEMBER SNLength)
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    explicit TPCostomLetterSN(QWidget *owner = nullptr);
    ~TPCostomLetterSN() override;

    void SetID(const QString &id) { TQapElementBase::SetID(id); }
    int TextStyle() const { return FTextStyle; }
    void SetTextStyle(int style);
    TLetterSNType LetterSNType() const { return FLetterSNType; }
    void SetLetterSNType(TLetterSNType type);
    bool BoAbc() const { return FBoAbc; }
    void SetBoAbc(bool on);
    void Reshow() override;

    // The key of this control in Config.ini section LetterSN: its ID, trimmed, upper case.
    QString ConfigKey() const;
    // Sets the text from Config.ini (empty when the key is absent), as the main window does
    // when it opens a template.
    void LoadFromConfig();
    // After a print (see TPLetterSNDesigned::AdvanceValue). False when the next number could not
    // be kept in Config.ini.
    bool Advance();
    // Keeps the shown number in Config.ini; false when the file cannot be written.
    bool StoreNumber();
    // A print that never reached the printer gives its number back.
    void PutBack(const QString &number);

    // The number of one print, taken under the lock of Config.ini: the number on disk (the one
    // typed into the control when the user changed it), with the next one written in its place
    // before the lock is let go, so two programs on one folder never take one number. The
    // control shows the number taken. False when Config.ini could not be written.
    bool TakeNumber();
    // The print went out: the control shows the next number on disk.
    void FollowNumber();
    // The number the last TakeNumber took and the next one it wrote; empty when it took none.
    QString TakenNumber() const { return FTaken ? FTakenNumber : QString(); }
    QString TakenNext() const { return FTaken ? FTakenNext : QString(); }
    // The print of a number taken (TakenNumber, TakenNext) never reached the printer: the number
    // goes back unless another program has taken the next one meanwhile (then it is skipped,
    // never printed twice).
    void GiveBackNumber(const QString &number, const QString &next);
    // The same for the control of a key: the key goes back to number only while it holds next
    // (no later number was taken). True when it was given back.
    static bool GiveBackKeyNumber(const QString &key, const QString &number, const QString &next);

    QLabel *EditLabel() const { return FLabel; }

    bool AutoEmpty = false;
    bool BoAppendDate = false;
    bool BoAppendTime = false;
    int AppendTimeSec = 0;
    int RandAppendTimeSec = 0;
    int SNLength = 0;
    bool Printable = true;

protected:
    void moveEvent(QMoveEvent *event) override;
    // Focus by a click selects the whole number, as Tab does, so a scan or typed number
    // replaces it; a click that drags a selection keeps its own.
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;

private:
    void PlaceLabel();

    QPointer<QLabel> FLabel;
    bool FEdited = false;   // the user typed a number since it was last taken or shown
    bool FClickFocus = false;   // focus came with a press whose release selects all
    bool FTaken = false;
    QString FTakenNumber;
    QString FTakenNext;
    int FTextStyle = 1;
    TLetterSNType FLetterSNType = LSTStd;
    bool FBoAbc = false;
};

class TQapLetterSN : public TPCostomLetterSN
{
    Q_OBJECT
public:
    explicit TQapLetterSN(QWidget *owner = nullptr) : TPCostomLetterSN(owner) {}
};

class TPLetterSNDesigned : public TPSNTextDesigned, public IQapAutoValue, public IQAPDBStore
{
    Q_OBJECT
    Q_PROPERTY(bool AutoEmpty READ AutoEmpty WRITE SetAutoEmpty)
    Q_PROPERTY(bool BoAbc READ BoAbc WRITE SetBoAbc)
    Q_PROPERTY(TLetterSNTypes::TLetterSNType LetterSNType READ LetterSNType WRITE SetLetterSNType)
    Q_PROPERTY(int DbStoreFlag READ GetDbStoreFlag WRITE SetDbStoreFlag)
public:
    explicit TPLetterSNDesigned(TPCostomLetterSN *control);

    bool AutoEmpty() const;
    void SetAutoEmpty(bool on);
    bool BoAbc() const;
    void SetBoAbc(bool on);
    TLetterSNType LetterSNType() const;
    void SetLetterSNType(TLetterSNType type);

    // IQapAutoValue
    void AdvanceValue() override;

    // IQAPDBStore
    int GetStoreType() const override { return 6; }
    void GetStoreValue(TDataStoreValue &value) override;
    int GetDbStoreFlag() const override { return FDbStoreFlag; }
    void SetDbStoreFlag(int flag) override { FDbStoreFlag = flag; }
    bool CanStore() const override { return true; }

private:
    TPCostomLetterSN *SN() const;
    int FDbStoreFlag = 31;
};

class TPLetterSNPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int) override { return 0; }   // the number goes into the records only
};

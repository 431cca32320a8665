/*
 * Splits the control into the list on the page and two objects it makes, one for design and one
 * for print. Both reach back to the list through Control(), so they keep no copy of its text or
 * style. The design object adds the named properties for font, place and colour, whose accessors
 * come from its bases.
 */
#pragma once

// The combo box print control: a drop-down list on the page that prints the text it shows.

#include "common/ui/XStandard.h"
#include "printmodel/controls/QapTextDesign.h"
#include "printmodel/model/QapBaseObjects.h"

// TXComboBox stays the first base, as moc expects the QObject side there.
class TPCostomComboBox : public TXComboBox, public TQapElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString ID READ GetID WRITE SetIDText)
    Q_PROPERTY(int TextStyle MEMBER TextStyle)
    Q_PROPERTY(int PaperIndex READ GetPaperIndex WRITE SetPaperIndex)
public:
    explicit TPCostomComboBox(QWidget *owner = nullptr);

    void SetIDText(const QString &id) { SetID(id); }
    int GetPaperIndex() const;
    void SetPaperIndex(int value);

    int TextStyle = 0;   // not used for printing

protected:
    // The caller owns the returned object, which points back at this combo.
    std::unique_ptr<TQapBaseDesigned> CreateDesign() override;
    std::unique_ptr<TQapBasePrint> CreatePrintData() override;
};

class TQAPComboBox : public TPCostomComboBox
{
    Q_OBJECT
public:
    using TPCostomComboBox::TPCostomComboBox;
};

class TPComboBoxDesigned : public TQapBaseDesigned, public TQapTextDesignImpl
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
public:
    explicit TPComboBoxDesigned(TPCostomComboBox *combo);
    // The cast holds because the constructor accepts only a TPCostomComboBox.
    TPCostomComboBox *Combo() const { return static_cast<TPCostomComboBox *>(Control()); }


    // IQAPDesign, IQAPTextDesign
    QObject *GetDesignObject() override { return this; }
    QObject *GetDesignObject2() override { return this; }
    int GetTextStyle() const override { return Combo()->TextStyle; }
    // Answers false although the style can still be set and read back.
    bool HasTextStyle() const override { return false; }
    void SetTextStyle(int style) override { Combo()->TextStyle = style; }
};

// Makes a single item from the text shown at the time of the call; GetItem ignores its index, in
// keeping with a count of 1.
class TPComboBoxPrintData : public TQapBasePrint, public IQAPPrintData
{
    Q_OBJECT
public:
    using TQapBasePrint::TQapBasePrint;
    std::unique_ptr<TPrintItemRec> GetItem(int index) override;
    int GetCount(int) override { return 1; }
};

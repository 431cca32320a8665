/*
 * Splits the common part into a widget base that owns the state and a design base that exposes it
 * as Qt properties. Design calls pass through PenControl() to the widget, while the extended font
 * style and the store flag stay in the design object. A concrete control derives from both bases
 * and adds what is special to it, as the line does with its direction.
 */
#pragma once

// What the line and the shape controls share: the visible control's pen, text style, font
// colour and print flag, and the design object's first sixteen properties.

#include "printmodel/controls/DesignParts.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QPen>
#include <QWidget>

// Declares no Q_PROPERTY itself; a concrete control lists those it wants, naming the accessors
// inherited from here.
class TPCostomPenControl : public QWidget, public TQapElementBase
{
    Q_OBJECT
public:
    explicit TPCostomPenControl(QWidget *owner);

    int GetTextStyle() const { return FTextStyle; }
    // Virtual so that a control can add a repaint; this version just stores the style.
    virtual void SetTextStyle(int style) { FTextStyle = style; }
    void SetIDText(const QString &id) { SetID(id); }
    int GetPaperIndex() const;
    void SetPaperIndex(int value);

    TColor GetPenColorValue() const { return FPenColor; }
    int GetPenStyleCode() const { return FPenStyle; }
    int GetPenWidthValue() const { return FPenWidth; }
    bool GetAntiAliasingValue() const { return FAntiAliasing; }
    // Virtual, unlike the style and width setters, so a derived control can react to a colour
    // change.
    virtual void SetPenColorValue(TColor color);
    void SetPenStyleCode(int code);
    void SetPenWidthValue(int width);
    void SetAntiAliasingValue(bool on) { FAntiAliasing = on; }

    // The design object's font colour and print flag live here.
    TColor FontColor = clBlack;
    // Exposed by the design object as BoPrintLabel. The line's print data reports no items while
    // it is false, though the widget stays visible.
    bool PrintFlag = true;

protected:
    // The screen pen: colour, style from the code and width.
    QPen ScreenPen() const;

    int FTextStyle = 1;
    TColor FPenColor = clBlack;
    // A style code rather than a Qt::PenStyle; CodeToPenStyle translates it when the screen pen is
    // built.
    int FPenStyle = 0;
    // Kept as written, even when negative; the screen pen treats values below 0 as 0.
    int FPenWidth = 0;
    bool FAntiAliasing = false;
};

// Qt lists inherited properties before those of a subclass, so inserting or reordering one here
// shifts the index of every property after it, including those of the derived design objects.
class TPPenDesignedBase : public TQapBaseDesigned, public IQAPDesign, public TQapDesignFont
{
    Q_OBJECT
    Q_PROPERTY(int TextStyle READ GetTextStyle WRITE SetTextStyleValue)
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
    Q_PROPERTY(int FontExtStyle MEMBER FontExtStyle)
    Q_PROPERTY(QString ControlName READ GetControlName WRITE SetControlName)
    Q_PROPERTY(QString ControlId READ GetControlId WRITE SetControlId)
    Q_PROPERTY(int FontColor READ GetFontColor WRITE SetFontColor)
    Q_PROPERTY(bool BoPrintLabel READ GetBoPrintLabel WRITE SetBoPrintLabel)
public:
    TPPenDesignedBase(TPCostomPenControl *control, const QString &helpCaption);

    // Valid because the constructor takes a TPCostomPenControl; a derived design object must keep
    // passing one.
    TPCostomPenControl *PenControl() const { return static_cast<TPCostomPenControl *>(Control()); }

    // The call is virtual, so a control that overrides SetTextStyle, such as the line, also
    // repaints.
    void SetTextStyleValue(int style) { PenControl()->SetTextStyle(style); }
    int GetFontColor() const { return PenControl()->FontColor; }
    void SetFontColor(int color);
    bool GetBoPrintLabel() const { return PenControl()->PrintFlag; }
    void SetBoPrintLabel(bool on) { PenControl()->PrintFlag = on; }

    int GetDbStoreFlagValue() const { return FDbStoreFlag; }
    void SetDbStoreFlagValue(int flag) { FDbStoreFlag = flag; }

    // IQAPDesign
    QObject *GetDesignObject() override { return this; }
    int GetTextStyle() const override { return PenControl()->GetTextStyle(); }
    // These objects have no name in the IQAPDesign sense: reading gives an empty string and
    // SetName drops its argument. The ControlName property has accessors of its own.
    QString GetName() const override { return QString(); }
    QString GetHelpText() const override { return HelpText(); }
    void SetName(const QString &) override {}
    QObject *GetDesignObject2() override { return nullptr; }

    int FontExtStyle = 0;

private:
    // Held here and not in the widget, so a new design object starts again at -1.
    int FDbStoreFlag = -1;
};

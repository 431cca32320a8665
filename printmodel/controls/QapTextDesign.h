#pragma once

// What the design objects of the text controls share: the font colour of the visible control
// and the IQAPTextDesign / IQAPFontDesign members.

#include "printmodel/controls/DesignParts.h"
#include "printmodel/model/QapBaseObjects.h"
#include "printmodel/model/QapInterfaces.h"

#include <QString>

#include <utility>

class QWidget;

// The font colour of a visible control as stored (0x00BBGGRR); the widget shows it through its
// palette. Black when never set.
TColor WidgetFontColor(const QWidget *widget);
void SetWidgetFontColor(QWidget *widget, TColor color);
// The background colour likewise, through the widget's base and window roles.
void SetWidgetBackColor(QWidget *widget, TColor color);

// The font of a new text control: black, 9 points, "MS Sans Serif".
void InitTextControlFont(QWidget *widget);

// The IQAPTextDesign and IQAPFontDesign side of a text control's design object: the design
// font, its colour (by default the widget's, see WidgetFontColor), the rotation, name and help
// text. The design object derives from TQapBaseDesigned first and from this second; what its
// control does differently it says through the hooks of TQapDesignFont.
class TQapTextDesignImpl : public IQAPTextDesign, public IQAPFontDesign, public TQapDesignFont
{
public:
    TQapTextDesignImpl(QWidget *control, QString helpCaption) : TQapDesignFont(control, std::move(helpCaption)) {}

    // IQAPTextDesign fonts
    QString GetFontName() const override { return TQapDesignFont::GetFontName(); }
    void SetFontName(const QString &name) override { TQapDesignFont::SetFontName(name); }
    int GetFontSize() const override { return TQapDesignFont::GetFontSize(); }
    void SetFontSize(int size) override { TQapDesignFont::SetFontSize(size); }
    bool GetFontBold() const override { return TQapDesignFont::GetFontBold(); }
    void SetFontBold(bool on) override { TQapDesignFont::SetFontBold(on); }
    bool GetFontItalic() const override { return TQapDesignFont::GetFontItalic(); }
    void SetFontItalic(bool on) override { TQapDesignFont::SetFontItalic(on); }
    bool GetFontUnderLine() const override { return TQapDesignFont::GetFontUnderLine(); }
    void SetFontUnderLine(bool on) override { TQapDesignFont::SetFontUnderLine(on); }
    bool GetFontStrikeOut() const override { return TQapDesignFont::GetFontStrikeOut(); }
    void SetFontStrikeOut(bool on) override { TQapDesignFont::SetFontStrikeOut(on); }
    TColor GetFontColor() const override { return WidgetFontColor(PlacedControl()); }
    void SetFontColor(TColor color) override { SetWidgetFontColor(PlacedControl(), color); }
    int GetFontColorValue() const { return GetFontColor(); }
    void SetFontColorValue(int color) { SetFontColor(color); }

    // IQAPFontDesign
    int CanRotate() const override { return 1; }
    int GetFontExtStyle() const override { return FFontExtStyle; }
    void SetFontExtStyle(int rotation) override
    {
        FFontExtStyle = rotation;
        DesignChanged();
    }

    // IQAPDesign parts most text controls answer alike
    QString GetName() const override { return QString(); }
    void SetName(const QString &) override {}
    QString GetHelpText() const override { return HelpText(); }

private:
    int FFontExtStyle = 0;
};

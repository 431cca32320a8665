#pragma once

// What the design objects of the print controls share: the help text, the bounds, component
// name and ID of the visible control, and the design font.

#include <QFont>
#include <QString>

class QWidget;
class TQapElementBase;

// The help text of a print control: its caption, then the component name from the position of
// the class name's length (the serial number of a control named after its class).
QString ControlHelpText(const QString &caption, const QWidget *control);

// The bounds, component name, ID and help text of a visible print control, as its design
// object publishes them. The control is a TQapElementBase.
class TQapDesignPlace
{
public:
    TQapDesignPlace(QWidget *control, QString helpCaption);
    virtual ~TQapDesignPlace() = default;

    int GetLeft() const;
    void SetLeft(int v);
    int GetTop() const;
    void SetTop(int v);
    int GetWidth() const;
    void SetWidth(int v);
    int GetHeight() const;
    void SetHeight(int v);
    QString GetControlName() const;
    // Renames unless the name is in use or invalid; true when renamed.
    bool RenameControl(const QString &name);
    void SetControlName(const QString &name) { RenameControl(name); }
    QString GetControlId() const;
    void SetControlId(const QString &id);

    QString HelpText() const { return ControlHelpText(HelpCaption(), FPlaced); }

protected:
    QWidget *PlacedControl() const { return FPlaced; }
    TQapElementBase *PlacedElement() const;
    // The caption of the control's kind in the help text.
    virtual QString HelpCaption() const { return FHelpCaption; }

private:
    QWidget *FPlaced;
    QString FHelpCaption;
};

// The design font of a print control: by default the visible control's own font. The design
// size is kept here (printed, at least 1); the screen font gets at least 8 points.
class TQapDesignFont : public TQapDesignPlace
{
public:
    using TQapDesignPlace::TQapDesignPlace;

    QString GetFontName() const { return DesignFont().family(); }
    void SetFontName(const QString &name);
    int GetFontSize() const { return qMax(FDesignFontSize, 1); }
    void SetFontSize(int size);
    bool GetFontBold() const { return DesignFont().bold(); }
    void SetFontBold(bool on) { SetFontStyle(TStyle::Bold, on); }
    bool GetFontItalic() const { return DesignFont().italic(); }
    void SetFontItalic(bool on) { SetFontStyle(TStyle::Italic, on); }
    bool GetFontUnderLine() const { return DesignFont().underline(); }
    void SetFontUnderLine(bool on) { SetFontStyle(TStyle::UnderLine, on); }
    bool GetFontStrikeOut() const { return DesignFont().strikeOut(); }
    void SetFontStrikeOut(bool on) { SetFontStyle(TStyle::StrikeOut, on); }

protected:
    // The font edited and where it goes: the visible control's font.
    virtual QFont DesignFont() const;
    virtual void ApplyDesignFont(const QFont &font);
    // Asked before the family (family true) or a style changes (on: the style is switched on);
    // false leaves the font as it is.
    virtual bool AcceptFontChange(bool /*family*/, bool /*on*/) { return true; }
    // After the font, its colour or the rotation changed.
    virtual void DesignChanged() {}

private:
    enum class TStyle { Bold, Italic, UnderLine, StrikeOut };
    void SetFontStyle(TStyle style, bool on);

    int FDesignFontSize = 9;
};

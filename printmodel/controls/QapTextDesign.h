#pragma once

// What the design objects of the text controls share: the design font size, the rotation, the
// font of the visible control, its bounds, its component name and ID.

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

// The font, rotation, bounds, name and ID half of a text control's design object. The design
// object derives from TQapBaseDesigned first and from this second.
class TQapTextDesignImpl : public IQAPTextDesign, public IQAPFontDesign
{
public:
    TQapTextDesignImpl(QWidget *control, TQapElementBase *element, QString helpCaption)
        : FTextControl(control), FElement(element), FHelpCaption(std::move(helpCaption))
    {
    }

    // IQAPTextDesign fonts
    QString GetFontName() const override;
    void SetFontName(const QString &name) override;
    // The design size (printed) is at least 1; the screen font gets at least 8.
    int GetFontSize() const override { return qMax(FDesignFontSize, 1); }
    void SetFontSize(int size) override;
    bool GetFontBold() const override;
    void SetFontBold(bool on) override;
    bool GetFontItalic() const override;
    void SetFontItalic(bool on) override;
    bool GetFontUnderLine() const override;
    void SetFontUnderLine(bool on) override;
    bool GetFontStrikeOut() const override;
    void SetFontStrikeOut(bool on) override;
    TColor GetFontColor() const override { return WidgetFontColor(FTextControl); }
    void SetFontColor(TColor color) override { SetWidgetFontColor(FTextControl, color); }

    // IQAPFontDesign
    int CanRotate() const override { return 1; }
    int GetFontExtStyle() const override { return FFontExtStyle; }
    void SetFontExtStyle(int rotation) override { FFontExtStyle = rotation; }

    // IQAPDesign parts every text control answers alike
    QString GetName() const override { return QString(); }
    void SetName(const QString &) override {}
    QString GetHelpText() const override { return ControlHelpText(FHelpCaption, FTextControl); }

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
    QString GetControlId() const { return FElement->GetID(); }
    void SetControlId(const QString &id) { FElement->SetID(id); }
    int GetFontColorValue() const { return GetFontColor(); }
    void SetFontColorValue(int color) { SetFontColor(color); }

protected:
    QWidget *TextControl() const { return FTextControl; }

private:
    QWidget *FTextControl;
    TQapElementBase *FElement;
    QString FHelpCaption;
    int FDesignFontSize = 9;
    int FFontExtStyle = 0;
};

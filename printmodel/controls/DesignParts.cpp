#include "printmodel/controls/DesignParts.h"

#include "common/base/LogGuard.h"
#include "printmodel/model/QapBaseObjects.h"
#include "printmodel/model/QapHelpers.h"

#include <QWidget>

#include <utility>

QString ControlHelpText(const QString &caption, const QWidget *control)
{
    if (!control)
        return caption;
    const int from = int(qstrlen(control->metaObject()->className()));
    return caption + control->objectName().mid(qMax(from - 1, 0));
}

// ---------------------------------------------------------------------------------------------
// TQapDesignPlace

TQapDesignPlace::TQapDesignPlace(QWidget *control, QString helpCaption)
    : FPlaced(control), FHelpCaption(std::move(helpCaption))
{
}

TQapElementBase *TQapDesignPlace::PlacedElement() const
{
    return dynamic_cast<TQapElementBase *>(FPlaced);
}

int TQapDesignPlace::GetLeft() const { return FPlaced->x(); }
void TQapDesignPlace::SetLeft(int v) { FPlaced->move(v, FPlaced->y()); }
int TQapDesignPlace::GetTop() const { return FPlaced->y(); }
void TQapDesignPlace::SetTop(int v) { FPlaced->move(FPlaced->x(), v); }
int TQapDesignPlace::GetWidth() const { return FPlaced->width(); }
void TQapDesignPlace::SetWidth(int v) { FPlaced->resize(qMax(v, 0), FPlaced->height()); }
int TQapDesignPlace::GetHeight() const { return FPlaced->height(); }
void TQapDesignPlace::SetHeight(int v) { FPlaced->resize(FPlaced->width(), qMax(v, 0)); }

QString TQapDesignPlace::GetControlName() const
{
    return FPlaced->objectName();
}

bool TQapDesignPlace::RenameControl(const QString &name)
{
    TQapElementBase *element = PlacedElement();
    try {
        return element && element->SetControlName(name);
    } catch (...) {
        LogCurrentException(QStringLiteral("控件改名"));
        return false;   // an invalid name leaves the control as it was
    }
}

QString TQapDesignPlace::GetControlId() const
{
    TQapElementBase *element = PlacedElement();
    return element ? element->GetID() : QString();
}

void TQapDesignPlace::SetControlId(const QString &id)
{
    if (TQapElementBase *element = PlacedElement())
        element->SetID(id);
}

// ---------------------------------------------------------------------------------------------
// TQapDesignFont

QFont TQapDesignFont::DesignFont() const
{
    return PlacedControl()->font();
}

void TQapDesignFont::ApplyDesignFont(const QFont &font)
{
    PlacedControl()->setFont(font);
}

void TQapDesignFont::SetFontName(const QString &name)
{
    if (!AcceptFontChange(true, true))
        return;
    QFont f = DesignFont();
    f.setFamily(name);
    ApplyDesignFont(f);
    DesignChanged();
}

void TQapDesignFont::SetFontSize(int size)
{
    FDesignFontSize = qMax(size, 1);
    QFont f = DesignFont();
    f.setPointSize(qMax(size, 8));
    ApplyDesignFont(f);
    DesignChanged();
}

void TQapDesignFont::SetFontStyle(TStyle style, bool on)
{
    if (!AcceptFontChange(false, on))
        return;
    QFont f = DesignFont();
    switch (style) {
    case TStyle::Bold: SetFontBoldFlag(f, on); break;
    case TStyle::Italic: SetFontItalicFlag(f, on); break;
    case TStyle::UnderLine: SetFontUnderLineFlag(f, on); break;
    case TStyle::StrikeOut: SetFontStrikeOutFlag(f, on); break;
    }
    ApplyDesignFont(f);
    DesignChanged();
}

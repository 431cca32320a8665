#include "inspector/grid/DesignerInspector.h"

#include "inspector/grid/EnumItem.h"
#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorPainter.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/PropCaptions.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

const char *const InspectedControlProp = "InspectedControl";

struct TNameColor
{
    const char *Prop;
    QColor Color;
};

QColor ActiveCaptionColor()
{
    return QColor(0, 84, 227);
}

}   // namespace

TJvInspectorDotNETPainter *NewDesignerInspectorPainter(QObject *owner)
{
    auto *painter = new TJvInspectorDotNETPainter(owner);
    QFont name = painter->NameFont;
    name.setPointSize(9);
    painter->NameFont = name;
    painter->SelectedFont = painter->ValueFont = painter->CategoryFont = painter->HideSelectFont = name;
    const QColor text = painter->NameFontColor;
    painter->SelectedFontColor = painter->ValueFontColor = painter->CategoryFontColor =
        painter->HideSelectFontColor = text;
    painter->SelectedColor = QColor(255, 255, 210);
    painter->DrawNameEndEllipsis = true;
    return painter;
}

TQAPPInspector *NewDesignerInspector(QWidget *panel)
{
    TJvInspectorDotNETPainter *painter = NewDesignerInspectorPainter(panel);
    auto *grid = new TQAPPInspector(panel);
    grid->SetPainter(painter);
    grid->SetItemHeight(20);
    grid->SetDivider(183);
    grid->AfterItemCreate = [](TJvCustomInspector *sender, TJvCustomInspectorItem *item) {
        QWidget *control = qobject_cast<QWidget *>(sender->property(InspectedControlProp).value<QObject *>());
        DesignerItemCreated(item, control);
    };
    grid->SetEditorFont(painter->NameFont);
    if (panel) {
        auto *layout = qobject_cast<QVBoxLayout *>(panel->layout());
        if (!layout && !panel->layout()) {
            layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        if (layout)
            layout->addWidget(grid);
    }
    grid->show();
    return grid;
}

void DesignerItemCreated(TJvCustomInspectorItem *item, QWidget *selectedControl)
{
    const QString name = item->Name();
    bool hidden = IsHiddenProp(item->DisplayName());
    if (!hidden && selectedControl) {
        hidden = IsClassHiddenProp(QLatin1String(selectedControl->metaObject()->className()), name);
        item->SetAutoUpdate(true);
    }
    item->SetHidden(hidden);
    if (hidden)
        return;
    item->SetDisplayName(GetPropCaption(name));
    item->SetSortKind(TInspectorItemSortKind::iskManual);
    if (auto *boolean = dynamic_cast<TJvInspectorBooleanItem *>(item))
        boolean->SetShowAsCheckbox(true);

    const QColor blue(0, 0, 255);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const TNameColor colors[] = {
        {"PAutoSize", blue},          {"BoPrintImage", blue},          {"QAPCurrencyLink", blue},
        {"QAPDateStyle", blue},       {"QAPDateEditLink", blue},       {"QAPCurrencyEditLink", blue},
        {"QAPEditLink", blue},        {"BoNum", highlight},            {"ShowMoneyFlag", highlight},
        {"ShowKFlag", highlight},     {"ShowDigits", highlight},       {"MoneyFlagType", highlight},
        {"DbStoreFlag", ActiveCaptionColor()}, {"AutoWrapble", QColor(255, 0, 0)},
        {"Left", QColor(0x24, 0x59, 0xB0)},    {"Top", QColor(0x24, 0x59, 0xB0)},
        {"Height", QColor(0x24, 0x59, 0xB0)},  {"Width", QColor(0x24, 0x59, 0xB0)},
    };
    if (name == QLatin1String("TestObj")) {
        item->NameColor = blue;
        item->UseNameColor = true;
    }
    // Compared through the captions, as the rows show them.
    for (const TNameColor &c : colors)
        if (item->DisplayName() == GetPropCaption(QLatin1String(c.Prop))) {
            item->NameColor = c.Color;
            item->UseNameColor = true;
            break;
        }
}

bool InspectControl(TQAPPInspector *grid, QWidget *control)
{
    grid->Clear();
    IQAPElment *element = control ? ElementOf(control) : nullptr;
    IQAPDesign *design = element ? element->GetDesign() : nullptr;
    if (!design)
        return false;
    grid->setProperty(InspectedControlProp, QVariant::fromValue<QObject *>(control));
    grid->AddInstance(design->GetDesignObject(), design->GetHelpText(), true);
    return true;
}

QString InspectorRowHint(const TJvCustomInspectorItem *item)
{
    return item ? GetPropHint(item->Name()) : QString();
}

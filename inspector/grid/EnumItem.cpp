#include "inspector/grid/EnumItem.h"

#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorData.h"
#include "common/ui/MessageService.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/model/QapBaseObjects.h"

#include <QApplication>
#include <QPainter>
#include <QSet>

namespace {

const QList<TEnumCaption> DateStyleCaptions = {
    {"DSCNNum", u"中文数字风格"},
    {"DSCNChar", u"中文大写风格"},
    {"DSENNum", u"英文数字风格"},
    {"DSENChar", u"英文字母风格"},
    {"DSCNSTDChar", u"中文小写风格"},
};
const QList<TEnumCaption> LetterSNCaptions = {
    {"LSTStd", u"标准: 顺序+1"},
    {"LSTSF2013", u"顺丰: 2013"},
    {"LSTEMS2013", u"EMS: 2013"},
    {"LSTZJS2013", u"宅急送: 2013"},
};
const QList<TEnumCaption> MoneyFlagCaptions = {
    {"CMFT_CN", u"人民币￥"},
    {"CMFT_US", u"美元＄"},
    {"CMFT_UR", u"欧元€"},
    {"CMFT_EN", u"英镑￡"},
};

// A link enumeration: the row picks another control and stores its ID in DateLinkId.
struct TLinkKind
{
    const char *TypeName;
    const char *PropName;
    const char *NoneValue;
    const char *CandidateClass;
    bool ExcludeOwn;
    bool LoopCheck;
};

const TLinkKind LinkKinds[] = {
    {"TQAPDELink", "QAPDateEditLink", "DENone", "TQAPDateEdit", true, true},
    {"TQAPCurrencyEditLink", "QAPCurrencyEditLink", "CLNone", "TQAPCurrencyEdit", false, false},
    {"TQAPEditLink", "QAPEditLink", "CLNone", "TQAPEdit", true, true},
};

bool SameName(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

const TLinkKind *LinkKindOfType(const QString &typeName)
{
    for (const TLinkKind &k : LinkKinds)
        if (SameName(typeName, k.TypeName))
            return &k;
    return nullptr;
}

const TLinkKind *LinkKindOfProp(const QString &propName)
{
    for (const TLinkKind &k : LinkKinds)
        if (SameName(propName, k.PropName))
            return &k;
    return nullptr;
}

const QString NoLinkText = QStringLiteral("无");
const QString LinkIdProp = QStringLiteral("DateLinkId");

QString HelpTextOf(QWidget *control)
{
    IQAPElment *element = ElementOf(control);
    IQAPDesign *design = element ? element->GetDesign() : nullptr;
    return design ? design->GetHelpText() : QString();
}

QObject *DesignObjectOf(QWidget *control)
{
    IQAPElment *element = ElementOf(control);
    IQAPDesign *design = element ? element->GetDesign() : nullptr;
    return design ? design->GetDesignObject() : nullptr;
}

// A control the designer deleted stays in the list, hidden.
bool IsShownControl(const QWidget *control)
{
    return control && !control->isHidden();
}

}   // namespace

const QList<TEnumCaption> *EnumCaptionsOfType(const QString &typeName)
{
    if (SameName(typeName, "TQAPDS"))
        return &DateStyleCaptions;
    if (SameName(typeName, "TLetterSNType"))
        return &LetterSNCaptions;
    if (SameName(typeName, "TQAPCurrencyMoneyFlagType"))
        return &MoneyFlagCaptions;
    return nullptr;
}

const QList<TEnumCaption> *EnumCaptionsOfProp(const QString &propName)
{
    if (SameName(propName, "QAPDateStyle"))
        return &DateStyleCaptions;
    if (SameName(propName, "LetterSNType"))
        return &LetterSNCaptions;
    if (SameName(propName, "MoneyFlagType"))
        return &MoneyFlagCaptions;
    return nullptr;
}

QString LinkLoopMessage(const QString &helpText)
{
    return QStringLiteral("错误:\r\n      [%1]已经被设置为关联组件\r\n      不能相互设置为关联组件").arg(helpText);
}

// ---- TJvInspectorEnumItem ----

TJvInspectorEnumItem::TJvInspectorEnumItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)
    : TJvCustomInspectorItem(parent, data)
{
    FFlags |= iifValueList;
}

void TJvInspectorEnumItem::SetFlags(TInspectorItemFlags flags)
{
    TJvCustomInspectorItem::SetFlags(flags | iifValueList);
}

QString TJvInspectorEnumItem::DisplayValue() const
{
    const int64_t ordinal = FData->AsOrdinal();
    QString text = FData->TypeInfo().ValueName(ordinal);
    if (text.isEmpty())
        text = QString::number(ordinal);
    if (const QList<TEnumCaption> *captions = EnumCaptionsOfProp(Name())) {
        for (const TEnumCaption &c : *captions)
            if (text == QLatin1String(c.ValueName))
                return QString::fromUtf16(c.Caption);
        return text;
    }
    if (const TLinkKind *kind = LinkKindOfProp(Name())) {
        if (text == QLatin1String(kind->NoneValue))
            return NoLinkText;
        const auto *prop = dynamic_cast<const TJvInspectorPropData *>(FData);
        QObject *instance = prop ? prop->Instance() : nullptr;
        if (!qobject_cast<TQapBaseDesigned *>(instance) || !IsPublishedProp(instance, LinkIdProp))
            return text;
        QWidget *linked = FindControlById(GetPublishedProp(instance, LinkIdProp).toString());
        // A link to a control that is gone or deleted from the page shows as no link.
        if (!IsShownControl(linked) || !ElementOf(linked))
            return NoLinkText;
        const QString help = HelpTextOf(linked);
        return help.isEmpty() ? text : help;
    }
    return text;
}

void TJvInspectorEnumItem::FillValueList(QStringList &list)
{
    const TJvTypeInfo &t = FData->TypeInfo();
    if (const QList<TEnumCaption> *captions = EnumCaptionsOfType(t.TypeName)) {
        for (int64_t ord = t.MinValue; ord <= t.MaxValue; ++ord) {
            const QString name = t.ValueName(ord);
            if (name.trimmed().isEmpty())
                continue;
            for (const TEnumCaption &c : *captions)
                if (name == QLatin1String(c.ValueName))
                    list << QString::fromUtf16(c.Caption);
        }
    } else if (const TLinkKind *kind = LinkKindOfType(t.TypeName)) {
        const auto *prop = dynamic_cast<const TJvInspectorPropData *>(FData);
        if (!prop)
            return;
        QObject *own = prop->Instance();
        list << NoLinkText;
        TControlList *controls = CurrentControlList();
        for (int i = 0; controls && i < controls->Count(); ++i) {
            QWidget *control = controls->Control(i);
            if (!IsShownControl(control) || !SameName(QLatin1String(control->metaObject()->className()), kind->CandidateClass))
                continue;
            if (!ElementOf(control))
                continue;
            if (kind->ExcludeOwn && DesignObjectOf(control) == own)
                continue;
            list << HelpTextOf(control);
        }
    }
    TJvCustomInspectorItem::FillValueList(list);
}

void TJvInspectorEnumItem::ApplyDisplayValue(const QString &text)
{
    const TJvTypeInfo &t = FData->TypeInfo();
    if (const QList<TEnumCaption> *captions = EnumCaptionsOfType(t.TypeName)) {
        for (const TEnumCaption &c : *captions)
            if (text == QString::fromUtf16(c.Caption)) {
                const QMetaEnum &e = t.Enumerator;
                bool ok = false;
                const int value = e.isValid() ? e.keyToValue(c.ValueName, &ok) : -1;
                if (ok)
                    FData->SetAsOrdinal(value);
                return;
            }
        return;
    }
    const TLinkKind *kind = LinkKindOfType(t.TypeName);
    if (!kind)
        return;
    const auto *prop = dynamic_cast<const TJvInspectorPropData *>(FData);
    QObject *instance = prop ? prop->Instance() : nullptr;
    const bool canWrite = instance && IsPublishedProp(instance, LinkIdProp);
    if (text == NoLinkText) {
        if (canWrite) {
            SetPublishedProp(instance, LinkIdProp, QString());
            FData->RefreshItems();
        }
        return;
    }
    QWidget *chosen = FindControlByHelpText(text);
    if (!IsShownControl(chosen) || !ElementOf(chosen))
        return;
    if (kind->LoopCheck) {
        const QString ownId = instance ? GetPublishedProp(instance, QStringLiteral("ControlId")).toString() : QString();
        QSet<QWidget *> seen;
        for (QWidget *c = chosen; c && !seen.contains(c);) {
            seen.insert(c);
            QObject *design = DesignObjectOf(c);
            if (!design)
                break;
            if (!IsPublishedProp(design, LinkIdProp))
                return;
            const QString link = GetPublishedProp(design, LinkIdProp).toString();
            if (!ownId.trimmed().isEmpty() && link.compare(ownId, Qt::CaseInsensitive) == 0) {
                AppMessageBox(nullptr, LinkLoopMessage(HelpTextOf(c)), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
                return;
            }
            c = FindControlById(link);
        }
    }
    if (canWrite) {
        SetPublishedProp(instance, LinkIdProp, ElementOf(chosen)->GetID());
        FData->RefreshItems();
    }
}

// ---- TJvInspectorBooleanItem ----

TJvInspectorBooleanItem::TJvInspectorBooleanItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data)
    : TJvInspectorEnumItem(parent, data)
{
}

void TJvInspectorBooleanItem::FillValueList(QStringList &list)
{
    list << QStringLiteral("False") << QStringLiteral("True");
    TJvCustomInspectorItem::FillValueList(list);
}

void TJvInspectorBooleanItem::ApplyDisplayValue(const QString &text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        FData->SetAsOrdinal(1);
    else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        FData->SetAsOrdinal(0);
}

void TJvInspectorBooleanItem::SetShowAsCheckbox(bool on)
{
    if (on == FShowAsCheckbox)
        return;
    const bool wasEditing = FEditing;
    if (wasEditing)
        EndEdit(false);
    FShowAsCheckbox = on;
    if (wasEditing)
        BeginEdit();
    InvalidateItem();
}

void TJvInspectorBooleanItem::BeginEdit()
{
    if (!FShowAsCheckbox) {
        TJvInspectorEnumItem::BeginEdit();
        return;
    }
    FEditing = CanEdit();
}

bool TJvInspectorBooleanItem::EndEdit(bool cancelEdits)
{
    if (!FShowAsCheckbox)
        return TJvInspectorEnumItem::EndEdit(cancelEdits);
    FEditing = false;
    return true;
}

void TJvInspectorBooleanItem::Toggle()
{
    if (!CanEdit())
        return;
    try {
        const bool on = FData->IsAssigned() && FData->AsOrdinal() != 0;
        FData->SetAsOrdinal(on ? 0 : 1);
    } catch (const EJvInspectorError &e) {
        ReportError(e);
    }
    InvalidateItem();
}

void TJvInspectorBooleanItem::DrawValue(QPainter &p)
{
    if (!FShowAsCheckbox) {
        TJvInspectorEnumItem::DrawValue(p);
        return;
    }
    const QRect value = Rect(iprValue);
    const QRect area = Rect(iprValueArea);
    if (area.isEmpty())
        return;
    bool assigned = false;
    bool on = false;
    try {
        assigned = FData && FData->IsInitialized() && FData->IsAssigned();
        on = assigned && FData->AsOrdinal() != 0;
    } catch (const EJvInspectorError &) {
        assigned = false;
    }
    if (FEditing && assigned)
        p.fillRect(area, QApplication::palette().color(QPalette::Base));
    QRect box(value.left() + 2, value.top() + (value.height() - 13) / 2, 16, 13);
    box = box.intersected(value);
    FCheckRect = box;
    if (box.isEmpty())
        return;
    p.save();
    p.setClipRect(box);
    // 3D frame: dark at top-left, white at bottom-right, then the inner outline.
    p.setPen(Qt::black);
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
    p.setPen(QApplication::palette().color(QPalette::Mid));
    p.drawRect(box.adjusted(1, 1, -2, -2));
    if (on) {
        p.setPen(Qt::blue);
        const int x = box.left() + 3, y = box.top() + 3;
        for (int k = 3; k <= 5; ++k) {
            p.drawLine(x + 1, y + k, x + 3, y + k + 2);
            p.drawLine(x + 3, y + k + 2, x + 8, y + k - 3);
        }
    }
    p.restore();
}

void TJvInspectorBooleanItem::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &pos,
                                        bool doubleClick)
{
    if (!FShowAsCheckbox) {
        TJvInspectorEnumItem::MouseDown(button, mods, pos, doubleClick);
        return;
    }
    if (button != Qt::LeftButton || mods != Qt::NoModifier || doubleClick || !FCheckRect.contains(pos))
        return;
    // The second press of a double-click: its first press already toggled.
    if (FLastToggle.isValid() && FLastToggle.elapsed() < QApplication::doubleClickInterval())
        return;
    FLastToggle.start();
    Toggle();
}

bool TJvInspectorBooleanItem::EditKeyDown(int key, Qt::KeyboardModifiers mods)
{
    if (FShowAsCheckbox) {
        if (key == Qt::Key_Space && mods == Qt::NoModifier && FEditing) {
            Toggle();
            return true;
        }
        return false;
    }
    return TJvInspectorEnumItem::EditKeyDown(key, mods);
}

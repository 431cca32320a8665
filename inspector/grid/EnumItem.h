#pragma once

// Enumeration rows: the value names of the print controls' enumerations shown with their
// Chinese captions, and the link enumerations turned into a picker of another control of the
// page. Boolean rows derive from them and are drawn as check boxes.

#include "inspector/grid/InspectorItems.h"

#include <QElapsedTimer>

class TJvInspectorEnumItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorEnumItem)
public:
    TJvInspectorEnumItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
    QString DisplayValue() const override;
    void FillValueList(QStringList &list) override;
    void ApplyDisplayValue(const QString &text) override;
    void SetFlags(TInspectorItemFlags flags) override;
};

class TJvInspectorBooleanItem : public TJvInspectorEnumItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorBooleanItem)
public:
    TJvInspectorBooleanItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
    bool ShowAsCheckbox() const { return FShowAsCheckbox; }
    // Switching ends and restarts editing.
    void SetShowAsCheckbox(bool on);
    // Writes 1 when the value is 0 or unassigned, else 0, straight to the data.
    void Toggle();

    // Shown as a list (not as a check box): False and True.
    void FillValueList(QStringList &list) override;
    void ApplyDisplayValue(const QString &text) override;
    void BeginEdit() override;
    bool EndEdit(bool cancelEdits) override;
    void DrawValue(QPainter &p) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, const QPoint &pos, bool doubleClick) override;
    bool EditKeyDown(int key, Qt::KeyboardModifiers mods) override;
    QRect CheckRect() const { return FCheckRect; }

private:
    bool FShowAsCheckbox = false;
    QRect FCheckRect;
    QElapsedTimer FLastToggle;
};

// The caption tables and link kinds of the enumeration rows.
struct TEnumCaption
{
    const char *ValueName;
    const char16_t *Caption;
};
// The captions of an enumeration type (TQAPDS, TLetterSNType, TQAPCurrencyMoneyFlagType) by its
// name; none for other types.
const QList<TEnumCaption> *EnumCaptionsOfType(const QString &typeName);
// The captions shown for a property (QAPDateStyle, LetterSNType, MoneyFlagType).
const QList<TEnumCaption> *EnumCaptionsOfProp(const QString &propName);

// The error shown when a link would close a loop; %s is the help text of the control that
// already links back.
QString LinkLoopMessage(const QString &helpText);

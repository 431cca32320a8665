#pragma once

// The row kinds of plain values: texts, integers and colours, floating-point numbers,
// characters, sets, object references and fonts. Enumerations and Booleans are in EnumItem.h.

#include "inspector/grid/InspectorItems.h"

#include <QColor>
#include <QList>

#include <functional>

class QFont;

class TJvInspectorStringItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorStringItem)
public:
    using TJvCustomInspectorItem::TJvCustomInspectorItem;
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;
};

class TJvInspectorIntegerItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorIntegerItem)
public:
    using TJvCustomInspectorItem::TJvCustomInspectorItem;
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;

protected:
    // Registered identifiers of the type (colour names for colours).
    virtual bool IntToIdent(int64_t value, QString &ident) const;
    virtual bool IdentToInt(const QString &ident, int64_t &value) const;
};

// An integer row of a colour: the colour's identifier (clRed, clWindowText) or its number.
class TJvInspectorColorItem : public TJvInspectorIntegerItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorColorItem)
public:
    using TJvInspectorIntegerItem::TJvInspectorIntegerItem;
    void DrawValue(QPainter &p) override;

protected:
    bool IntToIdent(int64_t value, QString &ident) const override;
    bool IdentToInt(const QString &ident, int64_t &value) const override;
};

class TJvInspectorInt64Item : public TJvInspectorIntegerItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorInt64Item)
public:
    using TJvInspectorIntegerItem::TJvInspectorIntegerItem;
};

class TJvInspectorFloatItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorFloatItem)
public:
    using TJvCustomInspectorItem::TJvCustomInspectorItem;
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;
    QString Format;   // printf-like; empty: general number format
};

class TJvInspectorCharItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorCharItem)
public:
    using TJvCustomInspectorItem::TJvCustomInspectorItem;
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;
};

// A set: its member names between brackets.
class TJvInspectorSetItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorSetItem)
public:
    using TJvCustomInspectorItem::TJvCustomInspectorItem;
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;
};

// An object reference: the referenced object's name; the text must name one of the list.
class TJvInspectorClassItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorClassItem)
public:
    TJvInspectorClassItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;
    void FillValueList(QStringList &list) override;

protected:
    // The objects the row may reference, by name.
    virtual QList<QObject *> Candidates() const;
};

class TJvInspectorComponentItem : public TJvInspectorClassItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorComponentItem)
public:
    using TJvInspectorClassItem::TJvInspectorClassItem;

protected:
    QList<QObject *> Candidates() const override;
};

// A font value: family and size; the ellipsis opens the font dialog.
class TJvInspectorFontItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorFontItem)
public:
    TJvInspectorFontItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;
    void EditAction() override;
};

// A font name: chosen from the installed font families.
class TJvInspectorFontNameItem : public TJvCustomInspectorItem
{
    JV_INSPECTOR_ITEM_CLASS(TJvInspectorFontNameItem)
public:
    TJvInspectorFontNameItem(TJvCustomInspectorItem *parent, TJvCustomInspectorData *data);
    QString DisplayValue() const override;
    void ApplyDisplayValue(const QString &text) override;
    void FillValueList(QStringList &list) override;
};

// The font dialog the font rows open; replaceable so that tests never block. False: cancelled.
extern std::function<bool(QFont &font)> InspectorFontDialog;

// Colour identifiers of the integer rows of colours, in the platform's order.
bool ColorToIdent(int64_t color, QString &ident);
bool IdentToColor(const QString &ident, int64_t &color);
// The screen colour of a stored colour value (0x00BBGGRR, or a system colour).
QColor ColorOfTColor(int64_t color);

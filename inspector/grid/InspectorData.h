#pragma once

// Data objects of the property grid: a row never touches the inspected object itself but reads
// and writes through one of these, and the registry picks the row class for each of them.

#include "inspector/grid/InspectorTypes.h"

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TJvCustomInspector;
class TJvCustomInspectorItem;
class TJvInspectorRegister;

class TJvCustomInspectorData
{
public:
    virtual ~TJvCustomInspectorData();
    TJvCustomInspectorData(const TJvCustomInspectorData &) = delete;
    TJvCustomInspectorData &operator=(const TJvCustomInspectorData &) = delete;

    QString Name() const { return FName; }
    const TJvTypeInfo &TypeInfo() const { return FTypeInfo; }

    // Typed access; a wrong kind raises "Data cannot be accessed as ...".
    virtual double AsFloat() const;
    virtual int64_t AsInt64() const;
    virtual int64_t AsOrdinal() const;
    virtual QString AsString() const;
    virtual QVariant AsVariant() const;
    virtual void SetAsFloat(double value);
    virtual void SetAsInt64(int64_t value);
    virtual void SetAsOrdinal(int64_t value);
    virtual void SetAsString(const QString &value);
    virtual void SetAsVariant(const QVariant &value);

    virtual bool IsInitialized() const = 0;
    virtual bool HasValue() const = 0;
    virtual bool IsAssigned() const = 0;
    virtual bool IsReadOnly() const { return false; }
    virtual bool IsEqualReference(const TJvCustomInspectorData *other) const = 0;

    // The rows that show this data, in any grid.
    int ItemCount() const { return int(FItems.size()); }
    TJvCustomInspectorItem *Item(int index) const { return FItems[size_t(index)]; }
    void RemoveItem(TJvCustomInspectorItem *item);   // the data frees itself with its last row
    void RefreshItems();                               // repaints every row

    // Makes the row of this data under parent; none when the registry or the grid says so.
    TJvCustomInspectorItem *NewItem(TJvCustomInspectorItem *parent);

    // Called after every successful write, before the grids hear of it.
    std::function<void(TJvCustomInspectorData *)> OnValueChanged;

    // The registry of this data class; the base class holds the generic registrations.
    static TJvInspectorRegister &ItemRegister();
    virtual TJvInspectorRegister *Register() const { return &ItemRegister(); }

protected:
    TJvCustomInspectorData(const QString &name, const TJvTypeInfo &type);
    // Checks before a read or write: initialised, has a value (and assigned for reads).
    void CheckReadAccess() const;
    void CheckWriteAccess() const;
    [[noreturn]] static void AccessError(const char *kind);
    void DoneEdit();   // the notifications after a write

private:
    friend class TJvInspDataReg;
    QString FName;
    TJvTypeInfo FTypeInfo;
    std::vector<TJvCustomInspectorItem *> FItems;
    bool FRegistered = false;
    int FNotifying = 0;
};

// A published property of an object, through its Q_PROPERTY reflection.
class TJvInspectorPropData : public TJvCustomInspectorData
{
public:
    QObject *Instance() const { return FInstance.data(); }
    const QMetaProperty &Prop() const { return FProp; }

    int64_t AsOrdinal() const override;
    int64_t AsInt64() const override;
    double AsFloat() const override;
    QString AsString() const override;
    QVariant AsVariant() const override;
    void SetAsOrdinal(int64_t value) override;
    void SetAsInt64(int64_t value) override;
    void SetAsFloat(double value) override;
    void SetAsString(const QString &value) override;
    void SetAsVariant(const QVariant &value) override;

    bool IsInitialized() const override { return FInstance && FProp.isValid(); }
    bool HasValue() const override { return IsInitialized(); }
    bool IsAssigned() const override { return IsInitialized(); }
    bool IsReadOnly() const override { return IsInitialized() && !FProp.isWritable(); }
    bool IsEqualReference(const TJvCustomInspectorData *other) const override;

    // One row per published property of the instance, inherited ones first, each class in
    // declaration order; method pointers are never published here, so every kind is taken.
    static QList<TJvCustomInspectorItem *> New(TJvCustomInspectorItem *parent, QObject *instance);
    // One row for one property.
    static TJvCustomInspectorItem *New(TJvCustomInspectorItem *parent, QObject *instance,
                                       const QMetaProperty &prop);

    static TJvInspectorRegister &ItemRegister();
    TJvInspectorRegister *Register() const override { return &ItemRegister(); }

    // The type descriptor of a property.
    static TJvTypeInfo TypeInfoOf(const QMetaProperty &prop);

private:
    TJvInspectorPropData(QObject *instance, const QMetaProperty &prop);
    QVariant Read() const;
    void Write(const QVariant &value);

    QPointer<QObject> FInstance;
    QMetaProperty FProp;
};

// The live data objects: two grids (or two rows) showing the same property share one.
class TJvInspDataReg
{
public:
    static TJvInspDataReg &Instance();
    // The registered data of the same reference (and the new one freed), else data itself.
    TJvCustomInspectorData *Add(TJvCustomInspectorData *data);
    void Remove(TJvCustomInspectorData *data);
    int Count() const { return int(FItems.size()); }

private:
    std::vector<TJvCustomInspectorData *> FItems;
};

// Registrations: which row class a data object gets.
class TJvCustomInspectorRegItem
{
public:
    explicit TJvCustomInspectorRegItem(TJvInspectorItemClass itemClass) : FItemClass(itemClass) {}
    virtual ~TJvCustomInspectorRegItem() = default;
    TJvInspectorItemClass ItemClass() const { return FItemClass; }
    virtual int MatchValue(const TJvCustomInspectorData *data) const = 0;
    virtual int MatchPercent(const TJvCustomInspectorData *data) const = 0;
    // True when this registration beats the current best for the data.
    virtual bool IsBetter(const TJvCustomInspectorRegItem *best, const TJvCustomInspectorData *data) const;
    virtual void ApplyDefaults(TJvCustomInspectorItem *) const {}

private:
    TJvInspectorItemClass FItemClass;
};

class TJvInspectorTypeKindRegItem : public TJvCustomInspectorRegItem
{
public:
    TJvInspectorTypeKindRegItem(TJvInspectorItemClass itemClass, TJvTypeKind kind)
        : TJvCustomInspectorRegItem(itemClass), FKind(kind) {}
    int MatchValue(const TJvCustomInspectorData *data) const override;
    int MatchPercent(const TJvCustomInspectorData *data) const override { return MatchValue(data) ? 50 : 0; }
    bool IsBetter(const TJvCustomInspectorRegItem *best, const TJvCustomInspectorData *data) const override;

private:
    TJvTypeKind FKind;
};

class TJvInspectorTypeInfoRegItem : public TJvCustomInspectorRegItem
{
public:
    // typeName is the declared type name ("Boolean", "TColor", "TFont") or a class name.
    TJvInspectorTypeInfoRegItem(TJvInspectorItemClass itemClass, QString typeName)
        : TJvCustomInspectorRegItem(itemClass), FTypeName(std::move(typeName)) {}
    int MatchValue(const TJvCustomInspectorData *data) const override;
    int MatchPercent(const TJvCustomInspectorData *data) const override { return MatchValue(data); }
    bool IsBetter(const TJvCustomInspectorRegItem *best, const TJvCustomInspectorData *data) const override;

private:
    QString FTypeName;
};

// By property name and, optionally, type kind and the class of the inspected object.
class TJvInspectorPropRegItem : public TJvCustomInspectorRegItem
{
public:
    TJvInspectorPropRegItem(TJvInspectorItemClass itemClass, QString name,
                            TJvTypeKind kind = TJvTypeKind::tkUnknown, QString objectClass = {})
        : TJvCustomInspectorRegItem(itemClass), FName(std::move(name)), FKind(kind),
          FObjectClass(std::move(objectClass)) {}
    int MatchValue(const TJvCustomInspectorData *data) const override;
    int MatchPercent(const TJvCustomInspectorData *data) const override;

private:
    QString FName;
    TJvTypeKind FKind;
    QString FObjectClass;
};

class TJvInspectorRegister
{
public:
    explicit TJvInspectorRegister(TJvInspectorRegister *parent = nullptr) : FParent(parent) {}
    void Add(std::unique_ptr<TJvCustomInspectorRegItem> item) { FItems.push_back(std::move(item)); }
    int Count() const { return int(FItems.size()); }
    // The best registration for the data here or in the parent registers; none when nothing fits.
    const TJvCustomInspectorRegItem *FindMatch(const TJvCustomInspectorData *data) const;

private:
    TJvInspectorRegister *FParent;
    std::vector<std::unique_ptr<TJvCustomInspectorRegItem>> FItems;
};

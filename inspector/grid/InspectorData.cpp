/*
 * Carries property values between inspected Qt objects and grid rows, and picks the row class for
 * each value. TJvInspectorPropData::New wraps a property, passes the wrapper through
 * TJvInspDataReg so that equal references share one object, then has NewItem ask the registers for
 * a row class and hang the row under its parent. Writes go through Write, which ends in DoneEdit,
 * where handlers, grids and rows are told in that order. A data object lives as long as it has
 * rows: losing the last one deletes it, either at once or at the end of a running notification.
 */
#include "inspector/grid/InspectorData.h"

#include "inspector/grid/EnumItem.h"
#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorKinds.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/PublishedProps.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>

#include <algorithm>
#include <limits>

// Any non-zero ordinal counts as True for a Boolean. For an enumerator, a value without a key of
// its own gives a null string, so callers must be ready for an empty name.
QString TJvTypeInfo::ValueName(int64_t ordinal) const
{
    if (IsBoolean())
        return ordinal ? QStringLiteral("True") : QStringLiteral("False");
    if (Enumerator.isValid()) {
        const char *key = Enumerator.valueToKey(int(ordinal));
        if (key)
            return QString::fromLatin1(key);
    }
    return QString();
}

// ---- TJvCustomInspectorData ----

TJvCustomInspectorData::TJvCustomInspectorData(const QString &name, const TJvTypeInfo &type)
    : FName(name), FTypeInfo(type)
{
}

// Only an object accepted by TJvInspDataReg::Add has FRegistered set. A duplicate that Add throws
// away is destroyed without touching the list that Add is walking.
TJvCustomInspectorData::~TJvCustomInspectorData()
{
    if (FRegistered)
        TJvInspDataReg::Instance().Remove(this);
}

// Does not return, which is why the typed getters below can consist of this call alone and still
// have a return type.
void TJvCustomInspectorData::AccessError(const char *kind)
{
    throw EJvInspectorData(QStringLiteral("Data cannot be accessed as %1").arg(QLatin1String(kind)));
}

// These defaults refuse each typed access. A subclass overrides the ones its values support, and
// the rest keep raising the error with the name of the requested type.
double TJvCustomInspectorData::AsFloat() const { AccessError("Float"); }
int64_t TJvCustomInspectorData::AsInt64() const { AccessError("Int64"); }
int64_t TJvCustomInspectorData::AsOrdinal() const { AccessError("Ordinal"); }
QString TJvCustomInspectorData::AsString() const { AccessError("string"); }
QVariant TJvCustomInspectorData::AsVariant() const { AccessError("Variant"); }
void TJvCustomInspectorData::SetAsFloat(double) { AccessError("Float"); }
void TJvCustomInspectorData::SetAsInt64(int64_t) { AccessError("Int64"); }
void TJvCustomInspectorData::SetAsOrdinal(int64_t) { AccessError("Ordinal"); }
void TJvCustomInspectorData::SetAsString(const QString &) { AccessError("string"); }
void TJvCustomInspectorData::SetAsVariant(const QVariant &) { AccessError("Variant"); }

// The tests run from the most basic to the most specific, so the message names the first condition
// that fails.
void TJvCustomInspectorData::CheckReadAccess() const
{
    if (!IsInitialized())
        throw EJvInspectorData(QStringLiteral("Data not initialized"));
    if (!HasValue())
        throw EJvInspectorData(QStringLiteral("Data has no value"));
    if (!IsAssigned())
        throw EJvInspectorData(QStringLiteral("Data not assigned"));
}

// Unlike the read check this does not ask IsAssigned, so a value that is not assigned yet can
// still be written.
void TJvCustomInspectorData::CheckWriteAccess() const
{
    if (!IsInitialized())
        throw EJvInspectorData(QStringLiteral("Data not initialized"));
    if (!HasValue())
        throw EJvInspectorData(QStringLiteral("Data has no value"));
}

// May delete this object, so a caller must not use the data after the call. FItems holds plain
// pointers and the row itself is not freed here.
void TJvCustomInspectorData::RemoveItem(TJvCustomInspectorItem *item)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
    // While it tells of a write the data stays; it goes afterwards when no row is left.
    if (FItems.empty() && FNotifying == 0)
        delete this;
}

void TJvCustomInspectorData::RefreshItems()
{
    // A row that is not in a grid has nothing to repaint and is skipped.
    for (TJvCustomInspectorItem *item : FItems)
        if (TJvCustomInspector *grid = item->Inspector())
            grid->InvalidateItem(item);
}

// Tells of a finished write. It can end by deleting this object, so callers must make it their
// last step and touch no member afterwards.
void TJvCustomInspectorData::DoneEdit()
{
    // A raised counter stops RemoveItem from deleting this object while a handler takes rows away.
    // The delete it held back is made up for after the counter drops.
    ++FNotifying;
    if (OnValueChanged)
        OnValueChanged(this);
    // The handlers may clear or rebuild a grid: walk guarded copies.
    QList<QPointer<TJvCustomInspector>> told;
    // The QPointer copies turn null when a row is destroyed, and FItems can change without
    // upsetting the loops, since they walk this list instead.
    QList<QPointer<TJvCustomInspectorItem>> items;
    for (TJvCustomInspectorItem *item : FItems)
        items.append(item);
    for (const auto &item : items) {
        TJvCustomInspector *grid = item ? item->Inspector() : nullptr;
        // A grid that shows the data in several rows hears of the write once: with two rows in one
        // grid and one in another, two calls are made.
        if (grid && !told.contains(grid)) {
            told.append(grid);
            if (grid->OnDataValueChanged)
                grid->OnDataValueChanged(grid, this);
        }
    }
    for (const auto &item : items)
        if (item)
            item->DoneEdit();
    --FNotifying;
    // Handlers may have removed the last row while RemoveItem was held back, so the object goes
    // now. The return matters, because RefreshItems would read freed members.
    if (FItems.empty()) {
        delete this;
        return;
    }
    RefreshItems();
}

// Builds the row in a fixed order of grid events: data created, class chosen, row created. The
// result is null when no registration fits or the class is empty after BeforeItemCreate. The
// parent must not be null once a class is found, as it receives the row.
TJvCustomInspectorItem *TJvCustomInspectorData::NewItem(TJvCustomInspectorItem *parent)
{
    TJvCustomInspector *grid = parent ? parent->Inspector() : nullptr;
    // This runs for each new row, so the handler also sees data that is shared and already has
    // rows elsewhere.
    if (grid && grid->AfterDataCreate)
        grid->AfterDataCreate(grid, this);
    // Register is virtual, so the search starts in the register of the concrete data class and can
    // fall back to the generic one through its parent.
    const TJvCustomInspectorRegItem *reg = Register()->FindMatch(this);
    if (!reg)
        return nullptr;
    TJvInspectorItemClass cls = reg->ItemClass();
    if (grid && grid->BeforeItemCreate)
        grid->BeforeItemCreate(grid, this, cls);
    // Tested after the handler has had cls, so an empty class there means no row.
    if (!cls)
        return nullptr;
    TJvCustomInspectorItem *item = cls->Create(parent, this);
    // The data keeps a plain pointer while the parent takes ownership through the unique_ptr
    // below. The pointer therefore has to leave FItems through RemoveItem when the row goes.
    FItems.push_back(item);
    parent->Add(std::unique_ptr<TJvCustomInspectorItem>(item));
    // Defaults come before AfterItemCreate, so what the grid's handler sets on the row is not
    // overwritten by them.
    reg->ApplyDefaults(item);
    if (grid && grid->AfterItemCreate)
        grid->AfterItemCreate(grid, item);
    return item;
}

// ---- TJvInspectorPropData ----

TJvInspectorPropData::TJvInspectorPropData(QObject *instance, const QMetaProperty &prop)
    : TJvCustomInspectorData(QString::fromLatin1(prop.name()), TypeInfoOf(prop)), FInstance(instance),
      FProp(prop)
{
}

// Maps Qt property types to the kinds and type names that the registrations match on. It is static
// because the constructor needs the result for its base class, before the object itself exists.
TJvTypeInfo TJvInspectorPropData::TypeInfoOf(const QMetaProperty &prop)
{
    TJvTypeInfo t;
    t.MetaTypeId = prop.metaType().id();
    auto ordinal = [&t](TJvTypeKind kind, const char *name, int64_t lo, int64_t hi, bool isUnsigned) {
        t.Kind = kind;
        t.TypeName = QLatin1String(name);
        t.MinValue = lo;
        t.MaxValue = hi;
        t.Unsigned = isUnsigned;
    };
    // Enumerations and flags are settled before the switch, since their meta type ids are not
    // among its cases. Qt reports a flag type as an enumeration type too, so isFlagType has to
    // decide between the two kinds.
    if (prop.isFlagType() || prop.isEnumType()) {
        t.Kind = prop.isFlagType() ? TJvTypeKind::tkSet : TJvTypeKind::tkEnumeration;
        t.Enumerator = prop.enumerator();
        t.TypeName = QLatin1String(t.Enumerator.enumName());
        t.UnitName = QLatin1String(t.Enumerator.scope());
        // The range spans the declared key values, in whatever order they come: keys 2, 5 and 1
        // give 1 to 5. Without keys the limits keep their initial values.
        if (t.Enumerator.keyCount() > 0) {
            t.MinValue = t.MaxValue = t.Enumerator.value(0);
            for (int i = 1; i < t.Enumerator.keyCount(); ++i) {
                t.MinValue = std::min<int64_t>(t.MinValue, t.Enumerator.value(i));
                t.MaxValue = std::max<int64_t>(t.MaxValue, t.Enumerator.value(i));
            }
        }
        return t;
    }
    switch (t.MetaTypeId) {
    case QMetaType::Bool:
        // A bool is an enumeration by kind, but its name "Boolean" lets the registration for that
        // type name win over the general enumeration row.
        ordinal(TJvTypeKind::tkEnumeration, "Boolean", 0, 1, false);
        break;
    case QMetaType::Int:
    case QMetaType::Long:
        ordinal(TJvTypeKind::tkInteger, "Integer", std::numeric_limits<int32_t>::min(),
                std::numeric_limits<int32_t>::max(), false);
        break;
    case QMetaType::Short:
        ordinal(TJvTypeKind::tkInteger, "SmallInt", -32768, 32767, false);
        break;
    case QMetaType::SChar:
        ordinal(TJvTypeKind::tkInteger, "ShortInt", -128, 127, false);
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
        ordinal(TJvTypeKind::tkInteger, "Cardinal", 0, std::numeric_limits<uint32_t>::max(), true);
        break;
    case QMetaType::UShort:
        ordinal(TJvTypeKind::tkInteger, "Word", 0, 65535, true);
        break;
    case QMetaType::UChar:
        ordinal(TJvTypeKind::tkInteger, "Byte", 0, 255, true);
        break;
    case QMetaType::QColor:
        // A colour travels as an integer, and AsOrdinal and SetAsOrdinal convert it. The name
        // "TColor" is what leads to the colour row instead of the integer row.
        ordinal(TJvTypeKind::tkInteger, "TColor", std::numeric_limits<int32_t>::min(),
                std::numeric_limits<int32_t>::max(), false);
        break;
    case QMetaType::LongLong:
        ordinal(TJvTypeKind::tkInt64, "Int64", std::numeric_limits<int64_t>::min(),
                std::numeric_limits<int64_t>::max(), false);
        break;
    case QMetaType::ULongLong:
        // The upper limit is that of int64_t, because limits and values are both carried in that
        // signed type.
        ordinal(TJvTypeKind::tkInt64, "UInt64", 0, std::numeric_limits<int64_t>::max(), true);
        break;
    case QMetaType::Double:
        t.Kind = TJvTypeKind::tkFloat;
        t.TypeName = QStringLiteral("Double");
        break;
    case QMetaType::Float:
        t.Kind = TJvTypeKind::tkFloat;
        t.TypeName = QStringLiteral("Single");
        break;
    case QMetaType::QString:
        t.Kind = TJvTypeKind::tkUString;
        t.TypeName = QStringLiteral("string");
        break;
    case QMetaType::QByteArray:
        t.Kind = TJvTypeKind::tkLString;
        t.TypeName = QStringLiteral("AnsiString");
        break;
    case QMetaType::QChar:
        t.Kind = TJvTypeKind::tkWChar;
        t.TypeName = QStringLiteral("WideChar");
        break;
    case QMetaType::Char:
        t.Kind = TJvTypeKind::tkChar;
        t.TypeName = QStringLiteral("Char");
        break;
    case QMetaType::QFont:
        // The kind is tkClass but ClassType is not set, as QFont is no QObject. The font row is
        // therefore found by the exact name only.
        t.Kind = TJvTypeKind::tkClass;
        t.TypeName = QStringLiteral("TFont");
        break;
    case QMetaType::QVariant:
        t.Kind = TJvTypeKind::tkVariant;
        t.TypeName = QStringLiteral("Variant");
        break;
    default:
        // Pointers to QObject classes keep their meta object, so a registration can also match a
        // base class. Other types that reach this point keep the initial kind and name.
        if (prop.metaType().flags() & QMetaType::PointerToQObject) {
            t.Kind = TJvTypeKind::tkClass;
            t.ClassType = prop.metaType().metaObject();
            t.TypeName = t.ClassType ? QLatin1String(t.ClassType->className()) : QString();
        }
        break;
    }
    return t;
}

// FInstance is a QPointer, so once the inspected object is destroyed the check raises an error
// instead of reading through a stale pointer.
QVariant TJvInspectorPropData::Read() const
{
    CheckReadAccess();
    return FProp.read(FInstance.data());
}

// The setters of this class all end here. A refused write raises an error and sends no
// notification; DoneEdit comes last because it may delete this object.
void TJvInspectorPropData::Write(const QVariant &value)
{
    CheckWriteAccess();
    if (!FProp.isWritable())
        return;   // a read-only property stops silently
    if (!FProp.write(FInstance.data(), value))
        throw EJvInspectorData(QStringLiteral("Data cannot be written"));
    DoneEdit();
}

// The 64-bit kind is left out, so those values go through AsInt64 and SetAsInt64 and raise an
// error when accessed as ordinals.
static bool IsOrdinalKind(TJvTypeKind k)
{
    return k == TJvTypeKind::tkInteger || k == TJvTypeKind::tkChar || k == TJvTypeKind::tkEnumeration
           || k == TJvTypeKind::tkSet || k == TJvTypeKind::tkWChar;
}

int64_t TJvInspectorPropData::AsOrdinal() const
{
    if (!IsOrdinalKind(TypeInfo().Kind))
        AccessError("Ordinal");
    const QVariant v = Read();
    // Colours and characters need their own conversion to a number. The other ordinal kinds
    // convert through QVariant, by way of the unsigned type where the property is unsigned.
    if (TypeInfo().MetaTypeId == QMetaType::QColor)
        return TColorFromColor(v.value<QColor>());
    if (TypeInfo().MetaTypeId == QMetaType::QChar)
        return v.toChar().unicode();
    if (TypeInfo().Unsigned)
        return int64_t(v.toULongLong());
    return v.toLongLong();
}

// Turns the number back into the type the property takes. Keeping it within MinValue and MaxValue
// is left to the caller.
void TJvInspectorPropData::SetAsOrdinal(int64_t value)
{
    if (!IsOrdinalKind(TypeInfo().Kind))
        AccessError("Ordinal");
    CheckWriteAccess();
    QVariant v;
    switch (TypeInfo().MetaTypeId) {
    case QMetaType::Bool: v = QVariant(value != 0); break;
    case QMetaType::QColor: v = QVariant(ColorOfTColor(value)); break;
    // The cast keeps the low 16 bits: 65 gives "A", and so does 65601, which is 65536 + 65.
    case QMetaType::QChar: v = QVariant(QChar(char16_t(value))); break;
    default:
        // QMetaProperty accepts a plain int for enumerations and flags. Other integers are
        // converted to the declared type first.
        if (TypeInfo().Kind == TJvTypeKind::tkEnumeration || TypeInfo().Kind == TJvTypeKind::tkSet) {
            v = QVariant(int(value));
        } else {
            v = QVariant(qlonglong(value));
            v.convert(FProp.metaType());
        }
        break;
    }
    Write(v);
}

int64_t TJvInspectorPropData::AsInt64() const
{
    if (TypeInfo().Kind != TJvTypeKind::tkInt64)
        AccessError("Int64");
    return Read().toLongLong();
}

void TJvInspectorPropData::SetAsInt64(int64_t value)
{
    if (TypeInfo().Kind != TJvTypeKind::tkInt64)
        AccessError("Int64");
    QVariant v = QVariant::fromValue(qlonglong(value));
    v.convert(FProp.metaType());
    Write(v);
}

double TJvInspectorPropData::AsFloat() const
{
    if (TypeInfo().Kind != TJvTypeKind::tkFloat)
        AccessError("Float");
    return Read().toDouble();
}

void TJvInspectorPropData::SetAsFloat(double value)
{
    if (TypeInfo().Kind != TJvTypeKind::tkFloat)
        AccessError("Float");
    QVariant v(value);
    // A Single property is narrowed here, so writing 0.1 reads back as about 0.1000000015.
    v.convert(FProp.metaType());
    Write(v);
}

static bool IsStringKind(TJvTypeKind k)
{
    return k == TJvTypeKind::tkString || k == TJvTypeKind::tkLString || k == TJvTypeKind::tkWString
           || k == TJvTypeKind::tkUString;
}

QString TJvInspectorPropData::AsString() const
{
    if (!IsStringKind(TypeInfo().Kind))
        AccessError("string");
    return Read().toString();
}

void TJvInspectorPropData::SetAsString(const QString &value)
{
    if (!IsStringKind(TypeInfo().Kind))
        AccessError("string");
    // Byte arrays are stored as UTF-8, which is also how QVariant decodes them in AsString, so
    // text survives the round trip.
    if (TypeInfo().MetaTypeId == QMetaType::QByteArray)
        Write(QVariant(value.toUtf8()));
    else
        Write(QVariant(value));
}

// There is no kind check for variants: this works for whatever type the property has and fails
// only on the access checks.
QVariant TJvInspectorPropData::AsVariant() const
{
    return Read();
}

void TJvInspectorPropData::SetAsVariant(const QVariant &value)
{
    Write(value);
}

// Equal means the same object, the same declaring class and the same property index. After its
// object is destroyed, a data object holds a null pointer and so cannot match one made for a new
// object, even at the same address.
bool TJvInspectorPropData::IsEqualReference(const TJvCustomInspectorData *other) const
{
    const auto *o = dynamic_cast<const TJvInspectorPropData *>(other);
    return o && o->FInstance == FInstance && o->FProp.enclosingMetaObject() == FProp.enclosingMetaObject()
           && o->FProp.propertyIndex() == FProp.propertyIndex();
}

// A null instance gives an empty list here, whereas the overload for one property raises an error.
// Properties that get no row are left out, so the list can be shorter than the property list.
QList<TJvCustomInspectorItem *> TJvInspectorPropData::New(TJvCustomInspectorItem *parent, QObject *instance)
{
    QList<TJvCustomInspectorItem *> items;
    if (!instance)
        return items;
    for (const QMetaProperty &prop : PublishedMetaProperties(instance->metaObject()))
        if (TJvCustomInspectorItem *item = New(parent, instance, prop))
            items.append(item);
    return items;
}

TJvCustomInspectorItem *TJvInspectorPropData::New(TJvCustomInspectorItem *parent, QObject *instance,
                                                  const QMetaProperty &prop)
{
    if (!prop.isValid())
        throw EJvInspectorData(QStringLiteral("TJvInspectorPropData.New: unexpected PropInfo = nil"));
    if (!instance)
        throw EJvInspectorData(QStringLiteral("TJvInspectorPropData.New: unexpected ClassInfo = nil"));
    // Add may free the new object and return an older one, so only the returned pointer may be
    // used from here on.
    TJvCustomInspectorData *data = TJvInspDataReg::Instance().Add(new TJvInspectorPropData(instance, prop));
    TJvCustomInspectorItem *item = data->NewItem(parent);
    // No row was made and no other grid shows this property, so nothing would ever free the data.
    // Shared data that still has rows stays.
    if (data->ItemCount() == 0)
        delete data;
    return item;
}

// Built on first use, with the generic register as parent. Names are compared without regard to
// case but must otherwise equal the property names exactly. Each entry here scores 92, which beats
// the 50 of a plain kind match such as the integer or string row.
TJvInspectorRegister &TJvInspectorPropData::ItemRegister()
{
    static TJvInspectorRegister reg = [] {
        TJvInspectorRegister r(&TJvCustomInspectorData::ItemRegister());
        // Our design objects keep the font as separate properties: its name gets the font list.
        r.Add(std::make_unique<TJvInspectorPropRegItem>(TJvInspectorFontNameItem::ItemClass(),
                                                        QStringLiteral("FontName"), TJvTypeKind::tkUString));
        // Colours the design objects declare as plain integers.
        for (const char *name : {"FontColor", "PenColor", "BakcGroundColor"})
            r.Add(std::make_unique<TJvInspectorPropRegItem>(TJvInspectorColorItem::ItemClass(),
                                                            QLatin1String(name), TJvTypeKind::tkInteger));
        return r;
    }();
    return reg;
}

// ---- registries ----

TJvInspDataReg &TJvInspDataReg::Instance()
{
    static TJvInspDataReg reg;
    return reg;
}

// Takes over the object it is given: it is either registered or deleted in favour of an equal one.
// Callers must go on with the result, not with the argument.
TJvCustomInspectorData *TJvInspDataReg::Add(TJvCustomInspectorData *data)
{
    for (TJvCustomInspectorData *d : FItems)
        if (d->IsEqualReference(data)) {
            if (d != data)
                delete data;
            return d;
        }
    FItems.push_back(data);
    data->FRegistered = true;
    return data;
}

// Called from the base destructor, when the derived part is already gone. It may compare pointers
// and clear the flag, but must not call virtual methods such as IsEqualReference on data.
void TJvInspDataReg::Remove(TJvCustomInspectorData *data)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), data), FItems.end());
    data->FRegistered = false;
}

// Items of the same class compare by MatchValue, and a tie keeps the current best. Items of
// different classes compare by MatchPercent, and a tie goes to the candidate.
bool TJvCustomInspectorRegItem::IsBetter(const TJvCustomInspectorRegItem *best,
                                         const TJvCustomInspectorData *data) const
{
    if (typeid(*best) == typeid(*this))
        return MatchValue(data) > best->MatchValue(data);
    return MatchPercent(data) >= best->MatchPercent(data);
}

int TJvInspectorTypeKindRegItem::MatchValue(const TJvCustomInspectorData *data) const
{
    return data->TypeInfo().Kind == FKind ? 100 : 0;
}

bool TJvInspectorTypeKindRegItem::IsBetter(const TJvCustomInspectorRegItem *best,
                                           const TJvCustomInspectorData *data) const
{
    // A type name match outranks a kind match even at an equal score. For a pointer to a class
    // derived from QObject both score 50 percent, and without this test the general class row
    // would win the tie.
    if (dynamic_cast<const TJvInspectorTypeInfoRegItem *>(best))
        return false;
    return TJvCustomInspectorRegItem::IsBetter(best, data);
}

// An exact type name gives 100 and a base class at any depth gives 50. The loop starts at the
// superclass because TypeName already holds the class's own name.
int TJvInspectorTypeInfoRegItem::MatchValue(const TJvCustomInspectorData *data) const
{
    const TJvTypeInfo &t = data->TypeInfo();
    if (t.TypeName.compare(FTypeName, Qt::CaseInsensitive) == 0)
        return 100;
    if (t.Kind == TJvTypeKind::tkClass && t.ClassType)
        for (const QMetaObject *m = t.ClassType->superClass(); m; m = m->superClass())
            if (FTypeName.compare(QLatin1String(m->className()), Qt::CaseInsensitive) == 0)
                return 50;
    return 0;
}

bool TJvInspectorTypeInfoRegItem::IsBetter(const TJvCustomInspectorRegItem *best,
                                           const TJvCustomInspectorData *data) const
{
    // A matching kind item has value 100, so this comparison does not succeed against it. A type
    // name item wins by being met first in FindMatch, not by displacing a kind item.
    if (dynamic_cast<const TJvInspectorTypeKindRegItem *>(best))
        return MatchValue(data) > best->MatchValue(data);
    return TJvCustomInspectorRegItem::IsBetter(best, data);
}

// An empty name, an unknown kind and an empty object class each match anything. A given object
// class is compared with the run-time class of the inspected object: 100 for that class, 50 for
// one of its bases, 0 otherwise or when the object is gone.
int TJvInspectorPropRegItem::MatchValue(const TJvCustomInspectorData *data) const
{
    if (!FName.isEmpty() && FName.compare(data->Name(), Qt::CaseInsensitive) != 0)
        return 0;
    if (FKind != TJvTypeKind::tkUnknown && FKind != data->TypeInfo().Kind)
        return 0;
    int value = 100;
    if (!FObjectClass.isEmpty()) {
        const auto *prop = dynamic_cast<const TJvInspectorPropData *>(data);
        const QObject *instance = prop ? prop->Instance() : nullptr;
        if (!instance)
            return 0;
        const QMetaObject *m = instance->metaObject();
        if (FObjectClass.compare(QLatin1String(m->className()), Qt::CaseInsensitive) != 0) {
            value = 0;
            for (m = m->superClass(); m && !value; m = m->superClass())
                if (FObjectClass.compare(QLatin1String(m->className()), Qt::CaseInsensitive) == 0)
                    value = 50;
        }
    }
    return value;
}

// Scores how specific the match is. Exact class, name and kind give 100; name and kind without a
// class 92; a name alone 92 - 5 = 87; a base class without a name 50 - 10 = 40.
int TJvInspectorPropRegItem::MatchPercent(const TJvCustomInspectorData *data) const
{
    const int value = MatchValue(data);
    if (!value)
        return 0;
    int percent = FObjectClass.isEmpty() ? 92 : value;
    if (FName.isEmpty())
        percent -= 10;
    if (FKind == TJvTypeKind::tkUnknown)
        percent -= 5;
    return percent;
}

const TJvCustomInspectorRegItem *TJvInspectorRegister::FindMatch(const TJvCustomInspectorData *data) const
{
    const TJvCustomInspectorRegItem *best = nullptr;
    // Walks from the newest registration to the oldest, so among equal items of one class the one
    // added last wins.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        const TJvCustomInspectorRegItem *candidate = it->get();
        if (candidate->MatchValue(data) <= 0)
            continue;
        if (!best || candidate->IsBetter(best, data))
            best = candidate;
    }
    // A full match ends the search, so the parent register cannot override it.
    if (best && best->MatchPercent(data) == 100)
        return best;
    if (FParent) {
        const TJvCustomInspectorRegItem *inherited = FParent->FindMatch(data);
        // The inherited item has to win under the same rules. For a "FontName" string the parent
        // offers the string row at 50, which loses to 92; for a Boolean nothing fits in the
        // property register and the parent's item is taken.
        if (inherited && (!best || inherited->IsBetter(best, data)))
            best = inherited;
    }
    return best;
}

// The generic registrations, shared by all data classes whose register has this one as parent. The
// tkVariant kind has no entry here, so a variant property gets no row unless another registration
// takes it.
TJvInspectorRegister &TJvCustomInspectorData::ItemRegister()
{
    static TJvInspectorRegister reg = [] {
        TJvInspectorRegister r;
        using K = TJvTypeKind;
        auto kind = [&r](TJvInspectorItemClass cls, K k) {
            r.Add(std::make_unique<TJvInspectorTypeKindRegItem>(cls, k));
        };
        auto type = [&r](TJvInspectorItemClass cls, const char *name) {
            r.Add(std::make_unique<TJvInspectorTypeInfoRegItem>(cls, QLatin1String(name)));
        };
        for (K k : {K::tkUString, K::tkLString, K::tkWString, K::tkString})
            kind(TJvInspectorStringItem::ItemClass(), k);
        kind(TJvInspectorIntegerItem::ItemClass(), K::tkInteger);
        kind(TJvInspectorEnumItem::ItemClass(), K::tkEnumeration);
        kind(TJvInspectorFloatItem::ItemClass(), K::tkFloat);
        kind(TJvInspectorSetItem::ItemClass(), K::tkSet);
        kind(TJvInspectorCharItem::ItemClass(), K::tkChar);
        kind(TJvInspectorCharItem::ItemClass(), K::tkWChar);
        kind(TJvInspectorInt64Item::ItemClass(), K::tkInt64);
        kind(TJvInspectorClassItem::ItemClass(), K::tkClass);
        // The type names must be added after the kinds. FindMatch meets the last ones first, and a
        // kind item already held as best would not give way: for "TColor" both match values are
        // 100, and 100 > 100 is false.
        type(TJvInspectorColorItem::ItemClass(), "TColor");
        type(TJvInspectorFontItem::ItemClass(), "TFont");
        type(TJvInspectorBooleanItem::ItemClass(), "Boolean");
        // Catches pointers to QObject and, at 50, to classes derived from it, ahead of the tkClass
        // row above.
        type(TJvInspectorComponentItem::ItemClass(), "QObject");
        return r;
    }();
    return reg;
}

#include "InspectorFixture.h"

#include "printmodel/model/PropCaptions.h"
#include "printmodel/model/PublishedProps.h"

#include <gtest/gtest.h>

namespace {

struct TShownRows
{
    QStringList Names;
    QStringList Captions;
};

TShownRows ShownRows(TJvCustomInspector *grid)
{
    TShownRows rows;
    for (int i = 0; i < grid->VisibleCount(); ++i) {
        TJvCustomInspectorItem *row = grid->VisibleItem(i);
        if (row->IsCategory())
            continue;
        rows.Names << row->Name();
        rows.Captions << row->DisplayName();
    }
    return rows;
}

bool IsPlainControl(const QString &className)
{
    return className == QLatin1String("TQAPMemo") || className == QLatin1String("TQAPRadioButton");
}

}   // namespace

// Every registered class: its design object's properties in declaration order (inherited first),
// captioned, the never-shown ones absent, every value readable.
TEST(PropertyGrid, ListsEveryControlClassWithCaptionsInDeclarationOrder)
{
    InspectorFixture f;
    ASSERT_EQ(QapControlClassNames().size(), 24);
    for (const QString &cls : QapControlClassNames()) {
        SCOPED_TRACE(cls.toStdString());
        QWidget *control = f.Add(cls, QRect(10, 10, 160, 30));
        ASSERT_TRUE(control);
        IQAPElment *element = ElementOf(control);
        if (IsPlainControl(cls)) {
            // The memo and the radio button print nothing and have no design object.
            EXPECT_FALSE(element);
            EXPECT_FALSE(InspectControl(f.Grid, control));
            EXPECT_EQ(f.Grid->VisibleCount(), 0);
            delete control;
            continue;
        }
        ASSERT_TRUE(element);
        IQAPDesign *design = element->GetDesign();
        QObject *object = design->GetDesignObject();
        ASSERT_TRUE(InspectControl(f.Grid, control));
        f.ShowAndPaint();

        QStringList names, captions;
        const QList<QMetaProperty> props = PublishedMetaProperties(object->metaObject());
        for (const QMetaProperty &p : props) {
            const QString name = QLatin1String(p.name());
            if (IsHiddenProp(name) || IsClassHiddenProp(cls, name))
                continue;
            names << name;
            captions << GetPropCaption(name);
        }
        ASSERT_GE(f.Grid->VisibleCount(), 1);
        TJvCustomInspectorItem *category = f.Grid->VisibleItem(0);
        EXPECT_TRUE(category->IsCategory());
        EXPECT_TRUE(category->Expanded());
        EXPECT_EQ(category->DisplayName(), design->GetHelpText());
        // Every published property has its row, shown or hidden: no type is left without one.
        EXPECT_EQ(category->Count(), props.size());

        const TShownRows rows = ShownRows(f.Grid);
        EXPECT_EQ(rows.Names, names);
        EXPECT_EQ(rows.Captions, captions);
        for (int i = 1; i < f.Grid->VisibleCount(); ++i) {
            TJvCustomInspectorItem *row = f.Grid->VisibleItem(i);
            SCOPED_TRACE(row->Name().toStdString());
            EXPECT_EQ(row->Level(), 1);
            EXPECT_TRUE(row->AutoUpdate());
            EXPECT_NO_THROW(row->DisplayValue());
            if (auto *boolean = dynamic_cast<TJvInspectorBooleanItem *>(row)) {
                EXPECT_TRUE(boolean->ShowAsCheckbox());
            }
        }
        f.Grid->Clear();
        delete control;
    }
}

// The same object's declaration order, written out: the text edit declares Left before Top, the
// barcode Top before Left, and inherited properties come first.
TEST(PropertyGrid, RowsFollowDeclarationNotNames)
{
    InspectorFixture f;
    f.Inspect(f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 160, 24)));
    EXPECT_EQ(ShownRows(f.Grid).Captions.mid(0, 4), (QStringList{u"左"_qs, u"上"_qs, u"宽"_qs, u"高"_qs}));
    f.Inspect(f.Add(QStringLiteral("TQap1dCode"), QRect(10, 60, 160, 60)));
    EXPECT_EQ(ShownRows(f.Grid).Captions.mid(0, 4), (QStringList{u"上"_qs, u"左"_qs, u"高"_qs, u"宽"_qs}));
    // The amount entry hides the address-parser flag that the zip-code box it derives from shows.
    f.Inspect(f.Add(QStringLiteral("TQAPZipCodeEdit"), QRect(10, 140, 160, 24)));
    EXPECT_TRUE(f.Row(QStringLiteral("AsAddrPaser")));
    f.Inspect(f.Add(QStringLiteral("TQapCnMoneyEdit"), QRect(10, 180, 160, 24)));
    EXPECT_FALSE(f.Row(QStringLiteral("AsAddrPaser")));
}

// The registry's choice per property type.
TEST(PropertyGrid, RegistryPicksTheRowClassByType)
{
    InspectorFixture f;
    TJvInspector grid;
    QWidget *edit = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 160, 24));
    QWidget *box = f.Add(QStringLiteral("TQAPCheckBox"), QRect(10, 40, 20, 20));
    QWidget *date = f.Add(QStringLiteral("TQAPDateEdit"), QRect(10, 70, 200, 24));
    QWidget *sn = f.Add(QStringLiteral("TQapLetterSN"), QRect(10, 100, 160, 24));
    struct TCase
    {
        QWidget *Control;
        const char *Prop;
        const char *RowClass;
    } cases[] = {
        {edit, "StarStr", "TJvInspectorStringItem"},
        {edit, "Left", "TJvInspectorIntegerItem"},
        {edit, "MinValue", "TJvInspectorFloatItem"},
        {edit, "AutoWrapble", "TJvInspectorBooleanItem"},   // a Boolean is also an enumeration
        {edit, "QAPEditLink", "TJvInspectorEnumItem"},
        {edit, "FontColor", "TJvInspectorColorItem"},       // a colour declared as an integer
        {edit, "BakcGroundColor", "TJvInspectorColorItem"},
        {edit, "FontName", "TJvInspectorFontNameItem"},
        {box, "Link", "TJvInspectorComponentItem"},         // an object reference
        {date, "QAPDateStyle", "TJvInspectorEnumItem"},
        {sn, "FontColor", "TJvInspectorColorItem"},         // a colour declared as QColor
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Prop);
        grid.Clear();
        grid.AddInstance(ElementOf(c.Control)->GetDesign()->GetDesignObject(), QString(), true);
        TJvCustomInspectorItem *row = nullptr;
        for (int i = 0; i < grid.Root()->Count(); ++i)
            if (grid.Root()->Item(i)->Name() == QLatin1String(c.Prop))
                row = grid.Root()->Item(i);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->ClassName(), QLatin1String(c.RowClass));
        // Without a category the rows sit at the top level.
        EXPECT_EQ(row->Level(), 0);
    }
}

// Two grids showing one object share one data object per property; a write repaints both.
TEST(PropertyGrid, TwoGridsShareTheDataOfOneProperty)
{
    InspectorFixture f;
    QWidget *edit = f.Add(QStringLiteral("TQAPEdit"), QRect(10, 10, 160, 24));
    QObject *design = ElementOf(edit)->GetDesign()->GetDesignObject();
    TJvInspector other;
    const int before = TJvInspDataReg::Instance().Count();
    f.Inspect(edit);
    const int afterOne = TJvInspDataReg::Instance().Count();
    other.AddInstance(design, QStringLiteral("x"), true);
    EXPECT_EQ(TJvInspDataReg::Instance().Count(), afterOne);
    TJvCustomInspectorItem *row = f.Row(QStringLiteral("StarStr"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Data()->ItemCount(), 2);
    int changed = 0;
    other.OnDataValueChanged = [&](TJvCustomInspector *, TJvCustomInspectorData *) { ++changed; };
    row->Data()->SetAsString(QStringLiteral("前缀"));
    EXPECT_EQ(changed, 1);
    other.Clear();
    f.Grid->Clear();
    // Data objects free themselves with their last row.
    EXPECT_EQ(TJvInspDataReg::Instance().Count(), before);
}

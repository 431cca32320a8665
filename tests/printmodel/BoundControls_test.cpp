// Controls bound to a column of an outside data source, filled from one of its rows.
#include "TemplatePageSupport.h"

#include "printmodel/controls/ImageControl.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/PublishedProps.h"

#include <QSqlField>
#include <QSqlRecord>

#include <gtest/gtest.h>

TEST(BoundControls, EveryBoundKindShowsWhereItsValueCameFrom)
{
    ImageLoadPause = false;
    PageFixture f;
    QStringList bound;
    QList<QWidget *> controls;
    // Goes through the registered class names instead of a fixed list, so a newly registered class
    // with a data binding is checked too; a control without one is deleted at once.
    for (const QString &name : QapControlClassNames()) {
        QWidget *control = PrintControlFactory(name, f.Page->DesignPanel());
        IQAPElment *element = control ? ElementOf(control) : nullptr;
        auto *bind = element ? QapQuery<IQAPDataBind>(element->GetDesign()) : nullptr;
        if (!bind) {
            delete control;
            continue;
        }
        bind->SetBindKind(2);
        // The table name has blanks around it, while the hint expected below shows plain "Orders".
        bind->SetTableName(QStringLiteral(" Orders "));
        bind->SetFieldName(QStringLiteral("QTY"));
        // Both lists grow together, so that bound[i] names controls[i] in the trace.
        bound << name;
        controls << control;
    }
    // Text edits and their kinds, cell panels, pictures and barcodes.
    for (const char *kind : {"TQAPEdit", "TQAPZipCodeEdit", "TQAPCurrencyEdit", "TQapCnMoneyEdit", "TQAPImage",
                             "TQap1dCode"})
        EXPECT_TRUE(bound.contains(QLatin1String(kind))) << kind;

    QSqlRecord row;
    // The row's column is "qty " in small letters with a trailing blank, the bound field is "QTY";
    // the hint must show the bound spelling. The source name " orders.xls " likewise loses its
    // outer blanks.
    row.append(QSqlField(QStringLiteral("qty "), QMetaType(QMetaType::QString)));
    row.setValue(0, QStringLiteral("12"));
    FillBoundControlsFromRow(row, QStringLiteral(" orders.xls "));
    for (int i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(bound[i].toStdString());
        EXPECT_EQ(GetPublishedProp(controls[i], QStringLiteral("ShowHint")), QVariant(true));
        EXPECT_EQ(controls[i]->toolTip(), QStringLiteral("绑定的数据：orders.xls\r\n绑定的表：Orders\r\n绑定的字段：QTY"));
    }
}

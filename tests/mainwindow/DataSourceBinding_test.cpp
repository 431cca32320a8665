// A template bound to an .xlsx workbook, a CSV file (GBK and UTF-8) and an SQLite database
// through ODBC: the binding keys in the stored header, and the bindings and the sources' values
// on the controls after the template is opened again.
#include "TemplateSupport.h"

#include "../datasources/SourceFiles.h"

#include "datasources/connections/SourceConnection.h"
#include "datasources/readers/BoundSourceLists.h"
#include "datasources/store/DataBindStore.h"

#include "common/base/Base64.h"
#include "printmodel/controls/QapEdit.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplateXml.h"
#include "waybill/templates/TemplateStore.h"

#include <pugixml.hpp>

namespace {

using DataSourceBinding = TemplateFixture;

// Each row ties one control to one source and to the value expected at the end. The same list
// drives the inserts, the page, the header check and the reopening, so a new source kind needs
// only another row.
struct TBound
{
    const char *ControlId;
    QString SourceTitle;
    // The source's kind as stored with it: 0 for the workbook, 2 for both CSV files, 1 for ODBC.
    // It is separate from the binding's own Kind, which is 2 on every control here.
    int Kind;
    // A file path for the workbook and the CSV files, a connection text for ODBC.
    QString Source;
    // Table and Field are written as the source spells them. The header holds them in upper case,
    // so the checks below compare with toUpper().
    QString Table, Field, FirstValue;
};

TEST_F(DataSourceBinding, BoundControlsKeepTheirKeysAndReachTheirSourceValues)
{
    const QString xlsx = WriteOrdersXlsx(db.dir());
    const QString gbk = WriteOrdersCsv(db.dir(), true);
    const QString utf8 = WriteOrdersCsv(db.dir(), false);
    const QString odbc = SqliteOdbcText(WriteOrdersSqlite(db.dir()));
    QList<TBound> bound{
        {"BOUND_XLSX", QStringLiteral("订单表"), 0, xlsx, QStringLiteral("ORDERS"), QStringLiteral("收件人"), QStringLiteral("张三")},
        {"BOUND_GBK", QStringLiteral("淘宝GBK"), 2, gbk, CsvTableName, QStringLiteral("收货地址"), CsvOrderRows()[1][2]},
        {"BOUND_UTF8", QStringLiteral("淘宝UTF8"), 2, utf8, CsvTableName, QStringLiteral("买家会员名"), QStringLiteral("王五")},
        {"BOUND_ODBC", QStringLiteral("店铺库"), 1, odbc, QStringLiteral("ORDER LIST"), QStringLiteral("phone"), QStringLiteral("13900000003")},
    };
    QString error;
    for (const TBound &b : bound)
        ASSERT_TRUE(InsertDataBind(b.SourceTitle, b.Source, b.Kind, error)) << error.toStdString();
    QList<TDataBindRow> rows;
    ASSERT_TRUE(ReadDataBinds(rows, error));
    // Besides the count, this keeps rows[i] in range below. The pairing by index also relies on
    // the rows coming back in insertion order; the Title check after reopening would show a
    // mix-up.
    ASSERT_EQ(rows.size(), bound.size());

    // The page and header the designer would save.
    const QString templateId = QStringLiteral("6B4D1F8C0E2A5B7D9F3C8E6A2B4D0F12");
    QString pageXml;
    TTemplateHeader header;
    header.RealWidth = 200;
    header.RealHeight = 100;
    header.RealType = 1;
    {
        // The area is declared first so that it outlives the page built on it. Both are gone
        // before the template is opened again, and only pageXml and header carry the result out of
        // the block.
        QScrollArea area;
        TEditPanels page(0, &area);
        page.DBID = templateId;
        for (int i = 0; i < bound.size(); ++i) {
            QWidget *control = PrintControlFactory(QStringLiteral("TQAPEdit"), page.DesignPanel());
            // Tops at 20, 60, 100 and 140 with a height of 24, so no two controls overlap.
            control->setGeometry(20, 20 + 40 * i, 200, 24);
            QObject *design = DesignOf(control)->GetDesignObject();
            // This id must equal the ControlId of the binding below, as it is what joins the
            // page's control to the header's keys.
            design->setProperty("ControlId", QString::fromLatin1(bound[i].ControlId));
            design->setProperty("DbStoreFlag", 8);
            TControlBinding b;
            b.ControlId = QString::fromLatin1(bound[i].ControlId);
            b.Kind = 2;
            // The binding refers to its source by InnerId, not by title; the title is reached
            // again only through FindDataBind.
            b.Name = rows[i].InnerId;
            b.Table = bound[i].Table;
            b.HelpName = bound[i].Field;
            header.Bindings << b;
        }
        pageXml = SavePageToXml(&page);
    }
    ASSERT_TRUE(InsertNewTemplate(templateId, SampleCategoryId, QStringLiteral("绑定模板"), Base64EncodeTextSafe(pageXml),
                                  Base64EncodeTextSafe(BuildTemplateHeader(header)), &error))
        << error.toStdString();

    // The stored header holds four elements per control, named and valued as the keys say.
    const QString stored = Base64DecodeTextSafe(*ReadStoredHeader(templateId));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(stored.toUtf8().constData()));
    pugi::xml_node root = doc.document_element();
    for (int i = 0; i < bound.size(); ++i) {
        const QString id = QString::fromLatin1(bound[i].ControlId);
        // Same order as the suffixes in the loop below, which k steps through. For BOUND_ODBC the
        // field "phone" is expected as "PHONE".
        const QStringList expected{QStringLiteral("2"), rows[i].InnerId.toUpper(), bound[i].Table.toUpper(), bound[i].Field.toUpper()};
        int k = 0;
        for (const char *suffix : {"DataBindType", "DataBindName", "DataBindTable", "DataBindHelpName"}) {
            const QString name = (QStringLiteral("QAPDataBind_") + id + QString::fromLatin1(suffix)).toUpper();
            pugi::xml_node n = root.child(name.toUtf8().constData());
            ASSERT_TRUE(n) << name.toStdString();
            EXPECT_EQ(QString::fromUtf8(n.attribute("VALUE").value()), expected[k]) << name.toStdString();
            ++k;
        }
    }
    // ... in the order DataBindType, DataBindName, DataBindTable, DataBindHelpName.
    const QString first = QStringLiteral("QAPDATABIND_BOUND_XLSX");
    // indexOf gives -1 for a missing name, which would pass as the smaller side; the loop above
    // has already required every name to exist.
    EXPECT_LT(stored.indexOf(first + QStringLiteral("DATABINDTYPE")), stored.indexOf(first + QStringLiteral("DATABINDNAME")));
    EXPECT_LT(stored.indexOf(first + QStringLiteral("DATABINDTABLE")), stored.indexOf(first + QStringLiteral("DATABINDHELPNAME")));

    // Opened again through the template tree, every control carries its binding; its source,
    // opened by the binding, gives the value of its field.
    manager->LoadTemplateTree();
    manager->SelectAndOpen(NodeOf(templateId));
    for (const TBound &b : bound) {
        QWidget *control = FindControlById(QString::fromLatin1(b.ControlId));
        ASSERT_NE(control, nullptr) << b.ControlId;
        auto *bind = DesignInterfaceOf<IQAPDataBind>(control);
        ASSERT_NE(bind, nullptr);
        EXPECT_EQ(bind->GetBindKind(), 2);
        EXPECT_EQ(bind->GetTableName(), b.Table.toUpper());
        EXPECT_EQ(bind->GetFieldName(), b.Field.toUpper());
        TDataBindRow row;
        ASSERT_TRUE(FindDataBind(bind->GetDataSourceName(), row)) << b.ControlId;
        // Both CSV sources share kind and table name, so the title is what tells them apart.
        EXPECT_EQ(row.Title, b.SourceTitle);
        TBoundSourceLists lists;
        QString message;
        ASSERT_TRUE(lists.Open(row.BindValue, row.BindType, bind->GetTableName(), message)) << message.toStdString();
        // value() gives an empty string for an index out of range, so an unmatched table fails the
        // comparison instead of crashing.
        EXPECT_EQ(lists.Tables.value(lists.TableIndex), b.Table.toUpper()) << b.ControlId;
        // The source may keep its own spelling, such as "phone" against the bound "PHONE".
        EXPECT_TRUE(lists.Fields.contains(bind->GetFieldName(), Qt::CaseInsensitive)) << b.ControlId;
        // The first row of the source fills the controls bound to its fields.
        FillBoundControlsFromRow(lists.Data.RowRecord(0), row.Title);
        EXPECT_EQ(qobject_cast<TQAPEdit *>(control)->text(), b.FirstValue) << b.ControlId;
    }
    // The passwords are held statically and would otherwise carry over into later tests of the
    // same process.
    TConnectionPasswords::Reset();
}

} // namespace

#include "business/import/ExcelImport.h"
#include "business/import/ExcelToGoodsFrm.h"

#include "BusinessSupport.h"

#include "common/ui/NumEdit.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/XStandard.h"
#include "common/ui/XlsWriter.h"
#include "common/XlsReadBack.h"
#include "support/ScratchDb.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

// A workbook made by libxlsxwriter: a first sheet "说明", then ours; cells that read as numbers
// in plain decimal form (after the header row) are number cells, the rest text cells.
void MakeXlsx(const QString &path, const QString &sheetName, const Rows &rows)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *note = workbook_add_worksheet(book, "说明");
    worksheet_write_string(note, 0, 0, "x", nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            double v = 0;
            const bool number = ParseImportDecimal(text, v);
            if (text.isEmpty())
                continue;
            if (number && r > 0 && text.trimmed() == text)
                worksheet_write_number(sheet, r, c, v, nullptr);
            else
                worksheet_write_string(sheet, r, c, text.toUtf8().constData(), nullptr);
        }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// An .xls workbook of text cells as the program exports it (its sheet is "Sheet1").
void MakeXls(const QString &path, const Rows &rows)
{
    TXlsSheetWriter sheet;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.AddLabel(r, c, rows[r][c]);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sheet.Write(file));
}

class Import : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }

    ScratchDb db;
    TScriptedMessageService messages;
    QTemporaryDir dir;
};

const Rows kGoods = {
    {"名称", "单价", "条码", "型号5", "单位"},
    {"苹果", "12.5", "6901", "42", "100%棉"},
    {"梨", "便宜", "", "1e3", "箱"},
    {"苹果", "13", "", "", ""},
    {"", "", "", "", ""},
    {" 香蕉 ", " 3.5 ", "", " 7 ", "把"},
    {"橙子", "4", "", "", ""},
};

} // namespace

TEST(ImportNumbers, PlainDecimalsOnly)
{
    const QList<QPair<QString, double>> decimals = {{"12.5", 12.5}, {" 3.5 ", 3.5}, {"-2", -2}, {".5", 0.5}, {"7.", 7}};
    for (const auto &c : decimals) {
        double v = 0;
        EXPECT_TRUE(ParseImportDecimal(c.first, v)) << c.first.toStdString();
        EXPECT_EQ(v, c.second);
    }
    for (const char *bad : {"1e3", "1,000", "abc", "", "12.5元", "0x10", "inf", "1.2.3"}) {
        double v = 0;
        EXPECT_FALSE(ParseImportDecimal(QString::fromUtf8(bad), v)) << bad;
    }
    qint64 n = 0;
    EXPECT_TRUE(ParseImportInteger(QStringLiteral(" 7 "), n));
    EXPECT_EQ(n, 7);
    for (const char *bad : {"7.5", "1e3", "", "99999999999999999999"})
        EXPECT_FALSE(ParseImportInteger(QString::fromUtf8(bad), n)) << bad;
}

TEST(ImportReport, CutAt512CharactersWhenNothingWasStored)
{
    struct Case
    {
        int Stored;
        int ReportLength;
        QString Expected;
    };
    const QString r511(511, u'x'), r600(600, u'x');
    const QList<Case> cases = {{2, 600, QStringLiteral("2条数据被导入")},
                               {0, 511, QStringLiteral("0条数据被导入\r\n") + r511},
                               {0, 600, QStringLiteral("0条数据被导入\r\n") + r600.left(512) + QStringLiteral("...")}};
    for (const Case &c : cases)
        EXPECT_EQ(ImportResultText({c.Stored, QString(c.ReportLength, u'x')}), c.Expected) << c.ReportLength;
}

TEST_F(Import, GoodsFromAnXlsxWithAColumnMapping)
{
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_GOODS_STD (ID, GOODSNAME, APPID, STATUS) values (900, '橙子', 2, 0)")));
    MakeXlsx(Path("goods.xlsx"), QStringLiteral("商品"), kGoods);
    TExcelToGoods_Frm w;
    ASSERT_TRUE(w.OpenWorkbook(Path("goods.xlsx")));
    EXPECT_EQ(w.ComboSheets->count(), 2);
    w.ComboSheets->setCurrentIndex(1);
    w.LoadSheet(1);
    EXPECT_EQ(w.ColumnNames(), (QStringList{"名称", "单价", "条码", "型号5", "单位"}));
    ASSERT_EQ(w.Targets().size(), 11);
    EXPECT_EQ(w.MappingLabel(0)->text(), QStringLiteral("商品名称"));
    EXPECT_EQ(w.MappingLabel(0)->geometry(), QRect(15, 50, 150, 24));
    EXPECT_EQ(w.MappingCombo(3)->geometry().topLeft(), QPoint(180, 50 + 35 * 3));
    EXPECT_EQ(w.MappingCombo(0)->currentIndex(), -1);
    EXPECT_EQ(w.RadioDuplicate->ItemIndex(), 1);

    // A required target without a column stops the import.
    ASSERT_TRUE(w.MapColumn("GOODSNAME", "名称"));
    w.ImportData();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().endsWith(QStringLiteral("下列项必须被选择:\r\n价格")));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_GOODS_STD")), QStringLiteral("1"));

    ASSERT_TRUE(w.MapColumn("PriceF", "单价"));
    ASSERT_TRUE(w.MapColumn("SELLBARCODE", "条码"));
    ASSERT_TRUE(w.MapColumn("MODELNAME5", "型号5"));
    ASSERT_TRUE(w.MapColumn("Unit", "单位"));
    w.EditDefault->setText(QStringLiteral("5"));
    messages.Calls.clear();
    w.ImportData();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().endsWith(QStringLiteral("3条数据被导入"))) << messages.BoxTexts().first().toStdString();
    EXPECT_EQ(messages.Calls.last().Caption, QStringLiteral("信息"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_GOODS_STD where APPID = 2 and STATUS = 0")), QStringLiteral("4"));
    EXPECT_EQ(Scalar(QStringLiteral("select PRICEF from PP_GOODS_STD where GOODSNAME = '苹果'")).toDouble(), 12.5);
    EXPECT_EQ(Scalar(QStringLiteral("select UNIT from PP_GOODS_STD where GOODSNAME = '苹果'")), QStringLiteral("100%棉"));
    EXPECT_EQ(Scalar(QStringLiteral("select MODELNAME5 from PP_GOODS_STD where GOODSNAME = '苹果'")), QStringLiteral("42"));
    // Not numbers: the default; blanks around a number are trimmed.
    EXPECT_EQ(Scalar(QStringLiteral("select PRICEF from PP_GOODS_STD where GOODSNAME = '梨'")).toDouble(), 5);
    EXPECT_EQ(Scalar(QStringLiteral("select MODELNAME5 from PP_GOODS_STD where GOODSNAME = '梨'")), QStringLiteral("5"));
    EXPECT_EQ(Scalar(QStringLiteral("select PRICEF from PP_GOODS_STD where GOODSNAME = ' 香蕉 '")).toDouble(), 3.5);
    EXPECT_EQ(Scalar(QStringLiteral("select MODELNAME5 from PP_GOODS_STD where GOODSNAME = ' 香蕉 '")), QStringLiteral("7"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_GOODS_STD where SID = ID")), QStringLiteral("4"));

    // Only duplicates: nothing stored, one line per skipped row.
    messages.Calls.clear();
    w.ImportData();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().endsWith(
        QStringLiteral("0条数据被导入\r\n\r\n[苹果]已存在\r\n[梨]已存在\r\n[苹果]已存在\r\n[ 香蕉 ]已存在\r\n[橙子]已存在")))
        << messages.BoxTexts().first().toStdString();
    EXPECT_EQ(messages.Calls.last().Caption, QStringLiteral("错误"));

    // "插入 " stores them again.
    w.RadioDuplicate->SetItemIndex(0);
    w.ImportData();
    EXPECT_TRUE(messages.BoxTexts().last().endsWith(QStringLiteral("5条数据被导入")));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_GOODS_STD where GOODSNAME = '苹果'")), QStringLiteral("3"));
}

// The goods configuration, open to the test.
struct GoodsImportForm : TExcelToGoods_Frm
{
    using TExcelToGoods_Frm::InitSqlTexts;
    using TExcelToGoods_Frm::InitTargetFields;
};

TEST_F(Import, AFailingRowIsReportedAndTheOthersStayAFailingNameReadStoresNothing)
{
    GoodsImportForm form;
    TImportRun run;
    form.InitTargetFields(run.Targets);
    form.InitSqlTexts(run.Sql);
    run.Columns = QList<int>(run.Targets.size(), -1);
    run.Columns[0] = 0;
    run.Columns[1] = 1;
    TSheetCells cells;
    cells.Rows = {{"名称", "价格"}, {"甲", "1"}, {QString(600, QChar(u'长')), "2"}, {"乙", "3"}, {" 甲", "4"}};
    const TImportResult result = RunExcelImport(cells, run);
    EXPECT_EQ(result.Stored, 2);
    const QStringList lines = result.Report.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.Report.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("truncat"), Qt::CaseInsensitive)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("[ 甲]已存在"));
    EXPECT_EQ(Scalar(QStringLiteral("select list(GOODSNAME, ',') from (select GOODSNAME from PP_GOODS_STD order by ID)")),
              QStringLiteral("甲,乙"));

    run.Sql.ExistingNames = QStringLiteral("select GOODSNAME from NO_SUCH_TABLE");
    cells.Rows = {{"名称", "价格"}, {"丙", "1"}};
    const TImportResult refused = RunExcelImport(cells, run);
    EXPECT_EQ(refused.Stored, 0);
    EXPECT_TRUE(refused.Report.contains(QStringLiteral("NO_SUCH_TABLE"))) << refused.Report.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_GOODS_STD")), QStringLiteral("2"));
}

TEST_F(Import, CustomersFromAnXlsWrittenByTheTest)
{
    MakeXls(Path("clients.xls"), {{"客户", "电话", "备注"},
                                  {"张三'商店", "010-1", "打九折 10%"},
                                  {"李四", "", ""},
                                  {"张三'商店", "", ""}});
    TExcelToClient_Frm w;
    w.setWindowTitle(QStringLiteral("从Excel导入客户信息"));
    w.WriteAppId = false;
    ASSERT_TRUE(w.OpenWorkbook(Path("clients.xls")));
    EXPECT_EQ(w.ComboSheets->currentText(), QStringLiteral("Sheet1"));
    ASSERT_EQ(w.Targets().size(), 14);
    EXPECT_EQ(w.MappingLabel(1)->text(), QStringLiteral("身份证/税务登记号码"));
    w.show();
    EXPECT_EQ(w.RadioDuplicate->title(), QStringLiteral("当[客户名称]重复时"));
    ASSERT_TRUE(w.MapColumn("CLIENTNAME", "客户"));
    ASSERT_TRUE(w.MapColumn("PHONE", "电话"));
    ASSERT_TRUE(w.MapColumn("DESCRIPT", "备注"));
    w.ImportData();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().endsWith(QStringLiteral("2条数据被导入")));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from APP_COMM_CLIENT where CLIENTTYPE = 1 and STATE = 0")),
              QStringLiteral("2"));
    EXPECT_EQ(Scalar(QStringLiteral("select DESCRIPT from APP_COMM_CLIENT where CLIENTNAME = :N"), {{"N", "张三'商店"}}),
              QStringLiteral("打九折 10%"));
    EXPECT_EQ(Scalar(QStringLiteral("select PHONE from APP_COMM_CLIENT where CLIENTNAME = :N"), {{"N", "张三'商店"}}),
              QStringLiteral("010-1"));
}

TEST_F(Import, DamagedAndOversizedWorkbooksImportNothing)
{
    QFile junk(Path("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(3000, '\x07'));
    junk.close();
    TExcelToGoods_Frm w;
    EXPECT_FALSE(w.OpenWorkbook(Path("junk.xls")));
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("Excel文件:[") + Path("junk.xls") + u']'));
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("错误明细:无法打开工作簿")));
    EXPECT_EQ(w.ComboSheets->count(), 0);
    EXPECT_EQ(w.Targets().size(), 0);

    // As many records as an import takes are read; one more, the sheet is refused whole.
    Rows rows{{"名称", "单价"}};
    for (int i = 0; i < kImportMaxRows; ++i)
        rows << QStringList{QStringLiteral("商品%1").arg(i), QStringLiteral("1")};
    MakeXlsx(Path("full.xlsx"), QStringLiteral("商品"), rows);
    messages.Calls.clear();
    ASSERT_TRUE(w.OpenWorkbook(Path("full.xlsx")));
    w.ComboSheets->setCurrentIndex(1);
    w.LoadSheet(1);
    EXPECT_TRUE(messages.BoxTexts().isEmpty()) << messages.BoxTexts().join(u'\n').toStdString();
    EXPECT_FALSE(w.Targets().isEmpty());
    rows << QStringList{QStringLiteral("商品%1").arg(kImportMaxRows), QStringLiteral("1")};
    MakeXlsx(Path("big.xlsx"), QStringLiteral("商品"), rows);
    ASSERT_TRUE(w.OpenWorkbook(Path("big.xlsx")));
    w.ComboSheets->setCurrentIndex(1);
    w.LoadSheet(1);
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("工作区超过100000行")));
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("工作区:商品")));
    EXPECT_EQ(w.Targets().size(), 0);
    w.ImportData();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_GOODS_STD")), QStringLiteral("0"));
}

// Renders the window for a person to look at: build/screenshots/goods-import.png.
TEST_F(Import, Screenshot)
{
    MakeXlsx(Path("goods.xlsx"), QStringLiteral("商品"), kGoods);
    TExcelToGoods_Frm w;
    ASSERT_TRUE(w.OpenWorkbook(Path("goods.xlsx")));
    w.ComboSheets->setCurrentIndex(1);
    w.LoadSheet(1);
    w.MapColumn("GOODSNAME", "名称");
    w.MapColumn("PriceF", "单价");
    w.show();
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/goods-import.png")));
}

TEST(SheetLimits, TheReaderKeepsNoMoreRowsAndColumnsThanAsked)
{
    QTemporaryDir dir;
    Rows rows;
    for (int r = 0; r < 6; ++r)
        rows << QStringList{"a", "b", "c", "d"};
    MakeXlsx(dir.filePath("s.xlsx"), QStringLiteral("S"), rows);
    MakeXls(dir.filePath("s.xls"), rows);
    for (const auto &c : {qMakePair(QStringLiteral("s.xlsx"), QStringLiteral("S")),
                          qMakePair(QStringLiteral("s.xls"), QStringLiteral("Sheet1"))}) {
        TSheetCells cells;
        QString error;
        ASSERT_TRUE(ReadSheetCells(dir.filePath(c.first), c.second, cells, error, 3, 2)) << error.toStdString();
        ASSERT_EQ(cells.Rows.size(), 3) << c.first.toStdString();
        for (const QStringList &row : cells.Rows)
            EXPECT_LE(row.size(), 2) << c.first.toStdString();
        EXPECT_EQ(cells.Cell(2, 1), QStringLiteral("b"));
    }
}

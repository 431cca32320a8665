// Shipping lists from the two marketplace CSV exports, printed to PDF files.
#include "../waybill/PrintSupport.h"

#include "records/shipping/FrmGoodsListPrn.h"
#include "records/shipping/ShippingLists.h"

#include "common/base/GbkCodec.h"
#include "waybill/print/PrintDialogs.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfInfo(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ShippingLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orders = QDir(dir.path()).filePath(QStringLiteral("ExportOrderList1.csv"));
        items = QDir(dir.path()).filePath(QStringLiteral("ExportOrderDetailList1.csv"));
        // The order report in GBK, its address column written with inner blanks.
        WriteFile(orders, GbkEncode(QStringLiteral("订单编号,买家会员名,收 货 地址\r\n"
                                                   "AB123,小明,\"北京市, 海淀区\"\r\n"
                                                   "=\"CD456\",小红,上海市\r\n"
                                                   "EF789,小刚,广州市\r\n")));
        // The item report in UTF-8, quoted names as the marketplace writes them.
        WriteFile(items, QStringLiteral("\"订单编号\",\"标题\",\"价格\",\"购买数量\",\"商品属性\",\"套餐信息\",\"备注\"\n"
                                        " ab123 ,棉质T恤,59.00,2,颜色:白色,无,加急\n"
                                        "'cd456,帆布鞋,129.00,1,尺码:42,套餐一,\n"
                                        "AB123,运动袜,9.90,3,颜色:黑色,无,送礼\n")
                             .toUtf8());
        lists.ChoosePrinter = [this](const QStringList &, int &index) {
            index = 0;
            return choose;
        };
        lists.AskFromFirst = [this] { return fromFirst; };
        lists.WaitInterval = [this](int ms) {
            waits << ms;
            return waits.size() == stopAt;
        };
        lists.Today = [] { return QDate(2024, 5, 6); };
        lists.Shop = {QStringLiteral("小店"), QStringLiteral("0571-1234567"), QStringLiteral("杭州市西湖区文三路1号")};
    }

    QTemporaryDir dir;
    TScriptedMessageService boxes;
    PdfPrinters printers{dir.path()};
    QString orders, items;
    TShippingLists lists;
    bool choose = true;
    bool fromFirst = true;
    QList<int> waits;
    int stopAt = -1;
};

TEST_F(ShippingLists, OneA4PagePerOrderWithItsItemBandsAndFooter)
{
    ASSERT_TRUE(lists.ChooseOrderFile(orders));
    ASSERT_TRUE(lists.ChooseItemFile(items));
    ASSERT_TRUE(lists.FilesOpen());
    EXPECT_EQ(ItemsOfOrder(lists.Orders, 0, lists.Items), (QList<int>{0, 2}));
    EXPECT_EQ(ItemsOfOrder(lists.Orders, 1, lists.Items), (QList<int>{1}));
    EXPECT_TRUE(ItemsOfOrder(lists.Orders, 2, lists.Items).isEmpty());

    EXPECT_EQ(lists.Print(0), 2);
    EXPECT_EQ(waits, (QList<int>{5000, 5000, 5000}));   // the order without items waits too
    ASSERT_EQ(printers.Written().size(), 2);
    const QString first = printers.Written().at(0);
    const QString info = PdfInfo(first);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    const QString text = PdfText(first);
    for (const QString &expected :
         {QStringLiteral("买家会员名:小明"), QStringLiteral("棉质T恤"),
          QStringLiteral("运动袜"), QStringLiteral("颜色:黑色"), QStringLiteral("送礼"),
          QStringLiteral("杭州市西湖区文三路1号"), QStringLiteral("2024年05月06日")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // pdftotext gives runs of blanks as one.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("出\\s*货\\s*单"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("小店\\s+0571-1234567"))));
    EXPECT_EQ(text.count(QStringLiteral("商品信息：")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("帆布鞋")));
    EXPECT_TRUE(PdfText(printers.Written().at(1)).contains(QStringLiteral("帆布鞋")));

    // A look at the page: build/screenshots/shipping_list.png.
    const QImage page = RenderPdf(first, 60, dir.path());
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(page.save(folder + QStringLiteral("/shipping_list.png")));
}

// The words of a PDF with their boxes (points, from the top of the page), page by page.
struct PdfWord
{
    int Page;
    double Top, Bottom;
    QString Text;
};
QList<PdfWord> PdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<PdfWord> words;
    int page = 0;
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page")))
            ++page;
        else
            words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return words;
}

TEST_F(ShippingLists, LongTitlesAndRemarksGrowTheirBandsWithoutOverlap)
{
    QString longTitle, longRemark;
    for (int i = 0; i < 40; ++i) {
        longTitle += QStringLiteral("纯棉加厚长袖T恤 ");
        longRemark += QStringLiteral("请在周末送货并电话联系 ");
    }
    // Bands 0, 2 and 4 long, 1, 3 and 5 short; every text starts and ends with a mark of its band.
    QString csv = QStringLiteral("\"订单编号\",\"标题\",\"价格\",\"购买数量\",\"商品属性\",\"套餐信息\",\"备注\"\n");
    for (int i = 0; i < 6; ++i) {
        const bool longBand = i % 2 == 0;
        csv += QStringLiteral("AB123,TOP%1 %2 TITLEEND%1,59.00,2,ATTR%1,无,%3 REMARKEND%1\n")
                   .arg(QString::number(i), longBand ? longTitle : QString(), longBand ? longRemark : QString());
    }
    WriteFile(items, csv.toUtf8());
    ASSERT_TRUE(lists.ChooseOrderFile(orders));
    ASSERT_TRUE(lists.ChooseItemFile(items));
    stopAt = 1;
    EXPECT_EQ(lists.Print(0), 1);
    ASSERT_EQ(printers.Written().size(), 1);
    const QList<PdfWord> words = PdfWords(printers.Written().at(0));
    auto find = [&](const QString &mark) -> PdfWord {
        for (const PdfWord &w : words)
            if (w.Text.contains(mark))
                return w;
        ADD_FAILURE() << "not in the PDF: " << mark.toStdString();
        return {};
    };
    QList<PdfWord> dates;
    for (const PdfWord &w : words)
        if (w.Text.contains(QStringLiteral("2024年05月06日")))
            dates << w;
    for (int band = 0; band < 6; ++band) {
        const PdfWord top = find(QStringLiteral("TOP%1").arg(band));
        const PdfWord titleEnd = find(QStringLiteral("TITLEEND%1").arg(band));
        const PdfWord attributes = find(QStringLiteral("ATTR%1").arg(band));
        const PdfWord remarkEnd = find(QStringLiteral("REMARKEND%1").arg(band));
        // A band is whole on one page, its title above its attributes, its remark below them.
        EXPECT_EQ(top.Page, remarkEnd.Page) << band;
        EXPECT_LT(titleEnd.Bottom, attributes.Top) << band;
        EXPECT_LT(attributes.Bottom, remarkEnd.Top) << band;
        // Nothing reaches the footer's date of its page.
        for (const PdfWord &date : dates) {
            if (date.Page == remarkEnd.Page) {
                EXPECT_LT(remarkEnd.Bottom, date.Top) << band;
            }
        }
        // The next band starts below this one's remark.
        if (band < 5) {
            const PdfWord next = find(QStringLiteral("TOP%1").arg(band + 1));
            if (next.Page == remarkEnd.Page) {
                EXPECT_LT(remarkEnd.Bottom, next.Top) << band;
            } else {
                EXPECT_EQ(next.Page, remarkEnd.Page + 1) << band;
            }
        }
    }
    EXPECT_EQ(dates.size(), words.isEmpty() ? 0 : words.last().Page);   // a footer on every page
    EXPECT_GT(dates.size(), 1);
}

TEST_F(ShippingLists, StopPrintsTheWaitingOrderAndStartCanBeTheSelectedOne)
{
    ASSERT_TRUE(lists.ChooseOrderFile(orders));
    ASSERT_TRUE(lists.ChooseItemFile(items));
    stopAt = 1;
    EXPECT_EQ(lists.Print(0), 1);
    EXPECT_EQ(printers.Written().size(), 1);

    stopAt = -1;
    waits.clear();
    fromFirst = false;
    EXPECT_EQ(lists.Print(1), 1);   // the second and the third (no items)
    EXPECT_EQ(waits.size(), 2);

    // A cancelled printer choice prints nothing and asks nothing more.
    choose = false;
    waits.clear();
    EXPECT_EQ(lists.Print(0), 0);
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_EQ(printers.Written().size(), 2);
}

// The real print-range dialog: Esc prints nothing and waits for nothing; "确定" starts the run.
TEST_F(ShippingLists, PrintRangeClosedWithEscPrintsNothing)
{
    ASSERT_TRUE(lists.ChooseOrderFile(orders));
    ASSERT_TRUE(lists.ChooseItemFile(items));
    lists.AskFromFirst = TShippingLists().AskFromFirst;
    QTimer::singleShot(0, [] {
        auto *range = qobject_cast<TFrmPrintType *>(QApplication::activeModalWidget());
        ASSERT_NE(range, nullptr);
        range->XRadioButton2->click();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : range, Qt::Key_Escape);
    });
    EXPECT_EQ(lists.Print(1), 0);
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_TRUE(printers.Written().isEmpty());

    QTimer::singleShot(0, [] {
        auto *range = qobject_cast<TFrmPrintType *>(QApplication::activeModalWidget());
        ASSERT_NE(range, nullptr);
        range->XRadioButton2->click();
        QTest::mouseClick(range->cySpeedButton1, Qt::LeftButton);
    });
    EXPECT_EQ(lists.Print(1), 1);   // from the selected order
    EXPECT_EQ(waits.size(), 2);
}

TEST_F(ShippingLists, ErrorInTheLoopNamesTheOrderAndStops)
{
    ASSERT_TRUE(lists.ChooseOrderFile(orders));
    ASSERT_TRUE(lists.ChooseItemFile(items));
    printers.Broken = true;
    EXPECT_EQ(lists.Print(0), 0);
    EXPECT_EQ(waits.size(), 1);
    ASSERT_FALSE(boxes.BoxTexts().isEmpty());
    EXPECT_TRUE(boxes.BoxTexts().last().contains(QStringLiteral("订单编号:AB123"))) << boxes.BoxTexts().last().toStdString();
}

TEST_F(ShippingLists, FileChecks)
{
    EXPECT_EQ(lists.Print(0), 0);
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("请先选择的文件"));

    // Same file twice, both ways.
    ASSERT_TRUE(lists.ChooseOrderFile(orders));
    EXPECT_FALSE(lists.ChooseItemFile(orders));
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("不能选择同一文件"));
    EXPECT_FALSE(lists.FilesOpen());

    // The files swapped: each is refused when it is chosen.
    TShippingLists swapped;
    EXPECT_FALSE(swapped.ChooseOrderFile(items));
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("选择的文件不是:定单报表.CSV"));
    EXPECT_TRUE(swapped.OrderFileName.isEmpty());
    EXPECT_FALSE(swapped.ChooseItemFile(orders));
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("选择的文件不是:宝贝报表.CSV"));
    EXPECT_FALSE(swapped.FilesOpen());
    TShippingLists twoOrders;
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("copy.csv"));
    ASSERT_TRUE(QFile::copy(orders, copy));
    ASSERT_TRUE(twoOrders.ChooseOrderFile(orders));
    EXPECT_FALSE(twoOrders.ChooseItemFile(copy));
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("选择的文件不是:宝贝报表.CSV"));
    EXPECT_TRUE(twoOrders.Orders.IsOpen());
    EXPECT_FALSE(twoOrders.FilesOpen());
}

TEST_F(ShippingLists, AWrongSecondOrderFileIsRefusedAndTheFirstFilesOrdersAreNotPrinted)
{
    const QString wrong = QDir(dir.path()).filePath(QStringLiteral("ExportOrderList2.csv"));
    WriteFile(wrong, QStringLiteral("订单编号,买家会员名\nZZ999,小王\n").toUtf8());
    TFrmGoodsListPrn window;
    window.Lists().ChoosePrinter = lists.ChoosePrinter;
    window.Lists().AskFromFirst = lists.AskFromFirst;
    window.Lists().WaitInterval = lists.WaitInterval;
    QStringList answers{orders, items, wrong};
    window.ChooseCsvFile = [&answers] { return answers.takeFirst(); };
    window.BtnOrderFileClick();
    ASSERT_EQ(window.Grid->model()->rowCount(), 3);   // shown as soon as it is chosen
    window.BtnItemFileClick();
    window.BtnOrderFileClick();
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("选择的文件不是:定单报表.CSV"));
    EXPECT_EQ(window.Grid->model()->rowCount(), 0);
    EXPECT_TRUE(window.EdOrderFile->text().isEmpty());
    window.BtnPrint->click();
    EXPECT_EQ(boxes.BoxTexts().last(), QStringLiteral("请先选择的文件"));
    EXPECT_TRUE(printers.Written().isEmpty());
    EXPECT_TRUE(waits.isEmpty());
}

TEST(ShippingOrderNumbers, MatchAcrossCaseBlanksAndSpreadsheetGuards)
{
    const struct
    {
        const char *Text;
        const char *Normal;
    } cases[] = {{" ab123 ", "AB123"}, {"'ab123", "AB123"}, {"=\"ab123\"", "AB123"}, {" =\" Ab123 \" ", "AB123"},
                 {"AB123", "AB123"},   {"", ""},             {"'", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(NormalOrderNumber(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Normal)) << c.Text;
}

TEST(ShippingCsv, OversizedFileIsRefused)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("big.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(MarketplaceCsvMaxBytes + 1));
    file.close();
    TCsvTable table;
    QString error;
    EXPECT_FALSE(ReadMarketplaceCsv(path, table, error));
    EXPECT_FALSE(table.IsOpen());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ShippingLists, WindowShowsTheOrdersEightyWide)
{
    TFrmGoodsListPrn window;
    QStringList answers{orders, items};
    window.ChooseCsvFile = [&answers] { return answers.takeFirst(); };
    window.BtnOrderFileClick();
    window.BtnItemFileClick();
    EXPECT_EQ(window.EdOrderFile->text(), orders);
    EXPECT_EQ(window.EdItemFile->text(), items);
    ASSERT_EQ(window.Grid->model()->rowCount(), 3);
    EXPECT_EQ(window.Grid->columnWidth(0), 80);
    window.resize(900, 640);
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/shipping_window.png")));
}

} // namespace

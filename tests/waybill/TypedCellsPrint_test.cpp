// Cells and the amount in capitals typed as a clerk types them, then printed: what reaches the
// printed job and the waybill record is what was typed.
#include "PrintSupport.h"

#include "printmodel/controls/CardCodeEdit.h"
#include "printmodel/controls/CnMoneyEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/job/PrinterUnits.h"

#include "common/ui/XStandard.h"
#include "support/ClickAt.h"
#include "support/FocusKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

class TypedCellsPrint : public ::testing::Test
{
protected:
    TypedCellsPrint()
    {
        zip = new TQAPZipCodeEdit(f.Page->DesignPanel());
        zip->setGeometry(100, 200, 200, 30);
        zip->AsAddrPaser = true;   // the recipient's zip code: stored as code 15
        money = new TQapCnMoneyEdit(f.Page->DesignPanel());
        money->move(100, 300);   // the palette's size, 150 x 50
        money->BoPrintSmallMoney = true;
        f.Scroll.show();
        QApplication::setActiveWindow(&f.Scroll);
    }
    // The texts of the last print's items, in their order, the background left out.
    static QStringList PrintedTexts()
    {
        QStringList texts;
        if (const auto job = LoadLastPrintJob())
            for (int i = 0; i < job->ItemCount(); ++i)
                if (job->Item(i).Kind() == pikText)
                    texts << GetPrintItemText(job->Item(i));
        return texts;
    }
    static QString RecordedZip()
    {
        TScopedQuery q;
        QString zipCode;
        if (OpenQuerySql(q.Query, QStringLiteral("select VALUE_15 from PP_EXT_LETTER where iType = 1 order by ID desc"))
            && q->RecordCount() > 0)
            zipCode = q->FieldAsString(QStringLiteral("VALUE_15")).trimmed();
        return zipCode;
    }

    PrintPage f;
    TQAPZipCodeEdit *zip = nullptr;
    TQapCnMoneyEdit *money = nullptr;
};

TEST_F(TypedCellsPrint, ZipTypedOverAfterCtrlAAndPastedPrintsAndRecordsWhatWasTyped)
{
    const struct
    {
        const char *how;
        std::function<void()> type;
        const char *zipCode;
    } slips[] = {
        {"typed over",
         [&] {
             QTest::mouseClick(zip->GetCellEdit(0), Qt::LeftButton);
             TypeKeys(QStringLiteral("654321"));
         },
         "654321"},
        {"Ctrl+A, then typed",
         [&] {
             QTest::mouseClick(zip->GetCellEdit(3), Qt::LeftButton);
             KeyToFocus(Qt::Key_A, Qt::ControlModifier);
             TypeKeys(QStringLiteral("100080"));
         },
         "100080"},
        {"pasted",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("200001"));
             QTest::mouseClick(zip->GetCellEdit(0), Qt::LeftButton);
             KeyToFocus(Qt::Key_V, Qt::ControlModifier);
         },
         "200001"},
    };
    money->AmountInput()->setText(QStringLiteral("8"));
    for (const auto &slip : slips) {
        zip->SetZipCodeStr(QStringLiteral("123456"));
        slip.type();
        ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok) << slip.how;
        const QString zipCode = QString::fromLatin1(slip.zipCode);
        EXPECT_EQ(PrintedTexts().mid(0, 6).join(QString()), zipCode) << slip.how;
        EXPECT_EQ(RecordedZip(), zipCode) << slip.how;
    }
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty()) << f.Boxes.BoxTexts().join(u'|').toStdString();
}

TEST_F(TypedCellsPrint, AmountInCapitalsPrintsTheRoundedAmountOrNothingWhenRefused)
{
    // 1234.56 typed into the box where a click at the palette's size reaches it: the capitals
    // and the figures of 1235, never 12345.
    ASSERT_EQ(money->size(), QSize(150, 50));
    QWidget *panel = f.Page->DesignPanel();
    ASSERT_EQ(ClickAt(panel, money->mapTo(panel, ShownCentre(money->AmountInput()))), money->AmountInput());
    TypeKeys(QStringLiteral("1234.56"));
    ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok);
    EXPECT_EQ(PrintedTexts().mid(6), QStringList({"￥", "壹", "贰", "叁", "伍", "1235"}));
    EXPECT_TRUE(f.Boxes.BoxTexts().isEmpty());

    // 123456: refused with the warning; the slip prints no amount at all.
    QTest::mouseClick(money->AmountInput(), Qt::LeftButton);
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    TypeKeys(QStringLiteral("123456"));
    ASSERT_EQ(f.Boxes.BoxTexts(), QStringList{QStringLiteral("代收货款金额 123456 超出了 0 到 99999 元的范围，未填入。")});
    ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok);
    EXPECT_EQ(PrintedTexts().mid(6), QStringList());
}

// The one-character words of a printed PDF with their left edge and top (mm from the page's
// top left), from pdftotext's boxes.
struct TPrintedChar
{
    QString Text;
    double Left, Top;
};
QList<TPrintedChar> PrintedCharacters(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<TPrintedChar> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(3).size() == 1)
            out.append({m.captured(3), m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72});
    }
    return out;
}

// Cells printed into a form's boxes step by the control's width divided by their count, from
// a first cell that prints where it always did. The page is 230 mm over a picture of 859 px, so
// the 538 px identity card spans 18 boxes of 8.00 mm.
TEST_F(TypedCellsPrint, CellsPrintOnTheGridOfTheirBoxes)
{
    QImage picture(859, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    f.Page->SetImageData(Base64Jpeg(picture));
    f.Page->UpdateBackground();
    const double mmPerPixel = 869.0 / 859 * 25.4 / 96;   // 230 mm are 869 pixels at 96 dpi
    delete money;
    money = nullptr;
    f.Page->DesignPanel()->show();   // laid out as on the run panel
    auto *card = new TPersonCardCodeEdit(f.Page->DesignPanel());
    card->setGeometry(100, 300, 538, 30);
    card->show();
    zip->show();
    const struct
    {
        TPCustomZipCodeEdit *panel;
        const char *text;
        double boxMm;
    } rows[] = {{card, "11010519491231002X", 8.00}, {zip, "215000", 224 * mmPerPixel / 6}};
    zip->resize(224, 30);
    card->SetZipCodeStr(QString::fromLatin1(rows[0].text));
    zip->SetZipCodeStr(QString::fromLatin1(rows[1].text));
    ASSERT_EQ(PrintOnOwnPrinter(), TPrintResult::Ok);
    ASSERT_FALSE(f.Printers.Written().isEmpty());
    const auto printed = PrintedCharacters(f.Printers.Written().last());
    // The cells stand on whole pixels of the page and the printer on whole dots: half a pixel
    // and a dot (0.18 mm) is the closest the print gets; the old step drifted 0.8 mm by the 18th.
    const double tolerance = mmPerPixel / 2 + 25.4 / 600;
    double worst = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const int count = row.panel->CellsMade();
        EXPECT_NEAR(row.boxMm * count, row.panel->width() * mmPerPixel, 0.01);
        QList<double> at;
        QString text;
        for (const TPrintedChar &c : printed)
            if (c.Top > (row.panel->y() - 5) * mmPerPixel && c.Top < (row.panel->y() + row.panel->height()) * mmPerPixel) {
                at << c.Left;
                text += c.Text;
            }
        ASSERT_EQ(text, QString::fromLatin1(row.text));
        // The first cell where it always was: at the margin of 4 pixels.
        EXPECT_NEAR(at[0], (row.panel->x() + 4) * mmPerPixel, tolerance);
        for (int i = 0; i < count; ++i) {
            const double off = at[i] - (at[0] + i * row.boxMm);
            worst = qMax(worst, std::abs(off));
            EXPECT_LE(std::abs(off), tolerance) << "cell " << i + 1 << " is " << off << " mm off its box";
        }
    }
    RecordProperty("worst_cell_off_mm", QString::number(worst, 'f', 3).toStdString());
}

} // namespace

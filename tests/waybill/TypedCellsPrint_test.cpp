// Cells and the amount in capitals typed as a clerk types them, then printed: what reaches the
// printed job and the waybill record is what was typed.
#include "PrintSupport.h"

#include "printmodel/controls/CnMoneyEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/job/PrinterUnits.h"

#include "common/ui/XStandard.h"
#include "support/FocusKeys.h"

#include <QApplication>
#include <QClipboard>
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
        money->setGeometry(100, 300, 300, 60);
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
    // 1234.56: the capitals and the figures of 1235, never 12345.
    QTest::mouseClick(money->AmountInput(), Qt::LeftButton);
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

} // namespace

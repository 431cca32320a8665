// Draws a page with every cell, money and date control filled and keeps it as a PNG beside the
// build (cell-controls.png) for a person to look at.
#include "CellControlsSupport.h"

#include "common/ui/NumEdit.h"
#include "printmodel/controls/CardCodeEdit.h"
#include "printmodel/controls/CnMoneyEdit.h"
#include "printmodel/controls/CurrencyEdit.h"
#include "printmodel/controls/CurrencyLabel.h"
#include "printmodel/controls/DateEdit.h"
#include "printmodel/controls/PassWordEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/PublishedProps.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>

namespace {

using CellControlsScreenshot = CellPage;

TEST_F(CellControlsScreenshot, PageWithEveryControlFilled)
{
    const int font = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    if (font >= 0)
        Page->setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), 9));
    Page->resize(460, 330);
    QPalette p = Page->palette();
    p.setColor(QPalette::Window, QColor(0xF4, 0xF0, 0xE6));
    Page->setPalette(p);
    Page->setAutoFillBackground(true);

    auto *zip = Add<TQAPZipCodeEdit>(10, 10);
    zip->SetZipCodeStr(QStringLiteral("215000"));
    auto *card = Add<TPersonCardCodeEdit>(10, 50);
    card->resize(400, 30);
    card->SetZipCodeStr(QStringLiteral("11010519491231002X"));
    auto *pw = Add<TPassWordEdit>(10, 90);
    pw->SetEditLen(6);
    pw->resize(160, 30);
    pw->SetZipCodeStr(QStringLiteral("a1b2c3"));
    auto *money = Add<TQAPCurrencyEdit>(10, 130);
    money->resize(260, 30);
    auto *label = Add<TQAPCurrencyLabel>(10, 165);
    label->resize(300, 24);
    SetPublishedProp(DesignOf(label)->GetDesignObject(), "DateLinkId", money->GetID());
    auto *figures = Add<TQAPCurrencyLabel>(320, 165);
    figures->BoNum = true;
    figures->ShowMoneyFlag = true;
    figures->SetShowKFlag(true);
    SetPublishedProp(DesignOf(figures)->GetDesignObject(), "DateLinkId", money->GetID());
    DesignInterfaceOf<IQAPExprFloatValue>(money)->SetFloatValue(1680.32);
    auto *cn = Add<TQapCnMoneyEdit>(10, 195);
    cn->resize(300, 60);
    cn->AmountInput()->setText(QStringLiteral("1050"));
    auto *date = Add<TQAPDateEdit>(10, 265);
    date->resize(260, 30);
    date->SetDateStyle(TQAPDateTypes::DSCNChar);
    date->SetDate(QDate(QDate::currentDate().year(), 6, 18));
    auto *plainDate = Add<TQAPDateEdit>(280, 265);
    plainDate->resize(170, 30);
    plainDate->SetDate(QDate(QDate::currentDate().year(), 6, 18));

    // The identity card typed over from its eleventh cell, the zip code after Ctrl+A.
    ShowPage();
    QTest::mouseClick(card->GetCellEdit(10), Qt::LeftButton);
    TypeKeys(QStringLiteral("8888"));
    QTest::mouseClick(zip->GetCellEdit(2), Qt::LeftButton);
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(card->GetCellText(), QStringLiteral("11010519498888002X"));
    const QImage shot = Page->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(label->GetMoneyText(), QStringLiteral("壹仟陆佰捌拾元零叁角贰分"));
    EXPECT_EQ(figures->GetMoneyText(), QStringLiteral("￥1,680.32"));
    // The money edit's grid is drawn: its yuan and jiao cells are parted by a red line.
    const QPoint red = money->mapTo(Page.get(), QPoint(money->GetCellEdit(9)->x() - 1, 10));
    EXPECT_EQ(shot.pixelColor(red), QColor(Qt::red));
    // Every cell of the zip code shows it is selected.
    for (int i = 0; i < zip->CellsMade(); ++i) {
        const QPoint corner = zip->GetCellEdit(i)->mapTo(Page.get(), QPoint(1, 1));
        EXPECT_EQ(shot.pixelColor(corner), zip->palette().color(QPalette::Highlight)) << i;
    }
    const QString path = QDir(QStringLiteral(QAP_BINARY_DIR)).filePath(QStringLiteral("cell-controls.png"));
    EXPECT_TRUE(shot.save(path, "PNG"));
}

} // namespace

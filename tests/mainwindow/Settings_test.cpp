#include "StartupSupport.h"

#include <QApplication>
#include <QDir>

#include "mainwindow/config/FrmConfig.h"
#include "waybill/settings/ProgramSettings.h"

#include "printmodel/controls/QapEdit.h"
#include "printmodel/controls/QapEditDesigned.h"
#include "printmodel/controls/TextWrap.h"
#include "printmodel/job/PrintItem.h"
#include "printmodel/job/PrinterUnits.h"

#include "common/db/SettingsStore.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ScratchDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>

namespace {

void SetRow(int id, int value)
{
    ASSERT_TRUE(WriteConfigInt(id, value)) << FbLastError.toStdString();
}

void DropRow(int id)
{
    Exec({QStringLiteral("delete from PP_CONFIG where CONFIGID = %1").arg(id)});
}

class Settings : public ::testing::Test
{
protected:
    void SetUp() override { ResetProgramSettings(); }
    ScratchDb db;
    TScriptedMessageService boxes;
};

TEST_F(Settings, StartupReadsTheRowsWithTheirRules)
{
    SetRow(CfgGlobalOffsetOn, 5);
    SetRow(CfgGlobalOffsetX, -12);
    SetRow(CfgStoredTextMax, 60);
    SetRow(CfgStatementDecimals, 2);
    DropRow(CfgPaperWidthComp);
    SetRow(CfgLandscape, 1);
    SetRow(CfgNoPrintRecords, 1);
    SetRow(CfgRoutingMark, 2);
    ASSERT_TRUE(WriteConfigText(CfgCsvOldField, QStringLiteral("  旧地址 ")));
    LoadStartupSettings();
    EXPECT_TRUE(AppSettings.GlobalOffsetOn);
    EXPECT_EQ(AppSettings.GlobalOffsetX, -12);
    EXPECT_EQ(StoredTextMax, 100); // raised, never lowered
    EXPECT_EQ(AppSettings.StatementDecimals, 3);
    EXPECT_TRUE(AppSettings.PaperWidthCompensation);
    EXPECT_FALSE(AppSettings.LandscapePrint);
    EXPECT_TRUE(AppSettings.KeepNoPrintRecords);
    EXPECT_FALSE(AppSettings.RoutingMarkOn); // only 1 switches it on
    EXPECT_TRUE(AppSettings.PrintRecordsQuestionDue);
    EXPECT_EQ(AppSettings.CsvOldAddressField, QStringLiteral("旧地址"));
    EXPECT_EQ(AppSettings.CsvNewAddressField, QStringLiteral("修改后的收货地址"));

    SetRow(CfgStoredTextMax, 300);
    LoadStartupSettings();
    EXPECT_EQ(StoredTextMax, 300);
}

// A new database prints on the template's own paper; a database that holds the row keeps it.
TEST_F(Settings, NewDatabaseHasAutomaticPaperOn)
{
    LoadStartupSettings();
    EXPECT_TRUE(AppSettings.AutoPaperLength);
    EXPECT_TRUE(AutoCustomPaperInForce()) << "reprints take it from the start";
    EXPECT_EQ(ConfigRow(CfgAutoPaper), 1);
    TFrmConfig config;
    EXPECT_TRUE(config.ChkAutoPaper->isChecked());

    SetRow(CfgAutoPaper, 0);
    LoadStartupSettings();
    EXPECT_FALSE(AppSettings.AutoPaperLength);
    EXPECT_FALSE(AutoCustomPaperInForce());
    EXPECT_EQ(ConfigRow(CfgAutoPaper), 0);
}

TEST_F(Settings, CentreShowsAndStoresTheEdgeValues)
{
    SetRow(CfgTimedPrintInterval, 50);
    SetRow(CfgStatementDecimals, 2);
    DropRow(CfgPaperWidthComp);
    LoadStartupSettings();
    ASSERT_EQ(AppSettings.StatementDecimals, 3);

    TFrmConfig config;
    EXPECT_EQ(config.EdtInterval->text(), QStringLiteral("200"));
    EXPECT_EQ(AppSettings.StatementDecimals, 2);
    EXPECT_TRUE(config.ChkPaperWidthComp->isChecked());
    EXPECT_EQ(config.EdtOldAddrField->text(), QStringLiteral("收货地址"));
    config.ChkAutoPaper->setChecked(true);
    config.ChkStripPhone->setChecked(false);
    config.ChkLandscape->setChecked(false);
    config.EdtNewAddrField->setText(QStringLiteral(" 新'地址 "));
    EXPECT_TRUE(config.SaveSettings());
    EXPECT_TRUE(boxes.Calls.isEmpty());

    EXPECT_EQ(ConfigRow(CfgTimedPrintInterval), 200);
    EXPECT_EQ(ConfigRow(CfgStatementDecimals), 2);
    EXPECT_EQ(ConfigRow(CfgPaperWidthComp), 0); // ticked stores 0
    EXPECT_EQ(ConfigRow(CfgLandscape), 1);      // not ticked stores 1
    EXPECT_EQ(ConfigRow(CfgAutoPaper), 1);
    ReloadConfigCache();
    EXPECT_EQ(ReadConfigText(CfgCsvNewField, QString()), QStringLiteral("新'地址"));
    // At once, without a restart.
    EXPECT_TRUE(AppSettings.AutoPaperLength);
    EXPECT_TRUE(AutoCustomPaperInForce());
    EXPECT_FALSE(StripPhoneSymbols);
    EXPECT_FALSE(AppSettings.LandscapePrint);
}

// The print controls read settings 9 and 15 as the start-up and the settings centre leave them.
// Renders the settings centre at its own size for a person to look at:
// build/screenshots/settings-centre.png. No option's text is covered or cut.
TEST_F(Settings, CentreShowsEveryTextWhole)
{
    TFrmConfig config;
    config.show();
    QApplication::processEvents();
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(config.grab().save(folder + QStringLiteral("/settings-centre.png")));
    const QStringList problems = CoveredOrCutTexts(&config);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Settings, PhoneSymbolsAndPriceDecimalsChangeWhatPrints)
{
    QWidget page;
    auto *phone = new TQAPEdit(&page);
    phone->EditDesign()->SetDbStoreFlag(14);
    const QString number = QStringLiteral("138'0000,1234");
    phone->SetValidText(number);
    ASSERT_NE(MaskPhoneSymbols(number), number);
    auto printed = [phone] {
        auto item = phone->GetPrintData()->GetItem(0);
        return item ? GetPrintItemText(*item) : QString();
    };
    auto *price = new TQAPEdit(&page);
    price->EditDesign()->SetBoOnlyFloat2(true);
    auto priceText = [price] {
        price->EditDesign()->SetFloatValue(3.14159);
        return price->text().trimmed();
    };

    SetRow(CfgStripPhone, 1);
    SetRow(CfgPriceDecimals, 4);
    LoadStartupSettings();
    EXPECT_EQ(printed(), MaskPhoneSymbols(number));
    EXPECT_EQ(priceText(), QStringLiteral("3.1416"));

    // The settings centre reads them when it opens, and (D) takes effect when it saves.
    SetRow(CfgPriceDecimals, 3);
    TFrmConfig config;
    EXPECT_TRUE(config.ChkStripPhone->isChecked());
    EXPECT_EQ(priceText(), QStringLiteral("3.142"));
    config.ChkStripPhone->setChecked(false);
    ASSERT_TRUE(config.SaveSettings());
    EXPECT_EQ(printed(), number);
    DropRow(CfgPriceDecimals);
    TFrmConfig again;
    EXPECT_EQ(priceText(), QStringLiteral("3.14"));
}

TEST_F(Settings, OffsetsChangeOnlyRowsThatExist)
{
    DropRow(CfgGlobalOffsetOn);
    DropRow(CfgGlobalOffsetX);
    SetRow(CfgGlobalOffsetY, 4);
    TFrmConfig config;
    config.ChkGlobalOffset->setChecked(true);
    config.EdtOffsetX->setText(QStringLiteral("7"));
    config.EdtOffsetY->setText(QStringLiteral("abc"));
    ASSERT_TRUE(config.SaveSettings());
    EXPECT_EQ(ConfigRow(CfgGlobalOffsetOn), -1);
    EXPECT_EQ(ConfigRow(CfgGlobalOffsetX), -1);
    EXPECT_EQ(ConfigRow(CfgGlobalOffsetY), 4); // no number: the last whole number the edit held
    EXPECT_EQ(config.EdtOffsetY->text(), QStringLiteral("4"));
    // The values apply until the next start.
    EXPECT_TRUE(AppSettings.GlobalOffsetOn);
    EXPECT_EQ(AppSettings.GlobalOffsetX, 7);
}

// Decimals typed into the global offsets and the interval are taken while typing, saved by
// "保存并退出" rounded half away from zero, and shown so; the last one is saved while the focus
// is still in it.
TEST_F(Settings, DecimalsTypedIntoTheCentreAreSavedRounded)
{
    SetRow(CfgGlobalOffsetX, 0);
    SetRow(CfgGlobalOffsetY, 0);
    TFrmConfig config;
    config.show();
    config.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&config));
    struct
    {
        QLineEdit *Edit;
        const char *Keys;
        int Id;
        int Saved;
    } cases[] = {
        {config.EdtOffsetX, "2.5", CfgGlobalOffsetX, 3},
        {config.EdtOffsetY, "-2.5", CfgGlobalOffsetY, -3},
        {config.EdtInterval, "500.5", CfgTimedPrintInterval, 501},
    };
    for (const auto &c : cases) {
        c.Edit->setFocus();
        c.Edit->selectAll();
        QTest::keyClick(c.Edit, Qt::Key_Backspace);
        QTest::keyClicks(c.Edit, QString::fromLatin1(c.Keys));
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Keys)) << "a decimal is taken while typing";
    }
    config.BtnSaveExit->click();
    for (const auto &c : cases) {
        EXPECT_EQ(ConfigRow(c.Id), c.Saved) << c.Keys;
        EXPECT_EQ(c.Edit->text(), QString::number(c.Saved)) << c.Keys;
    }
    EXPECT_EQ(AppSettings.GlobalOffsetX, 3);
    EXPECT_EQ(AppSettings.GlobalOffsetY, -3);
    EXPECT_EQ(AppSettings.TimedPrintInterval, 501);
}

TEST_F(Settings, AFailedWriteIsReported)
{
    SetRow(CfgTimedPrint, 1);
    TFrmConfig config;
    Exec({QStringLiteral("drop sequence GEN_PP_CONFIG_ID")});
    const int before = ConfigRow(CfgTimedPrint);
    EXPECT_FALSE(config.SaveSettings());
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_EQ(boxes.Calls.first().Caption, QStringLiteral("错误"));
    EXPECT_TRUE(boxes.BoxTexts().first().contains(QStringLiteral("以下设置未能保存")));
    // The row was not lost: the delete rolled back with the failed insert.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(ConfigRow(CfgTimedPrint), before);
}

} // namespace

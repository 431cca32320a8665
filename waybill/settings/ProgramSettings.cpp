#include "waybill/settings/ProgramSettings.h"

#include "waybill/templates/SampleTemplate.h"

#include "common/base/LogGuard.h"
#include "waybill/settings/SchemaUpgrade.h"
#include "printmodel/job/PrinterUnits.h"
#include "printmodel/model/ControlSettings.h"

#include "common/data/InetMemoryData.h"
#include "common/base/Log.h"
#include "common/db/FbHelpers.h"
#include "common/db/SettingsStore.h"

#include <QSqlError>
#include <QSqlQuery>

TProgramSettings AppSettings;
int StoredTextMax = 100;

void ResetProgramSettings()
{
    AppSettings = TProgramSettings();
    SetAutoPaperLength(AppSettings.AutoPaperLength);
    StoredTextMax = 100;
    ResetControlSettings();
}

namespace {

// A row read with its own query on FbQuery2: on when it exists with value 1.
bool RowIsOne(int configId)
{
    bool on = false;
    if (OpenQuerySql(FbQuery2, QStringLiteral("select * from PP_CONFIG where configid = %1").arg(configId))
        && FbQuery2->RecordCount() > 0)
        on = FbQuery2->FieldAsInteger(QStringLiteral("CONFIG_IVALUE")) == 1;
    FbQuery2->RunClose();
    return on;
}

} // namespace

QString RegionTreeSql()
{
    return QStringLiteral(
        "select c.ID as id, c.NAME || coalesce(c.NAMEEX, '') as name, 10000 + c.PARAID as PARAID, "
        "2 as itype, c.PARAID as PARAID2 from COUNTY c "
        "union all "
        "select 10000 + t.ID, t.NAME, 100000 + t.PARAID, 1, t.PARAID from CITY t "
        "union all "
        "select 100000 + p.ID, p.NAME, -1, 0, -1 from PROVINCE p");
}

bool LoadRegionTreeData(TDataSet &dataSet)
{
    try {
        QSqlQuery query(FbConnect());
        if (!query.exec(RegionTreeSql())) {
            FbLastError = QStringLiteral("\r\n") + query.lastError().text();
            return false;
        }
        CopyDataSet(query, dataSet);
        return true;
    } catch (...) {
        LogCurrentException(QStringLiteral("读取地区树"));
        return false;
    }
}

void SetAutoPaperLength(bool on)
{
    AppSettings.AutoPaperLength = on;
    AutoCustomPaperOption = on;
}

void LoadStartupSettings()
{
    try {
        ReloadConfigCache();
        AppSettings.GlobalOffsetOn = ReadConfigInt(CfgGlobalOffsetOn, 0) != 0;
        AppSettings.GlobalOffsetX = ReadConfigInt(CfgGlobalOffsetX, 0);
        AppSettings.GlobalOffsetY = ReadConfigInt(CfgGlobalOffsetY, 0);
        AppSettings.TimedPrintOn = ReadConfigInt(CfgTimedPrint, 0) != 0;
        AppSettings.TimedPrintInterval = ReadConfigInt(CfgTimedPrintInterval, 200);
        AppSettings.OffsetUnit = ReadConfigInt(CfgOffsetUnit, 0);
        SetAutoPaperLength(ReadConfigInt(CfgAutoPaper, 0) == 1);
        const int stored = ReadConfigInt(CfgStoredTextMax, 0);
        if (stored > StoredTextMax)
            StoredTextMax = stored;
        StripPhoneSymbols = ReadConfigInt(CfgStripPhone, 0) == 1;
        AppSettings.PaperWidthCompensation = ReadConfigInt(CfgPaperWidthComp, 0) != 1;
        const int decimals = ReadConfigInt(CfgStatementDecimals, 0);
        AppSettings.StatementDecimals = decimals < 4 ? 3 : decimals;
        PriceDecimals = ReadConfigInt(CfgPriceDecimals, 2);
        AppSettings.LandscapePrint = ReadConfigInt(CfgLandscape, 0) != 1;

        for (int flag : {18, 21})
            if (!RowIsOne(flag))
                TSchemaUpgrade::RunStep(flag);

        AppSettings.RoutingMarkOn = RowIsOne(CfgRoutingMark);
        AppSettings.KeepNoPrintRecords = RowIsOne(CfgNoPrintRecords);
        AppSettings.PrintRecordsQuestionDue = true;

        ReloadConfigCache();
        AppSettings.CsvUseChangedAddress = ReadConfigInt(CfgCsvChangedAddress, 0) == 1;
        AppSettings.CsvOldAddressField = ReadConfigText(CfgCsvOldField, AppSettings.CsvOldAddressField);
        AppSettings.CsvNewAddressField = ReadConfigText(CfgCsvNewField, AppSettings.CsvNewAddressField);
        AppSettings.PreferExcelAutomation = ReadConfigInt(CfgExcelAutomation, 0) == 1;

        for (int flag : {28, 30})
            if (ReadConfigInt(flag, 0) != 1)
                TSchemaUpgrade::RunStep(flag);
        TSchemaUpgrade::EnsureGoodsTriggers();
        if (!TSchemaUpgrade::EnsureLetterKeyIndex())
            LogError(QStringLiteral("索引 IX_PP_EXT_LETTER_KEY 未建立"));
        if (!TSchemaUpgrade::EnsurePendingPrints())
            LogError(QStringLiteral("表 PP_PRINT_PENDING 未建立"));
        if (!TSchemaUpgrade::EnsurePrintedNumberColumns())
            LogError(QStringLiteral("已打印单号的列未全部建立"));
        FitOlderSampleTemplate();
    } catch (...) {
        LogCurrentException(QStringLiteral("读取程序设置"));
    }
}

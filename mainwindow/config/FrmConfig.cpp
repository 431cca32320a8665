#include "mainwindow/config/FrmConfig.h"

#include "common/base/LogGuard.h"
#include "printmodel/model/ControlSettings.h"
#include "waybill/settings/ProgramSettings.h"

#include "common/db/FbHelpers.h"
#include "common/db/SettingsStore.h"
#include "common/ui/MessageService.h"
#include "common/ui/WholeNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct TConfigRow
{
    bool Exists = false;
    int IValue = 0;
    QString CValue;
};

// One row by its own query.
TConfigRow OpenConfigRow(int configId)
{
    TConfigRow row;
    TScopedQuery query;
    if (OpenQuerySql(query.Query, QStringLiteral("select * from PP_CONFIG where configid = :ID;"), {{"ID", configId}})
        && query->RecordCount() > 0) {
        row.Exists = true;
        row.IValue = query->FieldAsInteger(QStringLiteral("CONFIG_IVALUE"));
        row.CValue = query->FieldAsString(QStringLiteral("CONFIG_CVALUE")).trimmed();
    }
    return row;
}

QCheckBox *NewCheck(const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    return box;
}

} // namespace

TFrmConfig::TFrmConfig(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置中心"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(654, 429);

    auto *layout = new QVBoxLayout(this);
    ChkGlobalOffset = NewCheck(QStringLiteral("(A).启用全局偏移(对全部模版生效)"), this);
    layout->addWidget(ChkGlobalOffset);
    auto *offsets = new QHBoxLayout;
    EdtOffsetX = new QLineEdit(this);
    EdtOffsetY = new QLineEdit(this);
    for (QLineEdit *edit : {EdtOffsetX, EdtOffsetY}) {
        MakeWholeNumberEdit(edit, TWholeNumbers::Any, 5);
        edit->setMaximumWidth(70);
        edit->setText(QStringLiteral("0"));
    }
    offsets->addWidget(new QLabel(QStringLiteral("水平偏移(左右)"), this));
    offsets->addWidget(EdtOffsetX);
    offsets->addWidget(new QLabel(QStringLiteral("垂直偏移(上下)"), this));
    offsets->addWidget(EdtOffsetY);
    CmbOffsetUnit = new QComboBox(this);
    CmbOffsetUnit->addItems({QStringLiteral("像素"), QStringLiteral("毫米")});
    CmbOffsetUnit->hide();
    offsets->addWidget(CmbOffsetUnit);
    offsets->addStretch();
    layout->addLayout(offsets);
    auto *note = new QLabel(QStringLiteral("偏移类型取决于模板中的设置[像素|毫米]  每个模版的偏移请在设计模版中修改"), this);
    note->setStyleSheet(QStringLiteral("color: gray"));
    layout->addWidget(note);

    ChkTimedPrint = NewCheck(QStringLiteral("(B).自动定时连续打印(适合自动进纸的连续打印)"), this);
    layout->addWidget(ChkTimedPrint);
    auto *interval = new QHBoxLayout;
    EdtInterval = new QLineEdit(QStringLiteral("200"), this);
    MakeWholeNumberEdit(EdtInterval, TWholeNumbers::NotNegative, 4);
    EdtInterval->setMaximumWidth(70);
    interval->addWidget(new QLabel(QStringLiteral("连续打印的时间间隔"), this));
    interval->addWidget(EdtInterval);
    interval->addWidget(new QLabel(QStringLiteral("毫秒(1秒=1000毫秒)"), this));
    interval->addStretch();
    layout->addLayout(interval);

    auto *paper = new QHBoxLayout;
    ChkAutoPaper = NewCheck(QStringLiteral("(C).自动走纸  打印时,由程序根据模版中的设置控制走纸长度"), this);
    paper->addWidget(ChkAutoPaper);
    paper->addWidget(new QLabel(QStringLiteral("(需打印机支持自定义纸张类型)"), this));
    paper->addStretch();
    layout->addLayout(paper);
    ChkPaperWidthComp = NewCheck(QStringLiteral("(C1). 动态补偿纸张宽度(推荐选择)"), this);
    ChkLandscape = NewCheck(QStringLiteral("(C2). 横向打印(推荐选择)"), this);
    ChkLandscape->setToolTip(QStringLiteral("设置打印方向"));
    ChkStripPhone = NewCheck(QStringLiteral("(D).屏蔽电话号码中无用的符号 如(')"), this);
    ChkRoutingMark = NewCheck(QStringLiteral("(E).启用大头笔，根据地址自动分析目的地(此功能处于测试阶段，不保证正确性)"), this);
    ChkNoPrintRecords = NewCheck(QStringLiteral("(F).不保存任何打印记录"), this);
    for (QCheckBox *box : {ChkPaperWidthComp, ChkLandscape, ChkStripPhone, ChkRoutingMark, ChkNoPrintRecords})
        layout->addWidget(box);

    // (G) on its row, its two field names on the row below, wide enough for their texts.
    ChkCsvChanged = NewCheck(QStringLiteral("(G).淘宝导出的CSV文件，自动使用修改后的收货地址"), this);
    layout->addWidget(ChkCsvChanged);
    auto *csv = new QHBoxLayout;
    csv->setContentsMargins(22, 0, 0, 0);
    EdtOldAddrField = new QLineEdit(this);
    EdtNewAddrField = new QLineEdit(this);
    for (QLineEdit *edit : {EdtOldAddrField, EdtNewAddrField})
        edit->setMinimumWidth(170);
    csv->addWidget(new QLabel(QStringLiteral("原地址字段名称"), this));
    csv->addWidget(EdtOldAddrField);
    csv->addSpacing(12);
    csv->addWidget(new QLabel(QStringLiteral("新地址字段名称"), this));
    csv->addWidget(EdtNewAddrField);
    csv->addStretch();
    layout->addLayout(csv);
    ChkExcelAutomation = NewCheck(
        QStringLiteral("(H).优先使用Microsoft Excel读取Excel文件和CSV文件(最多64列，1万行,同名的列，可能会被忽略)"), this);
    layout->addWidget(ChkExcelAutomation);

    SpinDecimals = new QSpinBox(this);
    SpinDecimals->setRange(1, 6);
    SpinDecimals->setValue(3);
    SpinDecimals->hide();

    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    BtnIeAddr = new QPushButton(QStringLiteral("初始化IE右键地址识别"), this);
    BtnSaveExit = new QPushButton(QStringLiteral("保存并退出"), this);
    BtnSaveExit->setToolTip(QStringLiteral("保存并关闭"));
    BtnExit = new QPushButton(QStringLiteral("直接退出"), this);
    BtnExit->setToolTip(QStringLiteral("不保存任何修改，直接退出"));
    buttons->addWidget(BtnIeAddr);
    buttons->addStretch();
    buttons->addWidget(BtnSaveExit);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);

    connect(BtnSaveExit, &QPushButton::clicked, this, &TFrmConfig::BtnSaveExitClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnIeAddr, &QPushButton::clicked, this, &TFrmConfig::BtnIeAddrClick);

    RunLogged(QStringLiteral("读取设置"), [&] { LoadSettings(); });
}

void TFrmConfig::LoadSettings()
{
    TConfigRow row;
    if ((row = OpenConfigRow(CfgGlobalOffsetOn)).Exists)
        ChkGlobalOffset->setChecked(row.IValue != 0);
    if ((row = OpenConfigRow(CfgGlobalOffsetX)).Exists)
        EdtOffsetX->setText(QString::number(row.IValue));
    if ((row = OpenConfigRow(CfgGlobalOffsetY)).Exists)
        EdtOffsetY->setText(QString::number(row.IValue));
    if ((row = OpenConfigRow(CfgTimedPrint)).Exists)
        ChkTimedPrint->setChecked(row.IValue != 0);
    if ((row = OpenConfigRow(CfgTimedPrintInterval)).Exists)
        EdtInterval->setText(QString::number(row.IValue <= 200 ? 200 : row.IValue));
    if ((row = OpenConfigRow(CfgOffsetUnit)).Exists) {
        AppSettings.OffsetUnit = row.IValue;
        CmbOffsetUnit->setCurrentIndex(row.IValue == 1 ? 1 : 0);
    }
    if ((row = OpenConfigRow(CfgAutoPaper)).Exists) {
        SetAutoPaperLength(row.IValue == 1);
        ChkAutoPaper->setChecked(AppSettings.AutoPaperLength);
    }
    if ((row = OpenConfigRow(CfgStripPhone)).Exists) {
        StripPhoneSymbols = row.IValue == 1;
        ChkStripPhone->setChecked(StripPhoneSymbols);
    }
    if ((row = OpenConfigRow(CfgPaperWidthComp)).Exists)
        AppSettings.PaperWidthCompensation = row.IValue != 1;
    ChkPaperWidthComp->setChecked(AppSettings.PaperWidthCompensation);
    if ((row = OpenConfigRow(CfgStatementDecimals)).Exists) {
        SpinDecimals->setValue(row.IValue); // the spin edit keeps it within 1 to 6
        AppSettings.StatementDecimals = SpinDecimals->value();
    } else {
        SpinDecimals->setValue(3);
        AppSettings.StatementDecimals = 3;
    }
    row = OpenConfigRow(CfgPriceDecimals);
    PriceDecimals = row.Exists ? row.IValue : 2;
    if ((row = OpenConfigRow(CfgLandscape)).Exists)
        AppSettings.LandscapePrint = row.IValue != 1;
    ChkLandscape->setChecked(AppSettings.LandscapePrint);
    if ((row = OpenConfigRow(CfgRoutingMark)).Exists)
        AppSettings.RoutingMarkOn = row.IValue == 1;
    ChkRoutingMark->setChecked(AppSettings.RoutingMarkOn);
    if ((row = OpenConfigRow(CfgNoPrintRecords)).Exists)
        AppSettings.KeepNoPrintRecords = row.IValue == 1;
    ChkNoPrintRecords->setChecked(AppSettings.KeepNoPrintRecords);
    if ((row = OpenConfigRow(CfgCsvChangedAddress)).Exists)
        AppSettings.CsvUseChangedAddress = row.IValue == 1;
    ChkCsvChanged->setChecked(AppSettings.CsvUseChangedAddress);
    if ((row = OpenConfigRow(CfgCsvOldField)).Exists)
        AppSettings.CsvOldAddressField = row.CValue;
    EdtOldAddrField->setText(AppSettings.CsvOldAddressField);
    if ((row = OpenConfigRow(CfgCsvNewField)).Exists)
        AppSettings.CsvNewAddressField = row.CValue;
    EdtNewAddrField->setText(AppSettings.CsvNewAddressField);
    if ((row = OpenConfigRow(CfgExcelAutomation)).Exists)
        AppSettings.PreferExcelAutomation = row.IValue == 1;
    ChkExcelAutomation->setChecked(AppSettings.PreferExcelAutomation);

    if (EdtOldAddrField->text().trimmed().isEmpty())
        EdtOldAddrField->setText(QStringLiteral("收货地址"));
    if (EdtNewAddrField->text().trimmed().isEmpty())
        EdtNewAddrField->setText(QStringLiteral("修改后的收货地址"));
}

bool TFrmConfig::SaveConfigInt(int configId, int value)
{
    if (WriteConfigInt(configId, value))
        return true;
    m_failures << QString::number(configId) + FbLastError;
    return false;
}

bool TFrmConfig::SaveConfigText(int configId, const QString &text)
{
    if (WriteConfigText(configId, text))
        return true;
    m_failures << QString::number(configId) + FbLastError;
    return false;
}

bool TFrmConfig::SaveSettings()
{
    m_failures.clear();
    // A decimal typed is saved rounded, and shown so.
    const int offsetX = CommitWholeNumber(EdtOffsetX), offsetY = CommitWholeNumber(EdtOffsetY);
    const int interval = CommitWholeNumber(EdtInterval);
    // Offsets are changed in place: a missing row stays missing.
    const QList<QPair<int, int>> inPlace{{CfgGlobalOffsetOn, ChkGlobalOffset->isChecked() ? 1 : 0},
                                         {CfgGlobalOffsetX, offsetX},
                                         {CfgGlobalOffsetY, offsetY}};
    bool offsetsSaved = true;
    for (const auto &[id, value] : inPlace) {
        if (!ExecSql(QStringLiteral("update  PP_CONFIG set CONFIG_IVALUE = :V where configid = :ID;"),
                     {{"V", value}, {"ID", id}})) {
            m_failures << QString::number(id) + FbLastError;
            offsetsSaved = false;
            break;
        }
    }
    if (offsetsSaved) {
        AppSettings.GlobalOffsetOn = ChkGlobalOffset->isChecked();
        AppSettings.GlobalOffsetX = offsetX;
        AppSettings.GlobalOffsetY = offsetY;
        AppSettings.TimedPrintInterval = interval;
        AppSettings.TimedPrintOn = ChkTimedPrint->isChecked();
    }

    SaveConfigInt(CfgTimedPrint, ChkTimedPrint->isChecked() ? 1 : 0);
    SaveConfigInt(CfgTimedPrintInterval, interval);
    SaveConfigInt(CfgOffsetUnit, CmbOffsetUnit->currentText() == QStringLiteral("毫米") ? 1 : 0);
    SaveConfigInt(CfgAutoPaper, ChkAutoPaper->isChecked() ? 1 : 0);
    SetAutoPaperLength(ChkAutoPaper->isChecked());
    SaveConfigInt(CfgStripPhone, ChkStripPhone->isChecked() ? 1 : 0);
    StripPhoneSymbols = ChkStripPhone->isChecked();
    SaveConfigInt(CfgPaperWidthComp, ChkPaperWidthComp->isChecked() ? 0 : 1);
    AppSettings.PaperWidthCompensation = ChkPaperWidthComp->isChecked();
    SaveConfigInt(CfgStatementDecimals, SpinDecimals->value());
    AppSettings.StatementDecimals = SpinDecimals->value();
    SaveConfigInt(CfgLandscape, ChkLandscape->isChecked() ? 0 : 1);
    AppSettings.LandscapePrint = ChkLandscape->isChecked();
    SaveConfigInt(CfgRoutingMark, ChkRoutingMark->isChecked() ? 1 : 0);
    AppSettings.RoutingMarkOn = ChkRoutingMark->isChecked();
    SaveConfigInt(CfgNoPrintRecords, ChkNoPrintRecords->isChecked() ? 1 : 0);
    AppSettings.KeepNoPrintRecords = ChkNoPrintRecords->isChecked();
    SaveConfigInt(CfgCsvChangedAddress, ChkCsvChanged->isChecked() ? 1 : 0);
    AppSettings.CsvUseChangedAddress = ChkCsvChanged->isChecked();
    SaveConfigText(CfgCsvOldField, EdtOldAddrField->text().trimmed());
    AppSettings.CsvOldAddressField = EdtOldAddrField->text().trimmed();
    SaveConfigText(CfgCsvNewField, EdtNewAddrField->text().trimmed());
    AppSettings.CsvNewAddressField = EdtNewAddrField->text().trimmed();
    SaveConfigInt(CfgExcelAutomation, ChkExcelAutomation->isChecked() ? 1 : 0);
    AppSettings.PreferExcelAutomation = ChkExcelAutomation->isChecked();

    if (m_failures.isEmpty())
        return true;
    ErrorBox(QStringLiteral("以下设置未能保存(设置编号):\r\n") + m_failures.join(QStringLiteral("\r\n")), true, true);
    return false;
}

void TFrmConfig::BtnSaveExitClick()
{
    SaveSettings();
    accept();
}

void TFrmConfig::BtnIeAddrClick()
{
    InfoBox(QStringLiteral("本系统没有浏览器组件，无需初始化IE右键地址识别。\r\n"
                           "请将地址复制到剪贴板后，点击\"地址识别\"按钮。"));
}

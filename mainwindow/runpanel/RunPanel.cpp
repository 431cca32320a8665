#include "mainwindow/runpanel/RunPanel.h"

#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapInterfaces.h"

#include "common/base/IniFile.h"
#include "common/ui/FlowLayout.h"
#include "common/ui/MessageService.h"
#include "common/ui/WholeNumberEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

void Tint(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
}

} // namespace

TRunPanel::TRunPanel(QWidget *parent) : QWidget(parent)
{
    auto *runLayout = new QVBoxLayout(this);
    runLayout->setContentsMargins(2, 2, 2, 2);
    XPanel11 = new QWidget(this);
    XPanel11->setObjectName(QStringLiteral("XPanel11"));
    auto *bar = new QVBoxLayout(XPanel11);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(2);
    // Both rows wrap on a narrow window (a 1024 x 768 screen): every command stays reachable.
    auto *offsets = new TFlowLayout;
    auto *commands = new TFlowLayout;
    bar->addLayout(offsets);
    bar->addLayout(commands);
    OffSetRd1 = new QRadioButton(QStringLiteral("像素(更精确)"), XPanel11);
    OffSetRd2 = new QRadioButton(QStringLiteral("毫米"), XPanel11);
    OffSetRd1->setChecked(true);
    offsets->addWidget(FlowGroup(XPanel11, {OffSetRd1, OffSetRd2}));
    auto nudge = [this](const char *arrow, const char *hint) {
        auto *b = new QToolButton(XPanel11);
        b->setText(QString::fromUtf8(arrow));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        return b;
    };
    XEdit3 = new QLineEdit(QStringLiteral("0"), XPanel11);
    XEdit3->setObjectName(QStringLiteral("XEdit3"));
    XEdit3->setToolTip(QStringLiteral("例如: -10 向左偏移 10 向右偏移 "));
    XEdit3->setFixedWidth(60);
    MakeWholeNumberEdit(XEdit3, TWholeNumbers::Any);
    Label1 = new QLabel(QStringLiteral("毫米"), XPanel11);
    OffSetPtn_Left = nudge("◀", "向左调整偏移");
    OffSetPtn_Right = nudge("▶", "向右调整偏移");
    offsets->addWidget(FlowGroup(XPanel11, {new QLabel(QStringLiteral("水平偏移"), XPanel11), XEdit3, Label1,
                                            OffSetPtn_Left, OffSetPtn_Right}));
    XEdit4 = new QLineEdit(QStringLiteral("0"), XPanel11);
    XEdit4->setObjectName(QStringLiteral("XEdit4"));
    XEdit4->setToolTip(QStringLiteral("例如: -10 向上偏移 10 向下偏移 "));
    XEdit4->setFixedWidth(60);
    MakeWholeNumberEdit(XEdit4, TWholeNumbers::Any);
    Label2 = new QLabel(QStringLiteral("毫米"), XPanel11);
    OffSetPtn_Top = nudge("▲", "向上调整偏移");
    OffSetPtn_Bottom = nudge("▼", "向下调整偏移");
    offsets->addWidget(FlowGroup(XPanel11, {new QLabel(QStringLiteral("垂直偏移"), XPanel11), XEdit4, Label2,
                                            OffSetPtn_Top, OffSetPtn_Bottom}));
    auto button = [this](const char *caption, const char *hint = "") {
        auto *b = new QPushButton(QString::fromUtf8(caption), XPanel11);
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    cySpeedButton3 = button("保存设置");
    cySpeedButton7 = button("调整打印偏移说明");
    cySpeedButton6 = button("换算");
    offsets->addWidget(cySpeedButton3);
    offsets->addWidget(cySpeedButton7);
    offsets->addWidget(cySpeedButton6);
    CbAddrparser = new QCheckBox(QStringLiteral("自动识别Excel中的地址"), XPanel11);
    CbAddrparser->hide();
    offsets->addWidget(CbAddrparser);

    cySpeedButton4 = button("打印布局", "设置每行、每列打印数量");
    cySpeedButton10 = button("批量打印走纸设置", "设置每次打印，打印机走纸长度");
    cySpeedButton15 = button("模板长宽设置");
    cySpeedButton13 = button("+新建纸张");
    PageProgressBar = new QProgressBar(XPanel11);
    PageProgressBar->setRange(0, 700);
    // The meter counts the page's controls against the 700 allowed, and says so.
    PageProgressBar->setFormat(QStringLiteral("组件 %v/%m"));
    PageProgressBar->setToolTip(QStringLiteral("模板上的组件数量，多页合计不应超过700"));
    PageProgressBar->setFixedWidth(120);
    PageProgressBar->hide();
    FontBtn = button("批量设置字体");
    CbRoatePrint = new QCheckBox(QStringLiteral("旋转打印"), XPanel11);
    Button1 = button("设置默认打印机");
    cySpeedButton11 = button("视频教程");
    for (QWidget *w : std::initializer_list<QWidget *>{cySpeedButton4, cySpeedButton10, cySpeedButton15, cySpeedButton13,
                                                       PageProgressBar, FontBtn, CbRoatePrint, Button1, cySpeedButton11})
        commands->addWidget(w);
    runLayout->addWidget(XPanel11);
    DocInfoLabel = new QLabel(this);
    DocInfoLabel->setContentsMargins(6, 0, 0, 0);
    runLayout->addWidget(DocInfoLabel);
    XMemo1 = new QPlainTextEdit(this);
    XMemo1->setObjectName(QStringLiteral("XMemo1"));
    XMemo1->setReadOnly(true);
    XMemo1->setFixedHeight(1);
    XMemo1->setFrameShape(QFrame::NoFrame);
    XMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    XMemo1->setStyleSheet(QStringLiteral("color: #b00000"));
    runLayout->addWidget(XMemo1);
    connect(XMemo1, &QPlainTextEdit::textChanged, this, &TRunPanel::XMemo1Change);

    auto *runArea = new QHBoxLayout;
    XScrollBox1 = new QScrollArea(this);
    auto *pageHolder = new QLabel(QStringLiteral("模板页面区域\r\n请在左侧的模板列表中选择模板"), XScrollBox1);
    pageHolder->setObjectName(QStringLiteral("PagePlaceholder"));
    pageHolder->setAlignment(Qt::AlignCenter);
    pageHolder->setStyleSheet(QStringLiteral("color: #5a6b82; background: white"));
    XScrollBox1->setWidget(pageHolder);
    XScrollBox1->setWidgetResizable(true);
    runArea->addWidget(XScrollBox1, 1);
    JvPageControl1 = new QTabWidget(this);
    JvPageControl1->addTab(new QWidget(JvPageControl1), QStringLiteral("模板运行参数"));
    JvPageControl1->setFixedWidth(260);
    runArea->addWidget(JvPageControl1);
    ClearRunSettingPanels();   // shown by a template that fills it
    runLayout->addLayout(runArea, 1);

    PricePanel = new QWidget(this);
    auto *priceLayout = new QVBoxLayout(PricePanel);
    priceLayout->setContentsMargins(2, 2, 2, 2);
    XPanel16 = new QWidget(PricePanel);
    auto *strip = new QHBoxLayout(XPanel16);
    strip->setContentsMargins(2, 0, 2, 0);
    strip->addWidget(new QLabel(QStringLiteral("  当前客户历史成交价格"), XPanel16));
    strip->addStretch();
    cySpeedButton8 = new QPushButton(QStringLiteral("放大"), XPanel16);
    cySpeedButton12 = new QPushButton(QStringLiteral("正常"), XPanel16);
    PriceBtnMin = new QPushButton(QStringLiteral("最小化"), XPanel16);
    strip->addWidget(cySpeedButton8);
    strip->addWidget(cySpeedButton12);
    strip->addWidget(PriceBtnMin);
    priceLayout->addWidget(XPanel16);
    PriceScrollBox = new QScrollArea(PricePanel);
    priceLayout->addWidget(PriceScrollBox, 1);
    PricePanel->setFixedHeight(100);
    runLayout->addWidget(PricePanel);

    DbPanel = new QWidget(this);
    auto *dbLayout = new QHBoxLayout(DbPanel);
    AutoPrintBox = new QCheckBox(QStringLiteral("自动连续快速打印"), DbPanel);
    dbLayout->addWidget(AutoPrintBox);
    cySpeedButton1 = new QPushButton(QStringLiteral("全部选择(+)"), DbPanel);
    cySpeedButton2 = new QPushButton(QStringLiteral("全部取消(-)"), DbPanel);
    cySpeedButton1->setToolTip(QStringLiteral("仅用于Excel数据源"));
    cySpeedButton2->setToolTip(QStringLiteral("仅用于Excel数据源"));
    SpeedButton7 = new QPushButton(QStringLiteral("+新建纸张"), DbPanel);
    dbLayout->addWidget(cySpeedButton1);
    dbLayout->addWidget(cySpeedButton2);
    dbLayout->addWidget(SpeedButton7);
    runLayout->addWidget(DbPanel);

    connect(CbAddrparser, &QCheckBox::clicked, this, &TRunPanel::AddressParserClicked);
    connect(XEdit3, &QLineEdit::textChanged, this, &TRunPanel::XEdit3Change);
    connect(XEdit4, &QLineEdit::textChanged, this, &TRunPanel::XEdit3Change);
    connect(OffSetPtn_Left, &QToolButton::clicked, this, &TRunPanel::OffSetPtn_LeftClick);
    connect(OffSetPtn_Right, &QToolButton::clicked, this, &TRunPanel::OffSetPtn_RightClick);
    connect(OffSetPtn_Top, &QToolButton::clicked, this, &TRunPanel::OffSetPtn_TopClick);
    connect(OffSetPtn_Bottom, &QToolButton::clicked, this, &TRunPanel::OffSetPtn_BottomClick);
    connect(OffSetRd1, &QRadioButton::toggled, this, [this] {
        // The unit labels follow the choice; the numbers are never converted.
        const QString unit = OffSetRd1->isChecked() ? QStringLiteral("像素") : QStringLiteral("毫米");
        Label1->setText(unit);
        Label2->setText(unit);
    });
    connect(cySpeedButton3, &QPushButton::clicked, this, &TRunPanel::SaveSettingsClicked);
    connect(cySpeedButton7, &QPushButton::clicked, this, &TRunPanel::OffsetHelpClicked);
    connect(cySpeedButton6, &QPushButton::clicked, this, &TRunPanel::ConvertClicked);
    connect(cySpeedButton4, &QPushButton::clicked, this, &TRunPanel::LayoutClicked);
    connect(cySpeedButton10, &QPushButton::clicked, this, &TRunPanel::PaperFeedClicked);
    connect(cySpeedButton15, &QPushButton::clicked, this, &TRunPanel::RealSizeClicked);
    connect(cySpeedButton13, &QPushButton::clicked, this, &TRunPanel::NewPaperClicked);
    connect(SpeedButton7, &QPushButton::clicked, this, &TRunPanel::NewPaperClicked);
    connect(FontBtn, &QPushButton::clicked, this, &TRunPanel::FontClicked);
    connect(CbRoatePrint, &QCheckBox::clicked, this, [this](bool checked) {
        if (CbRoatePrint->property("Tag").toInt() == 0)
            emit RotatePrintClicked(checked);
    });
    connect(Button1, &QPushButton::clicked, this, &TRunPanel::DefaultPrinterClicked);
    connect(cySpeedButton11, &QPushButton::clicked, this, &TRunPanel::cySpeedButton11Click);
    connect(cySpeedButton8, &QPushButton::clicked, this, &TRunPanel::cySpeedButton8Click);
    connect(cySpeedButton12, &QPushButton::clicked, this, &TRunPanel::cySpeedButton12Click);
    connect(PriceBtnMin, &QPushButton::clicked, this, &TRunPanel::PriceBtnMinClick);
    connect(cySpeedButton1, &QPushButton::clicked, this, &TRunPanel::cySpeedButton1Click);
    connect(cySpeedButton2, &QPushButton::clicked, this, &TRunPanel::cySpeedButton2Click);
}

void TRunPanel::ShowOffsets(int left, int top, int realType)
{
    // Not under a signal blocker: each edit takes the number as the last whole number it held.
    FShowingOffsets = true;
    XEdit3->setText(QString::number(left));
    XEdit4->setText(QString::number(top));
    FShowingOffsets = false;
    {
        // REALTYPE 1 is millimetres; any other value shows pixels.
        const QSignalBlocker block(OffSetRd1);
        (realType == 1 ? OffSetRd2 : OffSetRd1)->setChecked(true);
    }
    const QString unit = realType == 0 ? QStringLiteral("像素") : realType == 1 ? QStringLiteral("毫米") : QString();
    if (!unit.isEmpty()) {
        Label1->setText(unit);
        Label2->setText(unit);
    }
    FOffsetsChanged = false;
    SetSaveButtonMarked(false);
}

QWidget *TRunPanel::OffsetAnchor() const { return XEdit3; }
QString TRunPanel::OffsetXText() const { return WholeNumberText(XEdit3); }
QString TRunPanel::OffsetYText() const { return WholeNumberText(XEdit4); }
QString TRunPanel::TypedOffsetXText() const { return XEdit3->text(); }
QString TRunPanel::TypedOffsetYText() const { return XEdit4->text(); }
QString TRunPanel::OffsetXUnit() const { return Label1->text(); }
QString TRunPanel::OffsetYUnit() const { return Label2->text(); }
bool TRunPanel::OffsetInPixels() const { return OffSetRd1->isChecked(); }
bool TRunPanel::OffsetInMillimetres() const { return OffSetRd2->isChecked(); }

void TRunPanel::SetOffsets(bool pixels, const QString &left, const QString &top)
{
    (pixels ? OffSetRd1 : OffSetRd2)->setChecked(true);
    XEdit3->setText(left);
    XEdit4->setText(top);
}

void TRunPanel::XEdit3Change()
{
    if (FShowingOffsets)
        return;
    FOffsetsChanged = true;
    SetSaveButtonMarked(true);
    emit OffsetEdited();
}

void TRunPanel::NudgeOffset(QLineEdit *edit, int step)
{
    // From the number the edit stands for: a decimal rounded, an unfinished text the last number.
    edit->setText(QString::number(WholeNumberText(edit).toInt() + step));
}

void TRunPanel::OffSetPtn_LeftClick() { NudgeOffset(XEdit3, -1); }
void TRunPanel::OffSetPtn_RightClick() { NudgeOffset(XEdit3, 1); }
void TRunPanel::OffSetPtn_TopClick() { NudgeOffset(XEdit4, -1); }
void TRunPanel::OffSetPtn_BottomClick() { NudgeOffset(XEdit4, 1); }

void TRunPanel::cySpeedButton11Click()
{
    if (ConfigIni().ReadInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), -1) > 0) {
        ConfigIni().WriteInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), 0);
        JvPageControl1->hide();
    } else {
        // Back only with run settings to show: the pane is never shown empty.
        ConfigIni().WriteInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), 1);
        SetRunTabsVisible(true);
        if (RunSettingTabVisible())
            JvPageControl1->setCurrentIndex(0);
    }
}

void TRunPanel::cySpeedButton8Click()
{
    PricePanel->setFixedHeight(300);
    PriceScrollBox->show();
}

void TRunPanel::cySpeedButton12Click()
{
    PricePanel->setFixedHeight(100);
    PriceScrollBox->show();
}

void TRunPanel::PriceBtnMinClick()
{
    const QMargins m = PricePanel->layout()->contentsMargins();
    PricePanel->setFixedHeight(XPanel16->sizeHint().height() + m.top() + m.bottom());
    PriceScrollBox->hide();
}

int TRunPanel::PricePanelHeight() const { return PricePanel->height(); }
bool TRunPanel::PriceListVisible() const { return !PriceScrollBox->isHidden(); }



bool TRunPanel::ShowControlMeter(int controlCount)
{
    PageProgressBar->show();
    if (controlCount <= 700) {
        PageProgressBar->setRange(0, 700);
        PageProgressBar->setValue(controlCount);
        return true;
    }
    AppMessageBox(nullptr,
                  QStringLiteral("新建纸张失败:\r\n已经达到最大页数!\r\n 模板上组件的数量，影响最大页数,通常,"
                                 "多页合计组件数，不应超过700"),
                  QStringLiteral("新建纸张失败!"), MB_OK | MB_ICONERROR);
    return false;
}

int TRunPanel::MeterValue() const { return PageProgressBar->value(); }
QString TRunPanel::MeterText() const { return PageProgressBar->text(); }

void TRunPanel::SetSaveButtonMarked(bool marked)
{
    FSaveMarked = marked;
    // Normal look: that of "批量打印走纸设置".
    cySpeedButton3->setPalette(marked ? QPalette(QColor(255, 200, 120)) : cySpeedButton10->palette());
    cySpeedButton3->setStyleSheet(marked ? QStringLiteral("color: #c00000; font-weight: bold") : QString());
}

bool TRunPanel::SaveButtonMarked() const { return FSaveMarked; }

void TRunPanel::SetRotatePrint(bool checked)
{
    CbRoatePrint->setProperty("Tag", 1);
    CbRoatePrint->setChecked(checked);
    CbRoatePrint->setProperty("Tag", 0);
}

bool TRunPanel::RotatePrint() const { return CbRoatePrint->isChecked(); }

void TRunPanel::AddMessageLine(const QString &line)
{
    XMemo1->appendPlainText(line);
}

void TRunPanel::ClearMessages()
{
    XMemo1->clear();
}

QStringList TRunPanel::MessageLines() const
{
    const QString text = XMemo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

int TRunPanel::MessageMemoHeight() const
{
    return XMemo1->height();
}

void TRunPanel::XMemo1Change()
{
    // The first warning makes the memo visible; emptying it leaves its height.
    if (XMemo1->height() <= 10 && !XMemo1->toPlainText().isEmpty()) {
        XMemo1->setFixedHeight(89);
        XMemo1->setFrameShape(QFrame::StyledPanel);
        XMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

void TRunPanel::SetDocInfo(const QString &text)
{
    DocInfoLabel->setText(text);
}

QString TRunPanel::DocInfo() const
{
    return DocInfoLabel->text();
}

void TRunPanel::ClearRunSettingPanels()
{
    if (QWidget *host = JvPageControl1->widget(0))
        for (QGroupBox *old : host->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
            delete old;
    JvPageControl1->setTabVisible(0, false);
    JvPageControl1->hide();
}

void TRunPanel::BuildRunSettingPanels(const QList<QWidget *> &controls)
{
    ClearRunSettingPanels();
    QWidget *host = JvPageControl1->widget(0);
    if (!host)
        return;
    if (!host->layout())
        new QVBoxLayout(host);
    for (QWidget *control : controls) {
        auto *setting = DesignInterfaceOf<IQapSerialRunSetting>(control);
        if (!setting)
            continue;
        auto *panel = new QGroupBox(host);
        panel->setMinimumHeight(260);
        auto *layout = new QVBoxLayout(panel);
        auto *box = new QScrollArea(panel);
        auto *inner = new QWidget(box);
        box->setWidget(inner);
        box->setWidgetResizable(true);
        layout->addWidget(box);
        QString caption;
        setting->BuildRunSettings(inner, 0, caption);
        panel->setTitle(caption);
        host->layout()->addWidget(panel);
    }
    if (RunSettingPanelCount() == 0)
        return;
    JvPageControl1->setTabVisible(0, true);
    JvPageControl1->setCurrentIndex(0);
    JvPageControl1->show();
}

int TRunPanel::RunSettingPanelCount() const
{
    QWidget *host = JvPageControl1->widget(0);
    return host ? int(host->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly).size()) : 0;
}

bool TRunPanel::RunSettingTabVisible() const
{
    return JvPageControl1->count() > 0 && JvPageControl1->isTabVisible(0);
}

void TRunPanel::ShowFirstRunTab()
{
    JvPageControl1->setCurrentIndex(0);
}

void TRunPanel::SetRunTabsVisible(bool visible)
{
    JvPageControl1->setVisible(visible && RunSettingTabVisible());
}

bool TRunPanel::RunTabsVisible() const
{
    return !JvPageControl1->isHidden();
}

void TRunPanel::SetAddressParser(bool checked)
{
    const QSignalBlocker block(CbAddrparser);
    CbAddrparser->setChecked(checked);
}

bool TRunPanel::AddressParser() const
{
    return CbAddrparser->isChecked();
}

int TRunPanel::AddressParserTag() const
{
    return CbAddrparser->property("Tag").toInt();
}

void TRunPanel::ShowAddressParserOption()
{
    CbAddrparser->setToolTip(QStringLiteral("设置此项，将根据Excel内容，自动填入地址信息"));
    CbAddrparser->show();
}

void TRunPanel::SetAutoPrint(bool checked)
{
    AutoPrintBox->setChecked(checked);
}

bool TRunPanel::AutoPrint() const
{
    return AutoPrintBox->isChecked();
}

void TRunPanel::SetPanelColours(const QColor &panel, const QColor &prices)
{
    Tint(this, panel);
    Tint(PricePanel, prices);
}

void TRunPanel::SetPricePanelVisible(bool visible)
{
    PricePanel->setVisible(visible);
}

void TRunPanel::CollapseDataPanel()
{
    DbPanel->setFixedHeight(1);
}

#include "mainwindow/runpanel/RunPanel.h"

#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapInterfaces.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
    auto *offsets = new QHBoxLayout(XPanel11);
    offsets->setContentsMargins(4, 2, 4, 2);
    OffSetRd1 = new QRadioButton(QStringLiteral("像素(更精确)"), XPanel11);
    OffSetRd2 = new QRadioButton(QStringLiteral("毫米"), XPanel11);
    OffSetRd1->setChecked(true);
    offsets->addWidget(OffSetRd1);
    offsets->addWidget(OffSetRd2);
    offsets->addWidget(new QLabel(QStringLiteral("水平偏移"), XPanel11));
    XEdit3 = new QLineEdit(QStringLiteral("0"), XPanel11);
    XEdit3->setObjectName(QStringLiteral("XEdit3"));
    XEdit3->setToolTip(QStringLiteral("例如: -10 向左偏移 10 向右偏移 "));
    XEdit3->setMaximumWidth(50);
    offsets->addWidget(XEdit3);
    Label1 = new QLabel(QStringLiteral("毫米"), XPanel11);
    offsets->addWidget(Label1);
    offsets->addWidget(new QLabel(QStringLiteral("垂直偏移"), XPanel11));
    XEdit4 = new QLineEdit(QStringLiteral("0"), XPanel11);
    XEdit4->setObjectName(QStringLiteral("XEdit4"));
    XEdit4->setToolTip(QStringLiteral("例如: -10 向上偏移 10 向下偏移 "));
    XEdit4->setMaximumWidth(50);
    offsets->addWidget(XEdit4);
    Label2 = new QLabel(QStringLiteral("毫米"), XPanel11);
    offsets->addWidget(Label2);
    for (const char *caption : {"调整打印偏移说明", "批量打印走纸设置", "保存设置"}) {
        auto *button = new QPushButton(QString::fromUtf8(caption), XPanel11);
        // The offset bar's commands come with the run panel's page.
        button->setEnabled(false);
        offsets->addWidget(button);
    }
    auto *fontBtn = new QPushButton(QStringLiteral("批量设置字体"), XPanel11);
    fontBtn->setObjectName(QStringLiteral("FontBtn"));
    offsets->addWidget(fontBtn);
    connect(fontBtn, &QPushButton::clicked, this, &TRunPanel::FontBtnClicked);
    CbAddrparser = new QCheckBox(QStringLiteral("自动识别Excel中的地址"), XPanel11);
    CbAddrparser->hide();
    offsets->addWidget(CbAddrparser);
    offsets->addStretch();
    XEdit3->setEnabled(false);
    XEdit4->setEnabled(false);
    OffSetRd1->setEnabled(false);
    OffSetRd2->setEnabled(false);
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
    runLayout->addLayout(runArea, 1);

    PricePanel = new QWidget(this);
    auto *priceLayout = new QVBoxLayout(PricePanel);
    priceLayout->addWidget(new QLabel(QStringLiteral("  当前客户历史成交价格"), PricePanel));
    runLayout->addWidget(PricePanel);

    DbPanel = new QWidget(this);
    auto *dbLayout = new QHBoxLayout(DbPanel);
    AutoPrintBox = new QCheckBox(QStringLiteral("自动连续快速打印"), DbPanel);
    dbLayout->addWidget(AutoPrintBox);
    runLayout->addWidget(DbPanel);

    connect(CbAddrparser, &QCheckBox::clicked, this, &TRunPanel::AddressParserClicked);
}

void TRunPanel::ShowOffsets(int left, int top, int realType)
{
    for (QLineEdit *edit : {XEdit3, XEdit4}) {
        const QSignalBlocker block(edit);
        edit->setText(QString::number(edit == XEdit3 ? left : top));
    }
    const QString unit = realType == 0 ? QStringLiteral("像素") : realType == 1 ? QStringLiteral("毫米") : QString();
    if (!unit.isEmpty()) {
        Label1->setText(unit);
        Label2->setText(unit);
    }
    // REALTYPE 1 is millimetres; any other value shows pixels.
    (realType == 1 ? OffSetRd2 : OffSetRd1)->setChecked(true);
}

QWidget *TRunPanel::OffsetAnchor() const { return XEdit3; }
QString TRunPanel::OffsetXText() const { return XEdit3->text(); }
QString TRunPanel::OffsetYText() const { return XEdit4->text(); }
QString TRunPanel::OffsetXUnit() const { return Label1->text(); }
QString TRunPanel::OffsetYUnit() const { return Label2->text(); }
bool TRunPanel::OffsetInPixels() const { return OffSetRd1->isChecked(); }
bool TRunPanel::OffsetInMillimetres() const { return OffSetRd2->isChecked(); }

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

void TRunPanel::BuildRunSettingPanels(const QList<QWidget *> &controls)
{
    QWidget *host = JvPageControl1->widget(0);
    if (!host)
        return;
    for (QWidget *old : host->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    if (!host->layout())
        new QVBoxLayout(host);
    for (QWidget *control : controls) {
        auto *setting = DesignInterfaceOf<IQapSerialRunSetting>(control);
        if (!setting)
            continue;
        JvPageControl1->show();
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
}

void TRunPanel::ShowFirstRunTab()
{
    JvPageControl1->setCurrentIndex(0);
}

void TRunPanel::SetRunTabsVisible(bool visible)
{
    JvPageControl1->setVisible(visible);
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

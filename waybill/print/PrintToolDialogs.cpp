// Timed-print wait window, font, template printer, repeat dialog, preview and desktop alert.
#include "common/base/LogGuard.h"
#include "waybill/print/PrintDialogs.h"

#include "common/ui/TitleWidth.h"

#include "waybill/settings/ProgramSettings.h"
#include "waybill/print/PrinterSystem.h"

#include "common/base/IniFile.h"
#include "common/ui/WholeNumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

qint64 MonotonicTick()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed() + 1;
}

QIcon PrinterIcon(bool chosen)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    p.setBrush(chosen ? QColor(0x2f, 0x7e, 0xd8) : QColor(Qt::lightGray));
    p.drawRect(2, 5, 11, 7);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 4);
    return QIcon(pixmap);
}

}   // namespace

TFrmAutoPrints::TFrmAutoPrints(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("自动打印等待窗口"));
    ShowWholeTitle(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label3 = new QLabel(this);
    Label3->setFont(bold);
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    Label2 = new QLabel(this);
    Label2->setStyleSheet(QStringLiteral("color: blue;"));
    cyBitBtn1 = new QPushButton(QStringLiteral("终止打印(按Esc键)"), this);
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(cyBitBtn1)})
        layout->addWidget(w);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    TickCount = [] { return MonotonicTick(); };
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(cyBitBtn1, &QPushButton::clicked, this, [this] { cyBitBtn1Click(); });
    cyBitBtn1->installEventFilter(this);
    FormCreate();
    Timer1->start();
}

void TFrmAutoPrints::FormCreate()
{
    StartTick = TickCount();
    Wait = AppSettings.TimedPrintInterval;
}

void TFrmAutoPrints::Timer1Timer()
{
    const qint64 now = TickCount();
    const qint64 elapsed = now - StartTick;
    if (Wait <= 5000) {
        Label1->setText(QString::number(Wait - elapsed) + QStringLiteral("毫秒"));
    } else if (now - LastUpdateTick > 1000) {
        LastUpdateTick = now;
        Label1->setText(QString::number((Wait - elapsed) / 1000) + QStringLiteral("秒"));
    }
    if (elapsed >= Wait) {
        Timer1->stop();
        accept();
    }
}

void TFrmAutoPrints::cyBitBtn1Click()
{
    Stopped = true;
    Timer1->stop();
    reject();
}

void TFrmAutoPrints::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cyBitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmAutoPrints::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cyBitBtn1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cyBitBtn1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TFrmFont::TFrmFont(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量设置字体"));
    ShowWholeTitle(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto *grid = new QGridLayout(this);
    FontComboBox = new QFontComboBox(this);
    FontComboBox->setFontFilters(QFontComboBox::ScalableFonts);
    IntEdit1 = new QLineEdit(QStringLiteral("9"), this);
    MakeWholeNumberEdit(IntEdit1, TWholeNumbers::Any, 9);
    UpDown1Up = new QToolButton(this);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Down = new QToolButton(this);
    UpDown1Down->setArrowType(Qt::DownArrow);
    RadioButton1 = new QRadioButton(QStringLiteral("居左"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("居中"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("居右"), this);
    XCheckBox1 = new QCheckBox(QStringLiteral("字体加粗"), this);
    Button1 = new QPushButton(QStringLiteral("设置字体并关闭"), this);
    Button2 = new QPushButton(QStringLiteral("直接关闭"), this);
    grid->addWidget(FontComboBox, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("字体大小"), this), 1, 0);
    grid->addWidget(IntEdit1, 1, 1);
    grid->addWidget(UpDown1Up, 1, 2);
    grid->addWidget(UpDown1Down, 1, 3);
    grid->addWidget(RadioButton1, 2, 0);
    grid->addWidget(RadioButton2, 2, 1);
    grid->addWidget(RadioButton3, 2, 2);
    grid->addWidget(XCheckBox1, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("提示："), this), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("单独设置每一项，请在 [修改设计模板] 中设置"), this), 4, 1, 1, 3);
    grid->addWidget(Button1, 5, 1);
    grid->addWidget(Button2, 5, 2, 1, 2);
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDown1ChangingEx(true); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDown1ChangingEx(false); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TFrmFont::Button1Click()
{
    CommitWholeNumber(IntEdit1);   // what the callers read: a decimal size rounded
    Confirmed = true;
    accept();
}

void TFrmFont::Button2Click()
{
    reject();
}

void TFrmFont::UpDown1ChangingEx(bool up)
{
    const int value = CommitWholeNumber(IntEdit1);
    IntEdit1->setText(QString::number(up ? std::min(value + 1, 72) : std::max(value - 1, 1)));
}

TDefaultPrintFrm::TDefaultPrintFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置模板默认打印机"));
    ShowWholeTitle(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    XCheckBox1 = new QCheckBox(QStringLiteral("启用模板默认打印机"), this);
    PrintList = new QComboBox(this);
    XButton1 = new QPushButton(QStringLiteral("确定"), this);
    layout->addWidget(XCheckBox1);
    layout->addWidget(PrintList);
    layout->addWidget(XButton1);
    connect(XButton1, &QPushButton::clicked, this, [this] { XButton1Click(); });
    FormCreate();
}

void TDefaultPrintFrm::FormCreate()
{
    PrintList->clear();
    for (const QString &name : PrinterSystem().PrinterNames())
        PrintList->addItem(PrinterIcon(false), name);
    PrintList->setCurrentIndex(-1);
}

void TDefaultPrintFrm::SelectPrinterName(const QString &name)
{
    for (int i = 0; i < PrintList->count(); ++i) {
        if (PrintList->itemText(i) == name) {
            PrintList->setItemIcon(i, PrinterIcon(true));
            PrintList->setCurrentIndex(i);
            return;
        }
    }
    PrintList->setCurrentIndex(-1);
}

void TDefaultPrintFrm::XButton1Click()
{
    accept();
}

TFrmRePrintComm::TFrmRePrintComm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("重复打印"));
    ShowWholeTitle(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto *grid = new QGridLayout(this);
    XLabel96 = new QLabel(QStringLiteral("打印次数"), this);
    RP_edit1 = new TWholeNumberSpinBox(this);
    RP_edit1->setRange(1, 999);
    RP_edit1->setValue(1);
    XLabel1 = new QLabel(QStringLiteral("打印间隔"), this);
    RP_edit2 = new TWholeNumberSpinBox(this);
    RP_edit2->setRange(1, 999);
    XLabel2 = new QLabel(QStringLiteral("秒"), this);
    Label2 = new QLabel(QStringLiteral("提示: 只打印前次内容"), this);
    Label1 = new QLabel(QStringLiteral("提示: 只使用默认打印机打印"), this);
    XOk1 = new QPushButton(QStringLiteral("确定"), this);
    XOk1->setToolTip(QStringLiteral("保存并关闭"));
    grid->addWidget(XLabel96, 0, 0);
    grid->addWidget(RP_edit1, 0, 1);
    grid->addWidget(XLabel1, 1, 0);
    grid->addWidget(RP_edit2, 1, 1);
    grid->addWidget(XLabel2, 1, 2);
    grid->addWidget(Label2, 2, 0, 1, 3);
    grid->addWidget(Label1, 3, 0, 1, 3);
    grid->addWidget(XOk1, 4, 2);
    connect(XOk1, &QPushButton::clicked, this, [this] { XOk1Click(); });
    FormCreate();
}

void TFrmRePrintComm::FormCreate()
{
    RP_edit2->setValue(ConfigIni().ReadInteger(QStringLiteral("Animal"), QStringLiteral("RePrintTick"), 10));
}

void TFrmRePrintComm::XOk1Click()
{
    ConfigIni().WriteInteger(QStringLiteral("Animal"), QStringLiteral("RePrintTick"), RP_edit2->value());
    accept();
}

bool RunRepeatDialog(int &count, int &pauseSeconds)
{
    TFrmRePrintComm dialog;
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    count = dialog.RP_edit1->value();
    pauseSeconds = dialog.RP_edit2->value();
    return confirmed;
}

void PagePreviewWindow(const QList<QImage> &pages, bool maximized)
{
    try {
        QDialog window;
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *label = new QLabel(QStringLiteral(" 预览所显示的数据和打印出的数据会略有差异，如流水号...\r\n 调整位置请以打印机打印为准"),
                                 &window);
        label->setFixedHeight(35);
        label->setStyleSheet(QStringLiteral("background: grey; color: white;"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *scroll = new QScrollArea(&window);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const QImage &page : pages) {
            auto *strip = new QWidget(content);
            strip->setFixedHeight(30);
            strip->setStyleSheet(QStringLiteral("background: grey;"));
            column->addWidget(strip);
            auto *image = new QLabel(content);
            image->setPixmap(QPixmap::fromImage(page));
            image->setFixedHeight(page.height());
            column->addWidget(image);
        }
        column->addStretch();
        scroll->setWidget(content);
        layout->addWidget(label);
        layout->addWidget(scroll);
        if (maximized)
            window.setWindowState(Qt::WindowMaximized);
        window.exec();
    } catch (...) {
        LogCurrentException(QStringLiteral("打印预览窗口"));
    }
}

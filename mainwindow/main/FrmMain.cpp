/*
 * Builds the main window, brings the program up in it and takes it down again. The constructor
 * makes the widgets, the command buttons and their connections; FormCreate must follow and runs
 * the start in a fixed order: ribbon, database, settings, region tree, global hooks, template
 * updates, timers. The buttons are made in a toolbar panel from one table, and the same table then
 * places them in the ribbon. Closing goes through closeEvent, which asks FormCloseQuery first.
 * FormDestroy takes back MainForm and the hooks that capture this window, and the destructor calls
 * it too.
 */
#include "mainwindow/main/FrmMain.h"

#include "address/recognize/AddressPanel.h"
#include "common/base/LogGuard.h"
#include "waybill/print/PrintRoutine.h"

#include <QTimer>

#include "waybill/settings/AppGlobals.h"
#include "waybill/settings/SchemaUpgrade.h"
#include "waybill/settings/ProgramSettings.h"
#include "mainwindow/app/ProgramMutex.h"
#include "mainwindow/app/TerminationSignals.h"
#include "mainwindow/main/ButtonBalloon.h"
#include "mainwindow/main/Ribbon.h"
#include "mainwindow/handoff/DesignerHandOff.h"
#include "waybill/print/PrintRoutine.h"
#include "mainwindow/runpanel/RunPanel.h"
#include "mainwindow/runpanel/RunPanelCommands.h"
#include "mainwindow/main/CloseQueryFrm.h"
#include "mainwindow/app/DatabaseBackup.h"
#include "mainwindow/main/MainTimers.h"
#include "mainwindow/templates/TemplateManager.h"

#include "common/base/AppFolder.h"
#include "common/base/IniFile.h"
#include "common/base/Log.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/db/FbServer.h"
#include "common/db/SettingsStore.h"
#include "common/ui/MessageService.h"
#include "common/ui/MyLinkEx.h"
#include "printmodel/job/PrintRenderer.h"
#include "common/ui/SearchTextLimit.h"
#include "common/db/FbErrorText.h"
#include "common/ui/FlowLayout.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/page/EditPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Null until FormCreate has opened the database and tried to load the region tree, and null again
// after FormDestroy, so users of it have to allow for null.
TFrmMain *MainForm = nullptr;

namespace {

// The template list's width where the screen has room for it beside the page.
constexpr int kLeftPanelWidth = 235;
const QColor kLightBlue(191, 219, 255);
const QColor kBlue(113, 173, 255);

// One row makes one button: CreateCommandButtons builds it and PlaceRibbonButtons later moves it
// to its page. Name must be unique, because it is the key of both button maps; a repeated name
// would replace the earlier entry.
struct TCommandDef
{
    int Page; // -1: the hidden toolbar
    const char *Name;
    // UTF-8 text, decoded as such when the button is made, while Name is read as Latin-1 and has
    // to stay plain ASCII.
    const char *Caption;
    const char *Hint;
    // Rows may share a handler: PNGButton1 and PNGButton18 both call PNGButton1Click.
    void (TFrmMain::*Handler)();
    bool Enabled;
    QRgb Color;
};

// Every command button in placing order.
const TCommandDef kCommands[] = {
    {0, "PNGButton1", "打印", "打印(允许选择打印机)", &TFrmMain::PNGButton1Click, true, 0xff2f7ed8},
    {0, "PNGButton2", "快速连续打印", "打印(使用默认打印机打印)", &TFrmMain::PNGButton2Click, true, 0xff2f7ed8},
    {0, "PNGButton39", "录单", "只录入,不打印", &TFrmMain::PNGButton39Click, true, 0xff3aa757},
    {0, "PNGButton20", "重复打印", "重复打印前次内容--可用于如：走纸错误重新打印", &TFrmMain::PNGButton20Click, true, 0xff2f7ed8},
    {0, "PNGButton27", "批量重复打印", "适用于打印发件人相同，寄件人空白的快递单", &TFrmMain::PNGButton27Click, true, 0xff2f7ed8},
    {0, "PNGButton23", "预览", "预览", &TFrmMain::PNGButton23Click, true, 0xff8e5bd0},
    {0, "PNGButton6", "历史纪录", "察看打印历史纪录,可将历史数据导出成Excel文件", &TFrmMain::PNGButton6Click, true, 0xffe08a1e},
    {0, "PNGButton30", "地址识别", "将淘宝地址复制到剪贴板，点此按钮", &TFrmMain::PNGButton30Click, true, 0xffd9534f},
    {0, "PNGButton8", "加入QQ群", "加入QQ群和其他用户交换模版", &TFrmMain::PNGButton8Click, true, 0xff17a2b8},
    {1, "PNGButton3", "修改设计模板", "", &TFrmMain::AToolBarButton6Click, true, 0xff8e5bd0},
    {1, "PNGButton5", "导入模板", "", &TFrmMain::PNGButton5Click, true, 0xff3aa757},
    {1, "PNGButton4", "导出模板", "", &TFrmMain::PNGButton4Click, true, 0xff3aa757},
    {1, "PNGButton26", "自动下载模板", "下载模板", &TFrmMain::PNGButton26Click, true, 0xff2f7ed8},
    {2, "PNGButton16", "Excel设置", "设置关联的外部Excel文件", &TFrmMain::PNGButton16Click, true, 0xff3aa757},
    {2, "PNGButton17", "寄件人信息", "字典表设置", &TFrmMain::PNGButton17Click, true, 0xffe08a1e},
    {2, "PNGButton33", "省", "", &TFrmMain::PNGButton33Click, true, 0xff17a2b8},
    {2, "PNGButton34", "市", "", &TFrmMain::PNGButton34Click, true, 0xff17a2b8},
    {2, "PNGButton35", "县区", "", &TFrmMain::PNGButton35Click, true, 0xff17a2b8},
    {3, "PNGButton36", "快递名称", "", &TFrmMain::PNGButton36Click, true, 0xff2f7ed8},
    {3, "PNGButton37", "价格级别", "", &TFrmMain::PNGButton37Click, true, 0xffe08a1e},
    {3, "PNGButton38", "价格明细", "", &TFrmMain::PNGButton38Click, true, 0xffe08a1e},
    {4, "PNGButton40", "历史记录查询统计", "月结对帐单", &TFrmMain::PNGButton40Click, true, 0xffe08a1e},
    {5, "PNGButton43", "操作日志", "", &TFrmMain::PNGButton43Click, true, 0xff6c757d},
    {5, "PNGButton28", "备份数据库", "", &TFrmMain::N26Click, true, 0xff3aa757},
    {5, "PNGButton29", "还原数据库", "", &TFrmMain::N27Click, true, 0xffd9534f},
    {5, "PNGButton11", "设置中心", "", &TFrmMain::PNGButton11Click, true, 0xff2f7ed8},
    {6, "PNGButton10", "关于", "", &TFrmMain::PNGButton10Click, true, 0xff17a2b8},
    {-1, "PNGButton12", "用户管理", "", &TFrmMain::PNGButton12Click, true, 0xff6c757d},
    {-1, "PNGButton13", "打印出货单", "", &TFrmMain::PNGButton13Click, true, 0xff6c757d},
    {-1, "PNGButton15", "商品资料", "", &TFrmMain::PNGButton15Click, true, 0xff6c757d},
    {-1, "PNGButton19", "客户资料", "", &TFrmMain::PNGButton19Click, true, 0xff6c757d},
    {-1, "PNGButton9", "加入QQ群", "", &TFrmMain::PNGButton9Click, true, 0xff6c757d},
    {-1, "PNGButton18", "开单打印", "", &TFrmMain::PNGButton1Click, true, 0xff6c757d},
    {-1, "PNGButton21", "月结|对帐", "", &TFrmMain::PNGButton21Click, true, 0xff6c757d},
    {-1, "PNGButton45", "库存入库查询", "", &TFrmMain::PNGButton45Click, true, 0xff6c757d},
    {-1, "PNGButton14", "银行信息", "", &TFrmMain::DoNothingClick, true, 0xff6c757d},
    {-1, "PNGButton22", "批量导出模版", "", &TFrmMain::DoNothingClick, true, 0xff6c757d},
    {-1, "PNGButton44", "加载历史数据", "", &TFrmMain::DoNothingClick, true, 0xff6c757d},
    {-1, "SpeedButton3", "快速连续开单销售打印", "", &TFrmMain::SpeedButton3Click, true, 0xff6c757d},
};

// The position is the page number used in the command table: "打印" is page 0 and the last caption
// page 6. Moving a caption moves its tab away from the buttons meant for it.
const char *const kPageCaptions[] = {"打印", "模板管理", "数据导入", "客户及价格管理", "查询统计", "设置中心",
                                     "购买咨询及版本信息"};

TMylinkEx *NewLink(const QString &caption, QWidget *parent)
{
    auto *link = new TMylinkEx(parent);
    link->setText(caption);
    link->Leavecolor = QColor(0x1f, 0x4e, 0x8c);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

void Tint(QWidget *widget, const QColor &color)
{
    // A child widget does not paint its Window colour by itself, so without this the palette
    // change would not show.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    resize(1533, 800);
    BuildWindow();
}

// FormDestroy may have run already; its own flag makes this second call do nothing.
TFrmMain::~TFrmMain()
{
    FormDestroy();
}

// The order matters: the widgets come first, then the connections to them, then the objects that
// take them as arguments. Templates has to exist before RunCommands, which keeps working with it,
// and CloseCheck before its backup callbacks are set.
void TFrmMain::BuildWindow()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    setCentralWidget(central);

    // The toolbar panel that holds the command buttons until they move into the ribbon.
    ToolsPanel = new QWidget(central);
    ToolsPanel->setFixedHeight(80);
    outer->addWidget(ToolsPanel);

    auto *splitter = new QSplitter(Qt::Horizontal, central);
    MainSplitter = splitter;
    outer->addWidget(splitter, 1);

    LeftPanel = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(LeftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    NavigationPane = new QToolBox(LeftPanel);
    leftLayout->addWidget(NavigationPane);

    auto *listPage = new QWidget(NavigationPane);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(2, 2, 2, 2);
    XPanel9 = new QWidget(listPage);
    auto *linkArea = new QVBoxLayout(XPanel9);
    linkArea->setContentsMargins(4, 4, 4, 4);
    // The links wrap, so the list gives the page its room on a narrow screen.
    auto *links = new TFlowLayout(nullptr, 12, 4);
    // The flow layout was made without a parent; adding it here hands its ownership to the outer
    // layout.
    linkArea->addLayout(links);
    MylinkEx8 = NewLink(QStringLiteral("新建类别  "), XPanel9);
    MylinkEx7 = NewLink(QStringLiteral("新建模版  "), XPanel9);
    MylinkEx6 = NewLink(QStringLiteral("重命名    "), XPanel9);
    MylinkEx5 = NewLink(QStringLiteral("删除模板   "), XPanel9);
    MylinkEx2 = NewLink(QStringLiteral("手动下载模版"), XPanel9);
    MylinkEx2->setToolTip(QStringLiteral("下载的模板文件，需手动导入"));
    WebLink_BarCode = NewLink(QString(), XPanel9);
    WebLink_3 = NewLink(QStringLiteral("加入QQ群"), XPanel9);
    // This list sets the order on screen, which is not the order of creation: the group link
    // stands before the promotion link.
    for (QWidget *link : {MylinkEx8, MylinkEx7, MylinkEx6, MylinkEx5, MylinkEx2, WebLink_3, WebLink_BarCode})
        links->addWidget(link);
    auto *search = new QHBoxLayout;
    SearchEdit = new QLineEdit(XPanel9);
    SearchEdit->setPlaceholderText(QStringLiteral("查找摸板 例：韵达 YD"));
    LimitSearchEdit(SearchEdit);
    BtnDocSearch = new QPushButton(QStringLiteral("查找"), XPanel9);
    search->addWidget(SearchEdit);
    search->addWidget(BtnDocSearch);
    linkArea->addLayout(search);
    listLayout->addWidget(XPanel9);
    JvPageControl2 = new QTabWidget(listPage);
    JvPageControl2->setElideMode(Qt::ElideRight);
    XTreeView1 = new QTreeWidget(JvPageControl2);
    XTreeView1->setHeaderHidden(true);
    JvPageControl2->addTab(XTreeView1, QStringLiteral("模板列表"));
    auto *recentPage = new QWidget(JvPageControl2);
    auto *recentLayout = new QVBoxLayout(recentPage);
    RecentList = new QListWidget(recentPage);
    recentLayout->addWidget(RecentList);
    XSpeedButton2 = NewLink(QStringLiteral("清空最近使用记录"), recentPage);
    recentLayout->addWidget(XSpeedButton2);
    JvPageControl2->addTab(recentPage, QStringLiteral("最近使用的模板"));
    listLayout->addWidget(JvPageControl2, 1);
    NavigationPane->addItem(listPage, QStringLiteral("模板列表"));
    NavigationPane->addItem(new QWidget(NavigationPane), QStringLiteral("查询统计"));
    auto *videoScroll = new QScrollArea(NavigationPane);
    VideoPanel = new QWidget(videoScroll);
    auto *videoLayout = new QVBoxLayout(VideoPanel);
    MylinkEx3 = NewLink(QStringLiteral("下载视频教程"), VideoPanel);
    videoLayout->addWidget(MylinkEx3);
    TutorialBox = new QWidget(VideoPanel);
    TutorialBox->setMinimumWidth(200);
    videoLayout->addWidget(TutorialBox);
    videoLayout->addStretch();
    videoScroll->setWidget(VideoPanel);
    videoScroll->setWidgetResizable(true);
    NavigationPane->addItem(videoScroll, QStringLiteral("视频教程"));
    NavigationPane->setCurrentIndex(0);

    RunPanel = new TRunPanel(splitter);
    // Hidden under the run panel for now; FormCreate moves it into the ribbon's first group once
    // that exists.
    TaddrPanel = new QWidget(RunPanel);
    TaddrPanel->hide();

    // Fixes the order in the splitter: the list is index 0, the run panel index 1. The stretch
    // factor below and the sizes set in FitLeftPanelToPage depend on it.
    splitter->addWidget(LeftPanel);
    splitter->addWidget(RunPanel);
    // The run panel takes the width gained when the window grows.
    splitter->setStretchFactor(1, 1);

    auto *status = new QStatusBar(this);
    LblHint = new QLabel(status);
    PNGButton41 = new QPushButton(QStringLiteral("打印机属性"), status);
    status->addWidget(LblHint, 1);
    status->addPermanentWidget(PNGButton41);
    setStatusBar(status);

    CreateCommandButtons();

    connect(MylinkEx8, &TMylinkEx::clicked, this, &TFrmMain::NewCategoryClick);
    connect(MylinkEx7, &TMylinkEx::clicked, this, &TFrmMain::NewTemplateClick);
    connect(MylinkEx6, &TMylinkEx::clicked, this, &TFrmMain::RenameClick);
    connect(MylinkEx5, &TMylinkEx::clicked, this, &TFrmMain::DeleteTemplateClick);
    connect(MylinkEx2, &TMylinkEx::clicked, this, &TFrmMain::MylinkEx2Click);
    connect(WebLink_BarCode, &TMylinkEx::clicked, this, &TFrmMain::WebLink_BarCodeClick);
    // The link does the same as the ribbon button PNGButton8.
    connect(WebLink_3, &TMylinkEx::clicked, this, &TFrmMain::PNGButton8Click);
    connect(MylinkEx3, &TMylinkEx::clicked, this, &TFrmMain::MylinkEx3Click);
    connect(BtnDocSearch, &QPushButton::clicked, this, &TFrmMain::BtnDocSearchClick);
    connect(SearchEdit, &QLineEdit::returnPressed, this, &TFrmMain::BtnDocSearchClick);
    connect(PNGButton41, &QPushButton::clicked, this, &TFrmMain::PNGButton41Click);
    connect(XSpeedButton2, &TMylinkEx::clicked, this, &TFrmMain::XSpeedButton2Click);

    Templates = new TTemplateManager(TemplateWidgetsOf(this), this);
    RunCommands = new TRunPanelCommands(RunPanel, Templates, this);
    // Another page may need another width, so the split is worked out anew each time one is shown.
    connect(RunCommands, &TRunPanelCommands::PageShown, this, &TFrmMain::FitLeftPanelToPage);
    // "批量设置字体" goes through the designer in quick font mode.
    RunCommands->QuickFontDesigner = [this] { OpenTemplateDesigner(*Templates, this, [this] { RequestTemplateReopen(); }); };
    // The print routine's warnings go to the run panel's memo.
    PrintRoad().MemoSink = [panel = QPointer<TRunPanel>(RunPanel)](const QString &line) {
        // FormDestroy leaves this sink and the next one in place, so a line may come after the
        // panel is gone; the guarded pointer is null then and the line is dropped.
        if (panel)
            panel->AddMessageLine(line);
    };
    PrintRoad().MemoClearSink = [panel = QPointer<TRunPanel>(RunPanel)] {
        if (panel)
            panel->ClearMessages();
    };
    BuildAddressPanel();
    InstallLookupsAndPrices();
    BuildTimers();
    CloseCheck = std::make_unique<TCloseCheck>();
    // The close prompt's backup is the program's gbak backup.
    CloseCheck->Backup.Available = [] { return TDatabaseBackup().Available(); };
    CloseCheck->Backup.UnavailableNote = [] { return TDatabaseBackup::UnavailableNote(); };
    // The prompt must pass a valid error pointer, because a failure writes through it. A failure
    // whose message is empty makes the prompt stay silent.
    CloseCheck->Backup.Run = [](QString *error) {
        const TBackupResult result = TDatabaseBackup().Backup();
        if (!result.Ok)
            *error = result.Message;
        return result.Ok;
    };
}

void TFrmMain::CreateCommandButtons()
{
    // The buttons begin in the toolbar panel, those of the ribbon pages included. They are kept
    // under their names with their page numbers beside them, and PlaceCommandButton reads both
    // back later.
    for (const TCommandDef &def : kCommands) {
        const QString name = QString::fromLatin1(def.Name);
        auto *button = new TCommandButton(name, QString::fromUtf8(def.Caption), QString::fromUtf8(def.Hint),
                                          QColor::fromRgba(def.Color), ToolsPanel);
        button->setEnabled(def.Enabled);
        connect(button, &TCommandButton::clicked, this, def.Handler);
        m_buttons.insert(name, button);
        m_buttonPage.insert(name, def.Page);
    }
}

TCommandButton *TFrmMain::Button(const QString &name) const
{
    return m_buttons.value(name);
}

int TFrmMain::ButtonPage(const QString &name) const
{
    // An unknown name gives -1, the same as a button of the hidden toolbar.
    return m_buttonPage.value(name, -1);
}

// Spreads the days of a month over the four promotion captions by the remainder of a division by
// 6. Day 31 leaves 1 and gives 0, day 15 leaves 3 and gives 2, day 30 leaves 0 and gives 3. The
// result is used as an array index, so it must stay within 0 to 3.
int TFrmMain::PromotionIndex(int dayOfMonth)
{
    switch (dayOfMonth % 6) {
    case 1: return 0;
    case 2: return 1;
    case 3:
    case 5: return 2;
    default: return 3; // 0 and 4
    }
}

// Gives the template list the width the page leaves over, within its limits. With a splitter of
// 1200, a handle of 5 and 1000 needed, the list gets 195; with 900 needed it would get 295 and is
// held at 235.
void TFrmMain::FitLeftPanelToPage()
{
    // A resize can come before BuildWindow has made the splitter.
    if (!MainSplitter)
        return;
    QScrollArea *box = RunPanel->PageBox();
    int needed = 0;
    // When the scroll box does not show the current page nothing is needed for it, and the list
    // can take its full width.
    if (CurrentPage && box->widget() == CurrentPage->DesignPanel()) {
        // The page's fields must fit, not its blank margin beyond them.
        int fields = 0;
        // QRect::right() is the last pixel inside, hence the 1; the 4 leaves a small gap. A field
        // at x 100 with a width of 200 ends at 299 and asks for 304. Hidden controls do not count,
        // and the widest demand wins.
        for (int i = 0; i < RunControlList().Count(); ++i)
            if (QWidget *control = RunControlList().Control(i); control && !control->isHidden())
                fields = std::max(fields, control->geometry().right() + 1 + 4);
        const int page = CurrentPage->GetPageWidth();
        // Beside it: the run panel's frames, margins and the vertical scroll bar (counted while
        // hidden: a longer page shows it).
        const QScrollBar *bar = box->verticalScrollBar();
        // A visible bar is already part of the difference between the panel and the viewport, so
        // it adds nothing here; counting it twice would make the split jump when the bar appears.
        const int scrollBar = bar->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        // A page of 900 with fields up to 800, a panel of 1000, a viewport of 960 and a hidden bar
        // of 17 need 800 + 40 + 17 = 857. Fields past the page's edge do not ask for more than the
        // page, and a page without fields counts in full.
        needed = (fields > 0 ? std::min(fields, page) : page) + RunPanel->width() - box->viewport()->width() + scrollBar;
    }
    const int room = MainSplitter->width() - MainSplitter->handleWidth() - needed;
    // Held to the maximum or below, since std::clamp needs its lower bound not to exceed the upper
    // one.
    const int least = std::min(kLeftPanelWidth, LeftPanel->minimumSizeHint().width());
    const int left = std::clamp(room, least, kLeftPanelWidth);
    // Set before the sizes: FormCreate puts the minimum at the full width, and the splitter would
    // not go below it.
    LeftPanel->setMinimumWidth(least);
    MainSplitter->setSizes({left, MainSplitter->width() - MainSplitter->handleWidth() - left});
}

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FitLeftPanelToPage();
}

// Gives the window a normal size that fits the screen and then maximizes it, so that restoring it
// later does not leave it larger than the screen. An area of 1920 by 1040 gives a client size of
// 1904 by 1000, unless the window's minimum is larger.
void TFrmMain::FitToScreen(const QRect &available)
{
    if (available.isEmpty())
        return;
    // Room for a window manager's frame and title bar around the client area.
    const QSize frame(16, 40);
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const QSize client = (available.size() - frame).expandedTo(least);
    const Qt::WindowStates state = windowState();
    // The size and position below are meant for the normal window, so the maximized state is taken
    // off first and put back at the end.
    setWindowState(state & ~Qt::WindowMaximized);
    resize(client);
    move(available.topLeft());
    setWindowState(state | Qt::WindowMaximized);
}

// Runs the start of the program once, after construction. The steps depend on each other: buttons
// need the ribbon, the version check and the settings need the open database, and the timers come
// last.
void TFrmMain::FormCreate(const QStringList &arguments)
{
    ToolsPanel->setFixedHeight(80);
    resize(1020, height());
    // Kept in a member, so it is held until FormDestroy releases it.
    ProgramMutex = std::make_unique<TProgramMutex>();
    RunLogged(QStringLiteral("注册地址解析"), [&] { EnsureAddressParserRegistered(); });
    AddressPanel->Timer2->start();   // the browser hand-over poll
    setWindowState(windowState() | Qt::WindowMaximized);
    CloseCheck->Arguments = arguments;
    RunLogged(QStringLiteral("视频教程列表"), [this] { LoadVideoTutorials(); });
    RunLogged(QStringLiteral("文档教程列表"), [this] { LoadDocumentTutorials(); });
    PromotionChoice = PromotionIndex(QDate::currentDate().day());
    static const char *const promotionCaptions[] = {"条码标签打印软件", "进销存管理软件", "仓库管理软件",
                                                     "更多软件下载"};
    // The settings count from 1 and the choice from 0: choice 2 reads "PromotionCaption3". An
    // empty setting falls back to the built-in caption at the same index.
    const QString caption = MakerSetting(QStringLiteral("PromotionCaption%1").arg(PromotionChoice + 1));
    WebLink_BarCode->setText(caption.isEmpty() ? QString::fromUtf8(promotionCaptions[PromotionChoice]) : caption);
    WebLink_BarCode->setToolTip(WebLink_BarCode->text());
    // A failure is logged and the start goes on with whatever the lists hold by then.
    try {
        LoadRegionLists();
        LoadSurnameList();
    } catch (...) {
        LogCurrentException(QStringLiteral("读取地区和姓氏列表"));
    }
    // The word may stand anywhere in the arguments and in any letter case.
    if (arguments.join(QLatin1Char(' ')).toUpper().contains(QStringLiteral("COPYRIGHT")))
        ShowCopyrightNotice();

    BuildRibbon();
    // Fills the first page before the database is opened. The call with false further down adds
    // the other pages, and passes over the buttons placed here.
    PlaceRibbonButtons(true);
    RunPanel->ShowFirstRunTab();

    // No application display name: the platform would add it to every title (the main
    // window's, which holds it already, and each box's, cut off then).
    setWindowTitle(MainWindowCaption());
    // Copies the window title, so the title has to be set first.
    Ribbon->SetCaption(windowTitle());
    CurrentUserIsAdmin = true;

    // A failure throws EProgramExit out of this method, so the steps below run with an open
    // database.
    OpenDatabase();
    CheckDatabaseVersion();
    LoadStartupSettings();
    try {
        // The member owns the data, while the template hook gets a plain pointer to it. The data
        // must therefore outlive its use by Templates. When loading fails, the hook is left as it
        // was and the start goes on.
        RegionTreeData = std::make_unique<TInetMemoryDataSet>();
        if (LoadRegionTreeData(*RegionTreeData))
            Templates->Hooks.RegionRows = RegionTreeData.get();
        else
            LogError(QStringLiteral("Region tree not loaded: ") + FbLastError);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Region tree not loaded: ") + QString::fromLocal8Bit(e.what()));
    }

    // From here on FormDestroy has hooks to take back; it tells by this pointer whether they
    // belong to this window.
    MainForm = this;
    // After print and quick print, while the program is new to its user.
    PrintRoad().OffsetBalloon = [this] {
        // The balloon stays for 15 seconds unless something hides it earlier.
        ShowButtonBalloon(RunPanel->OffsetAnchor(), QStringLiteral("提示"), QStringLiteral("点此设置打印偏移"), 15000);
    };
    CachedImageHook = [this](const QString &key) { return ReadPrintDataCache(key); };

    RunPanel->CollapseDataPanel();
    PlaceRibbonButtons(false);
    if (TQapRibbonGroup *print = Ribbon->Group(0)) {
        // Done after the print buttons are placed, because the group's XPos is read as the panel's
        // left edge. Changing the parent hides a widget in Qt, and the panel is kept hidden here
        // as well.
        TaddrPanel->setParent(print);
        TaddrPanel->move(print->XPos, 0);
    }
    TaddrPanel->hide();

    ApplyHelpList();
    // A starting width; FitLeftPanelToPage lowers the minimum again when a page needs the room.
    LeftPanel->setMinimumWidth(kLeftPanelWidth);
    LeftPanel->resize(kLeftPanelWidth, LeftPanel->height());
    RunPanel->SetPricePanelVisible(false);
    setWindowState(windowState() | Qt::WindowMaximized);
    LoadCourierNames();
    RunLogged(QStringLiteral("启动模板更新"), [&] { StartTemplateUpdater(false); });
    RunLogged(QStringLiteral("导入更新的模板"), [&] { ImportUpdatedTemplates(); });
    RunPanel->ShowAddressParserOption();
    RunPanel->SetAutoPrint(true);
    // Comes last, so that the first ticks find the database, the ribbon and the settings in place.
    StartTimers();
}

// Returns only with an open connection. A termination signal during the opening ends the program
// with code 0 and no box; another database error is shown, logged and ends it with
// ExitDatabaseOpenFailed. Exceptions of other types pass through to the caller.
void TFrmMain::OpenDatabase()
{
    try {
        OpenFireBirdDb(QStringLiteral("db\\QAP_DATA3.FDB"));
    } catch (const EFireBirdError &e) {
        // The engine shuts its connection down on a termination signal as well: the program ends
        // as on that signal, without a box.
        if (TerminationRequested()) {
            LogInfo(QStringLiteral("Database open ended by the signal: ") + e.Message());
            throw EProgramExit(0);
        }
        const QString path = AppFilePath(QStringLiteral("db\\QAP_DATA3.FDB"));
        // The box gets the text that FbErrorText makes of the message, while the log line further
        // down keeps the message as it came.
        const QString head = QStringLiteral("连接数据库失败! \r\n程序无法启动...\r\n错误信息:") + FbErrorText(e.Message());
        // On a server the message names the server and the database tried; no file beside the
        // program is missing then.
        if (FbCurrentPlace().Server || QFile::exists(path))
            AppMessageBox(nullptr, head, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        else
            ErrorBox(head + QStringLiteral("\r\n缺少文件:") + path, true, true);
        LogError(QStringLiteral("连接数据库失败: ") + e.Message());
        throw EProgramExit(ExitDatabaseOpenFailed);
    }
    // The engine put its own signal handlers in place when it started.
    ReinstallTerminationHandlers();
}

// Shows the text twice, first in a message box and then in a larger window. Both are modal and
// FormCreate waits for them, so the ribbon and the database come after the user has closed them.
void TFrmMain::ShowCopyrightNotice()
{
    const QString text = ProductTitle()
        + QStringLiteral("\r\n\r\n本程序用于在预印的快递单上打印寄件人与收件人信息。\r\n"
                         "程序及其数据文件受著作权保护，未经许可不得复制或传播。");
    AppMessageBox(nullptr, text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    QDialog notice(this);
    notice.setWindowTitle(QStringLiteral("版权声明"));
    notice.resize(800, 600);
    auto *layout = new QVBoxLayout(&notice);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *memo = new QPlainTextEdit(text, &notice);
    memo->setReadOnly(true);
    QFont f = memo->font();
    f.setPointSize(11);
    memo->setFont(f);
    layout->addWidget(memo);
    notice.exec();
}

// Makes a ribbon each time it runs, so it is meant to be called once, before any button is placed.
void TFrmMain::BuildRibbon()
{
    for (QWidget *w : {XPanel9, static_cast<QWidget *>(JvPageControl2)})
        Tint(w, kLightBlue);
    RunPanel->SetPanelColours(kLightBlue, kBlue);
    setMenuBar(nullptr);
    // The panel is hidden but not deleted: it remains the parent of the buttons that have no
    // ribbon page.
    ToolsPanel->hide();
    Ribbon = new TRibbon(centralWidget());
    // The cast holds because BuildWindow gave the central widget a QVBoxLayout. Index 0 puts the
    // ribbon above the toolbar panel and the splitter.
    static_cast<QVBoxLayout *>(centralWidget()->layout())->insertWidget(0, Ribbon);
    connect(Ribbon, &TRibbon::HelpClicked, this, &TFrmMain::PNGButton10Click);
    // Buttons find their group by the page number of the command table, so the pages must be added
    // in the order of the captions.
    for (const char *caption : kPageCaptions) {
        const int page = AddRibbonPage(Ribbon);
        AddRibbonTab(Ribbon, page, QString::fromUtf8(caption));
        AddRibbonGroup(Ribbon, page, QString(), page);
    }
    Ribbon->SetActivePage(0);
    QFont f = TaddrPanel->font();
    f.setPointSize(12);
    TaddrPanel->setFont(f);
    // Written at every start, so another value in the file does not outlast the next one.
    ConfigIni().WriteInteger(QStringLiteral("letter"), QStringLiteral("smartaddr"), 1);
}

int TFrmMain::AddRibbonPage(TRibbon *ribbon)
{
    return ribbon->AddPage();
}

void TFrmMain::AddRibbonTab(TRibbon *ribbon, int page, const QString &caption)
{
    ribbon->AddTab(page, caption);
}

TQapRibbonGroup *TFrmMain::AddRibbonGroup(TRibbon *ribbon, int page, const QString &, int)
{
    return ribbon->AddGroup(page);
}

// Goes by the present parent: a button that has moved out of the toolbar is left visible. This
// lets PlaceRibbonButtons run a second time without hiding the page it filled before.
void TFrmMain::HideToolbarButtons()
{
    for (TCommandButton *button : m_buttons)
        if (button->parentWidget() == ToolsPanel)
            button->hide();
}

void TFrmMain::PlaceCommandButton(TCommandButton *button)
{
    // Makes repeated calls harmless; without it the second placing would put the print buttons in
    // twice.
    if (!button || PlacedButtons.contains(button))
        return;
    const int page = ButtonPage(button->objectName());
    TQapRibbonGroup *group = Ribbon ? Ribbon->Group(page) : nullptr;
    // Nothing has been recorded yet at this point, so a button tried before its group exists can
    // still be placed by a later call.
    if (!group)
        return;
    PlacedButtons << button;
    CommandButtons << button;
    // Widened before placing, so that the group sees the final width. The check at the top keeps
    // the 5 pixels from being added again.
    if (button->objectName() == QLatin1String("PNGButton3"))
        button->resize(button->width() + 5, button->height());
    PlaceButtonInGroup(group, button);
}

void TFrmMain::PlaceRibbonButtons(bool printGroupOnly)
{
    HideToolbarButtons();
    for (const TCommandDef &def : kCommands) {
        // Hidden toolbar commands are skipped in both modes; with printGroupOnly just page 0
        // remains.
        if (def.Page < 0 || (printGroupOnly && def.Page != 0))
            continue;
        PlaceCommandButton(Button(QString::fromLatin1(def.Name)));
    }
}

void TFrmMain::ApplyHelpList()
{
    // Exactly 1 shows the run tabs and the tutorials; a missing key or another number hides both.
    const bool show = ConfigIni().ReadInteger(QStringLiteral("Help"), QStringLiteral("HelpList"), 0) == 1;
    RunPanel->SetRunTabsVisible(show);
    VideoPanel->setVisible(show);
}

void TFrmMain::LoadCourierNames()
{
    // The assignment replaces the whole list, so a second call adds no doubles. The numbers run
    // from 4 to 19 without a gap or a repeat.
    CourierNameList = {{QStringLiteral("汇通"), 4},   {QStringLiteral("申通"), 5},     {QStringLiteral("顺丰"), 6},
                       {QStringLiteral("圆通"), 7},   {QStringLiteral("韵达"), 8},     {QStringLiteral("中通"), 9},
                       {QStringLiteral("天天"), 10},  {QStringLiteral("EMS"), 11},     {QStringLiteral("邮政"), 12},
                       {QStringLiteral("宅急送"), 13}, {QStringLiteral("运通中港"), 14}, {QStringLiteral("全峰"), 15},
                       {QStringLiteral("城市100"), 16}, {QStringLiteral("国通"), 17},   {QStringLiteral("民航快递"), 18},
                       {QStringLiteral("赛澳递"), 19}};
}

bool TFrmMain::SaveConfigInt(int configId, int value)
{
    if (WriteConfigInt(configId, value))
        return true;
    // FbLastError is read straight after the failed write, before another database call could
    // change it. The caller learns of the failure by the false returned.
    LogError(QStringLiteral("设置 %1 写入失败:").arg(configId) + FbLastError);
    return false;
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // An ignored event leaves the window open and the program running.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set here as well, because the close check can say yes without touching it when no prompt was
    // due.
    AppClosing = true;
    QMainWindow::closeEvent(event);
}

// Undoes what the start left outside this object. The timers stop first, so that no tick runs
// while the rest is taken apart.
void TFrmMain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (Timer1)
        Timer1->stop();
    if (T3)
        T3->stop();
    // A window that never got as far as setting MainForm skips this part, and so does not clear
    // hooks that belong to another one.
    if (MainForm == this) {
        // This hook and CachedImageHook capture this window, and a call after its end would reach
        // a deleted object.
        PrintRoad().OffsetBalloon = nullptr;
        // The balloon is shared by the program and may point elsewhere, so it is hidden only when
        // its control lies in this run panel. BalloonHint() makes the balloon if there was none
        // yet; its anchor is null then and nothing more happens.
        if (TBalloonHint *hint = BalloonHint(); hint->Anchor() && RunPanel->isAncestorOf(hint->Anchor()))
            hint->hide();
        CachedImageHook = nullptr;
        MainForm = nullptr;
    }
    // Released last, when the timers have stopped and the hooks are gone.
    ProgramMutex.reset();
}

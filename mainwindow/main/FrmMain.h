#pragma once

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBox;
class QTreeWidget;
class TAddressPanel;
class QListWidget;
class TCommandButton;
class TInetMemoryDataSet;
class TMylinkEx;
class TQapRibbonGroup;
class TRibbon;
class TRunPanel;
class TRunPanelCommands;
class TMainTimers;
class TCloseCheck;
struct TCloseBackup;
class QTimer;
class TTemplateManager;
class TProgramMutex;

// The program's main window: ribbon with every command, template list on the left, run panel
// on the right, status bar below.
class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The creation steps in their order: builds the window, opens the database, checks its
    // version, loads the settings. Raises EProgramExit when the program must end.
    void FormCreate(const QStringList &arguments = {});
    // Sizes and places the window, frame included, within the screen's available area; it stays
    // maximised. A window manager that does not maximise it still shows it whole.
    void FitToScreen(const QRect &available);

    // The main window's settings writer; false (logged) when the write was rolled back.
    bool SaveConfigInt(int configId, int value);

    // Ribbon building.
    void BuildRibbon();
    int AddRibbonPage(TRibbon *ribbon);
    void AddRibbonTab(TRibbon *ribbon, int page, const QString &caption);
    TQapRibbonGroup *AddRibbonGroup(TRibbon *ribbon, int page, const QString &caption, int tab);
    void HideToolbarButtons();
    void PlaceCommandButton(TCommandButton *button);
    void LoadCourierNames();

    // The command button of that name (nullptr when there is none).
    TCommandButton *Button(const QString &name) const;
    // Index of the ribbon page a command's button belongs to; -1 for the hidden toolbar.
    int ButtonPage(const QString &name) const;

    // Promotion link by day of the month: index 0 to 3 of the makers' other products.
    static int PromotionIndex(int dayOfMonth);

    TRibbon *Ribbon = nullptr;
    QWidget *ToolsPanel = nullptr;
    QList<TCommandButton *> PlacedButtons;
    QList<TCommandButton *> CommandButtons;
    QList<QPair<QString, int>> CourierNameList;
    std::unique_ptr<TInetMemoryDataSet> RegionTreeData;

    QSplitter *MainSplitter = nullptr;
    QWidget *LeftPanel = nullptr;
    QToolBox *NavigationPane = nullptr;
    QWidget *XPanel9 = nullptr;
    TMylinkEx *MylinkEx8 = nullptr, *MylinkEx7 = nullptr, *MylinkEx6 = nullptr, *MylinkEx5 = nullptr,
              *MylinkEx2 = nullptr, *WebLink_BarCode = nullptr, *WebLink_3 = nullptr, *MylinkEx3 = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QPushButton *BtnDocSearch = nullptr;
    QTabWidget *JvPageControl2 = nullptr;
    QTreeWidget *XTreeView1 = nullptr;
    QListWidget *RecentList = nullptr;
    TMylinkEx *XSpeedButton2 = nullptr;   // "清空最近使用记录"
    QWidget *VideoPanel = nullptr;

    TRunPanel *RunPanel = nullptr;
    TRunPanelCommands *RunCommands = nullptr;   // the run panel's commands on the open template
    std::unique_ptr<TMainTimers> Timers;          // the work of T3 and Timer1
    QTimer *T3 = nullptr;
    QTimer *Timer1 = nullptr;
    // The close check and the backup its prompt offers (set by whoever provides the backup).
    std::unique_ptr<TCloseCheck> CloseCheck;
    TCloseBackup &CloseBackup();
    QWidget *TutorialBox = nullptr;   // the tutorial links of the video page
    QWidget *TaddrPanel = nullptr;   // the address panel, shown in the ribbon's print group
    TAddressPanel *AddressPanel = nullptr;   // in TaddrPanel: the address box and its buttons
    QLabel *LblHint = nullptr;
    QPushButton *PNGButton41 = nullptr;

    int PromotionChoice = 0;
    // Chooses the .fbk file of the restore command (a file dialog unless a test replaces it).
    std::function<QString()> AskRestoreFile;
    // The program's named lock, held from creation to destruction.
    std::unique_ptr<TProgramMutex> ProgramMutex;
    // The template list and the open template (made with the window).
    TTemplateManager *Templates = nullptr;

public slots:
    // Ribbon commands.
    void PNGButton1Click();   // 打印
    void PNGButton2Click();   // 快速连续打印
    void PNGButton39Click();  // 录单
    void PNGButton20Click();  // 重复打印
    void PNGButton27Click();  // 批量重复打印
    void PNGButton23Click();  // 预览
    void PNGButton6Click();   // 历史纪录
    void PNGButton30Click();  // 地址识别
    void PNGButton8Click();   // 加入QQ群
    void AToolBarButton6Click(); // 修改设计模板
    void PNGButton5Click();   // 导入模板
    void PNGButton4Click();   // 导出模板
    void PNGButton26Click();  // 自动下载模板
    void PNGButton16Click();  // Excel设置
    void PNGButton17Click();  // 寄件人信息
    void PNGButton33Click();  // 省
    void PNGButton34Click();  // 市
    void PNGButton35Click();  // 县区
    void PNGButton36Click();  // 快递名称
    void PNGButton37Click();  // 价格级别
    void PNGButton38Click();  // 价格明细
    void PNGButton40Click();  // 历史记录查询统计
    void PNGButton43Click();  // 操作日志
    void N26Click();          // 备份数据库
    void N27Click();          // 还原数据库
    void PNGButton11Click();  // 设置中心
    void PNGButton10Click();  // 关于
    // Commands of the hidden toolbar.
    void PNGButton12Click();
    void PNGButton13Click();
    void PNGButton15Click();
    void PNGButton19Click();
    void PNGButton9Click();
    void PNGButton21Click();
    void PNGButton45Click();
    void SpeedButton3Click();  // 快速连续开单销售打印
    void DoNothingClick();
    // Template list page.
    void NewCategoryClick();
    void NewTemplateClick();
    void RenameClick();
    void DeleteTemplateClick();
    void BtnDocSearchClick();
    void XSpeedButton2Click(); // 清空最近使用记录
    void MylinkEx2Click();
    void WebLink_BarCodeClick();
    void MylinkEx3Click();
    // Status bar.
    void PNGButton41Click();

    // Work of other units, called at start.
    void LoadTemplateTree();
    void StartTemplateUpdater(bool explicitRequest);
    void ImportUpdatedTemplates();
    void LoadRegionLists();
    void LoadSurnameList();
    void EnsureAddressParserRegistered();
    // Address recognition of the text, or of the address box's text when it is blank.
    void RecognizeAddress(const QString &text = QString());
    QString ReadPrintDataCache(const QString &key);
    void SetHelpLastId();
    // The tutorial links of the video page, in this order.
    void LoadVideoTutorials();
    void LoadDocumentTutorials();
    // The close check; true when the window may close.
    bool FormCloseQuery();
    // Opens the selected template again on the next tick of Timer1 (after the designer closed).
    void RequestTemplateReopen();
    void T3T();
    void Timer1Timer();

    // The template list gives way, down to its least width, so the open page's fields fit beside
    // it without sideways scrolling (a 1024-pixel screen); it is 235 wide where there is room.
    void FitLeftPanelToPage();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildWindow();
    // The address panel, the hand-over poll and the routing mark of address edits.
    void BuildAddressPanel();
    void InstallLookupsAndPrices();
    void CreateCommandButtons();
    void PlaceRibbonButtons(bool printGroupOnly);
    void OpenDatabase();
    void ShowCopyrightNotice();
    void ApplyHelpList();
    // A command whose work is not part of this build yet.
    void NotAvailable(const QString &caption);
    // Admin check; false after the refusal message.
    bool RequireAdmin();
    void OpenMakerPage(const QString &key, bool withAppId);
    // Opens a maker's page; an empty address (the settings key `key` unset) or a browser that
    // does not start is said in a box.
    void OpenMakerUrl(const QString &url, const QString &key);
    void FormDestroy();
    void BuildTimers();
    void StartTimers();

    QMap<QString, TCommandButton *> m_buttons;
    QMap<QString, int> m_buttonPage;
    bool m_destroyed = false;
};

class TSingleTable_Edit_Frm;
// Makes the table editor the operation-log viewer: this program's PP_LOG rows, picking only.
void SetUpOperationLogViewer(TSingleTable_Edit_Frm &editor);

// The published main-window reference (nullptr while there is none).
extern TFrmMain *MainForm;

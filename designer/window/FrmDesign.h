#pragma once

#include "designer/window/DesignFormat.h"
#include "waybill/settings/AppGlobals.h"   // QuickFontMode: set while the batch-font command runs
#include "waybill/templates/TemplateOpen.h"   // TFontChoice and the batch-font dialog

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class TDesignTools;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class TBindingGroup;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TEditPanels;
class TJvDesignScrollBox;
class TQAPPInspector;
class IQAPElment;

// Stores a page or header XML text under a template's InnerID; true when the store really
// saved. The page handler's flag asks the owner to keep the text as its current page text.
using TTemplateSaveHandler = std::function<bool(const QString &xml, const QString &innerId, bool flag)>;

// The hooks of the binding group's outside data sources, set by the unit that provides them:
// filling the group's source lists, and the data-source window ("外部数据源设置"). Until they are
// set the binding group offers no data sources.
extern std::function<void(QWidget *designer)> LoadDataSourceBindingLists;
extern std::function<void(QWidget *designer)> OpenDataSourceWindow;

// The template designer: one window editing one template's page and header.
class TFrmDesign : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDesign(QWidget *parent = nullptr);
    ~TFrmDesign() override;

    // Called by the main window in this order.
    void LoadBindingLists();
    // The binding group's request for the data-source window; the lists are read again after it.
    void DataSourceWindowRequest();
    TEditPanels *LoadDesignSurface(const QString &pageXml);
    void ApplyTemplateType();
    void SetFormulaEnabled(bool on);
    void SilentSaveAndClose();

    // "保存模板": hands both texts to the save handlers; false when a store refused one.
    bool SaveTemplate();
    // Takes the texts this designer writes for the page and header as they are now as the
    // loaded ones: the close check then asks only after a change.
    void MarkLoaded();
    QString BuildTemplateHeader() const;
    // Whether the page or header differs from what was loaded or last saved.
    bool IsChanged() const;
    // The close check; false keeps the window open.
    bool CloseQuery();

    // Selection handling.
    void UpdateSelectionPanels(QObject *sender);
    void RefreshControlList();
    void SelectFromControlList(const QString &helpText);

    // Palette.
    void ShowPaletteButtons();
    void PaletteClick(const QString &className);
    void SupplyAddClass(QObject *sender, QString &addClass);

    // Commands.
    void DelBtnClick();
    void RejectDeleteKey(QObject *sender);
    void BKImgBtnClick();
    // The picture takes the page's design size, so every control prints where it did; a picture
    // of other proportions is stretched to it only when the user agrees.
    bool LoadBackgroundFile(const QString &fileName);
    // The size the page is designed at: its picture's, else the white page of its real size;
    // empty when it has neither.
    QSize PageDesignSize() const;
    void ApplyFontToAll();
    void FontComboBoxClick();
    void FontSizeComboboxSelect();
    void ToggleFontStyle(int which);   // 0 bold, 1 italic, 2 underline, 3 strike-out
    void TextStyleClick(int style);
    void FontColorBtnClick();
    void BkColorBtnClick();
    void cPosBtn1Click();
    void PositionClick(int button);    // 2 width, 3 height, 4 left, 5 top, 6 width and height
    void RepaintCellControls();
    // The property grid shows the selected control's values as they are now.
    void RefreshPropertyGrid();
    // "设置计数器": the counter dialog, modal.
    void SerialBtnClick();
    // The binding group's caption: its first line is the group title, the rest shows under it.
    void SetBindingCaption(const QString &caption);
    QString BindingCaption() const;

    // The page being designed (owned); none until LoadDesignSurface made it.
    std::unique_ptr<TEditPanels> DesignerPage;
    QPointer<QWidget> SelectedControl;
    IQAPElment *SelectedElement = nullptr;
    TTemplateSaveHandler PageSaveHandler;
    TTemplateSaveHandler HeaderSaveHandler;
    QString LoadedPageXml;
    QString LoadedHeaderXml;
    bool FillingPanels = false;
    bool LoadingPage = false;   // set while LoadDesignSurface makes the controls
    TSavedBounds SavedBounds;

    // Header values the designer carries.
    QString ExprText;
    bool ExprEnabled = false;
    int DocType = -1;
    bool BoUserPrintSetting = false;
    int PrintXCount = 1, PrintXWidth = 10, PrintYCount = 1, PrintYWidth = 10;
    QList<QPair<QString, QString>> CombineValues;
    double PrintPaperWidth = 0;
    double PrintPaperHeight = 0;

    // Dialogs, replaceable by tests: a colour (none when cancelled), a picture file (empty when
    // cancelled), the batch font (none when closed without confirming).
    std::function<std::optional<QColor>(const QColor &initial)> ChooseColor;
    std::function<QString()> ChoosePictureFile;
    std::function<std::optional<TFontChoice>()> AskBatchFont;

    // Window parts.
    QWidget *XPanel8 = nullptr;
    QWidget *JvToolBar1 = nullptr, *JvToolBar2 = nullptr, *JvToolBar3 = nullptr, *JvToolBar4 = nullptr,
            *JvToolBar5 = nullptr;
    QToolButton *ToolButton13 = nullptr;
    QComboBox *FontComboBox = nullptr;
    QComboBox *FontSizeCombobox = nullptr;
    QToolButton *FontBoldBtn = nullptr, *FontItalicBtn = nullptr, *FontUnderLineBtn = nullptr,
                *FontStrikeOutBtn = nullptr;
    QToolButton *TextStyleBtn1 = nullptr, *TextStyleBtn2 = nullptr, *TextStyleBtn3 = nullptr;
    QToolButton *FontColorBtn = nullptr, *BkColorBtn = nullptr;
    QToolButton *TextStyleExBtn[4] = {};
    QToolButton *BKImgBtn = nullptr;
    QToolButton *cPosBtn[7] = {};   // 1 to 6
    QToolButton *DelBtn = nullptr;
    QToolButton *ToolButton7 = nullptr, *ToolButton8 = nullptr, *ToolButton16 = nullptr;
    QComboBox *Cb_ControlList = nullptr;
    QToolButton *SerialBtn = nullptr, *PrintBtn = nullptr, *ToolButton12 = nullptr;
    QComboBox *CB_ModelTypeList = nullptr;
    QLineEdit *XEdit1 = nullptr, *XEdit2 = nullptr, *XEdit3 = nullptr, *XEdit4 = nullptr;
    QRadioButton *OffSetRd1 = nullptr, *OffSetRd2 = nullptr;
    QToolButton *XSpeedButton1 = nullptr, *XSpeedButton2 = nullptr;
    QTabWidget *XPageControl1 = nullptr;
    QScrollArea *XScrollBox10 = nullptr;
    QWidget *PalettePanel = nullptr;
    QList<QToolButton *> PaletteButtonList;
    QWidget *XPanel3 = nullptr;
    QLabel *PropertyHelpLbl = nullptr;
    QWidget *XPanel2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *BindingHint = nullptr;
    QWidget *BindingControls = nullptr;
    TBindingGroup *Binding = nullptr;   // the binding group's controls (BindingControls)
    TJvDesignScrollBox *ScrollBox = nullptr;
    QWidget *Extpanel = nullptr;
    // The batch commands, option pages, formula row and editor (owned by the window).
    TDesignTools *Tools = nullptr;
    QTabWidget *ExtDesignedPage = nullptr;
    QStatusBar *XStatusBar1 = nullptr;
    QLabel *StatusPanel0 = nullptr, *StatusPanel1 = nullptr;
    TQAPPInspector *Inspector = nullptr;
    QTimer *RepaintTimer = nullptr;
    QImage FontSwatch, BkSwatch;

protected:
    void reject() override;
    // Esc belongs to the design surface (it selects the parent); it never closes the designer.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildWindow();
    void ClearSelectionTarget();
    // Row 4's edits show the whole numbers the header takes.
    void CommitHeaderEdits();
    void PaintFontSwatch(int color);
    void PaintBkSwatch(int color);
    void SelectFontName(const QString &name);
    QWidget *SelectedVisibleControl() const;
};

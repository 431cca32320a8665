#include "designer/window/FrmDesign.h"

#include "designer/binding/BindingGroup.h"
#include "designer/tools/FrmDesignTools.h"
#include "records/dicts/FrmDicts.h"

#include "designer/window/DesignPalette.h"

#include "common/base/Config.h"
#include "common/base/Log.h"
#include "common/ui/MessageService.h"
#include "common/ui/WholeNumberEdit.h"
#include "common/ui/WindowsFonts.h"
#include "inspector/grid/DesignerInspector.h"
#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorItems.h"
#include "printmodel/job/PrintRenderer.h"
#include "printmodel/model/ControlClasses.h"
#include "printmodel/model/ControlRegistry.h"
#include "printmodel/model/QapHelpers.h"
#include "printmodel/page/EditPanels.h"
#include "printmodel/page/PageXml.h"
#include "printmodel/page/TemplatePicture.h"
#include "printmodel/page/TemplateXml.h"
#include "waybill/settings/FrmGenSetting.h"
#include "waybill/templates/TemplateHeader.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

std::function<void(QWidget *designer)> LoadDataSourceBindingLists;
std::function<void(QWidget *designer)> OpenDataSourceWindow;

namespace {

QToolButton *toolButton(QWidget *row, const QString &text, const QString &hint = QString())
{
    auto *b = new QToolButton(row);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text.trimmed() : hint);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    row->layout()->addWidget(b);
    return b;
}

QWidget *toolbarRow(QWidget *parent, QVBoxLayout *rows)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    row->setFixedHeight(24);
    rows->addWidget(row);
    return row;
}

QLabel *rowLabel(QWidget *row, const QString &text)
{
    auto *l = new QLabel(text, row);
    row->layout()->addWidget(l);
    return l;
}

// The swatch templates: a letter for the font colour, a square for the background colour.
QImage swatchTemplate(bool font)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::black);
    if (font) {
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter, QStringLiteral("A"));
    } else {
        p.drawRect(2, 1, 11, 9);
    }
    return image;
}

const char *const CellControlClasses[] = {"TQapDateEdit", "TQAPZipCodeEdit", "TPersonCardCodeEdit", "TQapCnMoneyEdit",
                                          "TQapLetterSN"};

bool isClassElement(const pugi::xml_node &n)
{
    return n.type() == pugi::node_element && XmlAttr(n, "TYPE").toUpper() == QLatin1String("CLASS");
}

}   // namespace

TFrmDesign::TFrmDesign(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设计器"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1226, 854);
    ChooseColor = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    ChoosePictureFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("图像文件(JPEG,BMP) (*.jpg *.bmp)"));
    };
    AskBatchFont = []() -> std::optional<TFontChoice> {
        // Size 9, left, "MS Sans Serif" (added to the list when it is not installed).
        TFontChoice choice;
        choice.Name = QStringLiteral("MS Sans Serif");
        if (!RunFontDialog(choice))
            return std::nullopt;
        return choice;
    };
    BuildWindow();
}

TFrmDesign::~TFrmDesign()
{
    RepaintTimer->stop();
    if (Tools)
        Tools->CloseFormulaEditor();
    // The page's controls go before the grid that may still show one of them.
    if (Inspector)
        Inspector->Clear();
    DesignerPage.reset();
}

void TFrmDesign::BuildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    XPanel8 = new QWidget(this);
    auto *rows = new QVBoxLayout(XPanel8);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(0);
    outer->addWidget(XPanel8);

    // Row 1: save, font, styles, colours, background.
    JvToolBar1 = toolbarRow(XPanel8, rows);
    ToolButton13 = toolButton(JvToolBar1, QStringLiteral("保存模板"));
    FontComboBox = new QComboBox(JvToolBar1);
    QStringList families = QFontDatabase::families();
    for (const QString &name : WindowsFontNames())
        if (!families.contains(name, Qt::CaseInsensitive))
            families << name;
    families.sort(Qt::CaseInsensitive);
    FontComboBox->addItems(families);
    FontComboBox->setCurrentIndex(-1);
    FontComboBox->setFixedWidth(160);
    JvToolBar1->layout()->addWidget(FontComboBox);
    rowLabel(JvToolBar1, QStringLiteral("字体大小 "));
    FontSizeCombobox = new QComboBox(JvToolBar1);
    FontSizeCombobox->setEditable(true);
    FontSizeCombobox->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= 72; ++i)
        FontSizeCombobox->addItem(QString::number(i));
    FontSizeCombobox->setCurrentIndex(-1);
    FontSizeCombobox->setFixedWidth(56);
    JvToolBar1->layout()->addWidget(FontSizeCombobox);
    FontBoldBtn = toolButton(JvToolBar1, QStringLiteral("粗体"));
    FontItalicBtn = toolButton(JvToolBar1, QStringLiteral("斜体"));
    FontUnderLineBtn = toolButton(JvToolBar1, QStringLiteral("下划线"));
    TextStyleBtn1 = toolButton(JvToolBar1, QStringLiteral("左对齐"), QStringLiteral("左对齐(若设置旋转，此属性无效)"));
    TextStyleBtn2 = toolButton(JvToolBar1, QStringLiteral("居中"), QStringLiteral("居中(若设置旋转，此属性无效)"));
    TextStyleBtn3 = toolButton(JvToolBar1, QStringLiteral("右对齐"), QStringLiteral("右对齐(若设置旋转，此属性无效)"));
    FontStrikeOutBtn = toolButton(JvToolBar1, QStringLiteral("删除线"));
    for (QToolButton *b : {FontBoldBtn, FontItalicBtn, FontUnderLineBtn, FontStrikeOutBtn, TextStyleBtn1, TextStyleBtn2,
                           TextStyleBtn3})
        b->setCheckable(true);
    FontColorBtn = toolButton(JvToolBar1, QStringLiteral("设置文字颜色"));
    BkColorBtn = toolButton(JvToolBar1, QStringLiteral("背景颜色"));
    const char *rotations[] = {"水平显示字体", "旋转90∠显示字体", "旋转180∠显示字体", "旋转270∠显示字体"};
    for (int i = 0; i < 4; ++i) {
        TextStyleExBtn[i] = toolButton(JvToolBar1, QString::fromUtf8(rotations[i]));
        TextStyleExBtn[i]->hide();
    }
    BKImgBtn = toolButton(JvToolBar1, QStringLiteral("更换背景图片 "));
    static_cast<QHBoxLayout *>(JvToolBar1->layout())->addStretch();

    // Row 2: remembered bounds and delete.
    JvToolBar2 = toolbarRow(XPanel8, rows);
    const char *positions[] = {"保存组件大小及位置", "设置组件长度", "设置组件高度", "设置组件左[X]", "设置组件上[Y]",
                               "设置组件长高"};
    for (int i = 1; i <= 6; ++i) {
        cPosBtn[i] = toolButton(JvToolBar2, QString::fromUtf8(positions[i - 1]));
        cPosBtn[i]->setEnabled(i == 1);
    }
    DelBtn = toolButton(JvToolBar2, QStringLiteral("删除组件"));
    DelBtn->setEnabled(false);
    rowLabel(JvToolBar2, QStringLiteral("Ctrl 或 Shift + ↑↓←→  快速更改组件的位置或大小"));
    static_cast<QHBoxLayout *>(JvToolBar2->layout())->addStretch();

    // Row 3: bindings and the control list.
    JvToolBar3 = toolbarRow(XPanel8, rows);
    ToolButton7 = toolButton(JvToolBar3, QStringLiteral("设置字典数据"));
    ToolButton8 = toolButton(JvToolBar3, QStringLiteral("设置外部Excel数据"));
    ToolButton16 = toolButton(JvToolBar3, QStringLiteral("批量取消绑定"));
    connect(ToolButton16, &QToolButton::clicked, this, [this] { Binding->BatchUnbindClick(); });
    connect(ToolButton7, &QToolButton::clicked, this, [this] {
        TFrmDicts dicts(this);
        dicts.exec();
        LoadBindingLists();
    });
    connect(ToolButton8, &QToolButton::clicked, this, [this] { DataSourceWindowRequest(); });
    rowLabel(JvToolBar3, QStringLiteral("组件列表"));
    Cb_ControlList = new QComboBox(JvToolBar3);
    Cb_ControlList->setMinimumWidth(260);
    JvToolBar3->layout()->addWidget(Cb_ControlList);
    SerialBtn = toolButton(JvToolBar3, QStringLiteral("设置计数器"));
    PrintBtn = toolButton(JvToolBar3, QStringLiteral("设置打印布局"));
    ToolButton12 = toolButton(JvToolBar3, QStringLiteral("公式"));
    auto *typeLabel = rowLabel(JvToolBar3, QStringLiteral("模版类型"));
    CB_ModelTypeList = new QComboBox(JvToolBar3);
    JvToolBar3->layout()->addWidget(CB_ModelTypeList);
    for (QWidget *w : {static_cast<QWidget *>(SerialBtn), static_cast<QWidget *>(PrintBtn),
                       static_cast<QWidget *>(ToolButton12), static_cast<QWidget *>(typeLabel),
                       static_cast<QWidget *>(CB_ModelTypeList)})
        w->hide();
    static_cast<QHBoxLayout *>(JvToolBar3->layout())->addStretch();

    // Row 4: real size and offsets.
    JvToolBar4 = toolbarRow(XPanel8, rows);
    auto edit = [this](QWidget *row) {
        auto *e = new QLineEdit(QStringLiteral("0"), row);
        e->setFixedWidth(50);
        row->layout()->addWidget(e);
        return e;
    };
    rowLabel(JvToolBar4, QStringLiteral("票据物理宽度(水平)"));
    XEdit1 = edit(JvToolBar4);
    rowLabel(JvToolBar4, QStringLiteral("[毫米]"));
    rowLabel(JvToolBar4, QStringLiteral("高度(垂直)"));
    XEdit2 = edit(JvToolBar4);
    rowLabel(JvToolBar4, QStringLiteral("[毫米]"));
    rowLabel(JvToolBar4, QStringLiteral("打印偏移左右"));
    XEdit3 = edit(JvToolBar4);
    rowLabel(JvToolBar4, QStringLiteral("打印偏移上下"));
    XEdit4 = edit(JvToolBar4);
    // Whole millimetres above 0 for the real size, as the header reader takes them; whole offsets.
    MakeWholeNumberEdit(XEdit1, TWholeNumbers::AboveZero, 5);
    MakeWholeNumberEdit(XEdit2, TWholeNumbers::AboveZero, 5);
    MakeWholeNumberEdit(XEdit3, TWholeNumbers::Any);
    MakeWholeNumberEdit(XEdit4, TWholeNumbers::Any);
    rowLabel(JvToolBar4, QStringLiteral("偏移类型"));
    OffSetRd1 = new QRadioButton(QStringLiteral("像素"), JvToolBar4);
    OffSetRd2 = new QRadioButton(QStringLiteral("毫米"), JvToolBar4);
    OffSetRd1->setChecked(true);
    JvToolBar4->layout()->addWidget(OffSetRd1);
    JvToolBar4->layout()->addWidget(OffSetRd2);
    XSpeedButton2 = toolButton(JvToolBar4, QStringLiteral("缩小模版大小8%"));
    XSpeedButton1 = toolButton(JvToolBar4, QStringLiteral("√"));
    XSpeedButton1->hide();
    static_cast<QHBoxLayout *>(JvToolBar4->layout())->addStretch();

    // Row 5: the formula toolbar, shown with the formula tools.
    JvToolBar5 = toolbarRow(XPanel8, rows);

    // Left: palette, property grid, binding group.
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(2);
    outer->addLayout(middle, 1);
    XPageControl1 = new QTabWidget(this);
    XPageControl1->setFixedWidth(274);
    auto *TabSheet1 = new QWidget(XPageControl1);
    auto *left = new QVBoxLayout(TabSheet1);
    left->setContentsMargins(2, 2, 2, 2);
    left->setSpacing(2);
    XScrollBox10 = new QScrollArea(TabSheet1);
    XScrollBox10->setFixedHeight(191);
    PalettePanel = new QWidget(XScrollBox10);
    XScrollBox10->setWidget(PalettePanel);
    left->addWidget(XScrollBox10);
    XPanel3 = new QWidget(TabSheet1);
    left->addWidget(XPanel3, 1);
    PropertyHelpLbl = new QLabel(TabSheet1);
    PropertyHelpLbl->setFixedHeight(36);
    PropertyHelpLbl->setWordWrap(true);
    PropertyHelpLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    left->addWidget(PropertyHelpLbl);
    XPanel2 = new QWidget(TabSheet1);
    XPanel2->setFixedHeight(229);
    auto *bindLayout = new QVBoxLayout(XPanel2);
    bindLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new QGroupBox(XPanel2);
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    // A group box title has one line: the lines after the first show under it.
    BindingHint = new QLabel(GroupBox1);
    BindingHint->setWordWrap(true);
    BindingHint->hide();
    groupLayout->addWidget(BindingHint);
    Binding = new TBindingGroup(GroupBox1);
    BindingControls = Binding;
    Binding->RequestDataSourceWindow = [this] {
        // Posted, as the form's message 2013: the source list's change handler ends first.
        QMetaObject::invokeMethod(this, [this] { DataSourceWindowRequest(); }, Qt::QueuedConnection);
    };
    Binding->Reselect = [this](QWidget *) {
        if (DesignerPage)
            UpdateSelectionPanels(DesignerPage->DesignPanel()->Surface());
    };
    groupLayout->addWidget(BindingControls);
    SetBindingCaption(QStringLiteral("数据绑定[提示:不显示绑定的数据]"));
    groupLayout->addStretch();
    bindLayout->addWidget(GroupBox1);
    left->addWidget(XPanel2);
    XPageControl1->addTab(TabSheet1, QStringLiteral("组件面板"));
    middle->addWidget(XPageControl1);

    // Centre: the page.
    ScrollBox = new TJvDesignScrollBox(this);
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    middle->addWidget(ScrollBox, 1);

    // Right: option pages.
    Extpanel = new QWidget(this);
    Extpanel->setFixedWidth(190);
    auto *extLayout = new QVBoxLayout(Extpanel);
    extLayout->setContentsMargins(0, 0, 0, 0);
    ExtDesignedPage = new QTabWidget(Extpanel);
    ExtDesignedPage->setFixedWidth(190);
    extLayout->addWidget(ExtDesignedPage);
    Extpanel->hide();
    middle->addWidget(Extpanel);

    XStatusBar1 = new QStatusBar(this);
    XStatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(XStatusBar1);
    StatusPanel0->setFixedWidth(300);
    StatusPanel0->setStyleSheet(QStringLiteral("color: blue; padding-left: 2px"));
    StatusPanel1 = new QLabel(XStatusBar1);
    StatusPanel1->setFixedWidth(150);
    XStatusBar1->addWidget(StatusPanel0);
    XStatusBar1->addWidget(StatusPanel1);
    outer->addWidget(XStatusBar1);

    // Property grid and its glue.
    Inspector = NewDesignerInspector(XPanel3);
    Inspector->OnEditorMouseDown = [this](TJvCustomInspector *, TJvCustomInspectorItem *item, Qt::MouseButton button,
                                          Qt::KeyboardModifiers, int, int) {
        if (button == Qt::LeftButton)
            PropertyHelpLbl->setText(InspectorRowHint(item));
    };

    FontSwatch = PaintSwatch(swatchTemplate(true), clBlack);
    BkSwatch = PaintSwatch(swatchTemplate(false), 0xFFFFFF);
    FontColorBtn->setIcon(QIcon(QPixmap::fromImage(FontSwatch)));
    BkColorBtn->setIcon(QIcon(QPixmap::fromImage(BkSwatch)));

    ShowPaletteButtons();

    // Formula tools by the registry switch; the formula and batch commands come with their unit.
    const bool expr = IsExprDesignEnabled();
    XPanel8->setFixedHeight(expr ? 129 : 100);
    JvToolBar5->setVisible(expr);
    XSpeedButton2->setVisible(expr);
    if (expr) {
        auto *menu = new QMenuBar(this);
        menu->addMenu(QStringLiteral("操作"));
        outer->setMenuBar(menu);
    }

    RepaintTimer = new QTimer(this);
    RepaintTimer->setInterval(500);
    connect(RepaintTimer, &QTimer::timeout, this, &TFrmDesign::RepaintCellControls);
    RepaintTimer->start();

    connect(ToolButton13, &QToolButton::clicked, this, [this] { SaveTemplate(); });
    connect(FontComboBox, qOverload<int>(&QComboBox::activated), this, [this] { FontComboBoxClick(); });
    connect(FontSizeCombobox, qOverload<int>(&QComboBox::activated), this, [this] { FontSizeComboboxSelect(); });
    connect(FontBoldBtn, &QToolButton::clicked, this, [this] { ToggleFontStyle(0); });
    connect(FontItalicBtn, &QToolButton::clicked, this, [this] { ToggleFontStyle(1); });
    connect(FontUnderLineBtn, &QToolButton::clicked, this, [this] { ToggleFontStyle(2); });
    connect(FontStrikeOutBtn, &QToolButton::clicked, this, [this] { ToggleFontStyle(3); });
    connect(TextStyleBtn1, &QToolButton::clicked, this, [this] { TextStyleClick(1); });
    connect(TextStyleBtn2, &QToolButton::clicked, this, [this] { TextStyleClick(2); });
    connect(TextStyleBtn3, &QToolButton::clicked, this, [this] { TextStyleClick(3); });
    connect(FontColorBtn, &QToolButton::clicked, this, [this] { FontColorBtnClick(); });
    connect(BkColorBtn, &QToolButton::clicked, this, [this] { BkColorBtnClick(); });
    connect(BKImgBtn, &QToolButton::clicked, this, [this] { BKImgBtnClick(); });
    connect(cPosBtn[1], &QToolButton::clicked, this, [this] { cPosBtn1Click(); });
    for (int i = 2; i <= 6; ++i)
        connect(cPosBtn[i], &QToolButton::clicked, this, [this, i] { PositionClick(i); });
    connect(DelBtn, &QToolButton::clicked, this, [this] { DelBtnClick(); });
    connect(SerialBtn, &QToolButton::clicked, this, [this] { SerialBtnClick(); });
    connect(Cb_ControlList, &QComboBox::textActivated, this, [this](const QString &text) { SelectFromControlList(text); });

    Tools = new TDesignTools(this);

    RefreshControlList();
    UpdateSelectionPanels(nullptr);
}

// ---- Loading

void TFrmDesign::LoadBindingLists()
{
    // The dictionary and outside-data-source lists of the binding group.
    Binding->LoadBindingLists();
    if (LoadDataSourceBindingLists)
        LoadDataSourceBindingLists(this);
}

void TFrmDesign::DataSourceWindowRequest()
{
    if (OpenDataSourceWindow)
        OpenDataSourceWindow(this);
    LoadBindingLists();
}

void TFrmDesign::ApplyTemplateType()
{
    // This designer has no template-type list: the type is carried as loaded.
}

void TFrmDesign::SetFormulaEnabled(bool on)
{
    ExprEnabled = on;
}

TEditPanels *TFrmDesign::LoadDesignSurface(const QString &pageXml)
{
    if (pageXml.trimmed().isEmpty())
        return nullptr;
    TQAPXMLDocument doc;
    QString error;
    if (!doc.LoadText(pageXml, &error)) {
        LogError(QStringLiteral("Designer: the page XML does not parse: ") + error);
        return nullptr;
    }
    pugi::xml_node pageElement = doc.Root().first_child();
    while (pageElement && pageElement.type() != pugi::node_element)
        pageElement = pageElement.next_sibling();
    if (!pageElement || !isClassElement(pageElement))
        return nullptr;

    if (Inspector)
        Inspector->Clear();
    SelectedControl = nullptr;
    SelectedElement = nullptr;
    DesignerPage.reset();
    DesignerPage = std::make_unique<TEditPanels>(0, ScrollBox);
    TEditPanels *page = DesignerPage.get();
    TQAPDesignPanel *panel = page->DesignPanel();
    // The controls inherit the roles of the page, not the dark ones around it: their text keeps
    // its own colour (a dark background role would turn it light).
    panel->setBackgroundRole(QPalette::Window);
    panel->setForegroundRole(QPalette::WindowText);
    panel->SetDrawRules(false);
    panel->SetActive(true);
    TJvDesignSurface *surface = panel->Surface();
    surface->OnDelete = [this](QObject *sender) { RejectDeleteKey(sender); };
    // Adds, and moves and sizes by mouse or by Ctrl/Shift and the arrow keys.
    surface->OnChange = [this](QObject *) {
        if (DesignerPage)
            DesignerPage->Modified = true;
        if (!LoadingPage)
            RefreshControlList();
        RefreshPropertyGrid();
    };
    surface->OnSelectionChange = [this](QObject *sender) { UpdateSelectionPanels(sender); };
    surface->OnGetAddClass = [this](QObject *sender, QString &addClass) { SupplyAddClass(sender, addClass); };
    page->Title = GetXmlValue(pageXml, QStringLiteral("Title"));
    panel->show();
    panel->setEnabled(true);

    ApplyXmlProperties(pageElement, page, true);

    const QString pageName = QString::fromUtf8(pageElement.name());
    QList<QPair<pugi::xml_node, QPointer<QWidget>>> made;
    const TNotifyEvent selectionChange = surface->OnSelectionChange;
    surface->OnSelectionChange = nullptr;
    LoadingPage = true;
    for (pugi::xml_node n = pageElement.first_child(); n; n = n.next_sibling()) {
        if (!isClassElement(n) || XmlNameIs(n.name(), pageName))
            continue;
        surface->AddClass = QString::fromUtf8(n.name());
        QWidget *control = nullptr;
        try {
            control = surface->AddComponent();
        } catch (const std::exception &e) {
            LogError(QStringLiteral("Designer: control %1 not made: %2").arg(surface->AddClass, QString::fromUtf8(e.what())));
        }
        surface->AddClass.clear();
        if (!control) {
            LogInfo(QStringLiteral("Template control class %1 is unknown and skipped").arg(QString::fromUtf8(n.name())));
            continue;
        }
        RenameComponent(control, control->objectName() + QLatin1Char('_') + NewUniqueId());
        if (IQAPElment *element = ElementOf(control)) {
            if (IQAPDesign *design = element->GetDesign())
                ApplyXmlControlId(n, design->GetDesignObject());
            if (control->parentWidget() != panel)
                control->setParent(panel);
        }
        made.append({n, control});
    }
    surface->ClearSelection();
    surface->OnSelectionChange = selectionChange;
    LoadingPage = false;

    // Every control exists with its ID: links by ID find their control whatever the order.
    for (const auto &[n, created] : made) {
        const QString id = ReadXmlControlId(n);
        QWidget *control = id.trimmed().isEmpty() ? nullptr : FindControlById(id);
        if (!control)
            control = created;
        if (!control)
            continue;
        if (IQAPElment *element = ElementOf(control))
            if (IQAPDesign *design = element->GetDesign())
                ApplyXmlProperties(n, design->GetDesignObject(), true);
    }

    // The real size from the header values; a page without a picture is a white page of it.
    page->RealWidth = WholeNumberText(XEdit1).toInt();
    page->RealHeight = WholeNumberText(XEdit2).toInt();
    if ((!page->Picture() || page->Picture()->Empty()) && page->RealWidth > 1 && page->RealHeight > 1)
        panel->resize(MmToDesignPixels(page->RealWidth), MmToDesignPixels(page->RealHeight));
    page->Modified = false;
    RefreshControlList();
    return page;
}

// ---- Saving and closing

QString TFrmDesign::BuildTemplateHeader() const
{
    TTemplateHeader h;
    h.RealWidth = WholeNumberText(XEdit1).toInt();
    h.RealHeight = WholeNumberText(XEdit2).toInt();
    h.PrintLeft = WholeNumberText(XEdit3).toInt();
    h.PrintTop = WholeNumberText(XEdit4).toInt();
    h.DocType = -1;
    h.RealType = OffSetRd2->isChecked() ? 1 : 0;
    h.BoUserPrintSetting = BoUserPrintSetting;
    h.PrintXCount = PrintXCount;
    h.PrintXWidth = PrintXWidth;
    h.PrintYCount = PrintYCount;
    h.PrintYWidth = PrintYWidth;
    h.ExprStr = ExprText;
    h.BoExprStr = ExprEnabled;
    h.Combine = CombineValues;
    h.PrintPaperWidth = PrintPaperWidth;
    h.PrintPaperHeight = PrintPaperHeight;
    const TControlList &list = DesignerControlList();
    for (int i = 0; i < list.Count(); ++i) {
        QWidget *control = list.Control(i);
        if (!control || control->isHidden() || !list.Element(i))
            continue;
        auto *bind = DesignInterfaceOf<IQAPDataBind>(control);
        if (!bind)
            continue;
        TControlBinding b;
        b.ControlId = list.Element(i)->GetID();
        b.Kind = bind->GetBindKind();
        b.Name = bind->GetDataSourceName();
        b.Table = bind->GetTableName();
        b.HelpName = bind->GetFieldName();
        h.Bindings << b;
    }
    return ::BuildTemplateHeader(h);
}

bool TFrmDesign::SaveTemplate()
{
    CommitHeaderEdits();
    // Both texts are built before either is handed over.
    const bool withPage = PageSaveHandler && DesignerPage;
    const QString page = withPage ? SavePageToXml(DesignerPage.get()) : QString();
    const QString header = HeaderSaveHandler ? BuildTemplateHeader() : QString();
    const QString id = DesignerPage ? DesignerPage->DBID : QString();
    bool ok = true;
    if (withPage) {
        if (PageSaveHandler(page, id, false))
            LoadedPageXml = page;
        else
            ok = false;
    }
    if (HeaderSaveHandler) {
        if (HeaderSaveHandler(header, id, false))
            LoadedHeaderXml = header;
        else
            ok = false;
    }
    return ok;
}

bool TFrmDesign::IsChanged() const
{
    if (PageSaveHandler && DesignerPage && SavePageToXml(DesignerPage.get()) != LoadedPageXml)
        return true;
    return HeaderSaveHandler && BuildTemplateHeader() != LoadedHeaderXml;
}

bool TFrmDesign::CloseQuery()
{
    // The modeless formula editor goes first: its last text takes part in the check.
    if (Tools)
        Tools->CloseFormulaEditor();
    CommitHeaderEdits();
    if (IsChanged()
        && AppMessageBox(nullptr, QStringLiteral("是否保存修改?"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION)
               == IDYES
        && !SaveTemplate())
        return false;   // the store refused: nothing is lost, the window stays
    ClearSelectionTarget();
    return true;
}

void TFrmDesign::reject()
{
    if (CloseQuery())
        QDialog::reject();
}

void TFrmDesign::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmDesign::CommitHeaderEdits()
{
    for (QLineEdit *edit : {XEdit1, XEdit2, XEdit3, XEdit4})
        CommitWholeNumber(edit);
}

void TFrmDesign::MarkLoaded()
{
    LoadedPageXml = DesignerPage ? SavePageToXml(DesignerPage.get()) : QString();
    LoadedHeaderXml = BuildTemplateHeader();
}

void TFrmDesign::ClearSelectionTarget()
{
    SelectedControl = nullptr;
    SelectedElement = nullptr;
    if (Inspector)
        Inspector->Clear();
}

// ---- Quick font mode

void TFrmDesign::SilentSaveAndClose()
{
    if (!QuickFontMode)
        return;
    show();
    ApplyFontToAll();
    SaveTemplate();
    close();
}

void TFrmDesign::ApplyFontToAll()
{
    const std::optional<TFontChoice> choice = AskBatchFont ? AskBatchFont() : std::nullopt;
    if (!choice)
        return;
    for (QWidget *control : DesignerControlList().Controls()) {
        if (!control || control->isHidden())
            continue;
        if (auto *text = DesignInterfaceOf<IQAPTextDesign>(control)) {
            text->SetFontName(choice->Name);
            text->SetFontSize(choice->Size);
            text->SetTextStyle(choice->Style);
            text->SetFontBold(choice->Bold);
        }
    }
    RefreshPropertyGrid();
}

// ---- Selection

void TFrmDesign::UpdateSelectionPanels(QObject *sender)
{
    if (Tools)
        Tools->HideOptionPages();
    Extpanel->hide();
    if (Inspector)
        Inspector->Clear();
    BindingControls->hide();
    SetBindingCaption(QStringLiteral("数据绑定,请用鼠标选择一个模版上的组件"));
    TJvDesignSurface *surface = DesignerPage ? DesignerPage->DesignPanel()->Surface() : nullptr;
    if (!surface || sender != surface)
        return;
    for (QToolButton *b : {TextStyleBtn1, TextStyleBtn2, TextStyleBtn3}) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    for (QToolButton *b : TextStyleExBtn) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    DelBtn->setEnabled(false);
    const TJvDesignObjectArray selection = surface->GetSelection();
    if (selection.isEmpty())
        return;
    try {
        auto *control = qobject_cast<QWidget *>(selection.first());
        if (control)
            SelectedControl = control;
        IQAPElment *element = control ? ElementOf(control) : nullptr;
        if (!element)
            return;
        DelBtn->setEnabled(true);
        SelectedElement = element;
        IQAPDesign *design = element->GetDesign();
        if (Inspector)
            InspectControl(Inspector, control);
        StatusPanel0->setText((design ? design->GetHelpText() : QString()) + QStringLiteral("[按上方的删除组件按钮删除]"));

        auto *text = QapQuery<IQAPTextDesign>(design);
        for (QToolButton *b : {FontBoldBtn, FontItalicBtn, FontUnderLineBtn, FontStrikeOutBtn, FontColorBtn})
            b->setEnabled(text != nullptr);
        if (text) {
            FontBoldBtn->setChecked(text->GetFontBold());
            FontItalicBtn->setChecked(text->GetFontItalic());
            FontUnderLineBtn->setChecked(text->GetFontUnderLine());
            FontStrikeOutBtn->setChecked(text->GetFontStrikeOut());
            PaintFontSwatch(text->GetFontColor());
            SelectFontName(text->GetFontName());
            FontSizeCombobox->setCurrentIndex(FontSizeCombobox->findText(QString::number(text->GetFontSize())));
            FontSizeCombobox->setEditText(QString::number(text->GetFontSize()));
            const bool align = text->HasTextStyle();
            QToolButton *buttons[] = {TextStyleBtn1, TextStyleBtn2, TextStyleBtn3};
            for (QToolButton *b : buttons)
                b->setEnabled(align);
            if (align) {
                const int style = text->GetTextStyle();
                buttons[style == 2 ? 1 : style == 3 ? 2 : 0]->setChecked(true);
            }
        } else {
            for (QToolButton *b : {FontBoldBtn, FontItalicBtn, FontUnderLineBtn, FontStrikeOutBtn})
                b->setChecked(false);
        }

        auto *back = dynamic_cast<IQAPBakcGroundColor *>(design);
        BkColorBtn->setEnabled(back != nullptr);
        if (back)
            PaintBkSwatch(back->GetBakcGroundColor());

        if (auto *font = dynamic_cast<IQAPFontDesign *>(design)) {
            for (QToolButton *b : TextStyleExBtn)
                b->setEnabled(true);
            const int turn = font->GetFontExtStyle() / 900;
            TextStyleExBtn[turn >= 0 && turn <= 3 ? turn : 0]->setChecked(true);
        }
        for (QToolButton *b : TextStyleExBtn)
            b->hide();

        auto *bind = dynamic_cast<IQAPDataBind *>(design);
        if (!bind) {
            SetBindingCaption(QStringLiteral("数据绑定(此控件不支持)\r\n请用鼠标选择一个模版上的组件"));
        } else {
            SetBindingCaption(QStringLiteral("数据绑定[提示:不显示绑定的数据]"));
            Binding->ShowControlBinding(control);
            BindingControls->show();
        }
        if (Tools)
            Tools->UpdateOptionPages(control);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Designer: selection panels: ") + QString::fromUtf8(e.what()));
    }
}

void TFrmDesign::SetBindingCaption(const QString &caption)
{
    const qsizetype lineEnd = caption.indexOf(QLatin1Char('\n'));
    const QString first = lineEnd < 0 ? caption : caption.left(lineEnd);
    const QString rest = lineEnd < 0 ? QString() : caption.mid(lineEnd + 1).trimmed();
    GroupBox1->setTitle(QString(first).remove(QLatin1Char('\r')));
    BindingHint->setText(rest);
    BindingHint->setVisible(!rest.isEmpty());
}

QString TFrmDesign::BindingCaption() const
{
    if (BindingHint->text().isEmpty())
        return GroupBox1->title();
    return GroupBox1->title() + QStringLiteral("\r\n") + BindingHint->text();
}

void TFrmDesign::RefreshPropertyGrid()
{
    if (!Inspector)
        return;
    // The open editor of the selected row shows the value anew unless the user is typing into it.
    if (TJvCustomInspectorItem *row = Inspector->Selected())
        if (row->Editing() && row->EditCtrl() && !row->EditCtrl()->isModified())
            row->Undo();
    Inspector->viewport()->update();
}

void TFrmDesign::SelectFontName(const QString &name)
{
    FontComboBox->setCurrentIndex(FontComboBox->findText(name, Qt::MatchFixedString));
}

void TFrmDesign::RefreshControlList()
{
    Cb_ControlList->clear();
    const TControlList &list = DesignerControlList();
    for (int i = 0; i < list.Count(); ++i) {
        QWidget *control = list.Control(i);
        IQAPElment *element = list.Element(i);
        if (!control || control->isHidden() || !element)
            continue;
        if (IQAPDesign *design = element->GetDesign())
            Cb_ControlList->addItem(design->GetHelpText());
    }
    Cb_ControlList->setCurrentIndex(-1);
}

void TFrmDesign::SelectFromControlList(const QString &helpText)
{
    QWidget *control = FindControlByHelpText(helpText);
    if (!control || !DesignerPage)
        return;
    TJvDesignSurface *surface = DesignerPage->DesignPanel()->Surface();
    surface->SetSelection({control});
    UpdateSelectionPanels(surface);
}

// ---- Palette

void TFrmDesign::ShowPaletteButtons()
{
    qDeleteAll(PaletteButtonList);
    PaletteButtonList.clear();
    const QList<TPaletteButtonDef> &defs = PaletteButtons();
    for (int k = 0; k < defs.size(); ++k) {
        const TPaletteButtonDef &def = defs[k];
        auto *b = new QToolButton(PalettePanel);
        b->setObjectName(QString::fromLatin1(def.Name));
        b->setText(QString::fromUtf8(def.Caption));
        b->setToolTip(QString::fromUtf8(def.Hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFixedSize(PaletteButtonWidth, PaletteButtonHeight);
        b->move(PaletteButtonPos(k, PalettePanelWidth));
        b->setVisible(true);
        b->setEnabled(true);
        const QString className = def.ClassName();
        connect(b, &QToolButton::clicked, this, [this, className] { PaletteClick(className); });
        PaletteButtonList << b;
    }
    const QToolButton *last = PaletteButtonList.last();
    PalettePanel->resize(PalettePanelWidth - 12, last->y() + last->height() + 5);
}

void TFrmDesign::PaletteClick(const QString &className)
{
    PendingAddClass = className;
}

void TFrmDesign::SupplyAddClass(QObject *, QString &addClass)
{
    if (!PendingAddClass.isEmpty())
        addClass = PendingAddClass;
    PendingAddClass.clear();
    RefreshControlList();
}

// ---- Commands

void TFrmDesign::DelBtnClick()
{
    QWidget *control = SelectedControl;
    if (!control || !SelectedElement || ElementOf(control) != SelectedElement)
        return;
    const QString id = SelectedElement->GetID().trimmed();
    if (ExprEnabled && !id.isEmpty() && ExprText.contains(id, Qt::CaseInsensitive)) {
        AppMessageBox(nullptr, QStringLiteral("此组件参与了公式计算，为保证公式的完整性，无法删除此组件"),
                      QStringLiteral("无法操作"), MB_OK | MB_ICONERROR);
        return;
    }
    if (DesignerPage)
        DesignerPage->DesignPanel()->Surface()->ClearSelection();
    control->hide();
    ClearSelectionTarget();
    DelBtn->setEnabled(false);
    RefreshControlList();
}

void TFrmDesign::RejectDeleteKey(QObject *)
{
    AppMessageBox(nullptr, QStringLiteral("请使用[删除组件]按钮删除，不支持Del键"), QStringLiteral("无法操作"),
                  MB_OK | MB_ICONERROR);
}

void TFrmDesign::BKImgBtnClick()
{
    if (!DesignerPage || !ChoosePictureFile)
        return;
    const QString file = ChoosePictureFile();
    if (!file.isEmpty() && QFileInfo::exists(file))
        LoadBackgroundFile(file);
}

bool TFrmDesign::LoadBackgroundFile(const QString &fileName)
{
    if (!DesignerPage)
        return false;
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext != QLatin1String("BMP") && ext != QLatin1String("JPG")) {
        AppMessageBox(nullptr, QStringLiteral("不支持选择的文件类型\r\n请选择.JPG | .BMP 类型"), QStringLiteral("错误"),
                      MB_OK | MB_ICONERROR);
        return false;
    }
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull()) {
        AppMessageBox(nullptr, QStringLiteral("图片文件无法读取:\r\n") + fileName, QStringLiteral("错误"),
                      MB_OK | MB_ICONERROR);
        return false;
    }
    // The design size is kept, so the controls keep their print places: a picture whose proportions
    // differ by at most 1% (a rescan) is stretched to it, another only when the user agrees; a page
    // without a size shrinks the picture as a new template does.
    QSize size = PageDesignSize();
    if (size.isEmpty()) {
        size = ScaledPictureSize(image.size(), NewTemplatePictureFactor(image.width(), ext));
    } else {
        const QSize kept = ScaledPictureSize(image.size(), double(size.width()) / image.width());
        if (std::abs(kept.height() - size.height()) > std::max(1, size.height() / 100)
            && AppMessageBox(nullptr,
                             QStringLiteral("所选图片的宽高比例与模版不同:\r\n图片 %1 x %2 像素，模版 %3 x %4 毫米\r\n\r\n"
                                            "是否将图片拉伸到模版大小?(组件的打印位置不变)\r\n选择\"否\"则不更换背景图片")
                                 .arg(image.width())
                                 .arg(image.height())
                                 .arg(WholeNumberText(XEdit1), WholeNumberText(XEdit2)),
                             QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION)
                   != IDYES)
            return false;
    }
    // Both kinds are kept as a quality-100 JPEG picture.
    TQapPicture picture;
    picture.Image = StretchPicture(image, size).convertToFormat(QImage::Format_RGB32);
    DesignerPage->SetImageData(JpegToBase64(&picture));
    DesignerPage->UpdateBackground();
    DesignerPage->Modified = true;
    return true;
}

QSize TFrmDesign::PageDesignSize() const
{
    if (!DesignerPage)
        return {};
    const TQapPicture *picture = DesignerPage->Picture();
    if (picture && !picture->Empty())
        return {DesignerPage->GetPageWidth(), DesignerPage->GetPageHeight()};
    const int w = WholeNumberText(XEdit1).toInt(), h = WholeNumberText(XEdit2).toInt();
    if (w > 1 && h > 1)
        return {MmToDesignPixels(w), MmToDesignPixels(h)};
    return {};
}

QWidget *TFrmDesign::SelectedVisibleControl() const
{
    // Only a print control: after Esc the page panel itself is the selection.
    QWidget *control = SelectedControl;
    return control && !control->isHidden() && ElementOf(control) ? control : nullptr;
}

void TFrmDesign::FontComboBoxClick()
{
    const QString name = FontComboBox->currentText();
    if (FontComboBox->findText(name, Qt::MatchFixedString) < 0)
        return;
    if (auto *text = DesignInterfaceOf<IQAPTextDesign>(SelectedControl))
        text->SetFontName(name);
    if (FontSizeCombobox->count() > 0 && FontSizeCombobox->currentIndex() < 0)
        FontSizeCombobox->setCurrentIndex(0);
    RefreshPropertyGrid();
}

void TFrmDesign::FontSizeComboboxSelect()
{
    const QString size = FontSizeCombobox->currentText().trimmed();
    if (FontSizeCombobox->findText(size, Qt::MatchExactly) < 0)
        return;
    bool ok = false;
    const int value = size.toInt(&ok);
    if (auto *text = DesignInterfaceOf<IQAPTextDesign>(SelectedControl))
        text->SetFontSize(ok ? value : 9);
    RefreshPropertyGrid();
}

void TFrmDesign::ToggleFontStyle(int which)
{
    auto *text = DesignInterfaceOf<IQAPTextDesign>(SelectedControl);
    if (!text)
        return;
    bool on = false;
    switch (which) {
    case 0: text->SetFontBold(on = !text->GetFontBold()); FontBoldBtn->setChecked(on); break;
    case 1: text->SetFontItalic(on = !text->GetFontItalic()); FontItalicBtn->setChecked(on); break;
    case 2: text->SetFontUnderLine(on = !text->GetFontUnderLine()); FontUnderLineBtn->setChecked(on); break;
    default: text->SetFontStrikeOut(on = !text->GetFontStrikeOut()); FontStrikeOutBtn->setChecked(on); break;
    }
    RefreshPropertyGrid();
}

void TFrmDesign::TextStyleClick(int style)
{
    auto *text = DesignInterfaceOf<IQAPTextDesign>(SelectedControl);
    if (!text)
        return;
    text->SetTextStyle(style);
    TextStyleBtn1->setChecked(style == 1);
    TextStyleBtn2->setChecked(style == 2);
    TextStyleBtn3->setChecked(style == 3);
    RefreshPropertyGrid();
}

void TFrmDesign::PaintFontSwatch(int color)
{
    FontSwatch = PaintSwatch(swatchTemplate(true), color);
    FontColorBtn->setIcon(QIcon(QPixmap::fromImage(FontSwatch)));
}

void TFrmDesign::PaintBkSwatch(int color)
{
    BkSwatch = PaintSwatch(swatchTemplate(false), color);
    BkColorBtn->setIcon(QIcon(QPixmap::fromImage(BkSwatch)));
}

void TFrmDesign::FontColorBtnClick()
{
    auto *text = DesignInterfaceOf<IQAPTextDesign>(SelectedControl);
    if (!text || !ChooseColor)
        return;
    const std::optional<QColor> c = ChooseColor(ColorFromTColor(text->GetFontColor()));
    if (!c)
        return;
    text->SetFontColor(TColorFromColor(*c));
    PaintFontSwatch(TColorFromColor(*c));
    RefreshPropertyGrid();
}

void TFrmDesign::BkColorBtnClick()
{
    auto *back = DesignInterfaceOf<IQAPBakcGroundColor>(SelectedControl);
    if (!back || !ChooseColor)
        return;
    const std::optional<QColor> c = ChooseColor(ColorFromTColor(back->GetBakcGroundColor()));
    if (!c)
        return;
    back->SetBakcGroundColor(TColorFromColor(*c));
    PaintBkSwatch(TColorFromColor(*c));
    RefreshPropertyGrid();
}

void TFrmDesign::cPosBtn1Click()
{
    QWidget *control = SelectedVisibleControl();
    if (!control)
        return;
    SavedBounds = {control->x(), control->y(), control->width(), control->height()};
    for (int i = 2; i <= 6; ++i)
        cPosBtn[i]->setEnabled(true);
    cPosBtn[2]->setToolTip(QStringLiteral("根据保存的组件信息，快速设置选择组件的长度为:%1").arg(SavedBounds.Width));
    cPosBtn[3]->setToolTip(QStringLiteral("根据保存的组件信息，快速设置选择组件的高度为:%1").arg(SavedBounds.Height));
    cPosBtn[4]->setToolTip(QStringLiteral("根据保存的组件信息，快速设置选择组件的水平位置为:%1").arg(SavedBounds.Left));
    cPosBtn[5]->setToolTip(QStringLiteral("根据保存的组件信息，快速设置选择组件的垂直位置为:%1").arg(SavedBounds.Top));
    cPosBtn[6]->setToolTip(QStringLiteral("根据保存的组件信息，快速设置选择组件的长度为:%1 高度为:%2")
                               .arg(SavedBounds.Width)
                               .arg(SavedBounds.Height));
}

void TFrmDesign::PositionClick(int button)
{
    QWidget *control = SelectedVisibleControl();
    if (!control || !cPosBtn[button]->isEnabled())
        return;
    const auto v = &TSavedBounds::Applied;
    QRect r = control->geometry();
    switch (button) {
    case 2: r.setWidth(v(SavedBounds.Width)); break;
    case 3: r.setHeight(v(SavedBounds.Height)); break;
    case 4: r.moveLeft(v(SavedBounds.Left)); break;
    case 5: r.moveTop(v(SavedBounds.Top)); break;
    default:
        r.setWidth(v(SavedBounds.Width));
        r.setHeight(v(SavedBounds.Height));
        break;
    }
    control->setGeometry(r);
    if (DesignerPage) {
        DesignerPage->Modified = true;
        DesignerPage->DesignPanel()->Surface()->RefreshFrames();
    }
    RefreshPropertyGrid();
}

void TFrmDesign::SerialBtnClick()
{
    TFrmGenSetting dialog(this);
    dialog.exec();
}

void TFrmDesign::RepaintCellControls()
{
    for (const char *name : CellControlClasses)
        RefreshControlsOfClass(QString::fromLatin1(name));
}

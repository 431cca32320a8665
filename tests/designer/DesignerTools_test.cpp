#include "designer/batch/BatchCommands.h"
#include "designer/binding/FrmClearBind.h"
#include "designer/options/OptionPane.h"
#include "designer/options/StoreFieldPage.h"
#include "designer/tools/FrmDesignTools.h"

#include "DesignerSupport.h"

#include "common/base/Config.h"
#include "printmodel/design/DesignSurface.h"
#include "inspector/grid/Inspector.h"
#include "inspector/grid/InspectorItems.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The designer opened with the formula tools switched on in a per-user key of its own.
class DesignerTools : public DesignerFixture
{
protected:
    DesignerTools()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Keys.path());
        QSettings(QSettings::NativeFormat, QSettings::UserScope, RegistryOrganization())
            .setValue(QStringLiteral("Expr"), QStringLiteral("EXPR"));
        Open(EmptyPageXml);
    }
    ~DesignerTools() override
    {
        Designer.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, NoKeys.path());
    }

    QWidget *Put(const QString &className, const QRect &r)
    {
        QWidget *c = CreateControlOfClass(className, Panel());
        c->setGeometry(r);
        c->show();
        return c;
    }
    void Select(QWidget *control)
    {
        Surface()->SetSelection({control});
        Designer->UpdateSelectionPanels(Surface());
    }
    QAction *MenuItem(const QString &caption)
    {
        for (QMenu *menu : Designer->findChildren<QMenu *>())
            for (QAction *a : menu->actions())
                if (a->text() == caption)
                    return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    QTemporaryDir Keys, NoKeys;
};

}   // namespace

TEST_F(DesignerTools, MenuAndFormulaRowAreThereWithTheFormulaTools)
{
    ASSERT_TRUE(Designer->Tools);
    ASSERT_TRUE(Designer->findChild<QMenuBar *>());
    for (const char *caption : {"公式解析", "公式解析（非模态窗口）", "水平对齐", "同类组件-水平对齐", "垂直对齐",
                                "同类组件-垂直对齐", "批量设置垂直商品选项", "批量取消编辑框只读", "批量取消右侧按钮",
                                "批量垂直设置左|宽", "批量水平移动", "批量垂直移动", "批量设置字体", "批量设置数值类型",
                                "批量设置水平商品行编号"})
        EXPECT_TRUE(MenuItem(QString::fromUtf8(caption)));
    EXPECT_TRUE(Designer->Tools->FormulaBar->isVisibleTo(Designer.get()));
    EXPECT_TRUE(Designer->XSpeedButton2->isVisibleTo(Designer.get()));
}

TEST_F(DesignerTools, SelectionShowsTheOptionPagesOfTheControl)
{
    QWidget *line = Put(QStringLiteral("TQapLine"), {20, 20, 200, 10});
    QWidget *label = Put(QStringLiteral("TQAPLabel"), {20, 60, 80, 20});
    QWidget *bar = Put(QStringLiteral("TQap1dCode"), {20, 100, 200, 80});
    const QString store = QStringLiteral("快递单数据保存选项");
    struct Case { QWidget *control; QStringList tabs; };
    for (const Case &c : {Case{line, {QStringLiteral("直线")}}, Case{label, {store}},
                          Case{bar, {QStringLiteral("条码"), store}}}) {
        Select(c.control);
        EXPECT_TRUE(Designer->Extpanel->isVisible());
        EXPECT_EQ(Designer->Tools->Pane->VisibleTabs(), c.tabs);
    }
    // The pane beside the page, the formula row under the toolbars.
    Designer->resize(1226, 854);
    QApplication::processEvents();
    Designer->grab().save(QDir(qEnvironmentVariable("QAP_SCREENSHOTS", Keys.path()))
                              .filePath(QStringLiteral("designer_tools.png")));
    const QRect pane(Designer->Extpanel->mapTo(Designer.get(), QPoint(0, 0)), Designer->Extpanel->size());
    EXPECT_LE(pane.right(), Designer->width());
    EXPECT_GE(Designer->Tools->Pane->width(), 190);

    // Store code 24 shows both of its buttons on the window's pane.
    DesignInterfaceOf<IQAPDBStore>(label)->SetDbStoreFlag(24);
    Select(label);
    QStringList checked;
    for (QRadioButton *b : Designer->Tools->Pane->ExtLetterSaveDesignedPanel->CheckedButtons())
        checked << b->text();
    EXPECT_EQ(checked, QStringList({QStringLiteral("件数"), QStringLiteral("预付金额")}));

    Surface()->ClearSelection();
    Designer->UpdateSelectionPanels(Surface());
    EXPECT_FALSE(Designer->Extpanel->isVisible());
    EXPECT_EQ(Designer->SelectedControl, label) << "the last control stays the target";
}

TEST_F(DesignerTools, MenuCommandsAndTheShrinkButtonWorkOnThePage)
{
    QWidget *model = Put(QStringLiteral("TQAPLabel"), {101, 203, 51, 30});
    QWidget *peer = Put(QStringLiteral("TQAPLabel"), {300, 212, 51, 26});
    Select(model);
    MenuItem(QStringLiteral("水平对齐"))->trigger();
    EXPECT_EQ(peer->geometry(), QRect(300, 203, 51, 30));

    Boxes.InputAnswers.append({true, QStringLiteral("abc")});
    MenuItem(QStringLiteral("批量水平移动"))->trigger();
    EXPECT_EQ(model->pos(), QPoint(101, 203));

    // A scan of the 231 x 127 mm page at twice the design size takes the page's 873 x 480.
    QImage white(1746, 960, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(Keys.filePath(QStringLiteral("bg.jpg"))));
    ASSERT_TRUE(Designer->LoadBackgroundFile(Keys.filePath(QStringLiteral("bg.jpg"))));
    EXPECT_EQ(Designer->DesignerPage->Picture()->Image.size(), QSize(873, 480));
    Designer->XSpeedButton2->click();
    EXPECT_EQ(model->geometry(), QRect(92, 186, 46, 30));
    EXPECT_EQ(Designer->DesignerPage->Picture()->Image.size(), QSize(803, 441));
}

// A batch move shows in the open row of the property grid at once.
TEST_F(DesignerTools, PropertyGridFollowsABatchMove)
{
    QWidget *label = Put(QStringLiteral("TQAPLabel"), {101, 203, 51, 30});
    Select(label);
    TJvCustomInspectorItem *row = nullptr;
    for (int i = 0; i < Designer->Inspector->VisibleCount(); ++i)
        if (Designer->Inspector->VisibleItem(i)->Name() == QStringLiteral("Left"))
            row = Designer->Inspector->VisibleItem(i);
    ASSERT_NE(row, nullptr);
    Designer->Inspector->SetSelected(row);
    ASSERT_TRUE(row->EditCtrl());
    EXPECT_EQ(row->EditCtrl()->text(), QStringLiteral("101"));
    Boxes.InputAnswers.append({true, QStringLiteral("7")});
    MenuItem(QStringLiteral("批量水平移动"))->trigger();
    EXPECT_EQ(label->x(), 108);
    EXPECT_EQ(row->EditCtrl()->text(), QStringLiteral("108"));
}

TEST_F(DesignerTools, ModelessFormulaReachesTheHeaderBeforeTheCloseCheck)
{
    MenuItem(QStringLiteral("公式解析（非模态窗口）"))->trigger();
    TFrmExpr *editor = Designer->Tools->Editors->Modeless();
    ASSERT_TRUE(editor);
    editor->SetFormulaText(QStringLiteral("A = B * C ;"));
    editor->SetFormulaEnabled(true);
    Boxes.BoxAnswers.append(IDYES);
    ASSERT_TRUE(Designer->CloseQuery());
    EXPECT_EQ(Designer->Tools->Editors->Modeless(), nullptr);
    EXPECT_EQ(Designer->ExprText, QStringLiteral("A = B * C ;"));
    EXPECT_TRUE(Designer->ExprEnabled);
    ASSERT_FALSE(Headers.isEmpty());
    const TTemplateHeader header = ReadTemplateHeader(Headers.last());
    EXPECT_EQ(header.ExprStr, QStringLiteral("A = B * C ;"));
    EXPECT_TRUE(header.BoExprStr);
}

TEST_F(DesignerTools, BatchUnbindButtonClosedByTheFrameKeepsEveryBinding)
{
    QWidget *edit = Put(QStringLiteral("TQAPEdit"), {20, 20, 80, 20});
    IQAPDataBind *bind = DesignInterfaceOf<IQAPDataBind>(edit);
    bind->SetBindKind(2);
    bind->SetDataSourceName(QStringLiteral("SRC"));
    auto onDialog = [](std::function<void(TFrmClearBind &)> action) {
        QTimer::singleShot(0, [action] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<TFrmClearBind *>(w); d && d->isVisible())
                    return action(*d);
            ADD_FAILURE() << "no dialog";
        });
    };
    ASSERT_TRUE(Designer->ToolButton16->isEnabled());
    onDialog([](TFrmClearBind &d) { d.close(); });
    Designer->ToolButton16->click();
    EXPECT_EQ(bind->GetBindKind(), 2);
    EXPECT_EQ(bind->GetDataSourceName(), QStringLiteral("SRC"));

    onDialog([](TFrmClearBind &d) { d.XOk1->click(); });
    Designer->ToolButton16->click();
    EXPECT_EQ(bind->GetBindKind(), -1);
    EXPECT_TRUE(bind->GetDataSourceName().isEmpty());
}

#include "designer/batch/BatchCommands.h"
#include "designer/dialogs/FrmNum.h"

#include "DesignToolsSupport.h"

#include "printmodel/controls/QapEdit.h"
#include "printmodel/page/TemplatePicture.h"
#include "waybill/print/PrintDialogs.h"

#include <QApplication>
#include <QFontComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kNoSelection = QStringLiteral("未选择组件，无法对齐!!!");
const QString kUnsupported = QStringLiteral("组件不支持此操作!!!");

class BatchCommands : public DesignToolsFixture
{
};

int StoreFlag(QWidget *c)
{
    return DesignInterfaceOf<IQAPDBStore>(c)->GetDbStoreFlag();
}

}   // namespace

TEST_F(BatchCommands, RowAlignmentTakesPeersWhoseTopDiffersByLessThanTen)
{
    struct Row { int dy; bool aligned; };
    for (const Row row : {Row{10, false}, Row{9, true}, Row{-9, true}, Row{-10, false}, Row{0, true}}) {
        QWidget *model = Add(QStringLiteral("TQAPLabel"), 20, 100, 60, 20);
        QWidget *peer = Add(QStringLiteral("TQAPLabel"), 200, 100 + row.dy, 60, 26);
        for (bool exact : {false, true}) {
            peer->setGeometry(200, 100 + row.dy, 60, 26);
            ASSERT_TRUE(AlignRowPeers(Controls(), model, exact));
            EXPECT_EQ(Bounds(peer), row.aligned ? QRect(200, 100, 60, 20) : QRect(200, 100 + row.dy, 60, 26))
                << row.dy;
        }
        delete model;
        delete peer;
    }
    EXPECT_TRUE(Messages.BoxTexts().isEmpty());
}

TEST_F(BatchCommands, AlignmentLeavesOtherClassesAndHiddenControlsAlone)
{
    QWidget *model = Add(QStringLiteral("TQAPEdit"), 20, 100, 60, 20);
    QWidget *label = Add(QStringLiteral("TQAPLabel"), 200, 104, 60, 26);
    QWidget *hidden = Add(QStringLiteral("TQAPEdit"), 300, 104, 60, 26);
    hidden->hide();
    QWidget *column = Add(QStringLiteral("TQAPEdit"), 27, 200, 69, 26);
    QWidget *farColumn = Add(QStringLiteral("TQAPEdit"), 28, 240, 60, 26);

    ASSERT_TRUE(AlignRowPeers(Controls(), model, false));
    ASSERT_TRUE(AlignColumnPeers(Controls(), model, true));
    EXPECT_EQ(Bounds(label), QRect(200, 104, 60, 26));
    EXPECT_EQ(Bounds(hidden), QRect(300, 104, 60, 26));
    // Left within 7 and width within 9: the column takes left, width and height.
    EXPECT_EQ(Bounds(column), QRect(20, 200, 60, 20));
    EXPECT_EQ(Bounds(farColumn), QRect(28, 240, 60, 26));
}

TEST_F(BatchCommands, CommandsRefuseWithoutASelectionOrAStoreFlag)
{
    QWidget *line = Add(QStringLiteral("TQapLine"), 20, 20, 100, 10);
    QWidget *edit = Add(QStringLiteral("TQAPEdit"), 20, 60, 100, 20);
    QWidget *deleted = Add(QStringLiteral("TQAPEdit"), 20, 90, 100, 20);
    deleted->hide();

    EXPECT_FALSE(AlignRowPeers(Controls(), nullptr, false));
    EXPECT_FALSE(AlignColumnPeers(Controls(), deleted, false));
    EXPECT_FALSE(SetColumnStoreFlags(Controls(), line));
    EXPECT_FALSE(ClearColumnReadOnly(Controls(), line));
    EXPECT_FALSE(GoodsLineNumbers(edit));
    EXPECT_FALSE(GoodsLineNumbers(nullptr));
    EXPECT_EQ(Messages.BoxTexts(),
              QStringList({kNoSelection, kNoSelection, kUnsupported, kUnsupported, kUnsupported, kNoSelection}));
    for (const auto &call : Messages.CallsOf(QStringLiteral("box"))) {
        EXPECT_EQ(call.Caption, QStringLiteral("提示"));
        EXPECT_EQ(call.Flags & MB_ICONMASK, MB_ICONERROR);
    }
    EXPECT_EQ(Bounds(edit), QRect(20, 60, 100, 20));
}

TEST_F(BatchCommands, GoodsColumnTakesTheStoreFlagReadOnlyAndButtonSettings)
{
    auto *model = Add<TQAPEdit>(QStringLiteral("TQAPEdit"), 40, 100, 80, 20);
    auto *second = Add<TQAPEdit>(QStringLiteral("TQAPEdit"), 42, 130, 78, 20);
    auto *third = Add<TQAPEdit>(QStringLiteral("TQAPEdit"), 38, 160, 82, 20);
    auto *outside = Add<TQAPEdit>(QStringLiteral("TQAPEdit"), 43, 190, 80, 20);   // left differs by 3
    DesignInterfaceOf<IQAPDBStore>(model)->SetDbStoreFlag(8);
    for (TQAPEdit *e : {second, third, outside}) {
        DesignInterfaceOf<IQAPDBStore>(e)->SetDbStoreFlag(-1);
        e->setReadOnly(true);
        e->ShowRightQuickConfig = true;
    }

    ASSERT_TRUE(SetColumnStoreFlags(Controls(), model));
    ASSERT_TRUE(ClearColumnReadOnly(Controls(), model));
    ASSERT_TRUE(ClearColumnRightButton(Controls(), model));
    for (TQAPEdit *e : {second, third}) {
        EXPECT_EQ(StoreFlag(e), 8);
        EXPECT_FALSE(e->isReadOnly());
        EXPECT_FALSE(e->ShowRightQuickConfig);
    }
    EXPECT_EQ(StoreFlag(outside), -1);
    EXPECT_TRUE(outside->isReadOnly());
    EXPECT_TRUE(outside->ShowRightQuickConfig);
}

TEST_F(BatchCommands, LeftAndWidthGoToPeersWithTheSameStoreFlag)
{
    QWidget *model = Add(QStringLiteral("TQAPLabel"), 40, 100, 80, 20);
    QWidget *same = Add(QStringLiteral("TQAPLabel"), 300, 300, 20, 25);
    QWidget *other = Add(QStringLiteral("TQAPLabel"), 300, 400, 20, 25);
    DesignInterfaceOf<IQAPDBStore>(model)->SetDbStoreFlag(37);
    DesignInterfaceOf<IQAPDBStore>(same)->SetDbStoreFlag(37);
    DesignInterfaceOf<IQAPDBStore>(other)->SetDbStoreFlag(41);

    ASSERT_TRUE(SetLeftWidthByStoreFlag(Controls(), model));
    EXPECT_EQ(Bounds(same), QRect(40, 300, 80, 25));
    EXPECT_EQ(Bounds(other), QRect(300, 400, 20, 25));
}

TEST_F(BatchCommands, MoveAllMovesVisibleControlsByTheAnsweredOffset)
{
    QWidget *a = Add(QStringLiteral("TQAPLabel"), 40, 100, 80, 20);
    QWidget *b = Add(QStringLiteral("TQAPEdit"), 200, 50, 80, 20);
    QWidget *deleted = Add(QStringLiteral("TQAPEdit"), 300, 60, 80, 20);
    deleted->hide();

    struct Case { QString answer; bool confirmed; int expected; };
    int dx = 0;
    for (const Case &c : {Case{QStringLiteral("-5"), true, -5}, Case{QStringLiteral("abc"), true, 0},
                          Case{QStringLiteral("7"), false, 0}, Case{QStringLiteral(" 12 "), true, 12}}) {
        Messages.InputAnswers.append({c.confirmed, c.answer});
        MoveAllHorizontally(Controls());
        dx += c.expected;
        EXPECT_EQ(a->pos(), QPoint(40 + dx, 100)) << c.answer.toStdString();
        EXPECT_EQ(b->pos(), QPoint(200 + dx, 50));
        EXPECT_EQ(deleted->pos(), QPoint(300, 60));
    }
    const auto request = Messages.CallsOf(QStringLiteral("input")).first().Request;
    EXPECT_EQ(request.Caption, QStringLiteral("请输入"));
    EXPECT_EQ(request.Prompt, QStringLiteral("类别名称:"));
    EXPECT_EQ(request.DefaultText, QStringLiteral("0"));

    Messages.InputAnswers.append({true, QStringLiteral("-5")});
    MoveAllVertically(Controls());
    EXPECT_EQ(a->pos(), QPoint(40 + dx, 95));
    EXPECT_EQ(deleted->pos(), QPoint(300, 60));
}

TEST_F(BatchCommands, BatchFontSetsNameSizeAndAlignmentOfTheColumnButKeepsBold)
{
    QWidget *model = Add(QStringLiteral("TQAPEdit"), 40, 100, 80, 20);
    QWidget *peer = Add(QStringLiteral("TQAPEdit"), 41, 130, 80, 20);
    QWidget *away = Add(QStringLiteral("TQAPEdit"), 200, 130, 80, 20);
    auto text = [](QWidget *c) { return DesignInterfaceOf<IQAPTextDesign>(c); };
    text(model)->SetTextStyle(2);
    text(model)->SetFontSize(11);
    text(peer)->SetFontBold(true);

    TBatchFontChoice seen;
    ASSERT_TRUE(BatchFont(Controls(), model, [&](const TBatchFontChoice &initial) {
        seen = initial;
        return std::optional<TBatchFontChoice>(TBatchFontChoice{QStringLiteral("WenQuanYi Micro Hei"), 14, 3});
    }));
    EXPECT_EQ(seen.Alignment, 2);
    EXPECT_EQ(seen.FontSize, 11);
    for (QWidget *c : {model, peer}) {
        EXPECT_EQ(text(c)->GetFontName(), QStringLiteral("WenQuanYi Micro Hei"));
        EXPECT_EQ(text(c)->GetFontSize(), 14);
        EXPECT_EQ(text(c)->GetTextStyle(), 3);
    }
    EXPECT_TRUE(text(peer)->GetFontBold());
    EXPECT_NE(text(away)->GetFontSize(), 14);

    // Closed without confirming ("直接关闭"): nothing changes.
    EXPECT_FALSE(BatchFont(Controls(), model, [](const TBatchFontChoice &) { return std::nullopt; }));
    EXPECT_EQ(text(model)->GetFontSize(), 14);
}

TEST_F(BatchCommands, NumberTypeSetsTheFormatOfEveryTextEditOfTheColumn)
{
    auto *model = Add<TPCostomEdit>(QStringLiteral("TQAPEdit"), 40, 100, 80, 20);
    auto *area = Add<TPCostomEdit>(QStringLiteral("TQapAreaEdit"), 42, 130, 80, 20);
    auto *hidden = Add<TPCostomEdit>(QStringLiteral("TQAPEdit"), 40, 160, 80, 20);
    hidden->hide();
    auto *away = Add<TPCostomEdit>(QStringLiteral("TQAPEdit"), 140, 100, 80, 20);

    struct Case { int type; TEditDisplayFormat format; };
    for (const Case c : {Case{1, dfInteger}, Case{2, dfDecimal}, Case{3, dfCurrency}}) {
        ASSERT_TRUE(BatchNumberType(Controls(), model, [&] { return std::optional<int>(c.type); }));
        EXPECT_EQ(model->DisplayFormat(), c.format);
        EXPECT_EQ(area->DisplayFormat(), c.format);
        EXPECT_EQ(hidden->DisplayFormat(), dfNone);
        EXPECT_EQ(away->DisplayFormat(), dfNone);
    }
    EXPECT_FALSE(BatchNumberType(Controls(), model, [] { return std::optional<int>(0); }));
    EXPECT_EQ(Messages.BoxTexts(), QStringList{QStringLiteral("未选择类型!!!")});
    EXPECT_FALSE(BatchNumberType(Controls(), model, [] { return std::nullopt; }));
    EXPECT_EQ(model->DisplayFormat(), dfCurrency);
}

TEST_F(BatchCommands, ShrinkingTwiceTruncatesEachStepAndShrinksTheBackground)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    TQapPicture source;
    source.SetImage(picture);
    Page->SetImageData(JpegToBase64(&source));
    QWidget *label = Add(QStringLiteral("TQAPLabel"), 101, 203, 51, 30);
    QWidget *check = Add(QStringLiteral("TQAPCheckBox"), 50, 60, 17, 17);
    QWidget *deleted = Add(QStringLiteral("TQAPEdit"), 200, 100, 100, 20);
    deleted->hide();

    ASSERT_TRUE(ShrinkPage(Page.get(), Controls()));
    EXPECT_EQ(Bounds(label), QRect(92, 186, 46, 30));
    EXPECT_EQ(Bounds(check), QRect(46, 55, 17, 17));
    EXPECT_EQ(Bounds(deleted), QRect(184, 92, 92, 20));
    EXPECT_EQ(Page->Picture()->Image.size(), QSize(368, 276));
    EXPECT_EQ(Page->DesignPanel()->size(), QSize(368, 276));

    ASSERT_TRUE(ShrinkPage(Page.get(), Controls()));
    EXPECT_EQ(Bounds(label), QRect(84, 171, 42, 30));
    EXPECT_EQ(Bounds(check), QRect(42, 50, 17, 17));
    EXPECT_EQ(Page->Picture()->Image.size(), QSize(338, 253));
    EXPECT_EQ(ShrinkValue(-5), -4);
}

TEST_F(BatchCommands, ShrinkingAPageWithoutPictureChangesNothing)
{
    QWidget *label = Add(QStringLiteral("TQAPLabel"), 101, 203, 51, 30);
    EXPECT_FALSE(ShrinkPage(Page.get(), Controls()));
    EXPECT_EQ(Bounds(label), QRect(101, 203, 51, 30));
}

namespace {

// Runs the action on the modal dialog of type T once it is up.
template <typename T>
void OnModal(std::function<void(T &)> action)
{
    QTimer::singleShot(0, [action] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<T *>(w); dialog && dialog->isVisible()) {
                action(*dialog);
                return;
            }
        ADD_FAILURE() << "no dialog";
    });
}

}   // namespace

TEST_F(BatchCommands, TheRealDialogsHandBackOnlyAConfirmedChoice)
{
    OnModal<TFrmNum>([](TFrmNum &d) {
        d.RadioButton3->click();
        d.close();
    });
    EXPECT_FALSE(AskNumberTypeDialog());
    OnModal<TFrmNum>([](TFrmNum &d) {
        d.RadioButton1->click();
        d.OkButton->click();
    });
    EXPECT_EQ(AskNumberTypeDialog(), std::optional<int>(1));

    TBatchFontChoice initial{QStringLiteral("WenQuanYi Micro Hei"), 12, 2};
    OnModal<TFrmFont>([](TFrmFont &d) {
        EXPECT_TRUE(d.RadioButton2->isChecked());
        EXPECT_EQ(d.IntEdit1->text(), QStringLiteral("12"));
        d.Button2->click();   // "直接关闭"
    });
    EXPECT_FALSE(AskBatchFontDialog(initial));
    OnModal<TFrmFont>([](TFrmFont &d) {
        d.RadioButton3->click();
        d.IntEdit1->selectAll();
        QTest::keyClicks(d.IntEdit1, QStringLiteral("15.5"));   // a decimal size: rounded
        EXPECT_EQ(d.IntEdit1->text(), QStringLiteral("15.5"));
        d.Button1->click();   // "设置字体并关闭"
    });
    const std::optional<TBatchFontChoice> choice = AskBatchFontDialog(initial);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->Alignment, 3);
    EXPECT_EQ(choice->FontSize, 16);
    EXPECT_FALSE(choice->FontName.isEmpty());
}

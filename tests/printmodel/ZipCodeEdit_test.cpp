#include "CellControlsSupport.h"

#include "printmodel/controls/CardCodeEdit.h"
#include "printmodel/controls/PassWordEdit.h"
#include "printmodel/controls/ZipCodeEdit.h"
#include "printmodel/model/PublishedProps.h"
#include "printmodel/model/ControlPrintItem.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

using ZipCodeEdit = CellPage;

TEST(CellInteger, ReadsLeadingBlanksAndSignOnly)
{
    const struct { const char *text; std::optional<int64_t> value; } rows[] = {
        {"7", 7}, {"  12", 12}, {"-3", -3}, {"+4", 4}, {"", std::nullopt}, {" ", std::nullopt},
        {"1 ", std::nullopt}, {"-", std::nullopt}, {"X", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ReadCellInteger(QString::fromLatin1(row.text)), row.value) << row.text;
}

TEST_F(ZipCodeEdit, CellsFromTexts)
{
    auto *zip = Add<TQAPZipCodeEdit>();
    const struct { const char *text; QStringList cells; const char *joined; } rows[] = {
        {"2150001", {"2", "1", "5", "0", "0", "0"}, "215000"},
        {"21", {"2", "1", "", "", "", ""}, "21"},
        {"", {"", "", "", "", "", ""}, ""},
    };
    for (const auto &row : rows) {
        zip->SetZipCodeStr(QString::fromLatin1(row.text));
        EXPECT_EQ(CellTexts(zip), row.cells) << row.text;
        EXPECT_EQ(zip->GetCellText(), QString::fromLatin1(row.joined));
        EXPECT_FALSE(zip->Updating);
    }
    // A bound value goes the same way and is kept.
    auto *bind = DesignInterfaceOf<IQAPDataBind>(zip);
    bind->SetBoundValue(QStringLiteral("100080"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("100080"));
    EXPECT_EQ(bind->GetBoundValue(), QStringLiteral("100080"));
    TDataStoreValue v;
    DesignInterfaceOf<IQAPDBStore>(zip)->GetStoreValue(v);
    EXPECT_EQ(v.TypeCode, 6);
    EXPECT_EQ(v.TextValue, QStringLiteral("100080"));
}

TEST_F(ZipCodeEdit, StoreFlagHelpTextAndPublishedOrder)
{
    auto *zip = Add<TQAPZipCodeEdit>();
    zip->setObjectName(QStringLiteral("QAPZipCodeEdit3"));
    QObject *design = DesignOf(zip)->GetDesignObject();
    EXPECT_EQ(GetPublishedProp(design, "DbStoreFlag").toInt(), 106);
    SetPublishedProp(design, "DbStoreFlag", 20);
    EXPECT_EQ(GetPublishedProp(design, "DbStoreFlag").toInt(), 106);
    SetPublishedProp(design, "AsAddrPaser", true);
    EXPECT_EQ(GetPublishedProp(design, "DbStoreFlag").toInt(), 15);
    EXPECT_EQ(DesignOf(zip)->GetHelpText(), QStringLiteral("邮政编码控件3"));

    QStringList names;
    for (const TPublishedProp &p : PublishedProps(design))
        names << p.Name;
    EXPECT_EQ(names, QString("TextStyle FontName FontSize FontBold FontItalic FontUnderLine FontStrikeOut "
                             "FontColor ATop ALeft AHeight AWidth FontExtStyle ControlName ControlId "
                             "AsAddrPaser PrintCellOffSetX DbStoreFlag").split(' '));
}

TEST_F(ZipCodeEdit, TypingMovesTheFocus)
{
    auto *zip = Add<TQAPZipCodeEdit>();
    ShowPage();
    zip->GetCellEdit(1)->setFocus();
    QTest::keyClick(zip->GetCellEdit(1), Qt::Key_3);
    EXPECT_EQ(zip->GetCellEdit(1)->text(), QStringLiteral("3"));
    EXPECT_TRUE(zip->GetCellEdit(2)->hasFocus());

    QTest::keyClick(zip->GetCellEdit(2), Qt::Key_A);   // numbers only
    EXPECT_EQ(zip->GetCellEdit(2)->text(), QString());
    EXPECT_TRUE(zip->GetCellEdit(2)->hasFocus());

    // Backspace erases the character before the cursor: the one just typed.
    QTest::keyClick(zip->GetCellEdit(2), Qt::Key_Backspace);
    EXPECT_EQ(zip->GetCellEdit(1)->text(), QString());
    EXPECT_TRUE(zip->GetCellEdit(1)->hasFocus());

    zip->GetCellEdit(0)->setFocus();
    QTest::keyClick(zip->GetCellEdit(0), Qt::Key_Backspace);
    EXPECT_TRUE(zip->GetCellEdit(0)->hasFocus());
    // The last cell has no next one.
    zip->GetCellEdit(5)->setFocus();
    QTest::keyClick(zip->GetCellEdit(5), Qt::Key_8);
    EXPECT_EQ(zip->GetCellEdit(5)->text(), QStringLiteral("8"));
    EXPECT_TRUE(zip->GetCellEdit(5)->hasFocus());
}

TEST_F(ZipCodeEdit, TypingOverAFilledCodeReplacesItCellByCell)
{
    auto *zip = Add<TQAPZipCodeEdit>();
    ShowPage();
    zip->SetZipCodeStr(QStringLiteral("123456"));
    QTest::mouseClick(zip->GetCellEdit(0), Qt::LeftButton);
    TypeKeys(QStringLiteral("654321"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("654321"));
    EXPECT_TRUE(zip->GetCellEdit(5)->hasFocus());

    // One cell in the middle: only it changes.
    QTest::mouseClick(zip->GetCellEdit(2), Qt::LeftButton);
    TypeKeys(QStringLiteral("9"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("659321"));
    EXPECT_TRUE(zip->GetCellEdit(3)->hasFocus());

    // Ctrl+A, then typing replaces the whole code from the first cell.
    const QColor cellColour = zip->GetCellEdit(0)->palette().color(QPalette::Base);
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(zip->AllCellsSelected());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(zip->GetCellEdit(i)->palette().color(QPalette::Base), zip->palette().color(QPalette::Highlight)) << i;
    TypeKeys(QStringLiteral("10"));
    EXPECT_EQ(zip->GetCellEdit(5)->palette().color(QPalette::Base), cellColour);
    EXPECT_EQ(CellTexts(zip), QStringList({"1", "0", "", "", "", ""}));
    EXPECT_TRUE(zip->GetCellEdit(2)->hasFocus());
    TypeKeys(QStringLiteral("0080"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("100080"));

    // A letter after Ctrl+A is dropped and leaves the code as it was.
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    TypeKeys(QStringLiteral("x"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("100080"));
    // A click ends the selection of all cells: typing replaces one cell again.
    QTest::mouseClick(zip->GetCellEdit(1), Qt::LeftButton);
    EXPECT_FALSE(zip->AllCellsSelected());
    TypeKeys(QStringLiteral("2"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("120080"));
}

TEST_F(ZipCodeEdit, BackspaceAndDeleteEraseAsInALineEdit)
{
    auto *zip = Add<TQAPZipCodeEdit>();
    ShowPage();
    zip->SetZipCodeStr(QStringLiteral("123456"));
    QTest::mouseClick(zip->GetCellEdit(0), Qt::LeftButton);
    TypeKeys(QStringLiteral("654321"));
    // The cursor stands behind the last character typed.
    KeyToFocus(Qt::Key_Backspace);
    EXPECT_EQ(CellTexts(zip), QStringList({"6", "5", "4", "3", "2", ""}));
    EXPECT_TRUE(zip->GetCellEdit(5)->hasFocus());
    KeyToFocus(Qt::Key_Backspace);
    EXPECT_EQ(CellTexts(zip), QStringList({"6", "5", "4", "3", "", ""}));
    EXPECT_TRUE(zip->GetCellEdit(4)->hasFocus());

    // Delete erases the character after the cursor and stays; the cells never shift.
    zip->SetZipCodeStr(QStringLiteral("123456"));
    QTest::mouseClick(zip->GetCellEdit(2), Qt::LeftButton);
    KeyToFocus(Qt::Key_Home);
    KeyToFocus(Qt::Key_Delete);
    EXPECT_EQ(CellTexts(zip), QStringList({"1", "2", "", "4", "5", "6"}));
    EXPECT_TRUE(zip->GetCellEdit(2)->hasFocus());
    KeyToFocus(Qt::Key_Backspace);
    EXPECT_EQ(CellTexts(zip), QStringList({"1", "", "", "4", "5", "6"}));
    EXPECT_TRUE(zip->GetCellEdit(1)->hasFocus());
    // From the second cell, empty now, Backspace erases the first one's.
    KeyToFocus(Qt::Key_Backspace);
    EXPECT_EQ(CellTexts(zip), QStringList({"", "", "", "4", "5", "6"}));
    EXPECT_TRUE(zip->GetCellEdit(0)->hasFocus());
    // Behind a character Delete erases the next cell's.
    zip->GetCellEdit(3)->setFocus();
    zip->GetCellEdit(3)->end(false);
    KeyToFocus(Qt::Key_Delete);
    EXPECT_EQ(CellTexts(zip), QStringList({"", "", "", "4", "", "6"}));

    // Ctrl+A then Backspace or Delete empties every cell.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        zip->SetZipCodeStr(QStringLiteral("123456"));
        QTest::mouseClick(zip->GetCellEdit(3), Qt::LeftButton);
        KeyToFocus(Qt::Key_A, Qt::ControlModifier);
        KeyToFocus(key);
        EXPECT_EQ(zip->GetCellText(), QString()) << key;
        EXPECT_TRUE(zip->GetCellEdit(0)->hasFocus()) << key;
    }
}

TEST_F(ZipCodeEdit, PasteFillsTheCellsFromTheOnePastedIntoOrIsRefusedWithAMessage)
{
    auto *zip = Add<TQAPZipCodeEdit>();
    ShowPage();
    const struct
    {
        int cell;
        bool allFirst;   // Ctrl+A before the paste
        const char *pasted;
        const char *cells;   // the code afterwards
        bool refused;
    } rows[] = {
        {0, false, "200001", "200001", false},
        {3, false, "78", "123786", false},
        {3, true, "78", "78", false},
        {0, false, " 200001\n", "200001", false},   // what a sheet's cell copies
        {0, true, " \n", "123456", false},          // blanks over a selected code change nothing
        {2, false, "200001", "123456", true},        // four cells left
        {0, false, "2000011", "123456", true},
        {0, false, "20A001", "123456", true},
    };
    for (const auto &row : rows) {
        zip->SetZipCodeStr(QStringLiteral("123456"));
        Messages.Calls.clear();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(row.pasted));
        QTest::mouseClick(zip->GetCellEdit(row.cell), Qt::LeftButton);
        if (row.allFirst)
            KeyToFocus(Qt::Key_A, Qt::ControlModifier);
        KeyToFocus(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(zip->GetCellText(), QString::fromLatin1(row.cells)) << row.pasted;
        ASSERT_EQ(Messages.BoxTexts().size(), row.refused ? 1 : 0) << row.pasted;
        if (row.refused) {
            EXPECT_TRUE(Messages.BoxTexts()[0].startsWith(QStringLiteral("邮政编码控件: 粘贴的"))) << row.pasted;
        }
    }
    // The focus stands after the last cell filled.
    QGuiApplication::clipboard()->setText(QStringLiteral("12"));
    QTest::mouseClick(zip->GetCellEdit(1), Qt::LeftButton);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(zip->GetCellEdit(3)->hasFocus());
    TypeKeys(QStringLiteral("9"));
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("112956"));

    // 粘贴 of the cell's right-click menu fills the cells the same way.
    QGuiApplication::clipboard()->setText(QStringLiteral("3344"));
    QTimer::singleShot(0, [] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            for (QAction *action : menu->actions())
                if (action->text() == u"粘贴")
                    action->trigger();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), zip->GetCellEdit(2)->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(zip->GetCellEdit(2), &menuEvent);
    EXPECT_EQ(zip->GetCellText(), QStringLiteral("113344"));
}

TEST_F(ZipCodeEdit, PrintItemPerCell)
{
    auto *zip = Add<TQAPZipCodeEdit>(40, 50);
    zip->SetZipCodeStr(QStringLiteral("215000"));
    IQAPPrintData *print = zip->GetPrintData();
    EXPECT_EQ(print->GetCount(0), 6);
    EXPECT_EQ(print->GetItem(-1), nullptr);
    EXPECT_EQ(print->GetItem(6), nullptr);
    const auto item = print->GetItem(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetPrintItemText(*item), QStringLiteral("5"));
    EXPECT_EQ(item->Kind(), pikText);
    EXPECT_EQ(item->DesignRect().Left, 40 + zip->GetCellEdit(2)->x());
    EXPECT_EQ(item->DesignRect().Top, 50 + zip->GetCellEdit(2)->y());
    EXPECT_EQ(item->PrintRect().Left, 40 + zip->GetCellEdit(2)->x());
    EXPECT_FALSE(item->HAlignOn());

    // A quarter turn: the cells run up the page, each as high as a cell is wide.
    zip->PrintCellOffSetX = 3;
    DesignInterfaceOf<IQAPFontDesign>(zip)->SetFontExtStyle(900);
    const auto turned = print->GetItem(2);
    const TPrintRect r = turned->PrintRect();
    const TPrintRect whole = GetControlPrintRect(zip, false, 0, 0);
    EXPECT_EQ(r.Top, whole.Bottom - zip->GetCellEdit(2)->x() + 3);
    EXPECT_EQ(r.Bottom - r.Top, zip->GetCellEdit(2)->width());
    EXPECT_EQ(turned->Rotation(), 900);
}

TEST_F(ZipCodeEdit, LayoutKeepsCellsInsideAndSurvivesOneCell)
{
    auto *zip = Add<TQAPZipCodeEdit>();
    Page->show();
    zip->resize(200, 30);
    for (int i = 0; i < zip->CellsMade(); ++i) {
        const QRect g = zip->GetCellEdit(i)->geometry();
        EXPECT_GE(g.left(), 0);
        EXPECT_LE(g.right(), zip->width());
        EXPECT_EQ(g.size(), QSize(12, 18));
        if (i > 0) {
            EXPECT_GT(g.left(), zip->GetCellEdit(i - 1)->geometry().right());
        }
    }
    auto *pw = Add<TPassWordEdit>();
    pw->SetEditLen(1);   // a single cell: no division by zero
    pw->resize(50, 30);
    EXPECT_EQ(pw->CellsMade(), 1);
    pw->SetEditLen(0);
    pw->resize(60, 30);
    EXPECT_EQ(pw->CellsMade(), 0);
    EXPECT_EQ(pw->GetPrintData()->GetItem(0), nullptr);
}

TEST_F(ZipCodeEdit, IdentityCardTakesXInItsLastCellOnly)
{
    auto *card = Add<TPersonCardCodeEdit>();
    EXPECT_EQ(card->CellsMade(), 18);
    EXPECT_EQ(DesignInterfaceOf<IQAPDBStore>(card)->GetDbStoreFlag(), 106);
    ShowPage();
    card->GetCellEdit(0)->setFocus();
    for (QChar c : QStringLiteral("11010519491231002"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    EXPECT_TRUE(card->GetCellEdit(17)->hasFocus());
    // The check cell: digits and X in either case; any other letter is refused.
    const struct
    {
        const char *typed;
        const char *kept;
    } check[] = {{"a", ""}, {"x", "x"}, {"5", "5"}, {"X", "X"}};
    for (const auto &row : check) {
        card->GetCellEdit(17)->clear();
        QTest::keyClicks(card->GetCellEdit(17), QString::fromLatin1(row.typed));
        EXPECT_EQ(card->GetCellEdit(17)->text(), QString::fromLatin1(row.kept)) << row.typed;
    }
    EXPECT_EQ(card->GetCellText(), QStringLiteral("11010519491231002X"));
    EXPECT_TRUE(card->GetCellEdit(17)->hasFocus());
    // Other cells stay numbers only.
    QTest::keyClicks(card->GetCellEdit(3), QStringLiteral("X"));
    EXPECT_EQ(card->GetCellEdit(3)->text(), QStringLiteral("1"));
    EXPECT_EQ(DesignOf(card)->GetHelpText().left(6), QStringLiteral("证件号码控件"));

    // A paste fills the whole number, X included; a letter in its last cell is refused.
    card->SetZipCodeStr(QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("11010519491231002X"));
    QTest::mouseClick(card->GetCellEdit(0), Qt::LeftButton);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(card->GetCellText(), QStringLiteral("11010519491231002X"));
    QGuiApplication::clipboard()->setText(QStringLiteral("11010519491231002A"));
    QTest::mouseClick(card->GetCellEdit(0), Qt::LeftButton);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(card->GetCellText(), QStringLiteral("11010519491231002X"));
    ASSERT_EQ(Messages.BoxTexts().size(), 1);
    EXPECT_TRUE(Messages.BoxTexts()[0].contains(QStringLiteral("第 18 格(只能填数字或 X)")));
}

TEST_F(ZipCodeEdit, PasswordLengths)
{
    const struct { int written; int cells; } rows[] = {{6, 6}, {40, 32}, {32, 32}, {-3, 0}, {0, 0}};
    for (const auto &row : rows) {
        auto *pw = Add<TPassWordEdit>();
        EXPECT_EQ(pw->CellsMade(), 0);
        SetPublishedProp(DesignOf(pw)->GetDesignObject(), "EditLen", row.written);
        EXPECT_EQ(pw->CellsMade(), row.cells) << row.written;
        EXPECT_EQ(pw->GetPrintData()->GetCount(0), row.cells);
        delete pw;
    }
}

TEST_F(ZipCodeEdit, PasswordCellsTakeAnyCharacterAndPrintOneEach)
{
    auto *pw = Add<TPassWordEdit>();
    IQAPDBStore *store = DesignInterfaceOf<IQAPDBStore>(pw);
    EXPECT_EQ(store->GetDbStoreFlag(), 0);
    store->SetDbStoreFlag(44);
    EXPECT_EQ(store->GetDbStoreFlag(), 44);
    pw->SetEditLen(18);   // the X rule belongs to the identity card alone
    Page->show();
    QApplication::setActiveWindow(Page.get());
    QTest::keyClicks(pw->GetCellEdit(17), QStringLiteral("k"));
    QTest::keyClicks(pw->GetCellEdit(2), QStringLiteral("#"));
    EXPECT_EQ(pw->GetCellEdit(17)->text(), QStringLiteral("k"));
    EXPECT_EQ(pw->GetCellEdit(2)->text(), QStringLiteral("#"));
    // Typed over and pasted as the other cells are.
    QTest::keyClicks(pw->GetCellEdit(2), QStringLiteral("q"));
    EXPECT_EQ(pw->GetCellEdit(2)->text(), QStringLiteral("q"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Ab1"));
    QTest::mouseClick(pw->GetCellEdit(15), Qt::LeftButton);
    KeyToFocus(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pw->GetCellText(), QStringLiteral("qAb1"));

    pw->SetEditLen(6);
    pw->SetZipCodeStr(QStringLiteral("a1b2c3"));
    IQAPPrintData *print = pw->GetPrintData();
    QStringList printed;
    for (int i = 0; i < print->GetCount(0); ++i)
        printed << GetPrintItemText(*print->GetItem(i));
    EXPECT_EQ(printed, QString("a 1 b 2 c 3").split(' '));
}

TEST_F(ZipCodeEdit, PasswordWithTheDesignerOpenKeepsOnlyTheLength)
{
    DesignerOpen = true;
    auto *pw = new TPassWordEdit(Page.get());
    pw->SetEditLen(6);
    EXPECT_EQ(pw->GetEditLen(), 6);
    EXPECT_EQ(pw->CellsMade(), 0);
    delete pw;
    EXPECT_EQ(DesignerControlList().Count(), 0);
}

} // namespace

// The waybill-record viewer over rows of a scratch database.
#include "RecordsSupport.h"

#include "records/dialogs/AutoDelFrm.h"
#include "records/letters/FrmViewExtLetter2.h"

#include "waybill/templates/WaybillFields.h"

#include "common/ui/NumEdit.h"
#include "common/ui/SearchTextLimit.h"
#include "support/LetterCatalogue.h"
#include "support/SmallScreen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class LetterViewer : public ::testing::Test
{
protected:
    QList<qint64> Listed(TLetterRecordBrowser &b)
    {
        QList<qint64> ids;
        for (int row = 0; row < b.Model().RowCount(); ++row)
            ids << b.Model().Value(row, QStringLiteral("ID")).toLongLong();
        return ids;
    }
    QString TitleOf(TFrmViewExt_Letter2 &view, const QString &field)
    {
        const int column = view.Browser().Model().FieldIndex(field);
        if (column < 0 || view.Grid->isColumnHidden(column))
            return QStringLiteral("<hidden>");
        return view.Browser().Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }

    ScratchDb db;
    TScriptedMessageService boxes;
    const QDateTime t{QDate(2013, 3, 5), QTime(8, 0)};
};

TEST_F(LetterViewer, ColumnsAreTitledFromTheCatalogue)
{
    AddLetterRow(1, t, QStringLiteral("SF001"), QStringLiteral("张三"), 2, 1, 1);
    AddLetterRow(2, t, QStringLiteral("SF002"), QStringLiteral("王五"), 2, 1, 0);
    TFrmViewExt_Letter2 view;
    const struct
    {
        const char *Field;
        const char *Title;
    } titles[] = {{"USERNAME", "操作员"},       {"ID", "编号"},         {"EXTID", "来源"},
                  {"TITLE", "模板名称"},        {"CREATEDATETIME", "日期"}, {"VALUE_2", "收件人--名称"},
                  {"VALUE_24", "预付金额"},     {"VALUE_109", "费率"},   {"VALUE_16", "寄件人名称"},
                  {"VALUE_0", "客户编号"},      {"VALUE_31", "快递单号"}, {"VALUE_30", "<hidden>"},
                  {"MEMO", "<hidden>"},         {"VALUE_9", "<hidden>"}, {"APPID", "<hidden>"},
                  {"INNERID", "<hidden>"}};
    for (const auto &c : titles)
        EXPECT_EQ(TitleOf(view, QString::fromUtf8(c.Field)), QString::fromUtf8(c.Title)) << c.Field;
    EXPECT_EQ(view.Browser().Model().Fields().first().toUpper(), QStringLiteral("USERNAME"));
    EXPECT_EQ(view.CbField->count(), 80);
    EXPECT_EQ(view.LbCount->text(), QStringLiteral("前：1000 条记录"));
    // The source column draws its picture in place of 0 and 1.
    const int ext = view.Browser().Model().FieldIndex(QStringLiteral("EXTID"));
    EXPECT_TRUE(view.Browser().Model().data(view.Browser().Model().index(0, ext), Qt::DecorationRole).isValid());

    // Copy leaves the operator out and writes title [value] lines.
    view.SelectRow(0);
    view.CopyRowClick();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("编号 [2]\r\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("收件人--名称 [王五]\r\n")));
    EXPECT_FALSE(copied.contains(QStringLiteral("操作员")));

    view.setWindowState(Qt::WindowNoState);
    view.resize(1280, 600);
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/letter_viewer.png")));
}

TEST_F(LetterViewer, FuzzyAndExactSearchDatesAndIds)
{
    AddLetterRow(1, t, QStringLiteral("A1"), QStringLiteral("张三"));
    AddLetterRow(2, t.addSecs(60), QStringLiteral("A2"), QStringLiteral("张三丰"));
    AddLetterRow(3, t.addSecs(120), QStringLiteral("A3"), QStringLiteral("O'Neil 5%"));
    AddLetterRow(4, QDateTime(QDate(2013, 3, 6), QTime(0, 0)), QStringLiteral("A4"), QStringLiteral("张"));
    AddLetterRow(5, QDateTime(QDate(2013, 3, 4), QTime(23, 59, 59)), QStringLiteral("A5"), QStringLiteral("x"));
    AddLetterRow(6, t, QStringLiteral("B6"), QStringLiteral("张三"), 7);   // another application
    TLetterRecordBrowser b;

    TLetterSearch s;
    s.Basic = true;
    s.ByDate = false;
    s.FieldIndex = CatalogueIndex(QStringLiteral("收件人--名称"));
    s.Text = QStringLiteral("张");
    ASSERT_TRUE(b.Search(s));
    EXPECT_EQ(Listed(b), (QList<qint64>{1, 2, 4}));   // oldest first
    s.Fuzzy = false;
    ASSERT_TRUE(b.Search(s));
    EXPECT_EQ(Listed(b), (QList<qint64>{4}));
    s.Text = QStringLiteral("O'Neil 5%");
    ASSERT_TRUE(b.Search(s));
    EXPECT_EQ(Listed(b), (QList<qint64>{3}));
    s.Fuzzy = true;
    s.Text = QStringLiteral("5%");
    ASSERT_TRUE(b.Search(s));
    EXPECT_EQ(Listed(b), (QList<qint64>{3}));
    // 件数 and 预付金额 search the same column.
    s.Text = QStringLiteral("3");
    s.FieldIndex = CatalogueIndex(QStringLiteral("件数"));
    ASSERT_TRUE(b.Search(s));
    const QList<qint64> byCount = Listed(b);
    s.FieldIndex = CatalogueIndex(QStringLiteral("预付金额"));
    ASSERT_TRUE(b.Search(s));
    EXPECT_EQ(Listed(b), byCount);
    EXPECT_EQ(byCount.size(), 5);

    TLetterSearch d;
    d.From = d.To = QDate(2013, 3, 5);
    ASSERT_TRUE(b.Search(d));
    EXPECT_EQ(Listed(b), (QList<qint64>{1, 2, 3}));
    d.ById = true;
    d.IdFrom = 2;
    d.IdTo = 9;
    ASSERT_TRUE(b.Search(d));
    EXPECT_EQ(Listed(b), (QList<qint64>{2, 3}));
    // 打印编号 typed into the viewer: both ends of the range are listed.
    TFrmViewExt_Letter2 view;
    view.CbBasic->setChecked(false);
    view.CbDate->setChecked(false);
    view.CbId->setChecked(true);
    for (const auto &[edit, keys] : {std::pair{view.EdIdFrom, "2"}, {view.EdIdTo, "3"}}) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }
    view.BtnSearch->click();
    EXPECT_EQ(Listed(view.Browser()), (QList<qint64>{2, 3}));

    TLetterSearch none;
    none.ByDate = false;
    EXPECT_FALSE(b.Search(none));
    TLetterSearch noField;
    noField.Basic = true;
    EXPECT_FALSE(b.Search(noField));
    EXPECT_EQ(boxes.BoxTexts(), (QStringList{QStringLiteral("请选择至少一个查询项"), QStringLiteral("请选择查询条件")}));
}

// A phone is found whichever width it was typed in, in the search or (before phones were stored
// as ASCII) in the record; other fields are searched as typed. The count shows what was found.
TEST_F(LetterViewer, PhonesAreFoundInEitherWidthAndTheCountIsWhatWasFound)
{
    AddLetterRow(1, t, QStringLiteral("A1"), QStringLiteral("１号"));
    AddLetterRow(2, t, QStringLiteral("A2"), QStringLiteral("1号"));
    AddLetterRow(3, t, QStringLiteral("A3"), QStringLiteral("x"));
    ASSERT_TRUE(ExecSql(QStringLiteral("update PP_EXT_LETTER set VALUE_14 = case ID when 1 then '13812345678' "
                                       "when 2 then '１３８１２３４５６７８' else '13900000000' end")));
    TFrmViewExt_Letter2 view;
    EXPECT_EQ(view.LbCount->text(), QStringLiteral("前：1000 条记录"));
    TLetterRecordBrowser &b = view.Browser();
    const struct
    {
        const char *Field, *Text;
        bool Fuzzy;
        QList<qint64> Found;
    } rows[] = {
        {"收件人--座机/手机", "1381234", true, {2, 1}},
        {"收件人--座机/手机", "１３８１２３４", true, {2, 1}},
        {"收件人--座机/手机", "１３８１２３４５６７８", false, {2, 1}},
        {"收件人--座机/手机", "13900000000", false, {3}},
        {"收件人--名称", "１号", false, {1}},
        {"收件人--名称", "1号", false, {2}},   // not a phone: the other width is another text
    };
    for (const auto &r : rows) {
        TLetterSearch s;
        s.Basic = true;
        s.ByDate = false;
        s.Fuzzy = r.Fuzzy;
        s.FieldIndex = CatalogueIndex(QString::fromUtf8(r.Field));
        s.Text = QString::fromUtf8(r.Text);
        ASSERT_TRUE(b.Search(s)) << r.Text;
        EXPECT_EQ(Listed(b), r.Found) << r.Text;
        EXPECT_EQ(view.LbCount->text(), QStringLiteral("共计：%1 条记录").arg(r.Found.size())) << r.Text;
    }
}

// A pasted search text of 100,000 characters is cut at the edit's limit with a message; texts
// at the limit, odd ones included, are searched without an engine message, in every mode.
TEST_F(LetterViewer, ALongSearchTextIsCutWithAMessageAndNeverReachesTheEngineWhole)
{
    AddLetterRow(1, t, QStringLiteral("A1"), QString(100, QChar(u'张')));
    TFrmViewExt_Letter2 view;
    view.CbBasic->setChecked(true);
    view.CbDate->setChecked(false);
    view.CbField->setCurrentIndex(CatalogueIndex(QStringLiteral("收件人--名称")));
    EXPECT_TRUE(view.EdValue->toolTip().contains(SearchTextLimitText()));

    QApplication::clipboard()->setText(QString(100000, QLatin1Char('x')));
    view.EdValue->clear();
    view.EdValue->paste();
    EXPECT_EQ(view.EdValue->text().size(), kMaxSearchText);
    ASSERT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_TRUE(boxes.BoxTexts()[0].contains(SearchTextLimitText())) << boxes.BoxTexts()[0].toStdString();
    view.BtnSearch->click();
    EXPECT_EQ(boxes.BoxTexts().size(), 1);
    EXPECT_EQ(view.Browser().Model().RowCount(), 0);

    const QString odd[] = {QString(kMaxSearchText, QLatin1Char('%')), QString(kMaxSearchText, QLatin1Char('_')),
                           QString(kMaxSearchText, QLatin1Char('\'')), QString(kMaxSearchText, QChar(0)),
                           QString::fromUtf8("\xF0\x9F\x98\x80").repeated(kMaxSearchText / 2),
                           QStringLiteral("x' or '1'='1").leftJustified(kMaxSearchText, QLatin1Char(' '))};
    const QString captions[] = {QStringLiteral("收件人--名称"), QStringLiteral("快递单号"), QStringLiteral("件数")};
    for (const QString &caption : captions)
        for (const QString &text : odd)
            for (bool fuzzy : {true, false}) {
                view.CbField->setCurrentIndex(CatalogueIndex(caption));
                view.CbFuzzy->setChecked(fuzzy);
                view.EdValue->setText(text);
                ASSERT_EQ(view.EdValue->text().size(), kMaxSearchText);
                view.BtnSearch->click();
                EXPECT_EQ(boxes.BoxTexts().size(), 1) << caption.toStdString() << " " << fuzzy << " "
                                                      << boxes.BoxTexts().last().toStdString();
                EXPECT_EQ(view.Browser().Model().RowCount(), 0);
            }
    // The whole stored value is found by an exact search.
    view.CbField->setCurrentIndex(CatalogueIndex(QStringLiteral("收件人--名称")));
    view.EdValue->setText(QString(100, QChar(u'张')));
    view.BtnSearch->click();
    EXPECT_EQ(view.Browser().Model().RowCount(), 1);
}

TEST_F(LetterViewer, FirstThousandThenAllReadAsTheGridShowsThem)
{
    ASSERT_TRUE(ExecSql(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 1005) do begin "
        "insert into PP_EXT_LETTER (ID, APPID, OPCODE, EXTID, ITYPE, CREATEDATETIME, STATUS, VALUE_31) "
        "values (:i, 2, -99, 0, 1, current_timestamp, 0, 'N' || :i); i = i + 1; end end")))
        << FbLastError.toStdString();
    TFrmViewExt_Letter2 view;
    view.resize(800, 600);
    view.show();
    TRecordTableModel &m = view.Browser().Model();
    // The first screen only; the rest as the grid scrolls.
    EXPECT_LT(m.RowCount(), 1000);
    EXPECT_EQ(m.Value(0, QStringLiteral("ID")).toLongLong(), 1005);
    view.Grid->scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(m.RowCount(), 256);
    m.FetchAll();
    EXPECT_EQ(m.RowCount(), 1000);
    EXPECT_EQ(view.LbCount->text(), QStringLiteral("前：1000 条记录"));

    view.BtnShowAllClick();
    EXPECT_EQ(view.LbCount->text(), QStringLiteral("共计：1005 条记录"));
    EXPECT_LT(m.RowCount(), 1005);
    m.FetchAll();
    EXPECT_EQ(m.RowCount(), 1005);
    EXPECT_EQ(m.Value(1004, QStringLiteral("VALUE_31")).toString(), QStringLiteral("N1"));
}

TEST_F(LetterViewer, LongListsKeepABoundedNumberOfRowsAndReadDroppedOnesAgain)
{
    const int rows = LetterRowsInMemory + 1500;
    ASSERT_TRUE(ExecSql(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= %1) do begin "
        "insert into PP_EXT_LETTER (ID, APPID, OPCODE, EXTID, ITYPE, CREATEDATETIME, STATUS, VALUE_31, VALUE_2) "
        "values (:i, 2, -99, 0, 1, current_timestamp, 0, 'N' || :i, '收件人' || :i); i = i + 1; end end")
                            .arg(rows)))
        << FbLastError.toStdString();
    TLetterRecordBrowser b;
    ASSERT_TRUE(b.ShowAll());
    EXPECT_EQ(b.CountText(), QStringLiteral("共计：%1 条记录").arg(rows));
    TRecordTableModel &m = b.Model();
    m.FetchAll();
    ASSERT_EQ(m.RowCount(), rows);
    EXPECT_LE(m.LoadedRows(), LetterRowsInMemory);
    EXPECT_EQ(m.Value(rows - 1, QStringLiteral("VALUE_31")).toString(), QStringLiteral("N1"));

    // The first rows were dropped: shown again they are read by id, the operator's name too.
    ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_EXT_LETTER where ID = %1").arg(rows - 1)));
    EXPECT_EQ(m.data(m.index(0, m.FieldIndex(QStringLiteral("VALUE_2"))), Qt::DisplayRole).toString(),
              QStringLiteral("收件人%1").arg(rows));
    EXPECT_EQ(m.Value(0, QStringLiteral("USERNAME")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(m.Value(0, QStringLiteral("ID")).toLongLong(), rows);
    // A row deleted meanwhile keeps its id and shows nothing else.
    EXPECT_EQ(m.Value(1, QStringLiteral("ID")).toLongLong(), rows - 1);
    EXPECT_TRUE(m.Value(1, QStringLiteral("VALUE_31")).isNull());
    EXPECT_LE(m.LoadedRows(), LetterRowsInMemory);

    // A number change on a row far down returns to it.
    boxes.InputAnswers = {{true, QStringLiteral("NEW")}};
    const int row = b.ChangeNumber(rows - 10);
    ASSERT_EQ(m.Value(row, QStringLiteral("ID")).toLongLong(), 10);
    EXPECT_EQ(m.Value(row, QStringLiteral("VALUE_31")).toString(), QStringLiteral("NEW"));
}

TEST_F(LetterViewer, NumberChangeIsCutAndLoggedOnlyWhenDone)
{
    AddLetterRow(1, t, QStringLiteral("OLD1"), QStringLiteral("甲"));
    AddLetterRow(2, t, QStringLiteral("OLD2"), QStringLiteral("乙"));
    TLetterRecordBrowser b;
    ASSERT_TRUE(b.OpenFirst());
    const QString longNumber = QString(60, QLatin1Char('7'));
    boxes.InputAnswers = {{true, longNumber}};
    const int row = b.ChangeNumber(1);   // id 1
    EXPECT_EQ(b.Model().Value(row, QStringLiteral("ID")).toLongLong(), 1);
    EXPECT_EQ(TextOf(QStringLiteral("select VALUE_31 from PP_EXT_LETTER where ID = 1")), longNumber.left(50));
    EXPECT_EQ(LastLog(7), QStringLiteral("修改单号 数据 编号:1 旧单号:OLD1 新单号:") + longNumber.left(50));

    // Not confirmed: nothing.
    boxes.InputAnswers = {{false, QString()}};
    EXPECT_EQ(b.ChangeNumber(0), -1);
    EXPECT_EQ(LogRows(7), 1);

    // Batch from the first row: the first confirmed, the second cancelled.
    QStringList infos;
    QStringList numbers{QStringLiteral("SF1234567890"), QString()};
    b.AskNumber = [&](int expected, const QString &info, QString &number) {
        EXPECT_EQ(expected, 12);
        infos << info;
        number = numbers.takeFirst();
        return !number.isEmpty();
    };
    boxes.InputAnswers = {{true, QStringLiteral("12")}};
    EXPECT_EQ(b.BatchChangeNumbers(0), 1);
    EXPECT_EQ(infos.size(), 2);
    EXPECT_EQ(infos[0], QStringLiteral("寄件人: 李四\r\n\r\n收件人: 乙  北京市海淀区"));
    EXPECT_EQ(TextOf(QStringLiteral("select VALUE_31 from PP_EXT_LETTER where ID = 2")), QStringLiteral("SF1234567890"));
    EXPECT_EQ(LogRows(7), 2);

    // Started on the last row: at most that row.
    numbers = {QStringLiteral("X1"), QStringLiteral("X2")};
    boxes.InputAnswers = {{true, QStringLiteral("12")}};
    EXPECT_EQ(b.BatchChangeNumbers(b.Model().RowCount() - 1), 1);
    EXPECT_EQ(numbers.size(), 1);
}

TEST_F(LetterViewer, DeletesKeepOtherApplicationsAndBooks)
{
    for (int id = 1; id <= 5; ++id)
        AddLetterRow(id, t, QStringLiteral("N%1").arg(id), QStringLiteral("r"));
    AddLetterRow(6, t, QStringLiteral("other"), QStringLiteral("r"), 7);      // another application
    AddLetterRow(7, t, QString(), QStringLiteral("book"), 2, 0);           // recipient book
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_EXT_LETTEREX (ID) values (5)")));
    TLetterRecordBrowser b;
    ASSERT_TRUE(b.OpenFirst());
    ASSERT_EQ(b.Model().RowCount(), 5);

    boxes.BoxAnswers = {IDYES};
    ASSERT_TRUE(b.DeleteRecord(0));   // id 5
    EXPECT_EQ(ValueOf(QStringLiteral("select count(*) from PP_EXT_LETTER where ID = 5")), 0);
    EXPECT_EQ(ValueOf(QStringLiteral("select count(*) from PP_EXT_LETTEREX")), 0);
    EXPECT_EQ(LastLog(6), QStringLiteral("删除历史数据 数据库编号:5 单号:N5"));

    // A range: ids 2 to 3 only.
    boxes.BoxAnswers = {IDYES};
    b.AskRange = [](bool &all, qint64 &from, qint64 &to) {
        all = false;
        from = 2;
        to = 3;
        return true;
    };
    ASSERT_TRUE(b.DeleteRange());
    EXPECT_EQ(ValueOf(QStringLiteral("select count(*) from PP_EXT_LETTER where ITYPE = 1 and APPID = 2")), 2);
    EXPECT_EQ(LastLog(6), QStringLiteral("批量删除历史数据 数据库编号 从:2 到3"));   // the log trims

    // The same range again removes nothing and writes no log row.
    boxes.BoxAnswers = {IDYES};
    const qint64 logsAfterRange = LogRows(6);
    EXPECT_FALSE(b.DeleteRange());
    EXPECT_EQ(LogRows(6), logsAfterRange);

    // The range dialog cancelled: nothing, no log.
    const qint64 logs = LogRows(6);
    boxes.BoxAnswers = {IDYES};
    b.AskRange = [](bool &, qint64 &, qint64 &) { return false; };
    EXPECT_FALSE(b.DeleteRange());
    EXPECT_EQ(LogRows(6), logs);

    // All: this program's waybill rows only.
    boxes.BoxAnswers = {IDYES};
    b.AskRange = [](bool &all, qint64 &, qint64 &) {
        all = true;
        return true;
    };
    ASSERT_TRUE(b.DeleteRange());
    EXPECT_EQ(ValueOf(QStringLiteral("select count(*) from PP_EXT_LETTER where ITYPE = 1 and APPID = 2")), 0);
    EXPECT_EQ(ValueOf(QStringLiteral("select count(*) from PP_EXT_LETTER where ID in (6, 7)")), 2);
    EXPECT_EQ(LastLog(6), QStringLiteral("批量删除全部历史数据"));
    EXPECT_EQ(b.Model().RowCount(), 0);
}

TEST_F(LetterViewer, ClosingTheRangeDialogByItsFrameDeletesNothing)
{
    AddLetterRow(1, t, QStringLiteral("N1"), QStringLiteral("r"));
    TLetterRecordBrowser b;   // the real range dialog
    ASSERT_TRUE(b.OpenFirst());
    boxes.BoxAnswers = {IDYES};
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TAutoDel_Frm *>(w); dialog && dialog->isVisible())
                dialog->close();
    });
    EXPECT_FALSE(b.DeleteRange());
    EXPECT_EQ(ValueOf(QStringLiteral("select count(*) from PP_EXT_LETTER")), 1);
    EXPECT_EQ(LogRows(6), 0);
}

// The id edits take Ctrl+A and a paste: 5 typed over a shown 1 searches from 5, not 15, and a
// range pasted into 批量删除's edits deletes that range.
TEST_F(LetterViewer, IdRangesTakeTypingOverASelectionAndAPaste)
{
    for (int id = 1; id <= 9; ++id)
        AddLetterRow(id, t, QStringLiteral("N%1").arg(id), QStringLiteral("r"));
    TFrmViewExt_Letter2 view;
    view.show();
    view.CbDate->setChecked(false);
    view.CbId->setChecked(true);
    QTest::keyClick(view.EdIdFrom, Qt::Key_1);
    QTest::keyClick(view.EdIdFrom, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.EdIdFrom, Qt::Key_5);
    QApplication::clipboard()->setText(QStringLiteral("6"));
    QTest::keyClick(view.EdIdTo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.EdIdTo, Qt::Key_V, Qt::ControlModifier);
    view.BtnSearch->click();
    EXPECT_EQ(Listed(view.Browser()), (QList<qint64>{6, 5}));   // one stamp: id descending

    boxes.BoxAnswers = {IDYES};
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TAutoDel_Frm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->CheckAll->click();
        QApplication::clipboard()->setText(QStringLiteral("3"));
        QTest::keyClick(dialog->EditFrom, Qt::Key_V, Qt::ControlModifier);   // over the shown 0
        QTest::keyClick(dialog->EditTo, Qt::Key_4);
        QTest::keyClick(dialog->EditTo, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("4x"));
        QTest::keyClick(dialog->EditTo, Qt::Key_Insert, Qt::ShiftModifier);   // refused whole
        QTest::keyClick(dialog->EditTo, Qt::Key_7);
        dialog->BtnOk->click();
    });
    view.BtnBatchDeleteClick();
    QList<qint64> left;
    TScopedQuery q;
    ASSERT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select ID from PP_EXT_LETTER order by ID")));
    for (q->First(); !q->Eof(); q->Next())
        left << q->FieldValue(0).toLongLong();
    EXPECT_EQ(left, (QList<qint64>{1, 2, 8, 9}));
    EXPECT_EQ(LastLog(6), QStringLiteral("批量删除历史数据 数据库编号 从:3 到7"));
    EXPECT_EQ(boxes.Beeps, 1);
}

TEST_F(LetterViewer, ASearchReadsItsIdsInOrderAndTheRowsAsTheyAreShown)
{
    // 600 rows a minute apart; the oldest first, so id 1 first.
    ASSERT_TRUE(ExecSql(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 600) do begin "
        "insert into PP_EXT_LETTER (ID, APPID, OPCODE, EXTID, ITYPE, CREATEDATETIME, STATUS, VALUE_31) "
        "values (:i, 2, -99, 0, 1, dateadd(:i minute to timestamp '2013-03-05 00:00'), 0, 'N' || :i); "
        "i = i + 1; end end")));
    AddLetterRow(601, t, QStringLiteral("OTHER"), QStringLiteral("r"), 7);
    TLetterRecordBrowser b;
    TLetterSearch s;
    s.From = s.To = QDate(2013, 3, 5);
    ASSERT_TRUE(b.Search(s));
    TRecordTableModel &m = b.Model();
    EXPECT_EQ(m.Fields(), RecordViewFields());
    EXPECT_EQ(m.LoadedRows(), 0);   // ids only so far
    m.FetchAll();
    ASSERT_EQ(m.RowCount(), 600);
    EXPECT_EQ(m.Value(0, QStringLiteral("VALUE_31")).toString(), QStringLiteral("N1"));
    EXPECT_EQ(m.data(m.index(599, m.FieldIndex(QStringLiteral("VALUE_31"))), Qt::DisplayRole).toString(),
              QStringLiteral("N600"));
    EXPECT_EQ(m.LoadedRows(), 600 - 256);   // the first and the last page
    EXPECT_EQ(m.Value(300, QStringLiteral("USERNAME")).toString(), QStringLiteral("admin"));
    // A number change finds its row again in the searched list.
    boxes.InputAnswers = {{true, QStringLiteral("NEW")}};
    const int row = b.ChangeNumber(450);
    EXPECT_EQ(row, 450);
    EXPECT_EQ(m.Value(row, QStringLiteral("VALUE_31")).toString(), QStringLiteral("NEW"));
}

// Ids fetched in batches that end inside a page: the ids that join a page the grid has shown
// already show their rows, not blank ones.
TEST_F(LetterViewer, IdsFetchedOntoAPageAlreadyShownShowTheirRows)
{
    ASSERT_TRUE(ExecSql(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 300) do begin "
        "insert into PP_EXT_LETTER (ID, APPID, OPCODE, EXTID, ITYPE, CREATEDATETIME, STATUS, VALUE_31) "
        "values (:i, 2, -99, 0, 1, dateadd(:i minute to timestamp '2013-03-05 00:00'), 0, 'N' || :i); "
        "i = i + 1; end end")));
    TFrmViewExt_Letter2 view;
    view.resize(800, 600);
    view.show();
    TLetterSearch s;
    s.From = s.To = QDate(2013, 3, 5);
    ASSERT_TRUE(view.Browser().Search(s));
    TRecordTableModel &m = view.Browser().Model();
    const QAbstractItemModel *grid = view.Grid->model();
    const int number = m.FieldIndex(QStringLiteral("VALUE_31"));
    auto shown = [&](int row) { return grid->data(grid->index(row, number)).toString(); };
    ASSERT_EQ(m.RowCount(), 256);
    EXPECT_EQ(shown(0), QStringLiteral("N1"));
    for (const int batch : {20, 10, 14}) {
        const int first = m.RowCount();
        ASSERT_EQ(m.Fetcher(batch), batch);
        QStringList rows, expected;
        for (int row = first; row < m.RowCount(); ++row) {
            rows << shown(row);
            expected << QStringLiteral("N%1").arg(row + 1);
        }
        EXPECT_EQ(rows.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString()) << batch;
    }
    EXPECT_EQ(m.RowCount(), 300);
}

TEST_F(LetterViewer, ShowAllCountsThisProgramsWaybillRowsOnlyWithOrWithoutTheCountIndex)
{
    for (int id = 1; id <= 3; ++id)
        AddLetterRow(id, t, QStringLiteral("N%1").arg(id), QStringLiteral("r"));
    AddLetterRow(4, t, QString(), QStringLiteral("other"), 7);
    AddLetterRow(5, t, QString(), QStringLiteral("book"), 2, 0);
    AddLetterRow(6, t, QString(), QStringLiteral("book"), 2, 2);
    AddLetterRow(7, t, QString(), QStringLiteral("other"), 1);
    AddLetterRow(8, t, QString(), QStringLiteral("other"), 3);
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_EXT_LETTER (ID, APPID, ITYPE) values (9, null, 1)")));
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into PP_EXT_LETTER (ID, APPID, ITYPE) values (10, 2, null)")));
    for (bool index : {true, false}) {
        // A list open on the table would keep the index from being dropped.
        if (!index) {
            ASSERT_TRUE(ExecSql(QStringLiteral("drop index IX_PP_EXT_LETTER_APP")));
        }
        TLetterRecordBrowser b;
        ASSERT_TRUE(b.ShowAll());
        EXPECT_EQ(b.CountText(), QStringLiteral("共计：3 条记录")) << index;
    }
    EXPECT_TRUE(boxes.BoxTexts().isEmpty()) << boxes.BoxTexts().join(u'|').toStdString();
}

TEST_F(LetterViewer, ADeleteStaysWhenItsLogRowFails)
{
    AddLetterRow(1, t, QStringLiteral("N1"), QStringLiteral("r"));
    AddLetterRow(2, t, QStringLiteral("N2"), QStringLiteral("r"));
    ASSERT_TRUE(ExecSql(QStringLiteral("create exception E_NO_LOG 'no log'")));
    ASSERT_TRUE(ExecSql(QStringLiteral(
        "create trigger PP_LOG_FAILS for PP_LOG active before insert position 0 as begin exception E_NO_LOG; end")));
    TLetterRecordBrowser b;
    ASSERT_TRUE(b.OpenFirst());
    boxes.BoxAnswers = {IDYES};
    EXPECT_TRUE(b.DeleteRecord(0));   // id 2
    EXPECT_EQ(ValueOf(QStringLiteral("select count(*) from PP_EXT_LETTER where ID = 2")), 0);
    EXPECT_EQ(LogRows(6), 0);
    ASSERT_EQ(boxes.BoxTexts().size(), 2);
    EXPECT_TRUE(boxes.BoxTexts().last().contains(QStringLiteral("操作日志写入失败"))) << boxes.BoxTexts().last().toStdString();
    EXPECT_EQ(b.Model().RowCount(), 1);
}

TEST_F(LetterViewer, NumberAndRangeDialogsAreCentredOnTheWindow)
{
    AddLetterRow(1, t, QStringLiteral("N1"), QStringLiteral("r"));
    TFrmViewExt_Letter2 view;
    view.setWindowState(Qt::WindowNoState);
    view.setGeometry(300, 200, 900, 700);
    view.show();
    QList<QPoint> centres;
    QList<QWidget *> owners;
    auto closeDialog = [&] {
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            centres << dialog->geometry().center();
            owners << (dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr);
            dialog->close();
        });
    };
    boxes.BoxAnswers = {IDYES};
    closeDialog();
    view.Browser().DeleteRange();
    QString number;
    closeDialog();
    view.Browser().AskNumber(12, QStringLiteral("info"), number);
    ASSERT_EQ(centres.size(), 2);
    // The offscreen screen is narrower than the window, so only the height shows the centring.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(owners[i], &view);
        EXPECT_LE(std::abs(centres[i].y() - view.geometry().center().y()), 20) << centres[i].y();
    }
}

TEST(LetterViewerMonths, ThisMonthAndLastMonth)
{
    EXPECT_EQ(MonthRange(QDate(2024, 2, 10)), qMakePair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(PreviousMonthRange(QDate(2024, 3, 31)), qMakePair(QDate(2024, 2, 1), QDate(2024, 2, 29)));
    EXPECT_EQ(PreviousMonthRange(QDate(2024, 1, 15)), qMakePair(QDate(2023, 12, 1), QDate(2023, 12, 31)));
}

} // namespace

namespace {

// On a 1024 x 768 screen 查询统计 opens maximised inside the screen with every query field and
// command shown whole; its rows wrap instead of widening the window.
TEST(SmallScreen, LetterViewerShowsEveryCommandOnA1024By768Screen)
{
    if (!OnSmallScreen()) {
        EXPECT_TRUE(RunOnSmallScreen(QStringLiteral("SmallScreen.LetterViewerShowsEveryCommandOnA1024By768Screen")));
        return;
    }
    ScratchDb db;
    TScriptedMessageService boxes;
    AddLetterRow(1, QDateTime::currentDateTime(), QStringLiteral("SF001"), QStringLiteral("张三"), 2, 1, 1);
    TFrmViewExt_Letter2 view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    const QRect screen = view.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(view.frameGeometry())) << view.frameGeometry().width() << "x" << view.frameGeometry().height();
    EXPECT_LE(view.minimumSizeHint().width(), screen.width());
    for (QWidget *w : view.findChildren<QWidget *>()) {
        const bool command = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
        if (command && w->isVisibleTo(&view) && !view.Grid->isAncestorOf(w) && !w->parentWidget()->inherits("QAbstractSpinBox")) {
            EXPECT_TRUE(ShownWholeOnScreen(w)) << DescribeOnScreen(w);
        }
    }
    EXPECT_TRUE(ShownWholeOnScreen(view.BtnSearch));
    EXPECT_TRUE(ShownWholeOnScreen(view.BtnShowAll));
    EXPECT_GT(view.Grid->height(), 300);
    const QString folder = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/letterviewer-1024x768.png")));

    // The query-field list drops 16 rows below the box, inside the window: never over its title.
    view.CbField->showPopup();
    QWidget *popup = view.CbField->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const int row = view.CbField->view()->sizeHintForRow(0);
    EXPECT_LE(popup->height(), 17 * row) << popup->height() << " for rows of " << row;
    EXPECT_GE(popup->geometry().top(), view.geometry().top()) << popup->geometry().top();
    EXPECT_TRUE(screen.contains(popup->geometry()));
    view.CbField->hidePopup();
}

} // namespace

/*
 * Drives the windows for external data sources without a person: dialogs are replaced by functions
 * that return a prepared answer, and message boxes and password prompts take theirs from a script.
 * Buttons are pressed through their click methods, and the effect is read from the window's rows,
 * its controls and the PP_DataBind table. The main rule under test is that a password is split
 * from its connection text on saving, kept in memory under the text without it, and asked for
 * again once forgotten. Dialog hooks and kept passwords are static, so the fixture resets them
 * after each test.
 */
#include "SourceFiles.h"

#include "datasources/connections/ConnectionText.h"
#include "datasources/connections/SourceConnection.h"
#include "datasources/readers/SourceReader.h"
#include "datasources/window/FrmDataBinds.h"
#include "datasources/window/FrmDataLink.h"
#include "datasources/window/FrmNewConns.h"

#include "common/db/FbHelpers.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ScratchDb.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class DataBinds : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early. Several hooks capture locals of the test
    // by reference, so they must be gone before another test could call them.
    ~DataBinds() override
    {
        TSourceDialogs::Reset();
        TConnectionPasswords::Reset();
    }
    // The new-connection dialog answering with a result.
    static void Answer(TFrmDataBinds &w, TNewConnResult r)
    {
        // The result is captured by copy because the lambda outlives this call. It answers each
        // later press of New in the same way until Answer is called again.
        w.NewConnDialog = [r](QWidget *) { return r; };
    }
    QString StoredValue(const QString &title)
    {
        TScopedQuery q;
        EXPECT_TRUE(OpenQuerySql(q.Query, QStringLiteral("select BINDVALUE from PP_DataBind where TITLE = :t"),
                                 {{QStringLiteral("t"), title}}));
        return q->RecordCount() ? q->FieldAsString(QStringLiteral("BINDVALUE")) : QStringLiteral("<none>");
    }
    ScratchDb db;
    TScriptedMessageService boxes;
};

TEST_F(DataBinds, NewSourcesAreStoredWithTheirKindAndRefusedWithoutValueOrTitle)
{
    const QString book = WriteOrdersXlsx(db.dir());
    TFrmDataBinds w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("外部数据源设置"));
    EXPECT_EQ(w.maximumSize(), QSize(658, 534));

    struct
    {
        // The fields are, in order, accepted, title, value and kind. The first row is refused
        // although its title and value are good, because it was not accepted. A value of blanks
        // counts as empty, but kind 2 may be stored with no value at all.
        TNewConnResult Result;
        QString Message;   // empty: stored
    } cases[] = {
        {{false, QStringLiteral("x"), book, 0}, QStringLiteral("数据库连接参数不能为空")},   // cancelled
        {{true, QStringLiteral("x"), QStringLiteral("  "), 0}, QStringLiteral("数据库连接参数不能为空")},
        {{true, QStringLiteral(" "), book, 0}, QStringLiteral("标题不能为空")},
        {{true, QStringLiteral("订单's \"表\""), book, 0}, QString()},
        {{true, QStringLiteral("淘宝CSV"), QString(), 2}, QString()},   // a CSV source without a file
    };
    int stored = 0;
    for (const auto &c : cases) {
        // Cleared so that the count of one message below belongs to this case alone.
        boxes.Calls.clear();
        Answer(w, c.Result);
        w.BtnNewClick();
        if (c.Message.isEmpty()) {
            ++stored;
            EXPECT_TRUE(boxes.Calls.isEmpty()) << c.Result.Title.toStdString();
        } else {
            ASSERT_EQ(boxes.Calls.size(), 1);
            EXPECT_EQ(boxes.Calls[0].Text, c.Message);
            EXPECT_EQ(boxes.Calls[0].Caption, QStringLiteral("无法操作"));
        }
        // Checked after refused cases as well: a refusal must leave the number of rows as it was.
        // The count runs 0, 0, 0, 1, 2.
        EXPECT_EQ(w.Rows().size(), stored);
    }
    ASSERT_EQ(w.Rows().size(), 2);
    EXPECT_EQ(w.Rows()[0].Title, QStringLiteral("订单's \"表\""));   // as typed
    EXPECT_EQ(w.Rows()[0].BindValue, book);
    EXPECT_EQ(w.Rows()[0].BindType, 0);
    EXPECT_EQ(w.Rows()[0].InnerId.size(), 36);
    EXPECT_EQ(w.Rows()[1].BindType, 2);
    EXPECT_TRUE(w.Rows()[1].BindValue.isEmpty());
    // The initials are T and B for the two Chinese characters; the Latin letters are taken over as
    // they are.
    EXPECT_EQ(w.Rows()[1].Pym, QStringLiteral("TBCSV"));
    EXPECT_EQ(w.CurrentRow(), 1);   // the new row
    EXPECT_EQ(w.XEdit1->text(), QStringLiteral("淘宝CSV"));

    // Rename with an empty title stores an empty title and initials.
    w.SetCurrentRow(0);
    w.XEdit1->clear();
    // Rename takes the title from XEdit1 and accepts an empty one, unlike New, which refuses it
    // above.
    w.BtnRenameClick();
    EXPECT_EQ(w.Rows()[0].Title, QString());
    EXPECT_EQ(w.Rows()[0].Pym, QString());
    EXPECT_EQ(w.CurrentRow(), 0);

    // Choosing a file for the CSV row; a cancelled file dialog changes nothing.
    const QString csv = WriteOrdersCsv(db.dir(), true);
    // An empty path stands for a cancelled dialog. The filter is checked inside the hook because
    // that is where the window passes it.
    TSourceDialogs::OpenFile = [&](QWidget *, const QString &filter) {
        EXPECT_EQ(filter, CsvFileFilter);
        return QString();
    };
    w.SetCurrentRow(1);
    w.BtnSelectClick();
    EXPECT_TRUE(w.Rows()[1].BindValue.isEmpty());
    TSourceDialogs::OpenFile = [&](QWidget *, const QString &) { return csv; };
    w.BtnSelectClick();
    EXPECT_EQ(w.Rows()[1].BindValue, csv);
    EXPECT_EQ(w.CurrentRow(), 1);
    EXPECT_TRUE(w.BtnSelect->toolTip().startsWith(ExcelHelpText + QStringLiteral("\r\n")));

    // Delete asks; No keeps the row, Yes deletes it.
    boxes.BoxAnswers << IDNO << IDYES;
    w.BtnDeleteClick();
    EXPECT_EQ(w.Rows().size(), 2);
    w.BtnDeleteClick();
    ASSERT_EQ(w.Rows().size(), 1);
    EXPECT_EQ(boxes.CallsOf(QStringLiteral("box")).last().Text, QStringLiteral("确定要删除?"));
    // The CSV row was current, so the workbook row of kind 0 must be the one left.
    EXPECT_EQ(w.Rows()[0].BindType, 0);

    // Screenshots of both windows for a person to look at.
    const QString shots = QStringLiteral(QAP_BINARY_DIR "/screenshots");
    // The folder may not exist yet and saving does not create it. The results of saving are not
    // checked, so a missing picture does not fail the test.
    QDir().mkpath(shots);
    w.show();
    w.grab().save(shots + QStringLiteral("/data-binds.png"));
    TFrmNewConns d;
    d.show();
    d.grab().save(shots + QStringLiteral("/new-connection.png"));
    // The dialog takes the text apart: the password goes to its own box, which hides what it
    // shows, and must not appear in the text box.
    TFrmDataLink link(QStringLiteral("Provider=SQLOLEDB.1;Data Source=db1;User ID=sa;Password=secret"));
    link.show();
    link.grab().save(shots + QStringLiteral("/data-link.png"));
    EXPECT_FALSE(link.ConnEdit->text().contains(QStringLiteral("secret")));
    EXPECT_EQ(link.PwdEdit->echoMode(), QLineEdit::Password);
}

TEST_F(DataBinds, APasswordIsNeverStoredMaskedWhenShownAndAskedWhenOpening)
{
    const QString file = WriteOrdersSqlite(db.dir());
    const QString typed = QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Driver={SQLite3};Database=%1;UID=bob;PWD=Geheim99\"").arg(file);
    TFrmDataBinds w;
    Answer(w, {true, QStringLiteral("店铺库"), typed, 1});
    w.BtnNewClick();
    ASSERT_EQ(w.Rows().size(), 1);
    // This text without the password is also what the reader gets below, so opening works only if
    // the password can be found or asked for.
    const QString stored = StoredValue(QStringLiteral("店铺库"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Geheim99")));
    EXPECT_FALSE(ConnectionHasPassword(stored));
    EXPECT_TRUE(stored.contains(QStringLiteral("UID=bob")));

    // Kept for this run: opening asks nothing.
    QStringList tables;
    QString error;
    EXPECT_TRUE(ListSourceTables(skDatabase, stored, tables, error)) << error.toStdString();
    EXPECT_TRUE(boxes.CallsOf(QStringLiteral("input")).isEmpty());
    // In a new run (passwords forgotten) opening asks, masked.
    TConnectionPasswords::Reset();
    // A scripted answer must be waiting before the call, because the prompt appears while the
    // tables are being listed.
    boxes.InputAnswers << TInputAnswer{true, QStringLiteral("Geheim99")};
    EXPECT_TRUE(ListSourceTables(skDatabase, stored, tables, error)) << error.toStdString();
    // Stops the test here if no prompt came, since the next lines read the first entry.
    ASSERT_EQ(boxes.CallsOf(QStringLiteral("input")).size(), 1);
    EXPECT_TRUE(boxes.CallsOf(QStringLiteral("input"))[0].Request.Masked);
    EXPECT_FALSE(boxes.CallsOf(QStringLiteral("input"))[0].Request.Prompt.contains(QStringLiteral("Geheim99")));

    // A text stored earlier with its password: it opens with it, is shown masked and loses it
    // at the next save.
    ASSERT_TRUE(ExecSql(QStringLiteral("update PP_DataBind set BINDVALUE = :v"), {{QStringLiteral("v"), typed}}));
    TConnectionPasswords::Reset();
    // A second window is needed, as the first one read its rows before the table was changed
    // directly.
    TFrmDataBinds again;
    EXPECT_FALSE(again.DBGrid1->item(0, 2)->text().contains(QStringLiteral("Geheim99")));
    EXPECT_TRUE(again.DBGrid1->item(0, 2)->text().contains(QStringLiteral("PWD=******")));
    EXPECT_FALSE(again.XEdit2->text().contains(QStringLiteral("Geheim99")));
    EXPECT_FALSE(again.BtnSelect->toolTip().contains(QStringLiteral("Geheim99")));
    EXPECT_TRUE(ListSourceTables(skDatabase, typed, tables, error));
    // Still the one prompt from before: although the kept passwords were forgotten again, the text
    // brings its own.
    EXPECT_EQ(boxes.CallsOf(QStringLiteral("input")).size(), 1);   // taken from the text
    // The title is unchanged; renaming serves here as a save that writes the row again and so
    // drops the password.
    again.BtnRenameClick();
    EXPECT_FALSE(StoredValue(QStringLiteral("店铺库")).contains(QStringLiteral("Geheim99")));

    // The connection dialog gets the text, a cancelled one hands it back and it is written again.
    QString seedSeen;
    TSourceDialogs::EditConnection = [&](QWidget *, const QString &seed) {
        seedSeen = seed;
        // Handing the seed back unchanged is how a cancelled connection dialog behaves.
        return seed;
    };
    again.BtnSelectClick();
    EXPECT_EQ(seedSeen, again.Rows()[0].BindValue);
    EXPECT_FALSE(StoredValue(QStringLiteral("店铺库")).contains(QStringLiteral("Geheim99")));
}

// A password holding "=": never stored, never shown in the list, the value box or the connection
// dialog's text, and handed to the dialog's password box whole.
TEST_F(DataBinds, APasswordHoldingAnEqualsSignIsNeitherStoredNorShown)
{
    // The same password once at the top level and once inside Extended Properties, under the keys
    // PWD and Password.
    const QString texts[] = {
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=db1;User ID=sa;PWD=se=cret"),
        QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"DSN=shop;UID=u;Password=se=cret;\""),
    };
    for (const QString &typed : texts) {
        SCOPED_TRACE(typed.toStdString());
        // Both rounds use the same title and expect a single row, so the row of the round before
        // has to go first.
        ASSERT_TRUE(ExecSql(QStringLiteral("delete from PP_DataBind")));
        TConnectionPasswords::Reset();
        TFrmDataBinds w;
        Answer(w, {true, QStringLiteral("库"), typed, 1});
        w.BtnNewClick();
        ASSERT_EQ(w.Rows().size(), 1);
        // Looks for the tail "cret", not the whole password: cutting se=cret at its second "="
        // would leave just that piece behind, and a search for the whole would miss it.
        EXPECT_FALSE(StoredValue(QStringLiteral("库")).contains(QStringLiteral("cret")));

        // Stored earlier with its password: shown masked.
        ASSERT_TRUE(ExecSql(QStringLiteral("update PP_DataBind set BINDVALUE = :v"), {{QStringLiteral("v"), typed}}));
        TFrmDataBinds again;
        ASSERT_EQ(again.DBGrid1->rowCount(), 1);
        EXPECT_FALSE(again.DBGrid1->item(0, 2)->text().contains(QStringLiteral("cret")));
        // The "=" in front makes the check fit both keys, PWD and Password.
        EXPECT_TRUE(again.DBGrid1->item(0, 2)->text().contains(QStringLiteral("=******")));
        again.SetCurrentRow(0);
        EXPECT_FALSE(again.XEdit2->text().contains(QStringLiteral("cret")));
        TFrmDataLink link(typed);
        EXPECT_FALSE(link.ConnEdit->text().contains(QStringLiteral("cret")));
        // The dialog was given the text with its password, so its box must hold all of se=cret,
        // not the part before or after the "=".
        EXPECT_EQ(link.PwdEdit->text(), QStringLiteral("se=cret"));
        EXPECT_EQ(link.PwdEdit->echoMode(), QLineEdit::Password);
    }
}

TEST_F(DataBinds, AMaskedPasswordNeverReplacesTheOneKeptAndAnOverlongTextIsRefused)
{
    // Both texts below come down to this one once their password is removed, so they share one
    // entry among the kept passwords.
    const QString text = QStringLiteral("Provider=SQLOLEDB.1;Data Source=db1;User ID=sa");
    TFrmDataBinds w;
    Answer(w, {true, QStringLiteral("库"), text + QStringLiteral(";Password=Geheim99"), 1});
    w.BtnNewClick();
    // The text shown masked comes back through a save: the kept password stays.
    Answer(w, {true, QStringLiteral("库2"), text + QStringLiteral(";Password=******"), 1});
    w.BtnNewClick();
    ASSERT_EQ(w.Rows().size(), 2);
    // The asterisks are dropped like a real password and do not reach the row.
    EXPECT_EQ(w.Rows()[1].BindValue, text);
    QString kept;
    // If the second save had kept its asterisks, they would have replaced Geheim99 here, and
    // opening either row would then fail with a wrong password.
    ASSERT_TRUE(TConnectionPasswords::Find(text, kept));
    EXPECT_EQ(kept, QStringLiteral("Geheim99"));

    // Over 64 KiB: refused with a message, nothing stored.
    boxes.Calls.clear();
    // The filling alone is as long as the limit, so the text around it carries the whole over,
    // whatever the limit is.
    const QString longText = text + QStringLiteral(";Extended Properties=\"") + QString(kMaxConnectionText, QLatin1Char('x'))
                             + QStringLiteral("\"");
    Answer(w, {true, QStringLiteral("长"), longText, 1});
    w.BtnNewClick();
    EXPECT_EQ(w.Rows().size(), 2);
    ASSERT_EQ(boxes.Calls.size(), 1);
    EXPECT_TRUE(boxes.Calls[0].Text.contains(ConnectionTextTooLongMessage())) << boxes.Calls[0].Text.toStdString();
    // Looks in the table as well, since the window's row count alone would not show a row written
    // but not loaded.
    EXPECT_EQ(StoredValue(QStringLiteral("长")), QStringLiteral("<none>"));
}

TEST_F(DataBinds, TheNewConnectionDialogTestsWhatWasChosen)
{
    const QString book = WriteOrdersXlsx(db.dir());
    const QString sqlite = WriteOrdersSqlite(db.dir());
    TFrmNewConns d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("新建数据库联接"));
    EXPECT_TRUE(d.RbExcel->isChecked());
    TSourceDialogs::OpenFile = [&](QWidget *, const QString &filter) {
        EXPECT_EQ(filter, ExcelFileFilter);
        return book;
    };
    // Choosing a file also tests it at once, and the label shows the outcome.
    d.BtnSelectClick();
    EXPECT_EQ(d.MsgLabel->text(), QStringLiteral("连接数据库成功!"));
    EXPECT_EQ(d.Value(), book);
    EXPECT_EQ(d.Kind(), 0);

    QString seed;
    // Returns an SQLite text although SQL Server is chosen, so the test can connect without a
    // server. The kind follows the chosen button, the connection the returned text.
    TSourceDialogs::EditConnection = [&](QWidget *, const QString &s) {
        seed = s;
        return SqliteOdbcText(sqlite);
    };
    d.RbSqlServer->click();
    EXPECT_EQ(d.BtnSelect->toolTip(), DbHelpText);
    d.BtnSelectClick();
    EXPECT_EQ(seed, QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;User ID=sa"));
    EXPECT_EQ(d.MsgLabel->text(), QStringLiteral("连接数据库成功!"));
    EXPECT_EQ(d.Kind(), 1);

    TSourceDialogs::EditConnection = [&](QWidget *, const QString &) { return QStringLiteral("Provider=MSDAORA.1"); };
    d.RbOracle->click();
    d.BtnSelectClick();
    // The fixed first line is followed by the reason, here the mapping error that names Oracle.
    EXPECT_TRUE(d.MsgLabel->text().startsWith(QStringLiteral("连接数据库失败!\r\n")));
    EXPECT_TRUE(d.MsgLabel->text().contains(QStringLiteral("Oracle")));

    // CSV: nothing is tested.
    TSourceDialogs::OpenFile = [&](QWidget *, const QString &) { return QString(); };
    d.RbCsv->click();
    d.BtnSelectClick();
    // The label still held the Oracle failure, so empty also means that the old message was
    // cleared.
    EXPECT_TRUE(d.MsgLabel->text().isEmpty());
    EXPECT_EQ(d.Kind(), 2);
}

} // namespace

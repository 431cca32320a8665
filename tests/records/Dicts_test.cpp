#include "records/dicts/FrmDicts.h"

#include "RecordsSupport.h"

#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ReadOnlyDb.h"
#include "support/ScratchDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

namespace {

// Types a text as an input method commits it (Chinese included).
void TypeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

class Dicts : public ::testing::Test
{
protected:
    // Adds a category through "+添加分类"; returns the message boxes it showed.
    QStringList AddCategory(TFrmDicts &w, const QString &name)
    {
        const int before = messages.BoxTexts().size();
        messages.InputAnswers << TInputAnswer{true, name};
        w.XBitBtn1Click();
        return messages.BoxTexts().mid(before);
    }

    void AddEntry(TFrmDicts &w, const QString &title, const QString &data)
    {
        w.Btn1Click();
        TypeText(w.XEdit1, title);
        w.XEdit2->setText(data);
        w.Btn5Click();
    }

    ScratchDb db;
    TScriptedMessageService messages;
};

} // namespace

TEST_F(Dicts, CategoryNamesAreCheckedAndStoredAsTyped)
{
    TFrmDicts w;
    const QString name25 = QString(25, QChar(u'名'));
    struct Case
    {
        QString Name;
        QString Message;  // empty: accepted
        QString Caption;
    };
    const QList<Case> cases = {
        {QString(), QStringLiteral("请输入有效的分类名称"), QStringLiteral("提示")},
        {QStringLiteral("   "), QStringLiteral("请输入有效的分类名称"), QStringLiteral("提示")},
        {name25 + QStringLiteral("x"), QStringLiteral("新分类名称过长，最长25"), QStringLiteral("错误")},
        {name25, QString(), QString()},
        {QStringLiteral("寄件人"), QString(), QString()},
        {QStringLiteral("寄件人"), QStringLiteral("分类名称已存在"), QString()},
        {QStringLiteral(" 寄件人 "), QString(), QString()},        // blanks make another name
        {QStringLiteral("O'Neil \"x\""), QString(), QString()},  // quotes stored as typed
    };
    for (const Case &c : cases) {
        messages.Calls.clear();
        const QStringList shown = AddCategory(w, c.Name);
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.Name.toStdString() << ": " << shown.join('|').toStdString();
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_DICTDIR where TITLE = :T and DIRTYPE = 2"),
                             {{"T", c.Name}}),
                      QStringLiteral("1"))
                << c.Name.toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1) << c.Name.toStdString();
            EXPECT_EQ(shown.first(), c.Message);
            const auto box = messages.CallsOf(QStringLiteral("box")).last();
            EXPECT_EQ(box.Caption, c.Caption);
            EXPECT_EQ(box.Flags & MB_ICONMASK, MB_ICONERROR);
        }
    }
    const auto input = messages.CallsOf(QStringLiteral("input"));
    ASSERT_FALSE(input.isEmpty());
    EXPECT_EQ(input.first().Request.Caption, QStringLiteral("提示"));
    EXPECT_EQ(input.first().Request.Prompt, QStringLiteral("请输入新分类名称"));
    EXPECT_EQ(w.Categories()->VisibleCount(), 4);
}

TEST_F(Dicts, EntriesAreAddedChangedAndDeletedInTheirCategory)
{
    TFrmDicts w;
    AddCategory(w, QStringLiteral("寄件人"));
    AddCategory(w, QStringLiteral("快递"));
    ASSERT_TRUE(w.Categories()->Locate(QStringLiteral("TITLE"), QStringLiteral("寄件人")));

    // Typing a title fills the data edit; the data edit can still be changed afterwards.
    w.Btn1Click();
    EXPECT_EQ(w.EditMode(), 2);
    EXPECT_FALSE(w.Btn1->isEnabled());
    EXPECT_TRUE(w.Btn5->isEnabled());
    TypeText(w.XEdit1, QStringLiteral("张三"));
    EXPECT_EQ(w.XEdit2->text(), QStringLiteral("张三"));
    w.XEdit2->setText(QStringLiteral("张三 13800000000 \"北京\" O'Hara"));
    w.Btn5Click();
    EXPECT_EQ(w.EditMode(), 0);
    EXPECT_TRUE(messages.BoxTexts().isEmpty()) << messages.BoxTexts().join('|').toStdString();
    ASSERT_EQ(w.Entries()->VisibleCount(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select DICTDATA from PP_DICTDETAIL")),
              QStringLiteral("张三 13800000000 \"北京\" O'Hara"));
    EXPECT_EQ(Scalar(QStringLiteral("select PYM from PP_DICTDETAIL")), QStringLiteral("ZS"));
    EXPECT_EQ(Scalar(QStringLiteral("select d.DIRID from PP_DICTDETAIL d")),
              Scalar(QStringLiteral("select INNERID from PP_DICTDIR where TITLE = '寄件人'")));
    AddEntry(w, QStringLiteral("李四"), QStringLiteral("李四的数据"));
    EXPECT_EQ(w.Entries()->VisibleCount(), 2);
    EXPECT_EQ(w.Entries()->FieldByName(QStringLiteral("TITLE")).AsString(), QStringLiteral("李四"));
    EXPECT_EQ(w.XEdit1->text(), QStringLiteral("李四"));

    // The other category shows none of them.
    ASSERT_TRUE(w.Categories()->Locate(QStringLiteral("TITLE"), QStringLiteral("快递")));
    EXPECT_EQ(w.Entries()->VisibleCount(), 0);
    ASSERT_TRUE(w.Categories()->Locate(QStringLiteral("TITLE"), QStringLiteral("寄件人")));

    // Change the first entry; cancel in the middle of a change shows the stored values again.
    w.Entries()->First();
    w.Btn2Click();
    w.XEdit1->setText(QStringLiteral("丢弃"));
    w.Btn3Click();
    EXPECT_EQ(w.XEdit1->text(), QStringLiteral("张三"));
    w.Btn2Click();
    w.XEdit2->setText(QStringLiteral("新数据"));
    w.Btn5Click();
    EXPECT_EQ(Scalar(QStringLiteral("select DICTDATA from PP_DICTDETAIL where TITLE = '张三'")), QStringLiteral("新数据"));
    EXPECT_EQ(w.Entries()->FieldByName(QStringLiteral("TITLE")).AsString(), QStringLiteral("张三"));

    // Delete asks first; No keeps the entry.
    messages.BoxAnswers << IDNO;
    w.Btn4Click();
    EXPECT_EQ(w.Entries()->VisibleCount(), 2);
    EXPECT_EQ(messages.BoxTexts().last(), QStringLiteral("确定删除?"));
    messages.BoxAnswers << IDYES;
    w.Btn4Click();
    EXPECT_EQ(w.Entries()->VisibleCount(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_DICTDETAIL")), QStringLiteral("1"));

    // Deleting the category leaves its entries in the table, shown by no category.
    messages.BoxAnswers << IDYES;
    w.XBitBtn2Click();
    EXPECT_EQ(messages.BoxTexts().last(), QStringLiteral("确定删除?\r\n删除将导致子项无效!"));
    EXPECT_EQ(w.Categories()->VisibleCount(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from PP_DICTDETAIL")), QStringLiteral("1"));
}

TEST_F(Dicts, PickModeClosesOnADoubleClickWithTheEntryCurrentInTheSharedQuery)
{
    {
        TFrmDicts w;
        AddCategory(w, QStringLiteral("寄件人"));
        AddEntry(w, QStringLiteral("甲"), QStringLiteral("一"));
        AddEntry(w, QStringLiteral("乙"), QStringLiteral("二"));
        // Outside pick mode a double click does nothing.
        w.EntryDoubleClick();
        EXPECT_EQ(w.result(), 0);
    }
    TFrmDicts w;
    w.SetPickMode();
    EXPECT_TRUE(w.Btn1->isHidden());
    EXPECT_TRUE(w.XBitBtn1->isHidden());
    EXPECT_TRUE(w.XEdit1->isHidden());
    EXPECT_EQ(w.XLabel3->text(), QStringLiteral("请选择一条数据,请在字典表设置中修改数据"));
    w.show();
    w.DBGrid2->Model()->setCurrentRow(1);
    w.EntryDoubleClick();
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(FbQuery10->FieldAsString(QStringLiteral("TITLE")), QStringLiteral("乙"));
    EXPECT_EQ(FbQuery10->FieldAsString(QStringLiteral("DICTDATA")), QStringLiteral("二"));

    // The small picker shows what the caller opened and leaves its current row there.
    TFrmDictFinds finds;
    EXPECT_EQ(finds.windowTitle(), QStringLiteral("选择数据"));
    ASSERT_EQ(finds.Entries()->VisibleCount(), 2);
    finds.DBGrid2->Model()->setCurrentRow(0);
    finds.XBitBtn5->click();
    EXPECT_EQ(FbQuery10->FieldAsString(QStringLiteral("TITLE")), QStringLiteral("甲"));
}

TEST_F(Dicts, AFailedSaveShowsTheDatabaseMessageAndKeepsWhatWasTyped)
{
    TFrmDicts w;
    AddCategory(w, QStringLiteral("寄件人"));
    ASSERT_TRUE(MakeScratchDbReadOnly(db));
    w.Btn1Click();
    TypeText(w.XEdit1, QStringLiteral("王五"));
    w.XEdit2->setText(QStringLiteral("王五的数据"));
    w.Btn5Click();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("保存失败!\r\n")));
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("read-only"))) << messages.BoxTexts().first().toStdString();
    EXPECT_EQ(w.EditMode(), 2);
    EXPECT_TRUE(w.Btn5->isEnabled());
    EXPECT_EQ(w.XEdit1->text(), QStringLiteral("王五"));
    EXPECT_EQ(w.XEdit2->text(), QStringLiteral("王五的数据"));
}

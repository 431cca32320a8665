#include "business/client/FrmClient.h"
#include "business/import/ExcelToGoodsFrm.h"

#include "BusinessSupport.h"

#include "common/data/InetMemoryData.h"
#include "common/ui/InetSqlDbSearch.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/SearchEdit.h"
#include "common/ui/XStandard.h"
#include "support/ReadOnlyDb.h"
#include "support/ScratchDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class Clients : public ::testing::Test
{
protected:
    void Add(TFrmClient &w, const QString &name, const QString &phone = {})
    {
        w.BtnNewClick();
        w.Edit(QStringLiteral("CLIENTNAME"))->setText(name);
        w.Edit(QStringLiteral("PHONE"))->setText(phone);
        w.BtnSaveClick();
    }

    ScratchDb db;
    TScriptedMessageService messages;
};

} // namespace

TEST_F(Clients, AddChangeDeleteAndSearch)
{
    TFrmClient w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("客户信息"));
    EXPECT_EQ(w.EditState(), 4);
    EXPECT_TRUE(w.Edit(QStringLiteral("CLIENTNAME"))->isReadOnly());

    // A new customer is a company by default; the label follows the type.
    w.BtnNewClick();
    EXPECT_EQ(w.TypeGroup->ItemIndex(), 1);
    EXPECT_EQ(w.PersonIdLabel->text(), QStringLiteral("税务登记号"));
    w.TypeGroup->SetItemIndex(0);
    EXPECT_EQ(w.PersonIdLabel->text(), QStringLiteral("身份证"));
    w.Edit(QStringLiteral("CLIENTNAME"))->setText(QStringLiteral("  张三'的\"店\""));
    w.Edit(QStringLiteral("PERSONID"))->setText(QStringLiteral("110101199001011234"));
    w.Edit(QStringLiteral("WEBSITE"))->setText(QStringLiteral("李四"));
    w.MemoDescript->setPlainText(QStringLiteral("100% 可靠"));
    w.BtnSaveClick();
    EXPECT_TRUE(messages.BoxTexts().isEmpty()) << messages.BoxTexts().join('|').toStdString();
    EXPECT_EQ(w.EditState(), 4);
    EXPECT_EQ(Scalar(QStringLiteral("select CLIENTNAME from APP_COMM_CLIENT")), QStringLiteral("  张三'的\"店\""));
    EXPECT_EQ(Scalar(QStringLiteral("select CLIENTTYPE from APP_COMM_CLIENT")), QStringLiteral("0"));
    EXPECT_EQ(Scalar(QStringLiteral("select DESCRIPT from APP_COMM_CLIENT")), QStringLiteral("100% 可靠"));
    EXPECT_EQ(Scalar(QStringLiteral("select ADDR2 from APP_COMM_CLIENT")), QString());

    Add(w, QStringLiteral("王五商行"), QStringLiteral("010-1234"));
    // After adding, the new customer is current in the grid and the panel.
    ASSERT_EQ(w.Clients()->VisibleCount(), 2);
    EXPECT_EQ(w.Clients()->RecNo(), 2);
    EXPECT_EQ(w.Edit(QStringLiteral("CLIENTNAME"))->text(), QStringLiteral("王五商行"));

    // Change; a cancel in the middle shows the stored values again.
    w.BtnEditClick();
    w.Edit(QStringLiteral("PHONE"))->setText(QStringLiteral("不要"));
    w.BtnCancelClick();
    EXPECT_EQ(w.Edit(QStringLiteral("PHONE"))->text(), QStringLiteral("010-1234"));
    w.BtnEditClick();
    w.Edit(QStringLiteral("PHONE"))->setText(QStringLiteral("020-5678"));
    w.BtnSaveClick();
    EXPECT_EQ(Scalar(QStringLiteral("select PHONE from APP_COMM_CLIENT where CLIENTNAME = '王五商行'")),
              QStringLiteral("020-5678"));
    EXPECT_EQ(w.Edit(QStringLiteral("CLIENTNAME"))->text(), QStringLiteral("王五商行"));

    // Search by pinyin initials.
    w.SearchBar->SearchEdit()->setText(QStringLiteral("ww"));
    w.SearchBar->RunSearch();
    EXPECT_EQ(w.Clients()->VisibleCount(), 1);
    w.SearchBar->ClearSearchText();
    w.SearchBar->RunSearch();

    // Delete asks; No keeps the row.
    messages.BoxAnswers << IDNO;
    w.BtnDeleteClick();
    EXPECT_EQ(messages.BoxTexts().last(), QStringLiteral("确定要删除?"));
    EXPECT_EQ(messages.Calls.last().Caption, QStringLiteral("提示:"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from APP_COMM_CLIENT")), QStringLiteral("2"));
    messages.BoxAnswers << IDYES;
    w.BtnDeleteClick();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from APP_COMM_CLIENT")), QStringLiteral("1"));
    EXPECT_EQ(w.Clients()->VisibleCount(), 1);
}

TEST_F(Clients, ABlankNameIsRefusedAndTheEditStays)
{
    TFrmClient w;
    for (const QString &name : {QString(), QStringLiteral("   ")}) {
        messages.Calls.clear();
        w.BtnNewClick();
        w.Edit(QStringLiteral("CLIENTNAME"))->setText(name);
        w.Edit(QStringLiteral("ADDR1"))->setText(QStringLiteral("北京"));
        w.BtnSaveClick();
        ASSERT_EQ(messages.BoxTexts(), QStringList{QStringLiteral("客户名不能为空")});
        EXPECT_EQ(messages.Calls.last().Caption, QStringLiteral("错误"));
        EXPECT_EQ(w.EditState(), 0);
        EXPECT_EQ(w.Edit(QStringLiteral("ADDR1"))->text(), QStringLiteral("北京"));
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from APP_COMM_CLIENT")), QStringLiteral("0"));
    // Deleting with an empty list does nothing.
    w.BtnCancelClick();
    w.BtnDeleteClick();
    EXPECT_EQ(messages.BoxTexts().size(), 1);
}

TEST_F(Clients, AFailedSaveShowsTheMessageAndKeepsTheTypedValues)
{
    TFrmClient w;
    Add(w, QStringLiteral("甲"));
    ASSERT_TRUE(MakeScratchDbReadOnly(db));
    w.BtnEditClick();
    w.Edit(QStringLiteral("CLIENTNAME"))->setText(QStringLiteral("乙公司"));
    w.Edit(QStringLiteral("MPHONE"))->setText(QStringLiteral("13900000000"));
    w.BtnSaveClick();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("保存失败!\r\n")));
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("read-only")));
    EXPECT_EQ(w.EditState(), 1);
    EXPECT_EQ(w.Edit(QStringLiteral("CLIENTNAME"))->text(), QStringLiteral("乙公司"));
    EXPECT_EQ(w.Edit(QStringLiteral("MPHONE"))->text(), QStringLiteral("13900000000"));
}

TEST_F(Clients, TheImportWindowComesInItsCustomerConfiguration)
{
    TFrmClient w;
    bool shown = false;
    w.ExecImportWindow = [&](TExcelToGoods_Frm &window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("从Excel导入客户信息"));
        EXPECT_FALSE(window.WriteAppId);
        EXPECT_NE(dynamic_cast<TExcelToClient_Frm *>(&window), nullptr);
        ASSERT_TRUE(ExecSql(QStringLiteral("insert into APP_COMM_CLIENT (SID, CLIENTNAME) values (77, 'x')")));
    };
    w.BtnImportClick();
    EXPECT_TRUE(shown);
    // The list is read again afterwards.
    EXPECT_EQ(w.Clients()->VisibleCount(), 1);
}

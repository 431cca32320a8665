/*
 * Drives the supplier form against a scratch database and checks what it stores, refuses, changes
 * and deletes. The tests call the form's button handlers, then compare the recorded message boxes,
 * the rows the form shows and the table read by SQL. The fixture's database and message service
 * exist before each test creates its form. In the first two tests, later saves depend on rows left
 * by earlier ones.
 */
#include "business/supplier/RukSupplierFrm.h"

#include "BusinessSupport.h"

#include "common/data/InetMemoryData.h"
#include "common/ui/ScriptedMessageService.h"
#include "common/ui/XStandard.h"
#include "support/ReadOnlyDb.h"
#include "support/ScratchDb.h"

#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class Suppliers : public ::testing::Test
{
protected:
    // Fills the new or changed supplier and saves; returns the boxes shown.
    QStringList Save(TRuk_Supplier_Frm &w, bool add, const QMap<QString, QString> &values)
    {
        // The message record grows through the whole test, so this count lets the last line return
        // just the boxes of this call.
        const int before = messages.BoxTexts().size();
        add ? w.BtnNewClick() : w.BtnEditClick();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            w.Edit(it.key())->setText(it.value());
        w.BtnSaveClick();
        // State 4 is taken as saved with no edit open. In other states the edit is cancelled,
        // which lets the next call start anew but drops the typed values.
        if (w.EditState() != 4)
            w.BtnCancelClick();
        return messages.BoxTexts().mid(before);
    }

    ScratchDb db;
    TScriptedMessageService messages;
};

QString Stamped(const QString &text)
{
    // The time that follows the label differs between runs, so callers compare only the start of a
    // box.
    return text + QStringLiteral("\r\n\r\n本机时间:");
}

} // namespace

TEST_F(Suppliers, DuplicatesAmongLiveSuppliersAreRefused)
{
    TRuk_Supplier_Frm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("供应商"));
    EXPECT_EQ(w.Pages->tabText(0), QStringLiteral("供应商"));
    ASSERT_TRUE(Save(w, true, {{"SUPPLYNAME", "甲公司"}, {"ORGANIZEID", "ORG-1"}, {"BUSINESSID", "BUS-1"},
                                {"TAXID", "TAX-1"}, {"SUPPLYADDR", "O'Hara \"路\""}})
                    .isEmpty());
    // Another application's supplier counts for nothing.
    ASSERT_TRUE(ExecSql(QStringLiteral("insert into APP_RUK_SUPPLIER (SID, SUPPLYNAME, ORGANIZEID, STATUS, APPID) "
                                       "values (900, '丙公司', 'ORG-9', 0, 3)")));
    // The cases run in order on one form. A refused one stores nothing, so 乙公司 is still free for
    // the last case after three refusals.
    struct Case
    {
        QMap<QString, QString> Values;
        QString Message;  // empty: stored
    };
    const QList<Case> cases = {
        {{{"SUPPLYNAME", "   "}}, QStringLiteral("供应商名不能为空")},
        {{{"SUPPLYNAME", " 甲公司 "}}, QStringLiteral("供应商已存在!!!")},
        {{{"SUPPLYNAME", "乙公司"}, {"ORGANIZEID", "ORG-1 "}}, QStringLiteral("组织机构代码证编号已存在!!!")},
        {{{"SUPPLYNAME", "乙公司"}, {"BUSINESSID", "BUS-1"}}, QStringLiteral("营业执照编号已存在!!!")},
        {{{"SUPPLYNAME", "乙公司"}, {"TAXID", "TAX-1"}}, QStringLiteral("税务登记证编号已存在!!!")},
        {{{"SUPPLYNAME", "丙公司"}, {"ORGANIZEID", "ORG-9"}}, QString()},
        {{{"SUPPLYNAME", "乙公司 "}}, QString()},  // two suppliers may leave the codes empty
    };
    for (const Case &c : cases) {
        const int callsBefore = messages.Calls.size();
        const QStringList shown = Save(w, true, c.Values);
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1) << c.Message.toStdString();
        EXPECT_TRUE(shown.first().startsWith(Stamped(c.Message))) << shown.first().toStdString();
        const auto &box = messages.Calls.at(callsBefore);
        EXPECT_EQ(box.Caption, c.Message == QStringLiteral("供应商名不能为空") ? QStringLiteral("错误") : QStringLiteral("提示"));
    }
    // The form stored 甲公司, 丙公司 and 乙公司. The row inserted with APPID 3 would make it four if the
    // list showed it.
    EXPECT_EQ(w.Suppliers()->VisibleCount(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("select SUPPLYADDR from APP_RUK_SUPPLIER where SUPPLYNAME = '甲公司'")),
              QStringLiteral("O'Hara \"路\""));
    // Stored with its blanks.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from APP_RUK_SUPPLIER where SUPPLYNAME = '乙公司 '")), QStringLiteral("1"));
}

TEST_F(Suppliers, ChangeDeleteAndReuseOfADeletedName)
{
    TRuk_Supplier_Frm w;
    Save(w, true, {{"SUPPLYNAME", "甲公司"}, {"TAXID", "T1"}});
    Save(w, true, {{"SUPPLYNAME", "乙公司"}});
    ASSERT_EQ(w.Suppliers()->VisibleCount(), 2);
    EXPECT_EQ(w.Edit(QStringLiteral("SUPPLYNAME"))->text(), QStringLiteral("乙公司"));  // the new one is current

    // A change that keeps its own name and numbers is accepted; another's name is not.
    ASSERT_TRUE(w.Suppliers()->Locate(QStringLiteral("SUPPLYNAME"), QStringLiteral("甲公司")));
    // Save edits the current row, hence the Locate before it. UPDATEID is read now because the
    // stored change must replace it.
    const QString updateBefore = Scalar(QStringLiteral("select UPDATEID from APP_RUK_SUPPLIER where SUPPLYNAME = '甲公司'"));
    EXPECT_TRUE(Save(w, false, {{"SUPPLYADDR", "新地址"}}).isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("select SUPPLYADDR from APP_RUK_SUPPLIER where SUPPLYNAME = '甲公司'")), QStringLiteral("新地址"));
    EXPECT_NE(Scalar(QStringLiteral("select UPDATEID from APP_RUK_SUPPLIER where SUPPLYNAME = '甲公司'")), updateBefore);
    // Save cancels this refused edit, so the row keeps the name 甲公司 and can be located by it
    // below.
    const QStringList refused = Save(w, false, {{"SUPPLYNAME", "乙公司"}});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().startsWith(QStringLiteral("供应商已存在!!!")));

    // A delete marks the row; its name may be used again.
    ASSERT_TRUE(w.Suppliers()->Locate(QStringLiteral("SUPPLYNAME"), QStringLiteral("甲公司")));
    // The answer is queued before the click, because the delete asks for it while the handler
    // runs.
    messages.BoxAnswers << IDYES;
    w.BtnDeleteClick();
    EXPECT_EQ(w.Suppliers()->VisibleCount(), 1);
    // Read before the name is stored again, since two rows match this query afterwards.
    EXPECT_EQ(Scalar(QStringLiteral("select STATUS from APP_RUK_SUPPLIER where SUPPLYNAME = '甲公司'")), QStringLiteral("1"));
    EXPECT_TRUE(Save(w, true, {{"SUPPLYNAME", "甲公司"}, {"TAXID", "T1"}}).isEmpty());
    EXPECT_EQ(w.Suppliers()->VisibleCount(), 2);
}

TEST_F(Suppliers, AFailedSaveKeepsTheTypedValues)
{
    TRuk_Supplier_Frm w;
    // The database turns read-only after the form has opened, so that the save is the step that
    // fails.
    ASSERT_TRUE(MakeScratchDbReadOnly(db));
    // The Save helper is not used here: its cancel would discard the values this test looks for.
    w.BtnNewClick();
    w.Edit(QStringLiteral("SUPPLYNAME"))->setText(QStringLiteral("丁公司"));
    w.Edit(QStringLiteral("BANKNAME"))->setText(QStringLiteral("工商银行"));
    w.BtnSaveClick();
    ASSERT_EQ(messages.BoxTexts().size(), 1);
    EXPECT_TRUE(messages.BoxTexts().first().contains(QStringLiteral("保存失败!\r\n")));
    EXPECT_EQ(w.EditState(), 0);
    EXPECT_EQ(w.Edit(QStringLiteral("BANKNAME"))->text(), QStringLiteral("工商银行"));
}

#include "records/users/FrmUser.h"

#include "RecordsSupport.h"

#include "common/data/DataSetModel.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/ScriptedMessageService.h"
#include "support/ReadOnlyDb.h"
#include "support/ScratchDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString kSoleAdmin = QStringLiteral("当前用户是唯一的一个管理员账户，系统应该有一个管理员账户");

class Users : public ::testing::Test
{
protected:
    // Runs "新建用户" with the answers given; returns the boxes it showed.
    QStringList NewUser(TFrmUser &w, const QList<TInputAnswer> &answers)
    {
        const int before = messages.BoxTexts().size();
        messages.InputAnswers = answers;
        w.Button1Click();
        messages.InputAnswers.clear();
        return messages.BoxTexts().mid(before);
    }

    bool SelectUser(TFrmUser &w, const QString &name)
    {
        return w.Users()->Locate(QStringLiteral("USERNAME"), name);
    }

    ScratchDb db;
    TScriptedMessageService messages;
};

} // namespace

TEST(UserPassword, DigestKeepsTheStoredForm)
{
    // The shipped administrator's digest (initial password 123456).
    EXPECT_EQ(UserPasswordDigest(QStringLiteral("123456")), QStringLiteral("5fa285e1bebe0a6623e33afc04a1fbd5"));
}

TEST_F(Users, NewUserNamesAndPasswordsAreChecked)
{
    TFrmUser w;
    ASSERT_EQ(w.Users()->VisibleCount(), 1);  // admin
    const QString name20 = QString(20, QChar(u'用'));
    struct Case
    {
        QList<TInputAnswer> Answers;
        QString Message;  // empty: stored
    };
    const QList<Case> cases = {
        {{{true, QString()}}, QStringLiteral("新建用户名")},
        {{{true, QStringLiteral("   ")}}, QStringLiteral("新建用户名")},
        {{{true, name20 + QStringLiteral("x")}}, QStringLiteral("新建用户名，最长20")},
        {{{true, QStringLiteral("li")}, {true, QString()}}, QStringLiteral("初始密码不能为空")},
        {{{true, QStringLiteral("li")}, {false, QStringLiteral("pw")}}, QString()},  // cancelled: nothing
        {{{true, name20}, {true, QStringLiteral("secret1")}}, QString()},
        {{{true, QStringLiteral(" O'Brien ")}, {true, QStringLiteral("secret2")}}, QString()},
    };
    for (const Case &c : cases) {
        const QStringList shown = NewUser(w, c.Answers);
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1) << c.Message.toStdString();
            EXPECT_EQ(shown.first(), c.Message);
        }
    }
    EXPECT_EQ(w.Users()->VisibleCount(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("select USERPASSWORD from PP_USER where USERNAME = :N"), {{"N", " O'Brien "}}),
              UserPasswordDigest(QStringLiteral("secret2")));
    EXPECT_EQ(Scalar(QStringLiteral("select GROUPID from PP_USER where USERNAME = :N"), {{"N", name20}}),
              QStringLiteral("-99"));
    // The password is asked masked and shown nowhere.
    const auto inputs = messages.CallsOf(QStringLiteral("input"));
    EXPECT_TRUE(inputs.last().Request.Masked);
    for (const QString &text : messages.BoxTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << text.toStdString();
}

TEST_F(Users, TheOnlyAdministratorCanBeNeitherUnmarkedNorRemoved)
{
    TFrmUser w;
    ASSERT_TRUE(SelectUser(w, QStringLiteral("admin")));
    EXPECT_TRUE(w.AdminCheck->isChecked());
    w.AdminCheck->click();  // unticks, then the handler runs
    EXPECT_TRUE(w.AdminCheck->isChecked());
    EXPECT_EQ(messages.BoxTexts().last(), kSoleAdmin);
    EXPECT_EQ(messages.Calls.last().Caption, QStringLiteral("提示"));
    w.Button3Click();
    EXPECT_EQ(messages.BoxTexts().last(), kSoleAdmin);
    EXPECT_EQ(Scalar(QStringLiteral("select USERSTATUS from PP_USER where USERNAME = 'admin'")), QStringLiteral("1"));

    // With a second administrator the first may go.
    NewUser(w, {{true, QStringLiteral("boss")}, {true, QStringLiteral("pw")}});
    ASSERT_TRUE(SelectUser(w, QStringLiteral("boss")));
    EXPECT_FALSE(w.AdminCheck->isChecked());
    w.AdminCheck->click();
    EXPECT_EQ(Scalar(QStringLiteral("select ISADMIN from PP_USER where USERNAME = 'boss'")), QStringLiteral("11"));
    ASSERT_TRUE(SelectUser(w, QStringLiteral("admin")));
    messages.BoxAnswers << IDYES;
    w.Button3Click();
    EXPECT_EQ(messages.BoxTexts().last(), QStringLiteral("确定要删除用户?"));
    EXPECT_EQ(w.Users()->VisibleCount(), 1);
    // A removed user keeps its row.
    EXPECT_EQ(Scalar(QStringLiteral("select USERSTATUS from PP_USER where USERNAME = 'admin'")), QStringLiteral("2"));
}

TEST_F(Users, PasswordChangeChecksTheOldPasswordAndKeepsTheEditsOnARefusal)
{
    TFrmUser w;
    ASSERT_TRUE(SelectUser(w, QStringLiteral("admin")));
    EXPECT_FALSE(w.Pwd1->isEnabled());
    w.BtnEditPwdClick();
    EXPECT_TRUE(w.Pwd1->isEnabled());
    EXPECT_FALSE(w.BtnEditPwd->isEnabled());
    struct Case
    {
        QString Old, New1, New2, Message;
    };
    const QList<Case> cases = {
        {QStringLiteral("wrong"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("请输入旧密码")},
        {QStringLiteral("123456"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("两次输入的密码不相同")},
        {QStringLiteral("123456"), QString(), QString(), QStringLiteral("新密码不能为空")},
        {QStringLiteral("123456"), QStringLiteral("新密码'1"), QStringLiteral("新密码'1"), QStringLiteral("执行完毕!")},
        {QStringLiteral("123456"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("请输入旧密码")},
    };
    for (const Case &c : cases) {
        w.BtnEditPwdClick();
        w.OldPwd->setText(c.Old);
        w.Pwd1->setText(c.New1);
        w.Pwd2->setText(c.New2);
        w.BtnSavePwdClick();
        EXPECT_EQ(messages.BoxTexts().last(), c.Message);
        const bool done = c.Message == QStringLiteral("执行完毕!");
        EXPECT_EQ(w.Pwd1->isEnabled(), !done) << c.Message.toStdString();
        if (!done) {
            EXPECT_EQ(w.Pwd1->text(), c.New1);
        }
    }
    EXPECT_EQ(Scalar(QStringLiteral("select USERPASSWORD from PP_USER where USERNAME = 'admin'")),
              UserPasswordDigest(QStringLiteral("新密码'1")));
}

TEST_F(Users, PrintCodesAreCheckedAndStored)
{
    TFrmUser w;
    ASSERT_TRUE(SelectUser(w, QStringLiteral("admin")));
    const QList<QPair<QString, QString>> cases = {{QString(), QStringLiteral("用户打印编码")},
                                                  {QStringLiteral("  "), QStringLiteral("用户打印编码")},
                                                  {QString(21, u'9'), QStringLiteral("用户打印编码，最长20")},
                                                  {QString(20, u'9'), QString()},
                                                  {QStringLiteral("A'01"), QString()}};
    for (const auto &c : cases) {
        const int before = messages.BoxTexts().size();
        messages.InputAnswers << TInputAnswer{true, c.first};
        w.Button4Click();
        const QStringList shown = messages.BoxTexts().mid(before);
        if (c.second.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(Scalar(QStringLiteral("select USERPRINTID from PP_USER where USERNAME = 'admin'")), c.first);
            EXPECT_EQ(w.Users()->FieldByName(QStringLiteral("USERPRINTID")).AsString(), c.first);
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first(), c.second);
        }
    }
}

TEST_F(Users, AFailedChangeShowsTheDatabaseMessage)
{
    TFrmUser w;
    ASSERT_TRUE(MakeScratchDbReadOnly(db));
    const QStringList shown = NewUser(w, {{true, QStringLiteral("li")}, {true, QStringLiteral("pw")}});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("保存失败!\r\n")));
    EXPECT_EQ(w.Users()->VisibleCount(), 1);
}

#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TInetDataSet;
class TInetDbGrid;

// The stored form of a password: Md5TextByChars of the text as 32 lower-case hex digits.
QString UserPasswordDigest(const QString &password);

// The user manager "用户管理": active users of PP_USER, the administrator flag, password and
// print-code changes, new users and removal (status 2).
class TFrmUser : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUser(QWidget *parent = nullptr);
    ~TFrmUser() override;

    TInetDbGrid *DBGrid1;
    QCheckBox *AdminCheck;
    QLineEdit *OldPwd;
    QLineEdit *Pwd1;
    QLineEdit *Pwd2;
    QPushButton *Button1;     // 新建用户
    QPushButton *BtnEditPwd;  // 修改密码
    QPushButton *BtnSavePwd;  // 保存
    QPushButton *Button3;     // 删除
    QPushButton *Button4;     // 修改用户打印编码
    QPushButton *Button2;     // 关闭

    TInetDataSet *Users() const { return m_users.get(); }

    void LoadUsers();
    void Button1Click();
    void AdminCheckClick();
    void Button3Click();
    void BtnEditPwdClick();
    void BtnSavePwdClick();
    void Button4Click();

    // Active administrators in the table; -1 when the count fails.
    static int AdminCount();

private:
    void RowMoved();
    void SetPasswordEditing(bool on);

    std::unique_ptr<TInetDataSet> m_users;
};

/*
 * Shows the active users in a grid and writes changes to them straight to PP_USER. LoadUsers fills
 * m_users, which feeds the grid, and a scroll in it calls RowMoved to bring the administrator box
 * in line with the current row. The button handlers act on that current row, apart from the one
 * that adds a user; after a successful statement they load the list again, so the window shows
 * what the database holds. Password edits stay disabled until the edit button opens them, and
 * close again only after a successful save.
 */
#include "records/users/FrmUser.h"

#include "records/base/RecordList.h"

#include "common/base/Md5.h"
#include "common/data/InetMemoryData.h"
#include "common/db/FbHelpers.h"
#include "common/ui/InetDbGrid.h"
#include "common/ui/MessageService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSoleAdmin = QStringLiteral("当前用户是唯一的一个管理员账户，系统应该有一个管理员账户");

void Error(const QString &text, const QString &caption = QStringLiteral("错误"))
{
    AppMessageBox(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

// Asks for a text in the box captioned "请输入"; false when cancelled.
bool AskText(const QString &prompt, QString &text, bool masked = false)
{
    TInputRequest request;
    request.Caption = QStringLiteral("请输入");
    request.Prompt = prompt;
    request.Masked = masked;
    const TInputAnswer answer = MessageService().Input(request);
    // The text is handed back even after a cancel, so callers must test the result before using
    // it.
    text = answer.Text;
    return answer.Confirmed;
}

} // namespace

// New users, the check of the old password and password changes all go through this one function.
// A different digest here would no longer match the passwords already stored.
QString UserPasswordDigest(const QString &password)
{
    return Md5DigestToHex(Md5TextByChars(password));
}

TFrmUser::TFrmUser(QWidget *parent)
    : QDialog(parent)
    , m_users(std::make_unique<TInetDataSet>())
{
    setWindowTitle(QStringLiteral("用户管理"));
    resize(572, 473);
    auto *outer = new QVBoxLayout(this);
    DBGrid1 = new TInetDbGrid(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);

    auto *panel = new QGridLayout;
    AdminCheck = new QCheckBox(QStringLiteral("管理员权限"), this);
    panel->addWidget(AdminCheck, 0, 0, 1, 2);
    OldPwd = new QLineEdit(this);
    Pwd1 = new QLineEdit(this);
    Pwd2 = new QLineEdit(this);
    const char *labels[] = {"原密码", "密码", "确认密码"};
    // Row 0 holds the administrator box, so the edits start at row 1 and take their captions from
    // labels[row - 1]: OldPwd gets the first, Pwd2 in row 3 the third. The two lists must keep the
    // same order.
    int row = 1;
    for (QLineEdit *edit : {OldPwd, Pwd1, Pwd2}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(32);
        panel->addWidget(new QLabel(QString::fromUtf8(labels[row - 1]), this), row, 0);
        panel->addWidget(edit, row, 1);
        ++row;
    }
    outer->addLayout(panel);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("新建用户"), this);
    BtnEditPwd = new QPushButton(QStringLiteral("修改密码"), this);
    BtnSavePwd = new QPushButton(QStringLiteral("保存"), this);
    Button3 = new QPushButton(QStringLiteral("删除"), this);
    Button4 = new QPushButton(QStringLiteral("修改用户打印编码"), this);
    Button2 = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton *b : {Button1, BtnEditPwd, BtnSavePwd, Button3, Button4})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Button2);
    outer->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFrmUser::Button1Click);
    // Bound to clicked, not toggled: setChecked does not emit clicked, so RowMoved can set the box
    // without writing to the database.
    connect(AdminCheck, &QCheckBox::clicked, this, &TFrmUser::AdminCheckClick);
    connect(Button3, &QPushButton::clicked, this, &TFrmUser::Button3Click);
    connect(BtnEditPwd, &QPushButton::clicked, this, &TFrmUser::BtnEditPwdClick);
    connect(BtnSavePwd, &QPushButton::clicked, this, &TFrmUser::BtnSavePwdClick);
    connect(Button4, &QPushButton::clicked, this, &TFrmUser::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    SetPasswordEditing(false);
    // Set only after the controls exist, because RowMoved uses AdminCheck, and before LoadUsers,
    // so that moves during the first load are followed too.
    m_users->AfterScroll = [this](TDataSet &) { RowMoved(); };
    DBGrid1->SetDataSet(m_users.get());
    LoadUsers();
}

TFrmUser::~TFrmUser()
{
    // The handler captures this, so it is removed before m_users is destroyed; a late scroll must
    // not reach a dialog that is being torn down.
    m_users->AfterScroll = nullptr;
}

// The edit and save buttons are opposites: while the three password edits are open only saving is
// possible, otherwise only opening them.
void TFrmUser::SetPasswordEditing(bool on)
{
    OldPwd->setEnabled(on);
    Pwd1->setEnabled(on);
    Pwd2->setEnabled(on);
    BtnSavePwd->setEnabled(on);
    BtnEditPwd->setEnabled(!on);
}

void TFrmUser::LoadUsers()
{
    // The selected user is remembered before the rows are replaced. LLONG_MIN stands for no
    // current row, and then no row is looked for afterwards.
    const qint64 current = CurrentInt64(*m_users, QStringLiteral("USERID"), LLONG_MIN);
    if (!LoadRows(*m_users, QStringLiteral("select * from PP_USER where UserStatus = 1 order by USERID")))
        ShowChangeFailure(QStringLiteral("读取用户失败!\r\n"));
    if (m_users->Active()) {
        // The query selects every column, the password digest among them, so all are hidden first
        // and only the three listed ones are shown again.
        for (int i = 0; i < m_users->FieldCount(); ++i)
            m_users->Fields(i)->SetVisible(false);
        const QList<QPair<QString, QString>> columns = {{QStringLiteral("USERID"), QStringLiteral("用户编号")},
                                                        {QStringLiteral("USERNAME"), QStringLiteral("用户名")},
                                                        {QStringLiteral("USERPRINTID"), QStringLiteral("用户打印编码")}};
        for (const auto &c : columns)
            if (TField *f = m_users->FindField(c.first)) {
                f->SetDisplayLabel(c.second);
                f->SetVisible(true);
            }
        if (current != LLONG_MIN)
            LocateInt64(*m_users, QStringLiteral("USERID"), current);
    }
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Called directly as well, so the box is right even when the load caused no scroll or left no
    // rows.
    RowMoved();
}

// Only the value 11 ticks the box; any other value, or the default 0, clears it.
void TFrmUser::RowMoved()
{
    // Shows the flag without running the click handling.
    AdminCheck->setChecked(CurrentInt64(*m_users, QStringLiteral("ISADMIN"), 0) == 11);
}

int TFrmUser::AdminCount()
{
    TScopedQuery query;
    // Counts in the database rather than in the loaded rows, so changes made elsewhere since the
    // last load are included. The quotes keep the alias in lower case, as Firebird folds unquoted
    // names to upper case.
    if (!OpenQuerySql(query.Query,
                      QStringLiteral("select count(*) as \"c1\" from PP_USER where Userstatus = 1 and ISADMIN = 11;"))
        || query->RecordCount() == 0)
        return -1;
    return query->FieldAsInteger(QStringLiteral("c1"));
}

void TFrmUser::Button1Click()
{
    QString name;
    if (!AskText(QStringLiteral("新建用户名:"), name))
        return;
    if (name.trimmed().isEmpty()) {
        Error(QStringLiteral("新建用户名"));
        return;
    }
    // Counts the name as typed, with blanks at its ends, because that is the text stored: 20
    // characters pass, 21 are refused.
    if (name.size() > 20) {
        Error(QStringLiteral("新建用户名，最长20"));
        return;
    }
    // No password is built in: the administrator gives the new user's first one.
    QString password;
    if (!AskText(QStringLiteral("新用户的初始密码:"), password, true))
        return;
    if (password.isEmpty()) {
        Error(QStringLiteral("初始密码不能为空"));
        return;
    }
    // Generators supply SID and USERID, and status 1 makes the user appear in the list, which
    // selects on that status.
    if (!ExecSql(QStringLiteral("insert into PP_USER (INNERID, SID, USERNAME, USERPASSWORD, GROUPID, USERID, USERSTATUS) "
                                "values (UUID_TO_CHAR(GEN_UUID()), gen_id(GEN_PP_USER_ID , 1), :NAME, :PWD, -99, "
                                "gen_id(GEN_PP_USER_USERID , 1), 1);"),
                 {{QStringLiteral("NAME"), name}, {QStringLiteral("PWD"), UserPasswordDigest(password)}})) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    LoadUsers();
    // LoadUsers returns to the user selected before. The list is sorted by USERID and the new user
    // took the next generator value, so the last row is normally the new one.
    m_users->Last();
    RowMoved();
}

// The box has already changed when this runs, so its state is the wanted one. An exit that saves
// nothing must therefore set it back.
void TFrmUser::AdminCheckClick()
{
    if (!m_users->Active() || m_users->IsEmpty()) {
        RowMoved();
        return;
    }
    // The flag is stored as 11 for an administrator and 10 for an ordinary user.
    const int value = AdminCheck->isChecked() ? 11 : 10;
    // With a count of 1, clearing the box would leave no administrator, so it is ticked again and
    // nothing is written.
    if (!AdminCheck->isChecked() && AdminCount() == 1) {
        AdminCheck->setChecked(true);
        Error(kSoleAdmin, QStringLiteral("提示"));
        return;
    }
    if (!ExecSql(QStringLiteral("update PP_USER set ISADMIN = :V  where UserID = :ID;"),
                 {{QStringLiteral("V"), value}, {QStringLiteral("ID"), CurrentInt64(*m_users, QStringLiteral("USERID"))}})) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        RowMoved();
        return;
    }
    LoadUsers();
}

void TFrmUser::Button3Click()
{
    if (!m_users->Active() || m_users->IsEmpty())
        return;
    if (CurrentInt64(*m_users, QStringLiteral("ISADMIN"), 0) == 11 && AdminCount() == 1) {
        Error(kSoleAdmin, QStringLiteral("提示"));
        return;
    }
    if (AppMessageBox(nullptr, QStringLiteral("确定要删除用户?"), QStringLiteral("提示"), MB_YESNO | MB_ICONINFORMATION)
        != IDYES)
        return;
    // The row is kept and only gets status 2. The list and AdminCount both ask for status 1, so
    // the user drops out of both.
    if (!ExecSql(QStringLiteral("update PP_USER set Userstatus = 2  where UserID = :ID ;"),
                 {{QStringLiteral("ID"), CurrentInt64(*m_users, QStringLiteral("USERID"))}})) {
        ShowChangeFailure(QStringLiteral("删除失败!\r\n"));
        return;
    }
    LoadUsers();
}

void TFrmUser::BtnEditPwdClick()
{
    SetPasswordEditing(true);
}

void TFrmUser::BtnSavePwdClick()
{
    if (!m_users->Active() || m_users->IsEmpty())
        return;
    // A refused change keeps the edits open with what was typed.
    TScopedQuery query;
    // Reads the row again so the old password is checked against what is stored now, not against
    // the loaded list. A user removed meanwhile gives no row and gets the same message as a wrong
    // old password.
    const bool read = OpenQuerySql(query.Query, QStringLiteral("select * from PP_USER where UserStatus = 1 and userid = :ID;"),
                                   {{QStringLiteral("ID"), CurrentInt64(*m_users, QStringLiteral("USERID"))}});
    if (!read) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    if (query->RecordCount() == 0
        || query->FieldAsString(QStringLiteral("USERPASSWORD")).trimmed() != UserPasswordDigest(OldPwd->text())) {
        Error(QStringLiteral("请输入旧密码"));
        return;
    }
    // Two empty edits are equal and pass this test, so the test for an empty password must follow.
    // If only the first is empty, the message is about the difference.
    if (Pwd1->text() != Pwd2->text()) {
        Error(QStringLiteral("两次输入的密码不相同"));
        return;
    }
    if (Pwd1->text().isEmpty()) {
        Error(QStringLiteral("新密码不能为空"));
        return;
    }
    // Uses the SID of the row just checked, so the update hits the very user whose old password
    // was compared.
    if (!ExecSql(QStringLiteral("update PP_USER set UserPassword = :PWD  where SID = :SID ;"),
                 {{QStringLiteral("PWD"), UserPasswordDigest(Pwd1->text())},
                  {QStringLiteral("SID"), query->FieldAsInt64(QStringLiteral("SID"))}})) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    // Reached only after a successful save: no password stays in the edits, and they are closed
    // before the list is loaded again.
    OldPwd->clear();
    Pwd1->clear();
    Pwd2->clear();
    SetPasswordEditing(false);
    LoadUsers();
    AppMessageBox(nullptr, QStringLiteral("执行完毕!"), QStringLiteral("修改密码"), MB_OK | MB_ICONINFORMATION);
}

void TFrmUser::Button4Click()
{
    if (!m_users->Active() || m_users->IsEmpty())
        return;
    QString code;
    if (!AskText(QStringLiteral("用户打印编码:"), code))
        return;
    if (code.trimmed().isEmpty()) {
        Error(QStringLiteral("用户打印编码"));
        return;
    }
    // The code is measured and stored as typed; the trimmed form serves only the test for blank
    // input.
    if (code.size() > 20) {
        Error(QStringLiteral("用户打印编码，最长20"));
        return;
    }
    if (!ExecSql(QStringLiteral("update PP_USER set USERPRINTID = :CODE  where SID = :SID ;"),
                 {{QStringLiteral("CODE"), code}, {QStringLiteral("SID"), CurrentInt64(*m_users, QStringLiteral("SID"))}})) {
        ShowChangeFailure(QStringLiteral("保存失败!\r\n"));
        return;
    }
    LoadUsers();
}

#include "datasources/window/FrmDataLink.h"

#include "datasources/connections/ConnectionText.h"
#include "datasources/connections/SourceConnection.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDataLink::TFrmDataLink(const QString &seed, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据链接属性"));
    setMinimumWidth(680);
    auto *layout = new QVBoxLayout(this);
    HelpLabel = new QLabel(QStringLiteral(
        "连接字符串示例:\n"
        "  ODBC 数据源: DSN=名称;UID=用户\n"
        "  ODBC 驱动: Driver={SQLite3};Database=/路径/文件.db\n"
        "  SQL Server: Provider=SQLOLEDB.1;Data Source=主机,1433;Initial Catalog=库;User ID=sa\n"
        "  Access: Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/路径/文件.mdb\n"
        "  PostgreSQL / MySQL: Provider=PostgreSQL (或 MySQL);Data Source=主机;Database=库;User ID=用户\n"
        "密码不会保存, 程序运行期间保留"), this);
    HelpLabel->setWordWrap(true);
    layout->addWidget(HelpLabel);
    auto *form = new QFormLayout;
    QString password;
    ConnEdit = new QLineEdit(StripConnectionPassword(seed, &password), this);
    ConnEdit->setMinimumWidth(520);
    PwdEdit = new QLineEdit(this);
    PwdEdit->setEchoMode(QLineEdit::Password);
    if (password.isEmpty())
        TConnectionPasswords::Find(seed, password);
    PwdEdit->setText(password);
    form->addRow(QStringLiteral("连接字符串"), ConnEdit);
    form->addRow(QStringLiteral("密码"), PwdEdit);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString TFrmDataLink::Result()
{
    // A password typed into the text itself is moved out of it as well.
    QString inText;
    const QString text = StripConnectionPassword(ConnEdit->text().trimmed(), &inText);
    const QString password = PwdEdit->text().isEmpty() ? inText : PwdEdit->text();
    if (!password.isEmpty())
        TConnectionPasswords::Remember(text, password);
    return text;
}

QString EditConnectionText(QWidget *parent, const QString &seed)
{
    TFrmDataLink dialog(seed, parent);
    if (dialog.exec() != QDialog::Accepted)
        return seed;
    return dialog.Result();
}

#include "datasources/connections/SourceConnection.h"

#include "datasources/connections/ConnectionMap.h"
#include "datasources/connections/ConnectionText.h"

#include "common/ui/MessageService.h"

#include <QHash>
#include <QSqlError>
#include <QUuid>

namespace {
QHash<QString, QString> &kept()
{
    static QHash<QString, QString> passwords;
    return passwords;
}
QString keyOf(const QString &text) { return StripConnectionPassword(text).trimmed(); }
} // namespace

void TConnectionPasswords::Remember(const QString &connectionText, const QString &password)
{
    kept().insert(keyOf(connectionText), password);
}

bool TConnectionPasswords::Find(const QString &connectionText, QString &password)
{
    const auto it = kept().constFind(keyOf(connectionText));
    if (it == kept().cend())
        return false;
    password = *it;
    return true;
}

void TConnectionPasswords::Reset() { kept().clear(); }

bool ConnectionPassword(const QString &connectionText, QString &password, bool &hasPassword)
{
    hasPassword = false;
    if (ConnectionHasPassword(connectionText)) {
        StripConnectionPassword(connectionText, &password);
        TConnectionPasswords::Remember(connectionText, password);
        hasPassword = true;
        return true;
    }
    if (TConnectionPasswords::Find(connectionText, password)) {
        hasPassword = true;
        return true;
    }
    if (!ConnectionNamesUser(connectionText))
        return true;
    TInputRequest request;
    request.Caption = QStringLiteral("数据库密码");
    request.Prompt = QStringLiteral("请输入数据库连接的密码:\r\n") + connectionText;
    request.Masked = true;
    const TInputAnswer answer = MessageService().Input(request);
    if (!answer.Confirmed)
        return false;
    password = answer.Text;
    hasPassword = true;
    TConnectionPasswords::Remember(connectionText, password);
    return true;
}

QString ConnectionTextWithPassword(const QString &connectionText, const QString &password)
{
    QList<TConnectionAttr> attrs = ParseConnectionText(StripConnectionPassword(connectionText));
    attrs << TConnectionAttr{QStringLiteral("Password"), password};
    return JoinConnectionText(attrs);
}

TSourceConnection::TSourceConnection()
    : m_name(QStringLiteral("QapSource_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TSourceConnection::~TSourceConnection()
{
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool TSourceConnection::Open(const QString &connectionText, QString &error)
{
    QString password;
    bool hasPassword = false;
    if (!ConnectionPassword(connectionText, password, hasPassword)) {
        error = QStringLiteral("没有输入密码, 连接已取消");
        return false;
    }
    const QString text = hasPassword ? ConnectionTextWithPassword(connectionText, password) : connectionText;
    TSqlConnectionPlan plan;
    if (!MapConnectionText(text, plan, error))
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(plan.QtDriver, m_name);
    db.setDatabaseName(plan.DatabaseName);
    if (!plan.HostName.isEmpty())
        db.setHostName(plan.HostName);
    if (plan.Port > 0)
        db.setPort(plan.Port);
    if (!plan.UserName.isEmpty())
        db.setUserName(plan.UserName);
    if (!plan.Password.isEmpty())
        db.setPassword(plan.Password);
    if (plan.QtDriver == QLatin1String("QODBC"))
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10;SQL_ATTR_CONNECTION_TIMEOUT=10"));
    else if (plan.QtDriver == QLatin1String("QPSQL"))
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    else if (plan.QtDriver == QLatin1String("QMYSQL"))
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    if (!db.open()) {
        // The driver's message may repeat the connection text: its password is masked.
        error = db.lastError().text();
        if (password.size() >= 3)
            error.replace(password, QStringLiteral("******"));
        return false;
    }
    return true;
}

QSqlDatabase TSourceConnection::Db() const { return QSqlDatabase::database(m_name, false); }

QStringList TSourceConnection::Tables() const { return Db().tables(QSql::Tables); }

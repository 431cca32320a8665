/*
 * Translates an ADO-style connection text into a plan for Qt's SQL drivers. MapConnectionText
 * parses the attributes, picks a branch by provider and either builds an ODBC text, which planOdbc
 * completes and checks against the registered drivers, or chooses a native Qt driver and fills in
 * separate host, port and login fields. A final check asks Qt for the driver plugin. Failures
 * return false with a message for the user; the plan may be partly filled by then, so it counts
 * only when the result is true.
 */
#include "datasources/connections/ConnectionMap.h"

#include "datasources/connections/ConnectionText.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

namespace {

// The order of the keys decides, not their order in the text: the first key with a non-empty value
// wins, and an empty value counts as absent.
QString val(const QList<TConnectionAttr> &a, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QString v = ConnectionValue(a, QString::fromLatin1(k));
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

QString unbraced(QString s)
{
    // Spaces are trimmed outside and inside the braces: " { FreeTDS } " gives "FreeTDS".
    s = s.trimmed();
    if (s.startsWith(QLatin1Char('{')) && s.endsWith(QLatin1Char('}')))
        s = s.mid(1, s.size() - 2);
    return s.trimmed();
}

// A closing brace inside the value is doubled so that it does not end the value: a}b becomes
// {a}}b}.
QString braced(const QString &s) { return QLatin1Char('{') + QString(s).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}'); }

// Name of an ODBC attribute value as a connection text takes it.
QString odbcValue(const QString &s)
{
    // A semicolon would end the attribute, braces would be read as quoting, and outer spaces could
    // be lost, so such values are put in braces.
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('{')) || s.contains(QLatin1Char('}'))
        || s != s.trimmed())
        return braced(s);
    return s;
}

QString odbcText(const QList<TConnectionAttr> &attrs)
{
    QStringList parts;
    for (const TConnectionAttr &a : attrs) {
        const bool isDriver = a.Key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0;
        // The driver name gets braces in any case; taking existing ones off first keeps {FreeTDS}
        // from being wrapped twice.
        parts << a.Key + QLatin1Char('=') + (isDriver ? braced(unbraced(a.Value)) : odbcValue(a.Value));
    }
    return parts.join(QLatin1Char(';'));
}

// Host, instance and port of a SQL Server "Data Source" (host, host\instance, host,port).
void splitServer(const QString &source, QString &host, QString &instance, int &port)
{
    // For example tcp:db1\sales,1500 gives host db1, instance sales and port 1500. Instance and
    // port are left untouched when the text has none, so callers set their defaults first.
    QString s = source.trimmed();
    if (s.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        s = s.mid(4);
    // The port is cut off before the instance is split, or the instance would come out as
    // "sales,1500".
    const int comma = int(s.indexOf(QLatin1Char(',')));
    if (comma >= 0) {
        bool ok = false;
        const int p = s.mid(comma + 1).trimmed().toInt(&ok);
        if (ok)
            port = p;
        s = s.left(comma);
    }
    const int slash = int(s.indexOf(QLatin1Char('\\')));
    if (slash >= 0) {
        instance = s.mid(slash + 1);
        s = s.left(slash);
    }
    // Compared after port and instance are gone, so .\sales also becomes localhost.
    host = s == QLatin1String(".") || s.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("localhost")
               : s;
}

// The whole name must match a registered one, without regard to case. The error is written only
// when the result is false.
bool needOdbcDriver(const QString &name, const QString &package, QString &error)
{
    for (const QString &d : InstalledOdbcDrivers())
        if (d.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    error = QStringLiteral("ODBC驱动 %1 未安装 (需要 unixODBC 和 Debian 软件包 %2)").arg(name, package);
    return false;
}

// The package that brings an ODBC driver known here by name.
QString packageOfOdbcDriver(const QString &driver)
{
    // Matches on parts of the name, so variants of a driver's name lead to the same package; an
    // unknown driver falls back to the ODBC manager's own package.
    const QString d = driver.toLower();
    if (d.contains(QLatin1String("sqlite")))
        return QStringLiteral("libsqliteodbc");
    if (d.contains(QLatin1String("freetds")) || d.contains(QLatin1String("sql server")))
        return QStringLiteral("tdsodbc");
    if (d.contains(QLatin1String("mdb")) || d.contains(QLatin1String("access")))
        return QStringLiteral("odbc-mdbtools");
    if (d.contains(QLatin1String("postgres")))
        return QStringLiteral("odbc-postgresql");
    if (d.contains(QLatin1String("mysql")) || d.contains(QLatin1String("maria")))
        return QStringLiteral("odbc-mariadb");
    return QStringLiteral("unixodbc");
}

// Takes the attributes by value because login keys and driver names are rewritten before the text
// is built.
bool planOdbc(QList<TConnectionAttr> attrs, TSqlConnectionPlan &plan, QString &error)
{
    // ADO names of the login become ODBC's.
    for (TConnectionAttr &a : attrs) {
        if (a.Key.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0)
            a.Key = QStringLiteral("UID");
        else if (IsPasswordKey(a.Key))
            a.Key = QStringLiteral("PWD");
    }
    const QString driver = unbraced(ConnectionValue(attrs, QStringLiteral("DRIVER")));
    const QString dsn = ConnectionValue(attrs, QStringLiteral("DSN"));
    // Without one of these three the ODBC manager cannot tell which driver to load.
    if (driver.isEmpty() && dsn.isEmpty() && ConnectionValue(attrs, QStringLiteral("FILEDSN")).isEmpty()) {
        error = QStringLiteral("ODBC连接缺少 DSN 或 Driver");
        return false;
    }
    // Checked before the driver names are mapped, so that an Excel source gets its own message and
    // not one about a missing driver.
    if (driver.contains(QLatin1String("Excel"), Qt::CaseInsensitive) || dsn.compare(QLatin1String("Excel Files"), Qt::CaseInsensitive) == 0) {
        error = QStringLiteral("Excel文件请作为Excel数据源添加 (本系统没有Excel的ODBC驱动)");
        return false;
    }
    if (driver.contains(QLatin1String("Microsoft Access"), Qt::CaseInsensitive)) {
        // The Windows driver's name: the MDBTools driver reads the same files.
        for (TConnectionAttr &a : attrs)
            if (a.Key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0)
                a.Value = QStringLiteral("MDBTools");
        // The attribute and this field change together: the text names the driver to load, and the
        // field is what is looked up among the installed ones.
        plan.OdbcDriver = QStringLiteral("MDBTools");
    } else if (driver.compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) == 0
               || driver.contains(QLatin1String("SQL Server Native Client"), Qt::CaseInsensitive)
               || driver.contains(QLatin1String("ODBC Driver"), Qt::CaseInsensitive)) {
        for (TConnectionAttr &a : attrs)
            if (a.Key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0)
                a.Value = QStringLiteral("FreeTDS");
        plan.OdbcDriver = QStringLiteral("FreeTDS");
    } else {
        // Empty when only a DSN is given; the DSN then decides the driver, and the check below is
        // skipped.
        plan.OdbcDriver = driver;
    }
    plan.QtDriver = QStringLiteral("QODBC");
    plan.Package = plan.OdbcDriver.isEmpty() ? QStringLiteral("unixodbc") : packageOfOdbcDriver(plan.OdbcDriver);
    // Built after the rewriting above, so that it carries the ODBC login keys and the mapped
    // driver name. Qt's ODBC driver accepts a whole connection text as the database name.
    plan.DatabaseName = odbcText(attrs);
    if (!plan.OdbcDriver.isEmpty() && !needOdbcDriver(plan.OdbcDriver, plan.Package, error))
        return false;
    return true;
}

} // namespace

QStringList InstalledOdbcDrivers()
{
    QStringList names;
    // unixODBC reads its system files from the directory in ODBCSYSINI when that is set.
    const QString dir = qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI")
                                                                  : QStringLiteral("/etc");
    QFile f(dir + QStringLiteral("/odbcinst.ini"));
    // With no readable file the list is empty, and a driver given by name is then reported as not
    // installed.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Each section heading is a driver's name; the settings below it are not needed here.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            names << line.mid(1, line.size() - 2).trimmed();
    }
    // The [ODBC] section holds settings of the manager, not a driver.
    names.removeAll(QStringLiteral("ODBC"));
    return names;
}

bool MapConnectionText(const QString &text, TSqlConnectionPlan &plan, QString &error)
{
    // Clears what an earlier call left, so fields that a branch does not set keep their defaults.
    plan = TSqlConnectionPlan();
    const QList<TConnectionAttr> attrs = ParseConnectionText(text);
    if (attrs.isEmpty()) {
        error = QStringLiteral("数据库连接参数为空");
        return false;
    }
    // Lowered once, so the comparisons below use lower-case names; the message for an unknown
    // provider reads the original spelling again.
    const QString provider = ConnectionValue(attrs, QStringLiteral("Provider")).trimmed().toLower();
    const QString source = val(attrs, {"Data Source", "Server", "Host", "Address", "Addr"});
    const QString user = val(attrs, {"User ID", "UID", "User", "Username"});
    QString password;
    // Takes the first non-empty password under any key that IsPasswordKey accepts.
    for (const TConnectionAttr &a : attrs)
        if (IsPasswordKey(a.Key) && password.isEmpty())
            password = a.Value;
    const QString catalog = val(attrs, {"Initial Catalog", "Database", "Location", "DBNAME"});
    bool ok = true;

    // A text without a provider is treated as ODBC, as ADO does.
    if (provider.isEmpty() || provider.startsWith(QLatin1String("msdasql"))) {
        // ODBC: the attributes are in Extended Properties or stand at the top.
        QList<TConnectionAttr> odbc;
        const QString extended = ConnectionValue(attrs, QStringLiteral("Extended Properties"));
        // With an equals sign, Extended Properties is a complete ODBC text and replaces the
        // attributes at the top. Otherwise those are used without the ADO-only ones:
        // Provider=MSDASQL;DSN=shop leaves DSN=shop.
        if (!extended.isEmpty() && extended.contains(QLatin1Char('='))) {
            odbc = ParseConnectionText(extended);
        } else {
            for (const TConnectionAttr &a : attrs)
                if (a.Key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0
                    && a.Key.compare(QLatin1String("Persist Security Info"), Qt::CaseInsensitive) != 0
                    && a.Key.compare(QLatin1String("Extended Properties"), Qt::CaseInsensitive) != 0)
                    odbc << a;
        }
        // A login given beside Extended Properties joins the ODBC text.
        if (!extended.isEmpty()) {
            // A login already inside the ODBC text wins over the one beside it.
            if (!user.isEmpty() && !HasConnectionKey(odbc, QStringLiteral("UID")))
                odbc << TConnectionAttr{QStringLiteral("UID"), user};
            if (!password.isEmpty() && !HasConnectionKey(odbc, QStringLiteral("PWD")))
                odbc << TConnectionAttr{QStringLiteral("PWD"), password};
        }
        ok = planOdbc(odbc, plan, error);
    } else if (provider.startsWith(QLatin1String("sqloledb")) || provider.startsWith(QLatin1String("sqlncli"))
               || provider.startsWith(QLatin1String("msoledbsql"))) {
        // SQL Server through FreeTDS.
        QString host, instance;
        // Stays -1 when the source has no readable port; the PORT attribute then takes 1433, so
        // db1 gives 1433 and db1,1500 gives 1500.
        int port = -1;
        splitServer(source, host, instance, port);
        QList<TConnectionAttr> odbc{{QStringLiteral("DRIVER"), QStringLiteral("FreeTDS")},
                                    {QStringLiteral("SERVER"), host}};
        if (!instance.isEmpty())
            odbc << TConnectionAttr{QStringLiteral("INSTANCE"), instance};
        odbc << TConnectionAttr{QStringLiteral("PORT"), QString::number(port > 0 ? port : 1433)};
        if (!catalog.isEmpty())
            odbc << TConnectionAttr{QStringLiteral("DATABASE"), catalog};
        if (!user.isEmpty())
            odbc << TConnectionAttr{QStringLiteral("UID"), user};
        if (!password.isEmpty())
            odbc << TConnectionAttr{QStringLiteral("PWD"), password};
        odbc << TConnectionAttr{QStringLiteral("TDS_Version"), QStringLiteral("7.4")};
        // Makes FreeTDS hand text over as UTF-8, so that characters do not depend on a local code
        // page.
        odbc << TConnectionAttr{QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")};
        ok = planOdbc(odbc, plan, error);
    } else if (provider.startsWith(QLatin1String("microsoft.jet.oledb")) || provider.startsWith(QLatin1String("microsoft.ace.oledb"))) {
        const QString extended = ConnectionValue(attrs, QStringLiteral("Extended Properties"));
        const QString suffix = QFileInfo(source).suffix().toLower();
        // The suffix test also catches xlsx and xlsm files, and texts that name no Excel version
        // in Extended Properties.
        if (extended.contains(QLatin1String("Excel"), Qt::CaseInsensitive) || suffix.startsWith(QLatin1String("xls"))) {
            error = QStringLiteral("Excel文件请作为Excel数据源添加 (本系统没有Jet/ACE的Excel提供程序)");
            return false;
        }
        QList<TConnectionAttr> odbc{{QStringLiteral("DRIVER"), QStringLiteral("MDBTools")},
                                    {QStringLiteral("DBQ"), source}};
        ok = planOdbc(odbc, plan, error);
    } else if (provider.contains(QLatin1String("postgres")) || provider.startsWith(QLatin1String("pgnp"))) {
        // A driver other than QODBC makes the common block further down fill in host, port,
        // database and login.
        plan.QtDriver = QStringLiteral("QPSQL");
        plan.Package = QStringLiteral("libqt6sql6-psql");
    } else if (provider.contains(QLatin1String("mysql")) || provider.contains(QLatin1String("maria"))) {
        plan.QtDriver = QStringLiteral("QMYSQL");
        plan.Package = QStringLiteral("libqt6sql6-mysql");
    } else if (provider.startsWith(QLatin1String("msdaora")) || provider.contains(QLatin1String("oracle"))) {
        // No plan is made for an Oracle provider; the message points to a DSN, which goes through
        // the ODBC branch.
        error = QStringLiteral("Oracle 连接在本系统上没有驱动: 请在 unixODBC 中登记 Oracle 的 ODBC 驱动并使用 DSN 连接");
        return false;
    } else {
        error = QStringLiteral("不支持的数据提供程序: %1 (可用: ODBC 的 DSN 或 Driver, SQL Server, Access, "
                               "PostgreSQL, MySQL/MariaDB)")
                    .arg(ConnectionValue(attrs, QStringLiteral("Provider")));
        return false;
    }
    if (!ok)
        return false;
    // Native drivers take their parameters as separate fields, while an ODBC plan already has
    // everything in its connection text.
    if (plan.QtDriver != QLatin1String("QODBC")) {
        QString host, instance;
        int port = -1;
        splitServer(source, host, instance, port);
        plan.HostName = host;
        const QString portText = ConnectionValue(attrs, QStringLiteral("Port"));
        // A Port attribute overrides one written in the source: with db1,5433 and Port=5432 the
        // plan gets 5432. With neither it stays -1, which Qt takes as the driver's default.
        if (!portText.isEmpty())
            port = portText.toInt();
        plan.Port = port;
        plan.DatabaseName = catalog;
        plan.UserName = user;
        plan.Password = password;
    }
    // Comes last because the plugin's name is known only now. For ODBC the message names the
    // package of the Qt plugin, since plan.Package there stands for the ODBC driver beneath it.
    if (!QSqlDatabase::isDriverAvailable(plan.QtDriver)) {
        error = QStringLiteral("Qt 数据库驱动 %1 未安装 (需要 Debian 软件包 %2)")
                    .arg(plan.QtDriver, plan.QtDriver == QLatin1String("QODBC") ? QStringLiteral("libqt6sql6-odbc")
                                                                              : plan.Package);
        return false;
    }
    return true;
}

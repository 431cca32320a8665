#pragma once

#include <QString>
#include <QStringList>

// How a stored connection text (ADO form) is opened on this system: through a Qt SQL driver.
// ODBC goes through unixODBC: a DSN, or a driver with its attributes (SQL Server through
// FreeTDS, Access files through MDBTools, SQLite files through the SQLite ODBC driver);
// PostgreSQL and MySQL/MariaDB through their own Qt drivers.
struct TSqlConnectionPlan
{
    QString QtDriver;       // "QODBC", "QPSQL", "QMYSQL"
    QString DatabaseName;   // QODBC: the ODBC connection text; others: the database
    QString HostName;
    int Port = -1;
    QString UserName;
    QString Password;
    QString OdbcDriver;     // the unixODBC driver named, without braces (empty for a DSN)
    QString Package;        // the Debian package that brings what the plan needs
};

// Maps a connection text (the password included, when there is one) to a plan. False with a
// message naming what is missing: an unknown provider, an Excel workbook given as a database,
// a Qt driver or an ODBC driver that is not installed.
bool MapConnectionText(const QString &text, TSqlConnectionPlan &plan, QString &error);

// The drivers unixODBC knows (sections of odbcinst.ini in $ODBCSYSINI or /etc).
QStringList InstalledOdbcDrivers();

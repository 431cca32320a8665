#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Passwords of database sources: never stored, asked when a source is opened and kept until
// the program ends. Keyed by the connection text without its password.
class TConnectionPasswords
{
public:
    static void Remember(const QString &connectionText, const QString &password);
    // True with the password when one is kept for the text.
    static bool Find(const QString &connectionText, QString &password);
    static void Reset();
};

// The password for opening a connection text: the one the text holds (stored before passwords
// were kept apart), else the kept one, else, when the text names a user, asked (masked input;
// an empty answer is a blank password). False when the user cancels.
bool ConnectionPassword(const QString &connectionText, QString &password, bool &hasPassword);

// The text with the password put back in, as MapConnectionText takes it.
QString ConnectionTextWithPassword(const QString &connectionText, const QString &password);

// One open connection to an outside database, closed and unregistered when it goes.
class TSourceConnection
{
public:
    TSourceConnection();
    ~TSourceConnection();
    TSourceConnection(const TSourceConnection &) = delete;
    TSourceConnection &operator=(const TSourceConnection &) = delete;

    // Maps the text, asks for the password when needed and connects (10 seconds at most,
    // never a login prompt of the driver). False with the driver's message in error.
    bool Open(const QString &connectionText, QString &error);
    QSqlDatabase Db() const;
    // User tables (no system tables) in the driver's spelling.
    QStringList Tables() const;

private:
    QString m_name;
};

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <csignal>

// A Firebird 3 server of the test's own: the package's server binary (/usr/sbin/firebird,
// Debian's firebird3.0-server) run as a Super server from a private root and lock folder (never
// the embedded engine's) on a free port of 127.0.0.1, with SYSDBA's password the program's
// built-in one and a copy of the database file given (the scratch database's template in the
// tests). Started by the constructor, ended with the object.
class OwnFirebirdServer
{
public:
    explicit OwnFirebirdServer(const QString &database);
    ~OwnFirebirdServer();
    OwnFirebirdServer(const OwnFirebirdServer &) = delete;
    OwnFirebirdServer &operator=(const OwnFirebirdServer &) = delete;

    static bool Installed();
    // Started and answering on its port.
    bool Running() const { return m_running; }
    QString Why() const { return m_why; }

    int Port() const { return m_port; }
    // The database file on the server (a copy of the scratch database).
    QString DatabasePath() const { return m_dir.filePath(QStringLiteral("data/QAP_DATA3.FDB")); }

    // Writes Config.ini of the program folder in force for this server: [Client] SingleClient,
    // [Server] DbServerName, AppDBServerPort and DbFileName.
    void ConfigureStation() const;

    bool Start();
    void Kill() { End(SIGKILL); }
    void End(int signal);   // SIGKILL or SIGTERM, waited for
    void Stop();     // SIGSTOP: it holds its port and answers nothing
    void Resume();   // SIGCONT

private:
    bool prepare(const QString &database);
    bool waitForPort(int ms) const;

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    bool m_running = false;
    bool m_stopped = false;
    QString m_why;
};

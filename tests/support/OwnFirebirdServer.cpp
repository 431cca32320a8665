/*
 * Runs a private Firebird server process for a test and controls it by signals. The constructor
 * lets prepare fill a temporary folder with a root, a lock folder, the configuration and copies of
 * the security and test databases; Start then launches the binary and waits until its port accepts
 * connections. End, Stop and Resume act on that process, and the destructor kills it. m_running
 * and m_stopped carry the state between these calls, and a failed step of prepare or Start leaves
 * its reason in m_why.
 */
#include "OwnFirebirdServer.h"

#include "common/base/IniFile.h"
#include "common/db/FbEngineRoot.h"
#include "common/db/FbHelpers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kServerBinary[] = "/usr/sbin/firebird";
// The security database the package makes; copied, never opened in place.
const char kPackageSecurityDb[] = "/var/lib/firebird/3.0/system/security3.fdb";

sockaddr_in loopback(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binding to port 0 lets the kernel pick an unused port, which getsockname then reads back. The
// socket is closed again so that the server can bind the port itself. 0 means that a step failed,
// and prepare gives up on it.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

bool portAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

} // namespace

bool OwnFirebirdServer::Installed()
{
    return QFileInfo(QString::fromLatin1(kServerBinary)).isExecutable() && QFile::exists(QString::fromLatin1(kPackageSecurityDb));
}

OwnFirebirdServer::OwnFirebirdServer(const QString &database)
{
    if (!Installed()) {
        m_why = QStringLiteral("%1 is not installed (Debian package firebird3.0-server)").arg(QString::fromLatin1(kServerBinary));
        return;
    }
    if (prepare(database))
        Start();
}

OwnFirebirdServer::~OwnFirebirdServer()
{
    // Waits for the process to end before m_dir is destroyed, which removes the folder the server
    // keeps its files in.
    Kill();
}

bool OwnFirebirdServer::prepare(const QString &database)
{
    const QDir dir(m_dir.path());
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    QDir().mkpath(dir.filePath(QStringLiteral("lock")));
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    const QString installed = FirebirdInstalledRoot();
    // The private root consists of links to the installed root's entries, except the two
    // configuration files, which are written below with this server's own port and databases.
    for (const QFileInfo &entry : QDir(installed).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() == QLatin1String("firebird.conf") || entry.fileName() == QLatin1String("databases.conf"))
            continue;
        QFile::link(entry.absoluteFilePath(), QDir(root).filePath(entry.fileName()));
    }
    m_port = freePort();
    const QString security = dir.filePath(QStringLiteral("security3.fdb"));
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush();
    };
    const bool written = write(QDir(root).filePath(QStringLiteral("firebird.conf")),
                               QStringLiteral("ServerMode = Super\nRemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                              "SecurityDatabase = %2\n")
                                   .arg(m_port)
                                   .arg(security)
                                   .toUtf8())
        && write(QDir(root).filePath(QStringLiteral("databases.conf")),
                 (QStringLiteral("security.db = ") + security + QLatin1Char('\n')).toUtf8())
        && QFile::copy(QString::fromLatin1(kPackageSecurityDb), security)
        && QFile::copy(database, DatabasePath());
    if (!written || m_port == 0) {
        m_why = QStringLiteral("the server's folder was not made");
        return false;
    }
    // The copy takes over the permissions of its source, which may lack the owner's write right.
    QFile::setPermissions(DatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    // SYSDBA's password, set through the engine in the server's own root and lock folder.
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), dir.filePath(QStringLiteral("lock")));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // The alias security.db is resolved by the databases.conf in root, because FIREBIRD points
    // there, so the password goes into the copied security database and not into the package's.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           QStringLiteral("security.db")});
    isql.write(QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp; commit;\n")
                   .arg(QLatin1String(FbDefaultPassword))
                   .toUtf8());
    // The end of input makes isql leave after its statements; without it the wait below would run
    // its full 30 s.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0) {
        isql.kill();
        isql.waitForFinished(5000);
        m_why = QStringLiteral("SYSDBA's password not set: ") + QString::fromUtf8(isql.readAll());
        return false;
    }
    // The server gets the same root and lock folder as isql had, so that it reads the
    // configuration written above.
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    return true;
}

bool OwnFirebirdServer::waitForPort(int ms) const
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (portAnswers(m_port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool OwnFirebirdServer::Start()
{
    if (m_running)
        return true;
    m_server.start(QString::fromLatin1(kServerBinary), {});
    // waitForStarted only tells that the process exists; the port shows that the server takes
    // connections.
    m_running = m_server.waitForStarted(10000) && waitForPort(15000);
    if (!m_running)
        m_why = QStringLiteral("the server did not start: ") + QString::fromUtf8(m_server.readAll());
    return m_running;
}

void OwnFirebirdServer::End(int signal)
{
    // The process state counts here, not m_running: a server that started but never answered on
    // its port must be ended too.
    if (m_server.state() == QProcess::NotRunning) {
        m_running = false;
        return;
    }
    // A process held by SIGSTOP does not act on SIGTERM until it is continued, and m_stopped must
    // be false again for the next Start.
    if (m_stopped)
        Resume();
    ::kill(pid_t(m_server.processId()), signal);
    if (!m_server.waitForFinished(10000)) {
        ::kill(pid_t(m_server.processId()), SIGKILL);
        m_server.waitForFinished(10000);
    }
    m_running = false;
}

// m_running stays true while the process is held, so Start does nothing then; Resume is what wakes
// the server.
void OwnFirebirdServer::Stop()
{
    if (m_server.state() != QProcess::NotRunning && !m_stopped) {
        ::kill(pid_t(m_server.processId()), SIGSTOP);
        m_stopped = true;
    }
}

void OwnFirebirdServer::Resume()
{
    if (m_stopped) {
        ::kill(pid_t(m_server.processId()), SIGCONT);
        m_stopped = false;
    }
}

void OwnFirebirdServer::ConfigureStation() const
{
    TIniFile &ini = ConfigIni();
    ini.WriteBool(QStringLiteral("Client"), QStringLiteral("SingleClient"), false);
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("DbServerName"), QStringLiteral("127.0.0.1"));
    ini.WriteInteger(QStringLiteral("Server"), QStringLiteral("AppDBServerPort"), m_port);
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("DbFileName"), DatabasePath());
}

/*
 * Loads the start-up settings from Config.ini into one shared structure and answers later
 * questions from it. DebugLog works apart from that, reading its switch through the shared INI
 * object, and the designer switch comes from the per-user settings.
 */
#include "Config.h"

#include "AppFolder.h"
#include "IniFile.h"
#include "Log.h"

#include <QSettings>

namespace {
TServerSettings g_server;
bool g_encryption = false;
} // namespace

void DebugLog(const QString &text)
{
    TIniFile &ini = ConfigIni();
    const QString section = QStringLiteral("Log");
    const QString key = QStringLiteral("BoLog");
    // Read on each call, not cached with the server settings.
    if (ini.ReadBool(section, key, false)) {
        LogInfo(QStringLiteral("  ") + text);
        return;
    }
    // Keeps the key present (and off) for whoever wants to switch it on; no rewrite when it
    // already reads 0.
    if (ini.ReadString(section, key, QString()) != QLatin1String("0"))
        ini.WriteInteger(section, key, 0);
}

void LoadServerSettings()
{
    TIniFile ini(AppFilePath(QStringLiteral("Config.ini")));
    const QString server = QStringLiteral("Server");
    const QString client = QStringLiteral("Client");
    // Starts from the member defaults, and each read passes the current value as its fallback, so
    // a missing key keeps the default.
    TServerSettings s;
    s.DBServerIP = ini.ReadString(server, QStringLiteral("DBServerIP"), s.DBServerIP);
    s.AppDBServerPort = ini.ReadInteger(server, QStringLiteral("AppDBServerPort"), s.AppDBServerPort);
    s.AppServerBindPort = ini.ReadInteger(server, QStringLiteral("AppServerBindPort"), s.AppServerBindPort);
    s.Encrypt = ini.ReadBool(server, QStringLiteral("Encrypt"), s.Encrypt);
    s.Compress = ini.ReadBool(server, QStringLiteral("Compress"), s.Compress);
    s.DbServerName = ini.ReadString(server, QStringLiteral("DbServerName"), s.DbServerName);
    ini.WriteString(server, QStringLiteral("DbServerName"), s.DbServerName);
    g_encryption = s.Encrypt;
    s.SingleClient = ini.ReadBool(client, QStringLiteral("SingleClient"), s.SingleClient);

    s.DBServerIP = ini.ReadString(server, QStringLiteral("DBServerIP"), s.DBServerIP);
    ini.WriteString(server, QStringLiteral("DBServerIP"), s.DBServerIP);
    s.AppServerPort = ini.ReadInteger(server, QStringLiteral("AppServerPort"), s.AppServerPort);
    ini.WriteInteger(server, QStringLiteral("AppServerPort"), s.AppServerPort);

    s.ClientLib = ini.ReadString(client, QStringLiteral("ClientLib"), s.ClientLib);
    s.ClientCharacterSet = ini.ReadString(client, QStringLiteral("ClientCharacterSet"), s.ClientCharacterSet);
    // The shared copy is replaced only here, after the last read; references given out by
    // ServerSettings then show the new values.
    g_server = s;
}

const TServerSettings &ServerSettings()
{
    return g_server;
}

bool ServerEncryption()
{
    return g_encryption;
}

QString RegistryOrganization()
{
    return QStringLiteral("korvantisoft");
}

bool IsExprDesignEnabled()
{
    // Without an application name the settings belong to the whole organization. The native format
    // is the registry on Windows and a file in the user's configuration folder on Linux.
    QSettings key(QSettings::NativeFormat, QSettings::UserScope, RegistryOrganization());
    // A missing value reads as empty text and gives false; " expr " gives true.
    return key.value(QStringLiteral("Expr")).toString().trimmed().toUpper() == QLatin1String("EXPR");
}

#pragma once

#include <QString>

// Settings read at start from sections Server and Client of Config.ini.
struct TServerSettings {
    QString DBServerIP = QStringLiteral("127.0.0.1");
    int AppDBServerPort = 3050;
    int AppServerBindPort = 3611;
    bool Encrypt = false;
    bool Compress = false;
    QString DbServerName = QStringLiteral("127.0.0.1");
    bool SingleClient = true;
    int AppServerPort = 3611;
    QString ClientLib = QStringLiteral("fbembed.dll");
    QString ClientCharacterSet = QStringLiteral("UTF8");
};

// Reads the server and client settings from Config.ini beside the program (through an INI object
// of its own) and writes DbServerName, DBServerIP and AppServerPort back, so the file holds them
// after the first start. Runs once while the program starts.
void LoadServerSettings();

// The values the last LoadServerSettings read, and the encryption flag it set from them.
const TServerSettings &ServerSettings();
bool ServerEncryption();

// The per-user settings key of the makers (Software\korvantisoft).
QString RegistryOrganization();

// True when value Expr of the per-user key, trimmed and upper-cased, is "EXPR": the designer's
// main menu and formula tools are then shown.
bool IsExprDesignEnabled();

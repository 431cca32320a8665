#pragma once

#include <QString>

// Where the program's database lies, as Config.ini says: the file beside the program (embedded,
// [Client] SingleClient=true, the default) or a database on a Firebird server ([Server]
// DbServerName, AppDBServerPort and DbFileName, a path on the server or an alias of its
// databases.conf; by default the path beside the program, as one PC has it).
struct TFbPlace
{
    bool Server = false;
    QString Host;
    int Port = 3050;
    QString Database;

    // "127.0.0.1:3050" on a server; empty for the file beside the program.
    QString HostAndPort() const;
};
TFbPlace FbPlaceFromConfig(const QString &relativeName);

// The place of the open (or last tried) connection.
const TFbPlace &FbCurrentPlace();
void SetFbCurrentPlace(const TFbPlace &place);

// Connections to a server give up after this many seconds: the connect itself (the client's
// ConnectionTimeout, set in the engine root) and every wait of a statement on it.
inline constexpr int FbServerWaitSeconds = 5;

// The engine's message of a failed connection or statement in Chinese, for the boxes.
QString FbChineseCause(const QString &engineMessage);
// The message says the connection to the server is gone (or never came): it must be made again.
bool FbIsConnectionLoss(const QString &engineMessage);

// The box text of a failed connection to the server: the server, the database tried, the cause
// in Chinese and the engine's words.
QString FbServerFailureText(const TFbPlace &place, const QString &engineMessage);

// Marks a wait of the user-interface thread on the server; while it lasts longer than
// FbServerWaitSeconds, or a termination signal arrives, the watchdog cuts the connections, so the
// wait ends with an error. Nests; costs two atomic stores.
class TFbServerWait
{
public:
    TFbServerWait();
    ~TFbServerWait();
    TFbServerWait(const TFbServerWait &) = delete;
    TFbServerWait &operator=(const TFbServerWait &) = delete;
};

// The watchdog runs while connections to a server are open. Handles are the client library's
// attachment handles (0: none); a cut attachment marks the connection lost.
void StartFbWatchdog();
void StopFbWatchdog();
enum class TFbHandleSlot { Main = 0, Counter = 1 };
void WatchFbHandle(TFbHandleSlot slot, unsigned handle);
// True once when the watchdog cut a connection since the last call.
bool TakeFbWatchdogCut();

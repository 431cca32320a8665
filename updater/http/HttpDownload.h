#pragma once

#include "common/base/Md5.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QCryptographicHash;

// The two transports of the update list. Both go through Qt Network here; the list's choice is
// kept and logged.
enum class THttpLib { TIndy = 0, TWinInet = 1 };

// Progress of one download: Total is -1 (unknown), Curr the bytes received so far.
using TOnProc = std::function<void(qint64 total, qint64 curr)>;

// Largest file the updater digests or downloads (512 MiB).
inline constexpr qint64 MaxUpdateFileSize = 536870912;

// How one download ended.
struct TDownloadResult
{
    bool Ok = false;
    QString Error; // empty when Ok
};

// One download into one file. The body goes to a temporary file beside the target and is renamed
// over it only when the final answer was HTTP 200 (redirects only to the same scheme or to
// HTTPS) and, when an MD5 is given, the body's MD5 equals it; otherwise no file is left and the
// target stays as it was.
class TQapHttpThread : public QObject
{
    Q_OBJECT
public:
    TQapHttpThread(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~TQapHttpThread() override;

    QString FileName;
    QString UserAgent;
    int SessionId = 0;
    QUrl Url;
    THttpLib HttpLib = THttpLib::TWinInet;
    QString ExpectedMd5; // 32 hexadecimal digits, either case; empty: no check
    TOnProc OnProc;

    void Start();
    void Abort();
    bool Terminated() const { return m_terminated; }
    const TDownloadResult &Result() const { return m_result; }

signals:
    void Finished();

private:
    void ReadBody();
    void Done();
    void Fail(const QString &error);

    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QCryptographicHash> m_md5;
    qint64 m_received = 0;
    bool m_terminated = false;
    TDownloadResult m_result;
};

// One queued download.
struct TDownloadRequest
{
    int SessionId = 0;
    THttpLib HttpLib = THttpLib::TWinInet;
    QUrl Url;
    QString FileName;
    QString UserAgent;
    QString ExpectedMd5;
    TOnProc OnProc;
};

// The download queue: every 100 ms it reaps finished downloads and starts at most one queued
// request while fewer than MaxWorkThread run. Everything runs on the thread that owns it.
class TQapHttpManager : public QObject
{
    Q_OBJECT
public:
    explicit TQapHttpManager(QObject *parent = nullptr);
    ~TQapHttpManager() override;

    // 1..8; values outside are brought to the nearest end.
    void SetMaxWorkThread(int value);
    int MaxWorkThread() const { return m_maxWorkThread; }

    void AdddHttpFile(const TDownloadRequest &request);
    void AddTrhead(TQapHttpThread *worker);
    // Frees finished downloads, counting them; returns how many.
    int ClearThread();
    // Downloads running now.
    int GetTheadCount() const;
    int GetFinishCount() const { return m_finishCount; }
    int GetFailCount() const { return m_failCount; }
    // Stops the queue and every running download (nothing is left on disk).
    void AbortAll();

    QNetworkAccessManager *Network() const { return m_network; }

private:
    void Execute();

    QNetworkAccessManager *m_network;
    QList<TDownloadRequest> FHttpList;
    QList<TQapHttpThread *> FList;
    int m_maxWorkThread = 3;
    int m_finishCount = 0;
    int m_failCount = 0;
    class QTimer *m_timer;
};

// Queues one download on the manager.
void AddHttpDownload(TQapHttpManager &manager, int sessionId, THttpLib lib, const TOnProc &onProc,
                     const QString &userAgent, const QString &fileName, const QUrl &url,
                     const QString &expectedMd5);

// Starts a download for a request on the manager's network access.
TQapHttpThread *StartHttpThread(TQapHttpManager &manager, const TDownloadRequest &request);

// Downloads one URL into one file, waiting for the end (the event loop keeps running meanwhile).
TDownloadResult HttpGetFile(THttpLib lib, const QUrl &url, const QString &fileName, const TOnProc &onProc,
                            const QString &userAgent, const QString &expectedMd5 = {});

// MD5 of a whole file, read in blocks; 16 zero bytes when the file is missing, unreadable or
// larger than 512 MiB (then it is not read).
Md5Digest Md5File(const QString &fileName);

// A file name of the update list that may be used inside the update folder: not empty, not "."
// and without "/", "\", "..", ":" or control characters.
bool IsBareFileName(const QString &name);

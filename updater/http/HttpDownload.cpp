#include "updater/http/HttpDownload.h"

#include "common/base/Log.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>

namespace {

// A stalled server ends the download after this long without data.
constexpr int TransferTimeoutMs = 60000;

QString describe(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

} // namespace

TQapHttpThread::TQapHttpThread(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

TQapHttpThread::~TQapHttpThread()
{
    Abort();
}

void TQapHttpThread::Start()
{
    const QString scheme = Url.scheme().toLower();
    if (!Url.isValid() || Url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        Fail(QStringLiteral("not an HTTP address: %1").arg(Url.toString()));
        return;
    }
    m_file = std::make_unique<QSaveFile>(FileName);
    if (!m_file->open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("cannot write %1: %2").arg(FileName, m_file->errorString()));
        return;
    }
    m_md5 = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    QNetworkRequest request(Url);
    // http -> http, http -> https and https -> https only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(TransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &TQapHttpThread::ReadBody);
    connect(m_reply, &QNetworkReply::finished, this, &TQapHttpThread::Done);
}

void TQapHttpThread::ReadBody()
{
    if (!m_reply || m_terminated)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = m_reply->readAll();
    if (status != 200)
        return; // an error page is never stored
    m_received += data.size();
    if (m_received > MaxUpdateFileSize) {
        Fail(QStringLiteral("%1 is larger than %2 bytes").arg(describe(Url)).arg(MaxUpdateFileSize));
        return;
    }
    m_md5->addData(data);
    if (m_file->write(data) != data.size()) {
        Fail(QStringLiteral("cannot write %1: %2").arg(FileName, m_file->errorString()));
        return;
    }
    if (OnProc)
        OnProc(-1, m_received);
}

void TQapHttpThread::Done()
{
    if (!m_reply || m_terminated)
        return;
    ReadBody();
    if (m_terminated)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        Fail(status != 0 ? QStringLiteral("%1: HTTP %2").arg(describe(Url)).arg(status)
                         : QStringLiteral("%1: %2").arg(describe(Url), m_reply->errorString()));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        Fail(QStringLiteral("%1: %2").arg(describe(Url), m_reply->errorString()));
        return;
    }
    const QString md5 = QString::fromLatin1(m_md5->result().toHex());
    if (!ExpectedMd5.isEmpty() && md5.compare(ExpectedMd5.trimmed(), Qt::CaseInsensitive) != 0) {
        Fail(QStringLiteral("%1: MD5 %2 is not the listed %3").arg(describe(Url), md5, ExpectedMd5));
        return;
    }
    if (!m_file->commit()) {
        const QString error = m_file->errorString();
        m_file.reset();
        Fail(QStringLiteral("cannot write %1: %2").arg(FileName, error));
        return;
    }
    m_file.reset();
    m_result = {true, QString()};
    m_terminated = true;
    m_reply->deleteLater();
    m_reply = nullptr;
    LogInfo(QStringLiteral("Downloaded %1 into %2").arg(describe(Url), FileName));
    emit Finished();
}

void TQapHttpThread::Fail(const QString &error)
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_result = {false, error};
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset(); // the temporary file goes with it
    }
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    LogError(QStringLiteral("Download failed: ") + error);
    // Reported from the event loop, also when it failed before it started.
    QTimer::singleShot(0, this, [this] { emit Finished(); });
}

void TQapHttpThread::Abort()
{
    if (!m_terminated)
        Fail(QStringLiteral("%1: stopped").arg(describe(Url)));
}

TQapHttpManager::TQapHttpManager(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TQapHttpManager::Execute);
    m_timer->start();
}

TQapHttpManager::~TQapHttpManager()
{
    AbortAll();
}

void TQapHttpManager::SetMaxWorkThread(int value)
{
    m_maxWorkThread = std::clamp(value, 1, 8);
}

void TQapHttpManager::AdddHttpFile(const TDownloadRequest &request)
{
    FHttpList.append(request);
}

void TQapHttpManager::AddTrhead(TQapHttpThread *worker)
{
    FList.append(worker);
}

int TQapHttpManager::ClearThread()
{
    int cleared = 0;
    for (qsizetype i = FList.size() - 1; i >= 0; --i) {
        TQapHttpThread *worker = FList[i];
        if (!worker->Terminated())
            continue;
        if (!worker->Result().Ok)
            ++m_failCount;
        FList.removeAt(i);
        worker->deleteLater();
        ++cleared;
    }
    m_finishCount += cleared;
    return cleared;
}

int TQapHttpManager::GetTheadCount() const
{
    return int(std::count_if(FList.begin(), FList.end(), [](TQapHttpThread *w) { return !w->Terminated(); }));
}

void TQapHttpManager::AbortAll()
{
    m_timer->stop();
    FHttpList.clear();
    for (TQapHttpThread *worker : FList)
        worker->Abort();
}

void TQapHttpManager::Execute()
{
    ClearThread();
    if (GetTheadCount() < m_maxWorkThread && !FHttpList.isEmpty()) {
        const TDownloadRequest request = FHttpList.takeFirst();
        StartHttpThread(*this, request);
    }
}

void AddHttpDownload(TQapHttpManager &manager, int sessionId, THttpLib lib, const TOnProc &onProc,
                     const QString &userAgent, const QString &fileName, const QUrl &url,
                     const QString &expectedMd5)
{
    manager.AdddHttpFile({sessionId, lib, url, fileName, userAgent, expectedMd5, onProc});
}

TQapHttpThread *StartHttpThread(TQapHttpManager &manager, const TDownloadRequest &request)
{
    auto *worker = new TQapHttpThread(manager.Network(), &manager);
    worker->SessionId = request.SessionId;
    worker->HttpLib = request.HttpLib;
    worker->Url = request.Url;
    worker->FileName = request.FileName;
    worker->UserAgent = request.UserAgent;
    worker->ExpectedMd5 = request.ExpectedMd5;
    manager.AddTrhead(worker);
    worker->Start();
    return worker;
}

TDownloadResult HttpGetFile(THttpLib lib, const QUrl &url, const QString &fileName, const TOnProc &onProc,
                            const QString &userAgent, const QString &expectedMd5)
{
    QNetworkAccessManager network;
    TQapHttpThread worker(&network);
    worker.HttpLib = lib;
    worker.Url = url;
    worker.FileName = fileName;
    worker.UserAgent = userAgent;
    worker.ExpectedMd5 = expectedMd5;
    worker.OnProc = onProc;
    QEventLoop loop;
    QObject::connect(&worker, &TQapHttpThread::Finished, &loop, &QEventLoop::quit);
    worker.Start();
    if (!worker.Terminated() || !worker.Result().Ok)
        loop.exec();
    return worker.Result();
}

Md5Digest Md5File(const QString &fileName)
{
    Md5Digest digest{};
    QFile file(fileName);
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() > MaxUpdateFileSize || !file.open(QIODevice::ReadOnly))
        return digest;
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&file))
        return digest;
    const QByteArray result = md5.result();
    std::copy(result.begin(), result.end(), digest.begin());
    return digest;
}

bool IsBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

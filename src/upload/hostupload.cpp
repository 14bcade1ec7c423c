#include "upload/hostupload.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/settings.h"
#include "base/version.h"
#include "db/aplog.h"
#include "platform/platform.h"
#include "upload/upload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// The POS suite's id: the activity log records the uploads under it.
const QString kSuiteId = QStringLiteral("QD35");

// The host's page may move within its own server, but never hop around for long.
constexpr int kMaxRedirects = 5;
// The most of an answer's body held at once before it is dropped.
constexpr qint64 kReadChunkBytes = 64 * 1024;

std::optional<UploadMode> readMode(const QString& iniFile) {
    const QString text =
        ReadIni(iniFile, QStringLiteral("PARAM"), kUploadModeKey).trimmed().toLower();
    if (text.isEmpty() || text == QLatin1String("browser"))
        return UploadMode::Browser;
    if (text == QLatin1String("direct"))
        return UploadMode::Direct;
    return std::nullopt;
}

std::optional<std::chrono::seconds> readTimeout(const QString& iniFile) {
    const QString text = ReadIni(iniFile, QStringLiteral("PARAM"), kUploadTimeoutKey).trimmed();
    if (text.isEmpty())
        return kDefaultUploadTimeout;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 1 || seconds > kMaxUploadTimeout.count())
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

std::optional<int> readPendingDays(const QString& iniFile) {
    const QString text = ReadIni(iniFile, QStringLiteral("PARAM"), kUploadPendingDaysKey).trimmed();
    if (text.isEmpty())
        return kDefaultUploadPendingDays;
    bool ok = false;
    const int days = text.toInt(&ok);
    if (!ok || days < 0 || days > kMaxUploadPendingDays)
        return std::nullopt;
    return days;
}

bool sameServer(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}

UploadOutcome openInBrowser(const QString& address) {
    if (platform().desktop->openUrl(address))
        return {UploadOutcome::Kind::Opened, 0, {}};
    return {UploadOutcome::Kind::BrowserFailed, 0, {}};
}

// The GET of the upload page and of each page it is redirected to, and what came of it. The
// program follows the redirects itself, one request a hop on the connection it holds, so every
// hop is counted and none is asked twice. Each reply is watched until it finishes, however that
// happens: the host's answer, a failure on the way, or an abort of ours (time-out over the whole
// exchange, redirect away or too many, body too large), which the abort's cause then names.
class HostExchange {
public:
    HostExchange(const QUrl& address, std::chrono::milliseconds timeout)
        : origin(address)
        , timeout(timeout) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] { stop(UploadOutcome::Kind::TimedOut); });
        timer.start(timeout);
        ask(address);
    }

    UploadOutcome wait() {
        if (!done)
            loop.exec();
        timer.stop();
        return outcome();
    }

private:
    void ask(const QUrl& url) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("ROZAV/") + Version::number());
        if (reply)
            reply->deleteLater(); // it is still in its own finished signal
        reply = manager.get(request);
        reply->setReadBufferSize(kReadChunkBytes);
        QObject::connect(reply, &QNetworkReply::readyRead, [this] { dropBody(); });
        QObject::connect(reply, &QNetworkReply::finished, [this] { answered(); });
    }

    void answered() {
        const QUrl target = redirectTarget();
        if (stoppedBy || target.isEmpty())
            finish();
        else if (!sameServer(target, origin))
            finishAs(UploadOutcome::Kind::RedirectedAway);
        else if (hops == kMaxRedirects)
            finishAs(UploadOutcome::Kind::TooManyRedirects);
        else {
            ++hops;
            ask(target);
        }
    }

    // Where a complete 3xx answer sends the request; empty for any other answer.
    QUrl redirectTarget() const {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 300 || status > 399)
            return {};
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        return location.isEmpty() ? QUrl() : reply->url().resolved(location);
    }

    void dropBody() {
        bodyBytes += reply->skip(reply->bytesAvailable());
        if (bodyBytes > kMaxAnswerBytes)
            stop(UploadOutcome::Kind::AnswerTooLarge);
    }

    void stop(UploadOutcome::Kind cause) {
        if (stoppedBy)
            return;
        stoppedBy = cause;
        reply->abort(); // finishes the reply, and with it the exchange
    }

    void finishAs(UploadOutcome::Kind cause) {
        stoppedBy = cause;
        finish();
    }

    void finish() {
        done = true;
        loop.quit();
    }

    UploadOutcome outcome() const {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (stoppedBy == UploadOutcome::Kind::TimedOut)
            return {*stoppedBy, status,
                    QStringLiteral("%1 秒").arg(double(timeout.count()) / 1000)};
        if (stoppedBy)
            return {*stoppedBy, status, phrase};
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            return {UploadOutcome::Kind::Accepted, status, phrase};
        if (status != 0 && reply->error() != QNetworkReply::NoError &&
            reply->error() < QNetworkReply::ContentAccessDenied)
            // The status arrived, but the answer broke off on the way.
            return {UploadOutcome::Kind::Unreachable, status, reply->errorString()};
        if (status != 0)
            return {UploadOutcome::Kind::Refused, status, phrase};
        return {UploadOutcome::Kind::Unreachable, 0, reply->errorString()};
    }

    QUrl origin;
    std::chrono::milliseconds timeout;
    QNetworkAccessManager manager; // holds the connection from hop to hop, and the replies
    QNetworkReply* reply = nullptr;
    QEventLoop loop;
    QTimer timer;
    int hops = 0;
    qint64 bodyBytes = 0;
    bool done = false;
    std::optional<UploadOutcome::Kind> stoppedBy;
};

} // namespace

UploadSettings readUploadSettings(const QString& iniFile) {
    return {readUploadCodeOffset(iniFile), readMode(iniFile), readTimeout(iniFile),
            readPendingDays(iniFile)};
}

UploadRequest prepareUpload(const UploadSettings& settings, const QString& hostAddress,
                            const QString& businessDate) {
    const QString address = uploadAddress(hostAddress, businessDate, settings.codeOffset);
    if (!settings.mode)
        throw Failure{5, QStringLiteral("上傳方式設定錯誤 (ROZAV.INI [PARAM] ") + kUploadModeKey +
                             QStringLiteral("=browser 或 direct)")};
    if (!settings.timeout)
        throw Failure{5, QStringLiteral("上傳等候秒數設定錯誤 (ROZAV.INI [PARAM] ") +
                             kUploadTimeoutKey +
                             QStringLiteral("=1 到 %1)").arg(kMaxUploadTimeout.count())};
    return {address, *settings.mode, *settings.timeout};
}

QString UploadOutcome::text() const {
    const QString answer = QString::number(status) + QLatin1Char(' ') + reason;
    switch (kind) {
    case Kind::Opened:
        return QStringLiteral("已開啟上傳網頁");
    case Kind::Accepted:
        return QStringLiteral("主機回應 ") + answer;
    case Kind::BrowserFailed:
        return QStringLiteral("無法開啟瀏覽器，上傳網頁未開啟");
    case Kind::Refused:
        return QStringLiteral("歐恩系統主機拒絕上傳: ") + answer;
    case Kind::Unreachable:
        return QStringLiteral("無法連上歐恩系統主機: ") + (status != 0 ? answer : reason);
    case Kind::TimedOut:
        return QStringLiteral("歐恩系統主機沒有在時限內回應 (") + reason + QLatin1Char(')');
    case Kind::RedirectedAway:
        return QStringLiteral("歐恩系統主機轉往其他主機，未跟隨: ") + answer;
    case Kind::TooManyRedirects:
        return QStringLiteral("歐恩系統主機轉址超過 %1 次，未再跟隨: ").arg(kMaxRedirects) + answer;
    case Kind::AnswerTooLarge:
        return QStringLiteral("歐恩系統主機回應過大，已中斷: ") + answer;
    }
    return {};
}

Failure UploadOutcome::failure() const {
    return Failure{status, text()};
}

UploadOutcome runUpload(const UploadRequest& request) {
    WriteAPLog(kSuiteId, globals().ExeName, QStringLiteral("票券上傳"), request.address);
    if (request.mode == UploadMode::Browser) {
        WriteLog(request.address);
        return openInBrowser(request.address);
    }
    // Written once the host has answered, so the line tells what came of it.
    const UploadOutcome outcome = requestFromHost(QUrl(request.address), request.timeout);
    WriteLog(request.address + QLatin1Char(' ') +
             (outcome.succeeded() ? QStringLiteral("上傳完成: ") : QStringLiteral("上傳失敗: ")) +
             outcome.text());
    return outcome;
}

UploadOutcome requestFromHost(const QUrl& address, std::chrono::milliseconds timeout) {
    HostExchange exchange(address, timeout);
    return exchange.wait();
}

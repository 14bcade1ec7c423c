#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

struct Failure;

// The hand-over of a business date to the group's host, as the workstation window and the
// command line run it. The address (upload.h) is opened either in the desktop's browser, whose
// outcome the program can only partly see, or requested directly, when the host's own answer
// decides whether the upload happened.
//
// Settings-file keys (section PARAM), read once at start:
//   UploadMode     "browser" (the default) or "direct"
//   UploadTimeout  seconds a direct upload waits for the host, 1 to 300, default 30
//   UploadPendingDays  how many days before the business date are searched for records the host
//                  has not marked, 0 (no search) to 365, default 7
//   UploadCodeOffset  see upload.h

enum class UploadMode { Browser, Direct };

inline const QString kUploadModeKey = QStringLiteral("UploadMode");
inline const QString kUploadTimeoutKey = QStringLiteral("UploadTimeout");
constexpr std::chrono::seconds kDefaultUploadTimeout{30};
constexpr std::chrono::seconds kMaxUploadTimeout{300};
inline const QString kUploadPendingDaysKey = QStringLiteral("UploadPendingDays");
constexpr int kDefaultUploadPendingDays = 7;
constexpr int kMaxUploadPendingDays = 365;

// The upload's keys as the settings file holds them. A missing key takes its default; a value
// that is set but unusable is kept as none, and every upload is refused until it is mended.
struct UploadSettings {
    std::optional<int> codeOffset;
    std::optional<UploadMode> mode = UploadMode::Browser;
    std::optional<std::chrono::seconds> timeout = kDefaultUploadTimeout;
    std::optional<int> pendingDays = kDefaultUploadPendingDays;
};

UploadSettings readUploadSettings(const QString& iniFile);

// One upload, checked and ready to go.
struct UploadRequest {
    QString address;
    UploadMode mode = UploadMode::Browser;
    std::chrono::seconds timeout = kDefaultUploadTimeout;
};

// Builds the request for the business date. Throws Failure, having written and sent nothing,
// when the address cannot be built (upload.h) or a setting is unusable.
UploadRequest prepareUpload(const UploadSettings& settings, const QString& hostAddress,
                            const QString& businessDate);

// How an upload ended.
struct UploadOutcome {
    enum class Kind {
        Opened,           // browser mode: the browser took the address
        Accepted,         // direct mode: the host answered with a 2xx status
        BrowserFailed,    // no browser could open the address
        Refused,          // the host answered with another status
        Unreachable,      // refused connection, unknown name, connection lost, no complete answer
        TimedOut,         // no complete answer within the time-out
        RedirectedAway,   // the host sent the request on to another host, which is not followed
        TooManyRedirects, // the host sent the request on more often than is followed
        AnswerTooLarge,   // the answer's body outgrew kMaxAnswerBytes
    };
    Kind kind = Kind::Unreachable;
    int status = 0; // the host's HTTP status, 0 when it gave none
    QString reason; // the host's reason phrase, or what went wrong on the way

    bool succeeded() const { return kind == Kind::Opened || kind == Kind::Accepted; }
    // What happened, in words for the cashier and the logs: never the page's body.
    QString text() const;
    // The error-log entry of a failed upload: the status as its number, the text as its message.
    Failure failure() const;
};

// The host's page answers with a short text; more than this is no answer of that page, and a
// direct upload reads and drops the body as it arrives, never holding more than a small buffer.
constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

// Records the upload in the activity log and sends it the way the request says. The trace log
// gets the address: before the browser is called, or once the host has answered, followed by
// the outcome. A direct upload waits with the event loop running, so windows repaint meanwhile;
// a caller that wants no input disables its window.
UploadOutcome runUpload(const UploadRequest& request);

// GET of `address`: redirects followed by the program itself, one request a hop, only on the same
// scheme, host and port and at most 5 hops; the whole exchange bounded by `timeout`, the bodies
// read and dropped. The request names the program and its version as its User-Agent. The outcome
// is judged by the last answer's status.
UploadOutcome requestFromHost(const QUrl& address, std::chrono::milliseconds timeout);

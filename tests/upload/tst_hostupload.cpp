// The direct upload against a host the test runs itself: the outcome judged by the host's
// answer, redirects kept on the host, a bounded wait and a bounded body; the settings that
// choose the mode and the wait, and the refusals before anything is sent.
#include "base/failure.h"
#include "base/version.h"
#include "loopbackhost.h"
#include "testfiles.h"
#include "upload/hostupload.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using Kind = UploadOutcome::Kind;

class HostUploadTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    QString writeIni(const QByteArray& bytes) {
        return writeFile(folder.filePath(QStringLiteral("ROZAV.INI")), bytes);
    }

    static QUrl pageOf(const LoopbackHost& host) {
        return QUrl(
            QStringLiteral("http://%1/WB2HP/WB2HPD020.jsp?checkDate=515153").arg(host.address()));
    }

private slots:
    void hostAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("200") << 200 << QByteArray("OK") << Kind::Accepted;
        QTest::newRow("204") << 204 << QByteArray("No Content") << Kind::Accepted;
        QTest::newRow("500") << 500 << QByteArray("Internal Server Error") << Kind::Refused;
        QTest::newRow("404") << 404 << QByteArray("Not Found") << Kind::Refused;
        QTest::newRow("304 without redirect") << 304 << QByteArray("Not Modified") << Kind::Refused;
    }

    // The status decides; the outcome names it and its reason, never the page.
    void hostAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, reason);
        LoopbackHost host;
        host.answer(status, reason);

        const UploadOutcome outcome = requestFromHost(pageOf(host), 10s);

        QTEST(outcome.kind, "kind");
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.reason, QString::fromLatin1(reason));
        QCOMPARE(host.requestLines,
                 QStringList{"GET /WB2HP/WB2HPD020.jsp?checkDate=515153 HTTP/1.1"});
        QVERIFY(outcome.text().contains(QString::number(status) + ' ' + reason));
        QVERIFY(!outcome.text().contains(QStringLiteral("<html>")));
        QCOMPARE(outcome.failure().number, status);
    }

    void noAnswer_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("connection closed") << 0 << Kind::Unreachable;
        QTest::newRow("never answers") << 1 << Kind::TimedOut;
        QTest::newRow("endless body") << 2 << Kind::AnswerTooLarge;
    }

    // Each ends in a failure of its own, within the time-out, with a body read no further than
    // the bound (the host never sends far ahead of what is read).
    void noAnswer() {
        QFETCH(int, behaviour);
        LoopbackHost host;
        switch (behaviour) {
        case 0:
            host.closeAtOnce();
            break;
        case 1:
            host.neverAnswer();
            break;
        default:
            host.endlessBody();
        }

        const UploadOutcome outcome = requestFromHost(pageOf(host), 2s);

        QTEST(outcome.kind, "kind");
        QVERIFY(!outcome.succeeded());
        QVERIFY(!outcome.text().isEmpty());
        QVERIFY(!host.requestLines.isEmpty());
        QVERIFY(host.bodyBytesSent < 8 * kMaxAnswerBytes);
    }

    void nothingListens() {
        quint16 port;
        {
            LoopbackHost gone;
            port = gone.port();
        }
        const UploadOutcome outcome =
            requestFromHost(QUrl(QStringLiteral("http://127.0.0.1:%1/WB2HP/").arg(port)), 5s);
        QCOMPARE(outcome.kind, Kind::Unreachable);
        QCOMPARE(outcome.status, 0);
        QVERIFY(!outcome.reason.isEmpty());
    }

    // Moving within the same server is followed; a hop to another host (here another port of
    // the machine) is not, and that host never hears of the upload.
    void redirects() {
        LoopbackHost host;
        LoopbackHost elsewhere;
        host.redirectTo(QStringLiteral("/WB2HP/moved.jsp"));
        QObject::connect(&host, &LoopbackHost::requestReceived, &host,
                         [&host] { host.answer(200, "OK"); });
        QCOMPARE(requestFromHost(pageOf(host), 10s).kind, Kind::Accepted);
        QCOMPARE(host.requestLines.size(), 2);
        QCOMPARE(host.requestLines.at(1), QStringLiteral("GET /WB2HP/moved.jsp HTTP/1.1"));

        LoopbackHost away;
        away.redirectTo(QStringLiteral("http://%1/steal").arg(elsewhere.address()));
        const UploadOutcome outcome = requestFromHost(pageOf(away), 10s);
        QCOMPARE(outcome.kind, Kind::RedirectedAway);
        QCOMPARE(outcome.status, 302);
        QVERIFY(elsewhere.requestLines.isEmpty());
    }

    void redirectChains_data() {
        QTest::addColumn<int>("hops");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("2 hops") << 2 << Kind::Accepted << 200;
        QTest::newRow("5 hops, the most followed") << 5 << Kind::Accepted << 200;
        QTest::newRow("6 hops") << 6 << Kind::TooManyRedirects << 302;
    }

    // On a host that keeps its connection open, the program follows each hop itself: one
    // request a hop, none repeated, all on one connection, each naming the program. The sixth
    // redirect is not followed, and the chain ends in a failure.
    void redirectChains() {
        QFETCH(int, hops);
        QFETCH(int, status);
        LoopbackHost host;
        host.redirectChain(hops);

        const UploadOutcome outcome = requestFromHost(pageOf(host), 10s);

        QTEST(outcome.kind, "kind");
        QCOMPARE(outcome.status, status);
        QStringList expected{"GET /WB2HP/WB2HPD020.jsp?checkDate=515153 HTTP/1.1"};
        for (int hop = 1; hop <= std::min(hops, 5); ++hop)
            expected << QStringLiteral("GET /WB2HP/WB2HPD020.jsp?checkDate=515153&h=%1 HTTP/1.1")
                            .arg(hop);
        QCOMPARE(host.requestLines, expected);
        QCOMPARE(host.connections, 1);
        QCOMPARE(host.userAgents,
                 QStringList(expected.size(), QStringLiteral("ROZAV/") + Version::number()));
        if (!outcome.succeeded())
            QVERIFY(outcome.text().contains(QStringLiteral("302 Found")));
    }

    void settings_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<std::optional<UploadMode>>("mode");
        QTest::addColumn<std::optional<int>>("timeout");
        QTest::newRow("defaults") << QByteArray("[PARAM]\r\n") << std::optional(UploadMode::Browser)
                                  << std::optional(30);
        QTest::newRow("direct") << QByteArray(
                                       "[PARAM]\r\nUploadMode= Direct \r\nUploadTimeout=3\r\n")
                                << std::optional(UploadMode::Direct) << std::optional(3);
        QTest::newRow("browser, longest wait")
            << QByteArray("[PARAM]\r\nUploadMode=browser\r\nUploadTimeout=300\r\n")
            << std::optional(UploadMode::Browser) << std::optional(300);
        QTest::newRow("unknown mode, no wait")
            << QByteArray("[PARAM]\r\nUploadMode=mail\r\nUploadTimeout=0\r\n")
            << std::optional<UploadMode>() << std::optional<int>();
        QTest::newRow("wait too long")
            << QByteArray("[PARAM]\r\nUploadTimeout=301\r\n") << std::optional(UploadMode::Browser)
            << std::optional<int>();
        QTest::newRow("wait no number")
            << QByteArray("[PARAM]\r\nUploadTimeout=3s\r\n") << std::optional(UploadMode::Browser)
            << std::optional<int>();
        QTest::newRow("wait overflows")
            << QByteArray("[PARAM]\r\nUploadTimeout=99999999999\r\n")
            << std::optional(UploadMode::Browser) << std::optional<int>();
    }

    void settings() {
        QFETCH(QByteArray, ini);
        QFETCH(std::optional<int>, timeout);
        const UploadSettings read = readUploadSettings(writeIni(ini));
        QTEST(read.mode, "mode");
        QCOMPARE(read.timeout.has_value(), timeout.has_value());
        if (timeout)
            QCOMPARE(read.timeout->count(), *timeout);
    }

    void pendingDays_data() {
        QTest::addColumn<QByteArray>("value"); // of UploadPendingDays; null: no such line
        QTest::addColumn<std::optional<int>>("days");
        QTest::newRow("absent") << QByteArray() << std::optional(7);
        QTest::newRow("switched off") << QByteArray("0") << std::optional(0);
        QTest::newRow("a year") << QByteArray(" 365 ") << std::optional(365);
        QTest::newRow("negative") << QByteArray("-1") << std::optional<int>();
        QTest::newRow("ten thousand") << QByteArray("10000") << std::optional<int>();
        QTest::newRow("no number") << QByteArray("7d") << std::optional<int>();
    }

    // How many days before the business date are searched for records the host has not marked.
    void pendingDays() {
        QFETCH(QByteArray, value);
        const QByteArray ini = value.isNull() ? QByteArray("[PARAM]\r\n")
                                              : "[PARAM]\r\nUploadPendingDays=" + value + "\r\n";
        QTEST(readUploadSettings(writeIni(ini)).pendingDays, "days");
    }

    // Unusable settings refuse the upload before it is recorded or sent; usable ones make the
    // request they name.
    void preparing() {
        UploadSettings settings{3, UploadMode::Direct, 7s};
        const UploadRequest request =
            prepareUpload(settings, QStringLiteral("h_1:81"), QStringLiteral("2024/05/06"));
        QCOMPARE(request.address,
                 QStringLiteral("http://h_1:81/WB2HP/WB2HPD020.jsp?checkDate=5351535551565157"));
        QCOMPARE(request.mode, UploadMode::Direct);
        QCOMPARE(request.timeout, 7s);

        for (UploadSettings broken : {UploadSettings{3, std::nullopt, 7s},
                                      UploadSettings{3, UploadMode::Browser, std::nullopt},
                                      UploadSettings{std::nullopt, UploadMode::Direct, 7s}}) {
            QVERIFY_THROWS_EXCEPTION(
                Failure, prepareUpload(broken, QStringLiteral("h"), QStringLiteral("2024/05/06")));
        }
    }
};

QTEST_GUILESS_MAIN(HostUploadTest)
#include "tst_hostupload.moc"

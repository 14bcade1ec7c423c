// The upload address with its encoded business date, the offset kept in the settings file, an
// upload that cannot build its address (nothing logged, opened or shown but the error), and the
// window's upload in both modes: only an upload that happened says "上傳完成".
#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "loopbackhost.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "upload/upload.h"
#include "vouchers/voucherstore.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Checks the upload address the workstation builds from a host, a business date and a code offset,
// and the upload button of the fmROZAV window that uses it. The table-driven cases call
// encodeCheckDate, uploadAddress and readUploadCodeOffset directly, and uploadAddress must either
// return the whole address or throw a Failure that carries a message. The window cases run with a
// fake platform, recording dialogs and a LoopbackHost. After one click they check the xxAPLOG
// table, the trace and error files, the browser, the host and the status caption. Every settings
// file is written as ROZAV.INI into one temporary folder that lasts as long as the test object.
class UploadTest : public QObject, public WorkstationFixture {
    Q_OBJECT

    QTemporaryDir folder;

    // Writes the bytes as ROZAV.INI in the temporary folder and returns the path that writeFile
    // gives back, ready to hand to readUploadCodeOffset or to globals().IniFile.
    QString writeIni(const QByteArray& bytes) {
        return writeFile(folder.filePath(QStringLiteral("ROZAV.INI")), bytes);
    }

    // Decodes the file from Big5. A file that cannot be opened, such as a log that was never
    // written, reads as an empty string, so "nothing logged" can be checked with a plain compare
    // against QString().
    static QString readText(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

private slots:
    // Runs after every test function, so each case starts without the window, database or fakes
    // that the previous one set up.
    void cleanup() { tearDownWorkstation(); }

    // Each row gives a date and an offset together with the exact string that encodeCheckDate must
    // return.
    void encodedDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("no offset") << QDate(2024, 5, 6) << 0 << "5048505248534854";
        QTest::newRow("offset 3") << QDate(2024, 5, 6) << 3 << "5351535551565157";
        QTest::newRow("three digits") << QDate(1999, 12, 31) << 60 << "109117117117109110111109";
        QTest::newRow("negative") << QDate(2024, 5, 6) << -40 << "1081012813814";
        // At kMinUploadCodeOffset the expected result is just the yyyyMMdd digits of the date,
        // 20240506.
        QTest::newRow("lowest") << QDate(2024, 5, 6) << kMinUploadCodeOffset << "20240506";
        // kMaxUploadCodeOffset must still encode without error, because refusedAddress expects one
        // more than it to be refused.
        QTest::newRow("highest") << QDate(2024, 5, 6) << kMaxUploadCodeOffset
                                 << "10491047104910511047105210471053";
    }

    void encodedDate() {
        QFETCH(QDate, date);
        QFETCH(int, offset);
        QTEST(encodeCheckDate(date, offset), "encoded");
    }

    // The expected checkDate is the string from the "offset 3" row of encodedDate_data, because
    // address() always passes 3. Only the host part varies from row to row.
    void address_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("businessDate");
        QTest::addColumn<QString>("address");
        const QString page = QStringLiteral("/WB2HP/WB2HPD020.jsp?checkDate=5351535551565157");
        QTest::newRow("address") << "10.1.2.3"
                                 << "2024/05/06"
                                 << "http://10.1.2.3" + page;
        QTest::newRow("name and port") << "oen-host:8080"
                                       << "2024/05/06"
                                       << "http://oen-host:8080" + page;
        QTest::newRow("IPv6") << "[::1]:8080"
                              << "2024/05/06"
                              << "http://[::1]:8080" + page;
        // A machine name with an underscore, capitals and a one-digit port is still accepted as a
        // host.
        QTest::newRow("Windows machine name") << "OEN_HOST-01:1"
                                              << "2024/05/06"
                                              << "http://OEN_HOST-01:1" + page;
        QTest::newRow("highest port") << "h.example.com:65535"
                                      << "2024/05/06"
                                      << "http://h.example.com:65535" + page;
        // A business date written without leading zeros must encode the same as "2024/05/06", so
        // the date is parsed rather than copied digit by digit.
        QTest::newRow("date without zeros") << "h"
                                            << "2024/5/6"
                                            << "http://h" + page;
    }

    void address() {
        QFETCH(QString, host);
        QFETCH(QString, businessDate);
        // The offset is fixed at 3, which ties every expected address to the same checkDate value.
        QTEST(uploadAddress(host, businessDate, 3), "address");
    }

    // Refused before anything is written or sent, with a reason of its own.
    void refusedAddress_data() {
        // The offset column is optional so that a missing offset (the "no offset" row) can be
        // passed exactly as it would reach uploadAddress.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("businessDate");
        QTest::addColumn<std::optional<int>>("offset");
        // The load warned about the missing host; "http:///WB2HP/..." leads nowhere.
        QTest::newRow("empty host") << ""
                                    << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("offset too low") << "10.1.2.3"
                                        << "2024/05/06" << std::optional(kMinUploadCodeOffset - 1);
        // 2147483647 is the largest 32-bit int. The test expects it to be refused as being out of
        // range, not wrapped round to some other offset.
        QTest::newRow("offset overflows") << "10.1.2.3"
                                          << "2024/05/06" << std::optional(2147483647);
        QTest::newRow("offset too high") << "10.1.2.3"
                                         << "2024/05/06" << std::optional(kMaxUploadCodeOffset + 1);
        // Port 0 and port 65536 fall just outside the range that the "highest port" row of
        // address_data accepts.
        QTest::newRow("port 0") << "10.1.2.3:0"
                                << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("port too high") << "10.1.2.3:65536"
                                       << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("empty port") << "10.1.2.3:"
                                    << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("no IPv6 in brackets") << "[:::::]"
                                             << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("empty label") << "host..example"
                                     << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("label ends in dash") << "host-.example"
                                            << "2024/05/06" << std::optional<int>(3);
        // 254 letters with no dots form a single label; the test expects a host name that long to
        // be refused.
        QTest::newRow("name too long")
            << QString(254, 'a') << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("empty date") << "10.1.2.3"
                                    << "" << std::optional<int>(3);
        // Month 13 and day 40 parse as no date at all, so the address cannot be encoded.
        QTest::newRow("no date") << "10.1.2.3"
                                 << "2024/13/40" << std::optional<int>(3);
        // An empty optional stands for an offset that is missing from the settings file;
        // uploadAddress must refuse it.
        QTest::newRow("no offset") << "10.1.2.3"
                                   << "2024/05/06" << std::optional<int>();
        // A path, a user part or a blank in the host would change what the address points at, so
        // each is expected to throw.
        QTest::newRow("path") << "evil.example/steal?x="
                              << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("user") << "me@evil.example"
                              << "2024/05/06" << std::optional<int>(3);
        QTest::newRow("blank") << "10.1.2.3 x"
                               << "2024/05/06" << std::optional<int>(3);
    }

    void refusedAddress() {
        QFETCH(QString, host);
        QFETCH(QString, businessDate);
        QFETCH(std::optional<int>, offset);
        // If uploadAddress returns, QFAIL reports the address it built. The only way to pass is
        // for it to throw a Failure.
        try {
            const QString address = uploadAddress(host, businessDate, offset);
            QFAIL(qPrintable(QStringLiteral("built ") + address));
        } catch (const Failure& failure) {
            // A throw alone is not enough: the Failure must carry a message the cashier can be
            // shown.
            QVERIFY(!failure.message.isEmpty());
        }
    }

    // Each row is a whole settings file; the offset column is what readUploadCodeOffset must
    // return for it.
    void offsetFromSettingsFile_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<std::optional<int>>("offset");
        QTest::newRow("set") << QByteArray("[PARAM]\r\nUploadCodeOffset=3\r\n")
                             << std::optional<int>(3);
        // Blanks around a signed number are tolerated, so " -12 " reads as -12.
        QTest::newRow("blanks, negative")
            << QByteArray("[PARAM]\r\nUploadCodeOffset= -12 \r\n") << std::optional<int>(-12);
        // Trailing text, an empty value, a missing key, or a key found only in another section all
        // give no offset. A partial parse such as 3 out of "3x" is not accepted.
        QTest::newRow("no number")
            << QByteArray("[PARAM]\r\nUploadCodeOffset=3x\r\n") << std::optional<int>();
        QTest::newRow("empty") << QByteArray("[PARAM]\r\nUploadCodeOffset=\r\n")
                               << std::optional<int>();
        QTest::newRow("missing") << QByteArray("[PARAM]\r\nGCNT=x\r\n") << std::optional<int>();
        QTest::newRow("other section")
            << QByteArray("[OTHER]\r\nUploadCodeOffset=3\r\n") << std::optional<int>();
    }

    void offsetFromSettingsFile() {
        QFETCH(QByteArray, ini);
        // The ini file is rewritten for each row, so earlier rows cannot leak a value into later
        // ones.
        QTEST(readUploadCodeOffset(writeIni(ini)), "offset");
    }

    // A business date that is no date stops the upload at its first step.
    void uploadWithoutDateDoesNothingElse() {
        // This test sets up the globals, the database and the fakes by hand instead of calling
        // setUpWorkstation. The fakes and dialogs are created before the window, so the window
        // works with them from its load onwards.
        globals().ProgramFolder = folder.path();
        globals().IniFile = writeIni("[PARAM]\r\nUploadCodeOffset=3\r\n");
        globals().LogFile = folder.filePath(QStringLiteral("ROZAV.LOG"));
        globals().ErrFile = folder.filePath(QStringLiteral("ROZAV.ERR"));
        TestDatabase db = TestDatabase::sqlite();
        db.openShared();
        // The voucher table has to exist for the window to load, and for xxAPLOG to be checked for
        // emptiness afterwards.
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        FakePlatform fakes;
        RecordingDialogs dialogs;
        // 30 February does not exist, so the business date fails to parse even though its form is
        // valid.
        posSettings().BusinessDate = QStringLiteral("2024/02/30");
        fmROZAV window;
        QVERIFY(window.load());
        // Anything that load showed is dropped here, so the counts below cover only the click.
        dialogs.calls.clear();

        window.findChild<QPushButton*>(QStringLiteral("cmdUpLoad"))->click();

        // No browser was opened, no row was added to xxAPLOG and the trace file is empty. The only
        // traces of the click are one error entry, one message box and an untouched status
        // caption.
        QVERIFY(fakes.desktop->openedUrls.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM xxAPLOG")).toInt(), 0);
        QCOMPARE(readText(globals().LogFile), QString());
        QCOMPARE(readText(globals().ErrFile).count(QStringLiteral("(fmROZAV_cmdUpLoad_Click)")), 1);
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QCOMPARE(window.statusPanel().caption(), QString());
        // Puts the POS settings back to their defaults, because this test changed them directly
        // instead of going through the fixture.
        posSettings() = PosSettings();
    }

    // hostStatus is what the LoopbackHost answers. In browser mode it is never asked, so the 0 in
    // those rows is never sent.
    void windowUpload_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<int>("hostStatus");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("entry"); // what the error entry says; empty: no entry
        QTest::newRow("browser opens") << "browser" << true << 0 << "上傳完成"
                                       << "";
        QTest::newRow("no browser") << "browser" << false << 0 << "上傳失敗"
                                    << "無法開啟瀏覽器";
        // Direct mode succeeds with browserOpens false, so its success does not depend on the
        // browser.
        QTest::newRow("host accepts") << "direct" << false << 200 << "上傳完成"
                                      << "";
        // browserOpens is true here, so a direct upload that wrongly used the browser would open
        // it. The expected entry is the host's status line.
        QTest::newRow("host fails") << "direct" << true << 500 << "上傳失敗"
                                    << "500 Internal Server Error";
    }

    // Browser mode hands the address to the browser and direct mode to the host itself, while
    // the window takes no input; either way the attempt is recorded, and only one that
    // happened says "上傳完成". A failure leaves one error entry with the host's status and
    // reason, never the page it sent.
    void windowUpload() {
        QFETCH(QString, mode);
        QFETCH(bool, browserOpens);
        QFETCH(int, hostStatus);
        QFETCH(QString, caption);
        QFETCH(QString, entry);
        LoopbackHost host;
        // Only status 200 gets the reason "OK"; every other status is answered with "Internal
        // Server Error".
        host.answer(hostStatus, hostStatus == 200 ? "OK" : "Internal Server Error");
        setUpWorkstation(TestDatabase::Kind::SQLite, QStringLiteral("2024/05/06"));
        // UploadTimeout and UploadMode come from the same [PARAM] section as the offset; the mode
        // column is written in verbatim.
        writeFile(globals().IniFile,
                  "[PARAM]\r\nUploadCodeOffset=3\r\nUploadTimeout=3\r\nUploadMode=" +
                      mode.toLatin1() + "\r\n");
        // The host address is stored as the HS_DBSource parameter, and the upload builds its http
        // address from that value.
        db->exec("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('HS_DBSource', '" +
                 host.address() + "')");
        fakes->desktop->browserOpens = browserOpens;
        window = std::make_unique<fmROZAV>();
        QVERIFY(window->load());
        dialogs->calls.clear();
        // These start as the opposite of what direct mode expects. If the host is never asked, the
        // lambda never runs and the checks on enabledWhileAsked and busyWhileAsked fail.
        bool enabledWhileAsked = true;
        bool busyWhileAsked = false;
        // The lambda runs while the request is being served, which records whether the window was
        // disabled and the desktop busy during the upload.
        connect(&host, &LoopbackHost::requestReceived, this, [&] {
            enabledWhileAsked = window->isEnabled();
            busyWhileAsked = fakes->desktop->busy;
        });

        window->findChild<QPushButton*>(QStringLiteral("cmdUpLoad"))->click();

        // Offset 3 and the business date 2024/05/06 give the same checkDate string as the "offset
        // 3" row of encodedDate_data.
        const QString query = QStringLiteral("/WB2HP/WB2HPD020.jsp?checkDate=5351535551565157");
        const QString address = QStringLiteral("http://") + host.address() + query;
        QCOMPARE(window->statusPanel().caption(), caption);
        // The address is recorded in xxAPLOG in both modes, whether or not the upload then
        // succeeds.
        QCOMPARE(db->scalar(QStringLiteral("SELECT Remark FROM xxAPLOG")).toString(), address);
        if (mode == QLatin1String("browser")) {
            QCOMPARE(fakes->desktop->openedUrls, QStringList{address});
            QVERIFY(host.requestLines.isEmpty());
        } else {
            QVERIFY(fakes->desktop->openedUrls.isEmpty());
            // A direct upload sends exactly one GET for the page path, with the host taken from
            // the address and not repeated in the request line.
            QCOMPARE(host.requestLines, QStringList{"GET " + query + " HTTP/1.1"});
            QVERIFY(!enabledWhileAsked);
            QVERIFY(busyWhileAsked);
            // The direct-mode trace line gives the address, then the caption followed by ": ".
            // Only that prefix is checked, not the text after it.
            QVERIFY(readText(globals().LogFile).contains(address + ' ' + caption + ": "));
        }
        const QString errors = readText(globals().ErrFile);
        if (entry.isEmpty()) {
            QCOMPARE(errors, QString());
            QVERIFY(dialogs->callsStartingWith(QStringLiteral("messageBox")).isEmpty());
        } else {
            // A failure leaves exactly one entry tagged with the click handler, containing the
            // expected text, and shows one message box.
            QCOMPARE(errors.count(QStringLiteral("(fmROZAV_cmdUpLoad_Click)")), 1);
            QVERIFY2(errors.contains(entry), qPrintable(errors));
            QVERIFY(!errors.contains(QStringLiteral("<html>")));
            QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        }
        // Whichever way the upload ends, the window is enabled again and the desktop is no longer
        // busy.
        QVERIFY(window->isEnabled());
        QVERIFY(!fakes->desktop->busy);
    }
};

// Generates main(), which builds the application and runs every private slot of UploadTest in
// order.
QTEST_MAIN(UploadTest)
#include "tst_upload.moc"

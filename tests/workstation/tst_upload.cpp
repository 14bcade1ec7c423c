// The upload address with its encoded business date, the offset kept in the settings file, and
// an upload that cannot build its address: nothing logged, opened or shown but the error.
#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"
#include "workstation/orntk.h"
#include "workstation/upload.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class UploadTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    QString writeIni(const QByteArray& bytes) {
        const QString path = folder.filePath(QStringLiteral("ROZAV.INI"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    static QString readText(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

private slots:
    void encodedDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("no offset") << QDate(2024, 5, 6) << 0 << "5048505248534854";
        QTest::newRow("offset 3") << QDate(2024, 5, 6) << 3 << "5351535551565157";
        QTest::newRow("three digits") << QDate(1999, 12, 31) << 60 << "109117117117109110111109";
        QTest::newRow("negative") << QDate(2024, 5, 6) << -40 << "1081012813814";
    }

    void encodedDate() {
        QFETCH(QDate, date);
        QFETCH(int, offset);
        QTEST(encodeCheckDate(date, offset), "encoded");
    }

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
        // The load has warned about the missing host; the upload still goes through.
        QTest::newRow("empty host") << ""
                                    << "2024/05/06"
                                    << "http://" + page;
        QTest::newRow("date without zeros") << "h"
                                            << "2024/5/6"
                                            << "http://h" + page;
    }

    void address() {
        QFETCH(QString, host);
        QFETCH(QString, businessDate);
        QTEST(uploadAddress(host, businessDate, 3), "address");
    }

    void refusedAddress_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("businessDate");
        QTest::addColumn<std::optional<int>>("offset");
        QTest::newRow("empty date") << "10.1.2.3"
                                    << "" << std::optional<int>(3);
        QTest::newRow("no date") << "10.1.2.3"
                                 << "2024/13/40" << std::optional<int>(3);
        QTest::newRow("no offset") << "10.1.2.3"
                                   << "2024/05/06" << std::optional<int>();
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
        try {
            const QString address = uploadAddress(host, businessDate, offset);
            QFAIL(qPrintable(QStringLiteral("built ") + address));
        } catch (const Failure& failure) {
            QVERIFY(!failure.message.isEmpty());
        }
    }

    void offsetFromSettingsFile_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<std::optional<int>>("offset");
        QTest::newRow("set") << QByteArray("[PARAM]\r\nUploadCodeOffset=3\r\n")
                             << std::optional<int>(3);
        QTest::newRow("blanks, negative")
            << QByteArray("[PARAM]\r\nUploadCodeOffset= -12 \r\n") << std::optional<int>(-12);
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
        QTEST(readUploadCodeOffset(writeIni(ini)), "offset");
    }

    // A business date that is no date stops the upload at its first step.
    void uploadWithoutDateDoesNothingElse() {
        globals().ProgramFolder = folder.path();
        globals().IniFile = writeIni("[PARAM]\r\nUploadCodeOffset=3\r\n");
        globals().LogFile = folder.filePath(QStringLiteral("ROZAV.LOG"));
        globals().ErrFile = folder.filePath(QStringLiteral("ROZAV.ERR"));
        TestDatabase db = TestDatabase::sqlite();
        db.openShared();
        QVERIFY(fmROZAV_CreateTable());
        FakePlatform fakes;
        RecordingDialogs dialogs;
        posSettings().BusinessDate = QStringLiteral("2024/02/30");
        fmROZAV window;
        QVERIFY(window.load());
        dialogs.calls.clear();

        window.findChild<QPushButton*>(QStringLiteral("cmdUpLoad"))->click();

        QVERIFY(fakes.desktop->openedUrls.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM xxAPLOG")).toInt(), 0);
        QCOMPARE(readText(globals().LogFile), QString());
        QCOMPARE(readText(globals().ErrFile).count(QStringLiteral("(fmROZAV_cmdUpLoad_Click)")), 1);
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QCOMPARE(window.statusPanel().caption(), QString());
        posSettings() = PosSettings();
    }
};

QTEST_MAIN(UploadTest)
#include "tst_upload.moc"

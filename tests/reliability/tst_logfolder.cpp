// Logs that cannot be written: the program's folder read-only, or the logs on a full device.
// Every entry is lost without a word and the program goes on: the settings are still read, the
// warnings still come, the window opens, uploads and answers its buttons.
#include "base/big5.h"
#include "base/clock.h"
#include "base/errorlog.h"
#include "base/globals.h"
#include "base/settings.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "readonlyfolder.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "vouchers/voucherstore.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kFullDevice = QStringLiteral("/dev/full");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LogFolderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    QTemporaryDir workFolder;
    QString currentFolder; // the settings step makes the program folder current

    // The logs where the row says: in the read-only program folder, or on the full device.
    void placeLogs(const QString& place) {
        if (place == QLatin1String("read-only folder")) {
            globals().LogFile = readOnly->filePath(QStringLiteral("ROZAV.LOG"));
            globals().ErrFile = readOnly->filePath(QStringLiteral("ROZAV.ERR"));
        } else {
            globals().LogFile = kFullDevice;
            globals().ErrFile = kFullDevice;
        }
    }

    void addPlaces() {
        QTest::addColumn<QString>("place");
        QTest::newRow("read-only folder") << QStringLiteral("read-only folder");
        QTest::newRow("full device") << QStringLiteral("full device");
    }

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(kFullDevice), "the full device /dev/full is missing");
    }

    void init() {
        currentFolder = QDir::currentPath();
        fakes = std::make_unique<FakePlatform>();
        dialogs = std::make_unique<RecordingDialogs>();
        Clock::setSource([] { return QDateTime(QDate(2024, 5, 7), QTime(9, 30)); });
        readOnly = std::make_unique<ReadOnlyFolder>(QMap<QString, QByteArray>{
            {QStringLiteral("ROZAV.INI"),
             Big5::fromUnicode(QStringLiteral("[PARAM]\r\nCustName=歐恩餐廳\r\nDefUserID=C01\r\n"
                                              "UploadCodeOffset=17\r\n"))},
            // Larger than the limit: the size check at start cannot delete it.
            {QStringLiteral("ROZAV.LOG"), QByteArray(102401, 'L')}});
        QVERIFY2(readOnly->isReadOnly(), "no read-only folder could be made here");
    }

    void cleanup() {
        QDir::setCurrent(currentFolder);
        readOnly.reset();
        dialogs.reset();
        fakes.reset();
        Clock::setSource({});
        globals() = Globals();
    }

    // The writers: the warning still beeps, shows and resets the pointer; nothing else happens.
    void writersLoseTheirEntries_data() { addPlaces(); }
    void writersLoseTheirEntries() {
        QFETCH(QString, place);
        placeLogs(place);
        const QStringList before = readOnly->entries();

        ErrLogMsg(QStringLiteral("fmROZAV_GetOrder"), Failure{-1, QStringLiteral("lost")});
        ErrLog(QStringLiteral("ConnectADO"), Failure{-2, QStringLiteral("lost too")});
        WriteLog(QStringLiteral("http://10.1.2.3/WB2HP/WB2HPD020.jsp?checkDate=1"));

        QCOMPARE(dialogs->beeps, 1);
        QCOMPARE(dialogs->calls,
                 QStringList{QStringLiteral("messageBox|%1|%2")
                                 .arg(kProgramTitle,
                                      errorEntryBody("fmROZAV_GetOrder", Failure{-1, "lost"}))});
        QCOMPARE(fakes->desktop->cursorRestores, 1);
        QCOMPARE(readOnly->entries(), before);
        QCOMPARE(fileBytes(readOnly->filePath(QStringLiteral("ROZAV.LOG"))),
                 QByteArray(102401, 'L'));
    }

    // Start-up's settings step in a read-only program folder: the settings are read and the
    // oversized trace log that cannot be deleted stays, without a message.
    void settingsAreReadInAReadOnlyFolder() {
        globals().ProgramFolder = QFileInfo(readOnly->filePath(QStringLiteral("ROZAV.INI"))).path();
        InitGlobal(QStringLiteral("ROZAV.INI"), globals().ProgramFolder);

        QCOMPARE(globals().CustName, QStringLiteral("歐恩餐廳"));
        QCOMPARE(globals().UserID, QStringLiteral("C01"));
        QCOMPARE(globals().DateQuote, QStringLiteral("'"));
        QCOMPARE(QFileInfo(globals().LogFile).size(), 102401);
        QVERIFY(dialogs->calls.isEmpty());
        QCOMPARE(dialogs->beeps, 0);
    }

    // The window over a real database with logs that take nothing: it opens, the upload runs to
    // its end and records the activity row, and a failing read warns and leaves it usable.
    void windowGoesOn_data() { addPlaces(); }
    void windowGoesOn() {
        QFETCH(QString, place);
        TestDatabase db = TestDatabase::sqlite();
        db.openShared();
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                               "('OUTLET', '001'), ('HS_DBSource', '10.1.2.3')"));
        globals().ProgramFolder = workFolder.path();
        globals().IniFile = readOnly->filePath(QStringLiteral("ROZAV.INI"));
        globals().UserID = QStringLiteral("C01");
        globals().LoginWS = QStringLiteral("WS01");
        placeLogs(place);
        posSettings().BusinessDate = QStringLiteral("2024/05/06");

        fmROZAV window;
        QVERIFY(window.load());
        window.findChild<QPushButton*>(QStringLiteral("cmdUpLoad"))->click();

        QCOMPARE(fakes->desktop->openedUrls.size(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM xxAPLOG")).toInt(), 1);
        QCOMPARE(window.statusPanel().caption(), QStringLiteral("上傳完成"));
        QVERIFY(dialogs->callsStartingWith(QStringLiteral("messageBox")).isEmpty());

        sharedConnection().close();
        window.findChild<QPushButton*>(QStringLiteral("cmdReadOrder"))->click();
        const QStringList boxes = dialogs->callsStartingWith(QStringLiteral("messageBox"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(QStringLiteral("處理程序: (fmROZAV_cmdReadOrder_Click)")));
        QVERIFY(window.isEnabled());
        QVERIFY(!fakes->desktop->busy);
        posSettings() = PosSettings();
    }

    // A trace line that the full device refuses is a failure of WriteLog: its entry goes to an
    // error log that can take it.
    void fullTraceLogIsReportedInTheErrorLog() {
        globals().LogFile = kFullDevice;
        globals().ErrFile = QDir(workFolder.path()).filePath(QStringLiteral("ROZAV.ERR"));
        WriteLog(QStringLiteral("lost"));
        QVERIFY(Big5::toUnicode(fileBytes(globals().ErrFile))
                    .contains(QStringLiteral("處理程序: (WriteLog)")));
        QVERIFY(dialogs->calls.isEmpty());
        QFile::remove(globals().ErrFile);
    }
};

QTEST_MAIN(LogFolderTest)
#include "tst_logfolder.moc"

// The workstation's set-up for the business date without any window, on both database kinds:
// the outlet code and host address as the vouchers and the upload take them, the switches with
// their defaults, the voucher table made or left alone, and the business dates that cannot be
// worked on.
#include "base/failure.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "vouchers/voucherstore.h"
#include "vouchers/workstationday.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class WorkstationDayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;

    void setParam(const QString& key, const QString& value) {
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('%1', '%2')")
                     .arg(key, value));
    }
    bool tableExists() { return VoucherStore(sharedConnection()).tableExists(); }

private slots:
    void initTestCase_data() { addDatabaseKindRows(); }

    void init() {
        FETCH_DATABASE_KIND(kind);
        folder = std::make_unique<QTemporaryDir>();
        globals().ErrFile = folder->filePath(QStringLiteral("ROZAV.ERR"));
        globals().LogFile = folder->filePath(QStringLiteral("ROZAV.LOG"));
        globals().ExeName = QStringLiteral("ROZAV");
        db = std::make_unique<TestDatabase>(kind);
        db->openShared();
        fakes = std::make_unique<FakePlatform>();
        dialogs = std::make_unique<RecordingDialogs>();
    }

    void cleanup() {
        dialogs.reset();
        fakes.reset();
        db.reset();
        folder.reset();
    }

    void settingsAsTheVouchersAndTheUploadTakeThem() {
        setParam(QStringLiteral("OUTLET"), QStringLiteral(" a01 "));
        setParam(QStringLiteral("HS_DBSource"), QStringLiteral(" host.example:8080 "));
        fakes->settings->setValue("QD35", "ROZAV", "chkAutoRead", "y");
        fakes->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "N");

        const WorkstationDay day =
            WorkstationDay::prepare(sharedConnection(), WorkstationDay::Table::Make);
        QCOMPARE(day.outletCode, QStringLiteral("A01"));
        QCOMPARE(day.hostAddress, QStringLiteral("host.example:8080"));
        QVERIFY(day.autoRead);
        QVERIFY(!day.skipStaffCoupons);
        QVERIFY(day.tableReady);
        QVERIFY(tableExists());
    }

    // Nothing set: empty codes for the caller to tell about, the switches' defaults.
    void nothingSet() {
        const WorkstationDay day =
            WorkstationDay::prepare(sharedConnection(), WorkstationDay::Table::Make);
        QCOMPARE(day.outletCode, QString());
        QCOMPARE(day.hostAddress, QString());
        QVERIFY(!day.autoRead);
        QVERIFY(day.skipStaffCoupons);
        QVERIFY(day.tableReady);
    }

    // The upload writes nothing: its set-up leaves a database without the voucher table so.
    void leftAloneTheTableIsNotMade() {
        const WorkstationDay day =
            WorkstationDay::prepare(sharedConnection(), WorkstationDay::Table::Leave);
        QVERIFY(!day.tableReady);
        QVERIFY(!tableExists());
    }

    // A parameter table that cannot be read is a failure, not an absent setting.
    void unreadableParametersFail() {
        db->exec(QStringLiteral("DROP TABLE xxPARAM"));
        QVERIFY_THROWS_EXCEPTION(
            Failure, WorkstationDay::prepare(sharedConnection(), WorkstationDay::Table::Make));
        QVERIFY(!tableExists());
    }

    void businessDates_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("problem"); // empty: none
        QTest::newRow("a date") << "2024/05/06"
                                << "";
        QTest::newRow("none") << ""
                              << "沒有設定營業日";
        QTest::newRow("no date") << "2024/13/40"
                                 << "營業日格式錯誤";
        QTest::newRow("text") << "yesterday"
                              << "營業日格式錯誤";
    }
    void businessDates() {
        QFETCH(QString, date);
        QFETCH(QString, problem);
        QCOMPARE(businessDateProblem(date).value_or(QString()), problem);
    }
};

QTEST_GUILESS_MAIN(WorkstationDayTest)
#include "tst_workstationday.moc"

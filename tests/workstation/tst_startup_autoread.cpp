// The whole start-up for a program in a folder of its own, with a settings file naming a real
// database and the automatic read switched on: the steps run in order, every notice comes before
// the window is shown, and ORN_TK then holds exactly the day's gift vouchers of the orders.
#include "base/big5.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "start/bmrozav.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "vouchergridcells.h"
#include "widgets/editinggrid.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks a complete workstation start-up from an empty temporary program folder against a seeded
// SQLite database, with automatic read enabled. The test seeds the database, writes the settings
// file, configures the fake platform and then calls StartIn. It then inspects the shown window,
// the recorded dialogs and the ORN_TK rows read back through storedVouchers.
class StartupAutoReadTest : public QObject {
    Q_OBJECT

    QList<QStringList> storedVouchers(TestDatabase& db) {
        QList<QStringList> result;
        const auto rows = db.rows(QStringLiteral("SELECT CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, "
                                                 "ORNFlag, OUTLET FROM ORN_TK "
                                                 "ORDER BY CheckSeq, PAY_CODE"));
        for (const QVariantList& row : rows)
            result << QStringList{row.value(0).toString(), row.value(1).toString(),
                                  row.value(2).toString(), QString::number(row.value(3).toDouble()),
                                  row.value(4).toString(), row.value(5).toString()};
        return result;
    }

private slots:
    // Runs once after all tests, so the shared connection stays open while each test runs.
    void cleanupTestCase() { sharedConnection().close(); }

    void automaticReadLeavesTheDaysVouchers() {
        QTemporaryDir programFolder;
        TestDatabase db = TestDatabase::sqlite();
        // By the expected rows, 'B0000000011' and 'B0000000012' both become CheckSeq 'B000000001'
        // and their two -500 lines give 1000. The item missing from MENUITEM keeps an empty
        // PAY_REF. The 'BE' line and the line dated a day before OPDATE leave no row.
        for (const char* sql : {
                 "INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OPDATE', '2024/05/06')",
                 "INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OUTLET', '001')",
                 "INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('HS_DBSource', '10.1.2.3')",
                 "INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES ('禮券五百', 'VR', "
                 "'GV500')",
                 "INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES ('百貨禮券', 'VR', "
                 "'GV500')",
                 "INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt) VALUES "
                 "('B0000000011', 1, 'B0000000011', '禮券五百', 'VR', -500)",
                 "INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt) VALUES "
                 "('B0000000012', 1, 'B0000000012', '百貨禮券', 'VR', -500)",
                 "INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt) VALUES "
                 "('B0000000020', 1, 'B0000000020', '舊版禮券', 'VR', -300)",
                 "INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt, remark) "
                 "VALUES ('B0000000020', 2, 'B0000000020', '員工點券', 'BE', -100, '000123')",
                 "INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt, opdate) "
                 "VALUES ('B0000000099', 1, 'B0000000099', '禮券五百', 'VR', -500, "
                 "'2024-05-05 00:00:00')",
             })
            db.exec(QString::fromUtf8(sql));
        // The settings file is Big5-encoded with CRLF line ends, and GCNT carries the test
        // database's connection string, so start-up opens this database.
        writeFile(QDir(programFolder.path()).filePath(QStringLiteral("ROZAV.INI")),
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\nGCNT=") + db.connectionString() +
                                    QStringLiteral("\r\nUploadCodeOffset=3\r\n")));

        FakePlatform fakes;
        RecordingDialogs dialogs;
        // Switches on the automatic read that start-up performs before the window appears.
        fakes.settings->setValue("QD35", "ROZAV", "chkAutoRead", "Y");
        // Resets the process-wide globals so state from any earlier test cannot change this
        // start-up.
        globals() = Globals();

        // The folder holds only ROZAV.INI, so IDMSG.MDB is absent and start-up reports it once.
        QVERIFY(StartIn(programFolder.path()));

        fmROZAV* window = shownWorkstation();
        QVERIFY(window);
        QCOMPARE(posSettings().BusinessDate, QStringLiteral("2024/05/06"));
        // The missing catalogue is the only thing the start-up had to say.
        QCOMPARE(dialogs.calls,
                 QStringList{QStringLiteral("messageBox|歐恩票券上傳作業|Error Open MSGDB:") +
                             QDir(programFolder.path()).filePath(QStringLiteral("IDMSG.MDB"))});
        QCOMPARE(storedVouchers(db),
                 (QList<QStringList>{{"B000000001", "VR", "GV500", "1000", "", "001"},
                                     {"B000000002", "VR", "", "300", "", "001"}}));
        // Each grid shows one line per stored voucher row: two for the gift vouchers.
        QCOMPARE(shownCount(window->giftVouchers()), 2);
        QCOMPARE(shownCount(window->staffCoupons()), 0); // staff coupons are not read by default
        delete window;
    }
};

QTEST_MAIN(StartupAutoReadTest)
#include "tst_startup_autoread.moc"

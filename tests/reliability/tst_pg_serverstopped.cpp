// The PostgreSQL server stopped while the workstation window is open. Every action the cashier
// then tries fails on its own: it writes its entry in the error log and warns (the upload, whose
// activity row is written without a word, goes on to its end), and the window stays enabled,
// without the busy pointer, and answers its next button. The server is a private one of this
// test, so the shared test server is never stopped under the other tests.
#include "base/big5.h"
#include "base/clock.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "privatepgserver.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "vouchergridcells.h"
#include "vouchers/voucherstore.h"
#include "widgets/editinggrid.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kBusinessDate = QStringLiteral("2024/05/06");

QString errorLog() {
    QFile file(globals().ErrFile);
    return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
}

void store(const QString& bill, const QString& payCode, const QString& payRef) {
    storeVoucherRow(kBusinessDate, bill, payCode, payRef, QStringLiteral("150"));
}

QString entryHead(const QString& routine) {
    return QStringLiteral("處理程序: (") + routine + QLatin1Char(')');
}

} // namespace

class ServerStoppedTest : public QObject, private WorkstationFixture {
    Q_OBJECT

    PrivatePgServer server;

    void click(const char* button) {
        window->findChild<QPushButton*>(QLatin1String(button))->click();
    }

    // The window loaded on the day's two stored records, shown and active like the cashier's.
    void openWindow() {
        window = std::make_unique<fmROZAV>();
        QVERIFY(window->load());
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void stopServer() { QVERIFY2(server.stop(), "the private server did not stop"); }

    // Types a staff code into the staff-coupon grid and commits it with Enter, as a cashier does.
    void editStaffCode() {
        EditingGrid& grid = window->staffCoupons();
        grid.setFocus();
        setCurrentCell(grid, 0, VoucherField::Staff);
        QTest::keyClicks(&grid, QStringLiteral("F"));
        QVERIFY(grid.isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("54321"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        START_PRIVATE_SERVER(server);
        server.nameInEnvironment();
    }

    void init() {
        setUpWorkstation(TestDatabase::Kind::PostgreSQL, kBusinessDate);
        globals().UserID = QStringLiteral("C01");
        globals().LoginWS = QStringLiteral("WS01");
        writeFile(globals().IniFile, "[PARAM]\r\nUploadCodeOffset=17\r\n");
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                                "('OUTLET', '001'), ('HS_DBSource', '10.1.2.3')"));
        db->exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, progCode) VALUES "
                                "('ORNGroup', 'OA', '歐恩甲', '1')"));
        db->exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES "
                                "('禮券五百', 'VR', 'GV500')"));
        db->exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, "
                                "itemcode, amt) VALUES ('B000000001', 1, 'B000000001', "
                                "'禮券五百', 'VR', -500)"));
        store(QStringLiteral("A000000001"), QStringLiteral("BE"),
              QStringLiteral("OA  E12345C00001"));
        store(QStringLiteral("G000000001"), QStringLiteral("VR"), QStringLiteral("123456"));
    }

    void cleanup() {
        sharedConnection().setStatementObserver({});
        window.reset();
        sharedConnection().close();
        // Back up, so that the day's database can be dropped and the next row starts on it.
        QVERIFY2(server.start(), "the private server did not start again");
        tearDownWorkstation();
    }

    void eachActionFailsOnItsOwn_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("keys"); // the keypads' answers, in order
        QTest::addColumn<QString>("routine");  // the error-log entry of the failure
        QTest::addColumn<bool>("warns");
        QTest::addColumn<int>("rows");       // data rows of the page's grid afterwards
        QTest::addColumn<QString>("status"); // the status column of its last row

        const int be = fmROZAV::StaffCouponPage;
        const int vr = fmROZAV::GiftVoucherPage;
        const QStringList none;
        const QString notStored = QStringLiteral("寫入上傳檔失敗");
        const QString notUpdated = QStringLiteral("更新上傳檔失敗");
        // The listing runs only while the window loads: there the server stops just as the
        // listing is sent.
        QTest::newRow("listing") << "listing" << be << none << "fmROZAV_GetORNData" << true << 0
                                 << "";
        QTest::newRow("read") << "cmdReadOrder" << vr << none << "fmROZAV_cmdReadOrder_Click"
                              << true << 1 << "";
        // The staff coupon stops at its first statement, the company list.
        QTest::newRow("add staff coupon") << "cmdAddNew" << be << QStringList{"A000000002", "150"}
                                          << "fmROZAV_InputDeptNo" << true << 1 << "";
        QTest::newRow("add gift voucher")
            << "cmdAddNew" << vr << QStringList{"G000000002", "500", "654321"} << "ADD_ORN_TK"
            << true << 2 << notStored;
        QTest::newRow("change staff coupon")
            << "cmdUpdate" << be << QStringList{"A000000001", "150"} << "fmROZAV_InputDeptNo"
            << true << 1 << "";
        QTest::newRow("change gift voucher")
            << "cmdUpdate" << vr << QStringList{"G000000001", "600", "123456"} << "UPD_ORN_TK"
            << true << 1 << notUpdated;
        // A row whose delete failed stays, as it stays stored.
        QTest::newRow("delete staff coupon")
            << "cmdDelete" << be << none << "fmROZAV_cmdDelete_Click" << true << 1 << "";
        QTest::newRow("delete gift voucher")
            << "cmdDelete" << vr << none << "fmROZAV_cmdDelete_Click" << true << 1 << "";
        // The activity row is written without telling the user; the host's page still opens.
        QTest::newRow("upload") << "cmdUpLoad" << be << none << "WriteAPLog" << false << 1 << "";
        QTest::newRow("grid edit")
            << "fgBE" << be << none << "UPD_ORN_TK" << true << 1 << notUpdated;
    }

    void eachActionFailsOnItsOwn() {
        QFETCH(QString, action);
        QFETCH(int, page);
        QFETCH(QStringList, keys);
        QFETCH(QString, routine);
        QFETCH(bool, warns);
        QFETCH(int, rows);
        QFETCH(QString, status);

        if (action == QLatin1String("listing")) {
            const QString listing = VoucherStore::dayListingSql(kBusinessDate);
            sharedConnection().setStatementObserver([this, listing](const QString& sql) {
                if (sql == listing)
                    server.stop();
            });
            openWindow();
        } else {
            openWindow();
            window->findChild<QTabWidget*>(QStringLiteral("tabPage"))->setCurrentIndex(page);
            if (page == fmROZAV::StaffCouponPage)
                setCurrentCell(window->staffCoupons(), 0, VoucherField::Company);
            else
                setCurrentCell(window->giftVouchers(), 0, VoucherField::Amount);
            stopServer();
            for (const QString& key : keys)
                dialogs->keypadAnswers.enqueue({true, key, {}});
            dialogs->confirmAnswers.enqueue(true); // the delete question
            if (action == QLatin1String("fgBE"))
                editStaffCode();
            else
                click(qPrintable(action));
        }

        QCOMPARE(errorLog().count(entryHead(routine)), 1);
        const QStringList boxes = dialogs->callsStartingWith(QStringLiteral("messageBox"));
        QCOMPARE(boxes.size(), warns ? 1 : 0);
        if (warns)
            QVERIFY2(boxes.first().contains(entryHead(routine)), qPrintable(boxes.first()));
        QVERIFY(dialogs->keypadAnswers.isEmpty());
        const bool staffPage = page == fmROZAV::StaffCouponPage;
        const EditingGrid& grid = staffPage ? window->staffCoupons() : window->giftVouchers();
        QCOMPARE(shownCount(grid), rows);
        if (rows > 0)
            QCOMPARE(shownText(grid, rows - 1, VoucherField::Status), status);
        QVERIFY(window->isEnabled());
        QVERIFY(!fakes->desktop->busy);
        if (action == QLatin1String("cmdUpLoad")) {
            QCOMPARE(fakes->desktop->openedUrls.size(), 1);
            QCOMPARE(window->statusPanel().caption(), QStringLiteral("上傳完成"));
        }

        // The window answers its next button, which fails in the same clean way.
        dialogs->calls.clear();
        click("cmdReadOrder");
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QCOMPARE(errorLog().count(entryHead(QStringLiteral("fmROZAV_cmdReadOrder_Click"))),
                 action == QLatin1String("cmdReadOrder") ? 2 : 1);
        QVERIFY(window->isEnabled());
        QVERIFY(!fakes->desktop->busy);
    }
};

QTEST_MAIN(ServerStoppedTest)
#include "tst_pg_serverstopped.moc"

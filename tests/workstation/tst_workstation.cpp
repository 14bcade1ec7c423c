// The workstation's flows on the real window over a real database, SQLite and PostgreSQL: the
// listing of the business date, the read of the day's orders and the upload.
#include "base/big5.h"
#include "base/clock.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "vouchergridcells.h"
#include "vouchers/voucherstore.h"
#include "widgets/editinggrid.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

const QString kBusinessDate = QStringLiteral("2024/05/06");
// The character codes of "20240506", each plus 17.
const QString kEncodedBusinessDate = QStringLiteral("6765676965706571");

class WorkstationTest : public QObject, private WorkstationFixture {
    Q_OBJECT
private slots:
    // One row per database kind; each test function below runs once per row.
    void initTestCase_data() { addDatabaseKindRows(); }

    // Each test gets a fresh workstation for the current database kind. The voucher table, OUTLET
    // and HS_DBSource are set after the fixture so that every test can rely on them.
    void init() {
        FETCH_DATABASE_KIND(kind);
        setUpWorkstation(kind, kBusinessDate);
        // UserID and LoginWS end up in the xxAPLOG row of the upload test.
        globals().UserID = QStringLiteral("C01");
        globals().LoginWS = QStringLiteral("WS01");
        writeFile(globals().IniFile, "[PARAM]\r\nUploadCodeOffset=17\r\n");
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        setParam(QStringLiteral("OUTLET"), QStringLiteral("001"));
        setParam(QStringLiteral("HS_DBSource"), QStringLiteral("10.1.2.3"));
    }

    void cleanup() { tearDownWorkstation(); }

    // --- Listing ---------------------------------------------------------------------------

    void listingFillsBothGrids() {
        // Bill 2 is stored before bill 1 yet listed after it, so the listing orders rows by bill.
        // The record dated 2024/05/05 is left out because it belongs to another business day.
        storeVoucher(kBusinessDate, "B000000002", "VR", "GV500", 500, "");
        storeVoucher(kBusinessDate, "B000000001", "BE", "OA  E12345C00001", 200, "UP");
        storeVoucher(kBusinessDate, "B000000001", "VR", "GV100", 100.5, "");
        storeVoucher("2024/05/05", "B000000009", "VR", "GV900", 900, "");
        openWindow();

        // A gift row's key is bill, "_" and reference. Its amount is shown without trailing zeros:
        // 100.5, 500.
        QCOMPARE(shownRows(gifts()),
                 (QList<QStringList>{{"B000000001_GV100", rno("B000000001", "VR"), "B000000001",
                                      "100.5", "GV100", "", ""},
                                     {"B000000002_GV500", rno("B000000002", "VR"), "B000000002",
                                      "500", "GV500", "", ""}}));
        // The coupon's stored PAY_REF "OA  E12345C00001" is shown split into 4, 6 and 6
        // characters. The key uses the last part, and the upload mark "UP" comes after it.
        QCOMPARE(shownRows(coupons()),
                 (QList<QStringList>{{"B000000001_C00001", rno("B000000001", "BE"), "B000000001",
                                      "200", "OA  ", "E12345", "C00001", "UP", ""}}));
    }

    // --- Read of the day's orders ----------------------------------------------------------

    void sameFlagOnOneBillGivesOneSummedRow() {
        // Two menu items with different names share the flag GV500, so both order items land on
        // the same reference.
        addMenuItem("禮券五百", "GV500");
        addMenuItem("五百元禮券", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        addOrderItem("B000000001", "五百元禮券", "VR", -500);
        openWindow();

        // The recorder is created after openWindow, so it holds only what the read sends.
        StatementRecorder recorder;
        read();

        QCOMPARE(shownRows(gifts()),
                 (QList<QStringList>{{"B000000001_GV500", rno("B000000001", "VR"), "B000000001",
                                      "1000", "GV500", "", ""}}));
        // The negative order amounts are stored as a positive sum: -500 and -500 give 1000.
        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"B000000001", "GV500", "1000", "", "001"}}));
        // Stored with the first amount, then updated to the sum.
        const QStringList writes = statementsStartingWith(recorder, {"INSERT", "update"});
        QCOMPARE(writes.size(), 2);
        QVERIFY(writes.at(0).contains(QLatin1String(" 500, ")));
        // The amount update touches only a record with no upload mark, through its RNo.
        QCOMPARE(writes.at(1), QStringLiteral("update orn_tk set pay_amt = 1000 Where rno = ") +
                                   rno("B000000001", "VR") +
                                   QStringLiteral(" and (ORNFlag is null or ORNFlag = '') "));
    }

    void billsAlikeInTheirFirstTenCharactersMerge() {
        addMenuItem("禮券五百", "GV500");
        // "B000000001-1" and "B000000001-2" share their first ten characters, so they form one
        // bill, B000000001, with 500 + 300 = 800.
        addOrderItem("B000000001-1", "禮券五百", "VR", -500);
        addOrderItem("B000000001-2", "禮券五百", "VR", -300);
        addOrderItem("B000000002", "禮券五百", "VR", -200);
        openWindow();
        read();

        QCOMPARE(shownRows(gifts()),
                 (QList<QStringList>{{"B000000001_GV500", rno("B000000001", "VR"), "B000000001",
                                      "800", "GV500", "", ""},
                                     {"B000000002_GV500", rno("B000000002", "VR"), "B000000002",
                                      "200", "GV500", "", ""}}));
        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"B000000001", "GV500", "800", "", "001"},
                                     {"B000000002", "GV500", "200", "", "001"}}));
    }

    void itemWithoutMenuItemHasAnEmptyReference() {
        // The item name has no MENUITEM row, so the key ends in "_" and the reference is stored
        // empty; the amount is still read, 100.
        addOrderItem("B000000001", "舊禮券", "VR", -100);
        openWindow();
        read();

        QCOMPARE(shownCount(gifts()), 1);
        QCOMPARE(shownText(gifts(), 0, VoucherField::Key), QStringLiteral("B000000001_"));
        QCOMPARE(shownText(gifts(), 0, VoucherField::Reference), QString());
        QCOMPARE(storedVouchers("VR"), (QList<QStringList>{{"B000000001", "", "100", "", "001"}}));
    }

    // Only open bills count; the business date of the records is the POS's, not the orders'.
    void onlyOpenBillsAreRead() {
        addMenuItem("禮券五百", "GV500");
        // Bill 1 has an opdate and is not read. Bill 2 has a NULL opdate and is read.
        addOrderItem("B000000001", "禮券五百", "VR", -500, {}, "2024-05-01 00:00:00");
        addOrderItem("B000000002", "禮券五百", "VR", -500);
        openWindow();
        read();

        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"B000000002", "GV500", "500", "", "001"}}));
        // The one record is listed under kBusinessDate, even though bill 1's opdate falls on
        // another day.
        QCOMPARE(listedCount(kBusinessDate), 1);
    }

    void secondReadGivesTheSameRowsWithoutUploadMarks() {
        addMenuItem("禮券五百", "GV500");
        // Bill 1 has two different flags, so it gives two rows; bill 2 gives one; three in all.
        addMenuItem("禮券一百", "GV100");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        addOrderItem("B000000001", "禮券一百", "VR", -100);
        addOrderItem("B000000002", "禮券五百", "VR", -500);
        openWindow();
        read();
        // RNo is left out, so the second read only has to produce the same rows, not the same
        // record numbers.
        const QList<QStringList> first = shownRows(gifts(), {VoucherField::RNo});
        // Marks every record as uploaded before the second read.
        db->exec(QStringLiteral("UPDATE ORN_TK SET ORNFlag = 'UP'"));

        read();

        QCOMPARE(shownRows(gifts(), {VoucherField::RNo}), first);
        QCOMPARE(first.size(), 3);
        QCOMPARE(storedVouchers("VR").size(), 3);
        // The second read replaced the marked records: three rows again, and none of them carries
        // a mark.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK WHERE ORNFlag <> ''").toInt(), 0);
    }

    void readRemovesHandEnteredGiftVouchersOfTheDayOnly() {
        // H1 is today's and marked, H2 is a staff coupon of today, and H3 is a gift voucher of the
        // day before.
        storeVoucher(kBusinessDate, "H000000001", "VR", "GV999", 999, "UP");
        storeVoucher(kBusinessDate, "H000000002", "BE", "OA  E12345C00001", 200, "");
        storeVoucher("2024/05/05", "H000000003", "VR", "GV999", 999, "");
        addMenuItem("禮券五百", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        openWindow();
        QCOMPARE(shownCount(gifts()), 1); // listed at load

        read();

        // H1 is gone in spite of its "UP" mark, and H3 stays because of its date. B1 comes from
        // the orders.
        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"B000000001", "GV500", "500", "", "001"},
                                     {"H000000003", "GV999", "999", "", "001"}}));
        // Clearing today's gift vouchers leaves the staff coupon stored.
        QCOMPARE(storedVouchers("BE").size(), 1);
        QCOMPARE(shownCount(gifts()), 1);
        QCOMPARE(shownText(gifts(), 0, VoucherField::Key), QStringLiteral("B000000001_GV500"));
        QCOMPARE(shownCount(coupons()), 1); // the staff coupon stays listed
    }

    void staffCouponsAreSkippedByDefault() {
        // The remark C00001 is the coupon number; "BE" marks the item as a staff coupon.
        addOrderItem("B000000001", "員工點券", "BE", -150, "C00001");
        openWindow();
        StatementRecorder recorder;
        read();

        QCOMPARE(shownCount(coupons()), 0);
        // With coupons skipped, the coupon query never runs, so none of its statements is
        // recorded.
        QVERIFY(statementsStartingWith(recorder, {" SELECT refcheckno, remark"}).isEmpty());
        // The default of the switch is saved in the settings as "Y".
        QCOMPARE(fakes->settings->value("QD35", "ROZAV", "chkNoReadBE"), QStringLiteral("Y"));
    }

    void staffCouponsAreAppendedNotStoredWhenTheSwitchIsOff() {
        // "N" turns coupon reading on for this window.
        fakes->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "N");
        storeVoucher(kBusinessDate, "B000000001", "BE", "OA  E12345C00001", 100, "");
        // The stored coupon matches bill 1 and C00001, so its record is updated from 100 to 150.
        addOrderItem("B000000001", "員工點券", "BE", -150, "C00001"); // the stored one, new amount
        // Bill 2's two items with the same number sum to 200. No record exists for them, so the
        // row is listed without an RNo and never stored.
        addOrderItem("B000000002", "員工點券", "BE", -100, "C00002");
        addOrderItem("B000000002", "員工點券", "BE", -100, "C00002");
        openWindow();

        read();
        read(); // the second read finds the coupons of the first

        // The appended row has only its coupon number in the last part of the reference, and after
        // two reads it appears once, not twice.
        QCOMPARE(shownRows(coupons()),
                 (QList<QStringList>{
                     {"B000000001_C00001", rno("B000000001", "BE"), "B000000001", "150", "OA  ",
                      "E12345", "C00001", "", ""},
                     {"B000000002_C00002", "", "B000000002", "200", "", "", "C00002", "", ""}}));
        // Only the coupon that already had a record is in the table, with its new amount.
        QCOMPARE(storedVouchers("BE"),
                 (QList<QStringList>{{"B000000001", "OA  E12345C00001", "150", "", "001"}}));
    }

    // A coupon number longer than its six stored characters no longer matches its listed row:
    // the read appends it again, unstored.
    void longCouponNumberIsAppendedAgain() {
        fakes->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "N");
        storeVoucher(kBusinessDate, "B000000001", "BE", "OA  E12345C00001", 150, "");
        // The remark has seven characters, while the stored reference keeps only six after the
        // first ten.
        addOrderItem("B000000001", "員工點券", "BE", -150, "C000012");
        openWindow();
        read();

        // The stored row keeps its amount of 150. The second row carries the full seven-character
        // number in its key and has empty first parts of the reference.
        QCOMPARE(shownRows(coupons(), {VoucherField::RNo}),
                 (QList<QStringList>{
                     {"B000000001_C00001", "B000000001", "150", "OA  ", "E12345", "C00001", "", ""},
                     {"B000000001_C000012", "B000000001", "150", "", "", "C000012", "", ""}}));
        QCOMPARE(storedVouchers("BE").size(), 1);
    }

    // An empty business date and one that fails to parse lead to different notices.
    void businessDateNoticeOnly_data() {
        QTest::addColumn<QString>("businessDate");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << QString() << QStringLiteral("沒有設定營業日");
        QTest::newRow("no date") << QStringLiteral("2024/13/45")
                                 << QStringLiteral("營業日格式錯誤");
        QTest::newRow("text") << QStringLiteral("營業日") << QStringLiteral("營業日格式錯誤");
    }

    void businessDateNoticeOnly() {
        QFETCH(QString, businessDate);
        QFETCH(QString, notice);
        storeVoucher(kBusinessDate, "H000000001", "VR", "GV999", 999, "");
        addMenuItem("禮券五百", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        openWindow();
        // The bad date is set after the window has loaded with kBusinessDate, so only the read
        // sees it.
        posSettings().BusinessDate = businessDate;
        // Drops whatever load showed, so the compare below covers only the read.
        dialogs->calls.clear();

        StatementRecorder recorder;
        read();

        // The read shows exactly this one notice and sends no SQL statement at all. The
        // hand-entered voucher H1 stays stored.
        QCOMPARE(dialogs->calls, QStringList{noticeCall(notice)});
        QCOMPARE(recorder.statements, QStringList());
        QCOMPARE(storedVouchers("VR").size(), 1);
        QVERIFY(window->isEnabled());
        QVERIFY(!fakes->desktop->busy);
    }

    // The insert refuses an outlet code longer than the column: the row says so and the read
    // goes on with the next bill, which asks its control flag again.
    void failedInsertIsShownInTheRow() {
        // A four-character outlet code, which the existing comment below says the column cannot
        // hold.
        setParam(QStringLiteral("OUTLET"), QStringLiteral("0001"));
        addMenuItem("禮券五百", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        addOrderItem("B000000002", "禮券五百", "VR", -300);
        openWindow();
        StatementRecorder recorder;
        read();

        // Bills 1 and 2 share one item name, yet the flag is asked twice because the insert of
        // bill 1 failed.
        const QStringList flagQueries =
            statementsStartingWith(recorder, {" select ctrlflag from menuitem "});
        QCOMPARE(flagQueries.size(), 2);

        // Neither row got an RNo. Each shows the failure in its status and keeps its amount and
        // reference.
        QCOMPARE(shownRows(gifts()), (QList<QStringList>{{"B000000001_GV500", "", "B000000001",
                                                          "500", "GV500", "", "寫入上傳檔失敗"},
                                                         {"B000000002_GV500", "", "B000000002",
                                                          "300", "GV500", "", "寫入上傳檔失敗"}}));
        // Each failed insert leaves its own error entry, two in all, and the table stays empty.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (ADD_ORN_TK)")), 2);
        QVERIFY(storedVouchers("VR").isEmpty());
        QVERIFY(window->isEnabled());
    }

    // A control flag is asked once per item name within a read, and afresh at the next read.
    void controlFlagAskedOncePerItemNameAndRead() {
        addMenuItem("禮券五百", "GV500");
        for (const char* bill : {"B000000001", "B000000002", "B000000003"})
            addOrderItem(bill, "禮券五百", "VR", -500);
        openWindow();

        // The statement must match character for character, including the spaces that join its
        // three parts.
        const QString flagQuery = QStringLiteral(" select ctrlflag from menuitem ") +
                                  QStringLiteral(" where itemname = '禮券五百'") +
                                  QStringLiteral(" and itemcode = 'VR'");
        // A new recorder for each pass counts only that pass's read: three bills, one flag query
        // per pass.
        for (int pass = 0; pass < 2; ++pass) {
            StatementRecorder recorder;
            read();
            QCOMPARE(recorder.statements.count(flagQuery), 1);
        }
        QCOMPARE(storedVouchers("VR").size(), 3);
    }

    void automaticReadAtLoad() {
        // With chkAutoRead "Y", loading the window runs the read without a click.
        fakes->settings->setValue("QD35", "ROZAV", "chkAutoRead", "Y");
        storeVoucher(kBusinessDate, "H000000001", "VR", "GV999", 999, "");
        addMenuItem("禮券五百", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        openWindow();

        // The hand-entered H1 of the same day has been cleared by the read that the load ran.
        QCOMPARE(shownRows(gifts()),
                 (QList<QStringList>{{"B000000001_GV500", rno("B000000001", "VR"), "B000000001",
                                      "500", "GV500", "", ""}}));
        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"B000000001", "GV500", "500", "", "001"}}));
    }

    void openEarlierDaysAreTracedOnly_data() {
        // An empty settings row means the default window, seven days.
        QTest::addColumn<QString>("settings"); // lines of [PARAM] besides the upload's offset
        QTest::addColumn<bool>("traced");
        QTest::newRow("window of 7 days") << "" << true;
        QTest::newRow("window switched off") << "UploadPendingDays=0\r\n" << false;
    }

    // A start on a business date with earlier days the host has not taken names them in one
    // trace line, with their open records counted and summed; the cashier sees nothing of it.
    void openEarlierDaysAreTracedOnly() {
        QFETCH(QString, settings);
        QFETCH(bool, traced);
        // The settings file is rewritten with the offset init gave and this row's lines, so only
        // UploadPendingDays changes between rows.
        writeFile(globals().IniFile, "[PARAM]\r\nUploadCodeOffset=17\r\n" + settings.toLatin1());
        // 2024/04/28 is eight days before the business date and so outside the seven-day window.
        storeVoucher("2024/04/28", "B000000001", "VR", "GV100", 100, ""); // before the window
        storeVoucher("2024/05/02", "B000000002", "BE", "OA  E12345C00001", 50.5, "");
        storeVoucher("2024/05/05", "B000000003", "VR", "GV100", 100, "");
        storeVoucher("2024/05/05", "B000000004", "VR", "GV100", 0.25, "");
        // Records marked "UP" are not counted: 900 is left out of 2024/05/05, and 2024/05/04 has
        // no open record, so it is not named.
        storeVoucher("2024/05/05", "B000000005", "VR", "GV100", 900, "UP");
        storeVoucher("2024/05/04", "B000000006", "BE", "OA  E12345C00002", 70, "UP");
        // Days come in date order and are separated by "；". Each gives its gift vouchers and its
        // staff coupons with count and sum: 100 + 0.25 = 100.25.
        const QString line =
            QStringLiteral("未上傳的營業日: 2024/05/02，禮券 0 筆 共 0 元，員工點券 1 筆 共 50.5 "
                           "元；2024/05/05，禮券 2 筆 共 100.25 元，員工點券 0 筆 共 0 元");

        openWindow();

        // When the window is switched off, no line starting with this text is written.
        QCOMPARE(traceLog().count(QStringLiteral("未上傳的營業日")), traced ? 1 : 0);
        if (traced)
            QVERIFY2(traceLog().contains(QStringLiteral(" => ") + line + QStringLiteral("\r\n")),
                     qPrintable(traceLog()));
        // No dialog and no error entry: the cashier is not told.
        QCOMPARE(dialogs->calls, QStringList());
        QCOMPARE(errorLog(), QString());
    }

    // fmROZAV_UpdateVR, as the add and change buttons use it: insert, then update by number.
    void giftVoucherRowIsStored() {
        openWindow();
        // The row is appended straight to the window's gift voucher model, as the add button would
        // before it stores.
        VoucherModel& page = window->vouchers().giftVouchers;
        Voucher voucher;
        voucher.bill = QStringLiteral("A000000001");
        voucher.reference = QStringLiteral("123456");
        voucher.amount = Money::parse(QStringLiteral("12.5")).value();
        page.append(voucher);

        // The first store inserts the record and writes its RNo back into the row, with an empty
        // status.
        window->vouchers().storeRow(PayCode::GiftVoucher, 0);
        QCOMPARE(shownText(gifts(), 0, VoucherField::RNo), rno("A000000001", "VR"));
        QCOMPARE(shownText(gifts(), 0, VoucherField::Status), QString());

        // Takes the row back from the model, including the RNo that the first store wrote, so the
        // second store updates instead of inserting.
        voucher = page.at(0);
        voucher.amount = Money::fromWhole(20);
        page.replace(0, voucher);
        window->vouchers().storeRow(PayCode::GiftVoucher, 0);
        // Still one record, now with 20 as its amount.
        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"A000000001", "123456", "20", "", "001"}}));
    }

    // --- Upload ----------------------------------------------------------------------------

    void uploadOpensTheHostPageAndLogs() {
        // The settings file has no UploadMode, so the upload hands the address to the browser.
        openWindow();
        QPushButton* upload = window->findChild<QPushButton*>(QStringLiteral("cmdUpLoad"));
        // What the program shows while it waits for the browser.
        bool enabledDuringWait = true;
        bool busyDuringWait = false;
        QTimer::singleShot(1000, [&] {
            enabledDuringWait = window->isEnabled();
            busyDuringWait = fakes->desktop->busy;
        });

        upload->click();

        const QString address =
            QStringLiteral("http://10.1.2.3/WB2HP/WB2HPD020.jsp?checkDate=") + kEncodedBusinessDate;
        // The address is the HS_DBSource host, the page and the encoded business date.
        QCOMPARE(fakes->desktop->openedUrls, QStringList{address});
        // One log row carrying the user and workstation from init, the program and action IDs, and
        // the upload message; its Remark holds the address.
        QCOMPARE(db->rows(QStringLiteral("SELECT UserID, LoginWS, ProgID, ActionID, LogMsg "
                                         "FROM xxAPLOG")),
                 (QList<QVariantList>{{"C01", "WS01", "QD35", "ROZAV", "票券上傳"}}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Remark FROM xxAPLOG")).toString(), address);
        // The whole trace file is one line: a time stamp, " => ", the address and CRLF.
        QCOMPARE(traceLog(),
                 QStringLiteral("2024-05-07 09:30:00 => ") + address + QStringLiteral("\r\n"));
        QVERIFY(!enabledDuringWait);
        QVERIFY(busyDuringWait);
        QVERIFY(window->isEnabled());
        QVERIFY(!fakes->desktop->busy);
        QCOMPARE(window->statusPanel().caption(), QStringLiteral("上傳完成"));
        QVERIFY(errorLog().isEmpty());
    }

    // --- A read that stops midway ----------------------------------------------------------

    // The database refuses the amount change of the 150th of 200 bills: the read stops there,
    // what it stored before stays, and the page shows exactly the rows the table holds, each
    // with the amount stored.
    void refusedStatementStopsTheReadAndThePageTellsTheTable() {
        // From here on the database refuses any change to a stored amount.
        db->refuseAmountChanges();
        addMenuItem("禮券五百", "GV500");
        addMenuItem("五百元禮券", "GV500");
        // Bills B000000001 to B000000200, each number padded to nine digits with zeros.
        for (int bill = 1; bill <= 200; ++bill)
            addOrderItem(QStringLiteral("B%1").arg(bill, 9, 10, QLatin1Char('0')), "禮券五百", "VR",
                         -500);
        // Bill 150's second item has another name but the same flag, so its sum of 1000 calls for
        // the amount update that is refused.
        addOrderItem("B000000150", "五百元禮券", "VR", -500); // its sum changes the amount
        openWindow();

        read();

        // The refusal ends the read with exactly one entry, and the database's own reason is kept
        // in it.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_GetOrder)")), 1);
        QVERIFY(errorLog().contains(QStringLiteral("amount refused")));
        const QList<QVariantList> stored = db->rows(QStringLiteral(
            "SELECT RNo, CheckSeq, PAY_AMT FROM ORN_TK WHERE PAY_CODE = 'VR' ORDER BY CheckSeq"));
        // Bills 1 to 150 were inserted before the refusal, and bill 150 keeps its first amount of
        // 500.
        QCOMPARE(stored.size(), 150);
        QCOMPARE(shownCount(gifts()), stored.size());
        // Compares the page with the table row by row, in bill order: RNo, bill, and the amount as
        // money, so that each database's way of writing numbers does not matter.
        for (int row = 0; row < shownCount(gifts()); ++row) {
            const QVariantList& record = stored.at(row);
            QCOMPARE(shownText(gifts(), row, VoucherField::RNo), record.value(0).toString());
            QCOMPARE(shownText(gifts(), row, VoucherField::Bill), record.value(1).toString());
            QCOMPARE(Money::parse(shownText(gifts(), row, VoucherField::Amount)),
                     Money::fromDatabase(record.value(2)));
        }
        QVERIFY(window->isEnabled());
    }

    // ORN_TK held by another program past the read's time-out: the read ends with an error
    // entry naming the wait, and the page holds what the table holds.
    void lockedTableEndsTheReadWithinItsTimeOut() {
        storeVoucher(kBusinessDate, "H000000001", "VR", "GV999", 999, "");
        addMenuItem("禮券五百", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        openWindow();
        // Lets the read give up on the lock quickly; the check below allows it up to ten seconds.
        TestDatabase::shortenSharedWaits();
        db->lockVoucherTable();
        QElapsedTimer waited;
        waited.start();

        read();

        const qint64 elapsed = waited.elapsed();
        // Released before any check, so a failing check cannot leave the table locked for cleanup.
        db->releaseLock();
        QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
        // The time-out is reported by the click handler, and its entry names the wait.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_cmdReadOrder_Click)")), 1);
        QVERIFY2(errorLog().contains(QStringLiteral("等候資料庫逾時")), qPrintable(errorLog()));
        // The hand-entered H1 is still stored, so the clearing of the day's gift vouchers did not
        // take effect.
        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"H000000001", "GV999", "999", "", "001"}}));
        // The page still lists H1, the same as the table.
        QCOMPARE(shownRows(gifts(), {VoucherField::RNo}),
                 (QList<QStringList>{{"H000000001_GV999", "H000000001", "999", "GV999", "", ""}}));
        QVERIFY(window->isEnabled());
    }

    // A stored staff coupon held by another program (a row lock) past the time-out: the read
    // stops there, the gift vouchers it stored before stay stored and listed, and the coupon
    // keeps the amount the table holds.
    void heldRowLockStopsTheReadAfterWhatItStored() {
        // SQLite has no lock on a single row, so this case runs on PostgreSQL only.
        if (db->kind() != TestDatabase::Kind::PostgreSQL)
            QSKIP("a lock on one row");
        fakes->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "N");
        storeVoucher(kBusinessDate, "B000000009", "BE", "OA  E12345C00001", 50, "");
        addMenuItem("禮券五百", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        addOrderItem("B000000002", "禮券五百", "VR", -300);
        addOrderItem("B000000009", "員工點券", "BE", -100, "C00001");
        openWindow();
        TestDatabase::shortenSharedWaits();
        // The test's own connection opens a transaction and locks the stored coupon's row until
        // releaseLock.
        db->exec(QStringLiteral("BEGIN"));
        db->exec(QStringLiteral("SELECT RNo FROM ORN_TK WHERE PAY_CODE = 'BE' FOR UPDATE"));

        // The gift vouchers are stored before the read reaches the locked coupon, whose change
        // from 50 to 100 is the step that times out.
        read();

        db->releaseLock();
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_GetOrder)")), 1);
        QVERIFY2(errorLog().contains(QStringLiteral("等候資料庫逾時")), qPrintable(errorLog()));
        QCOMPARE(storedVouchers("VR"),
                 (QList<QStringList>{{"B000000001", "GV500", "500", "", "001"},
                                     {"B000000002", "GV500", "300", "", "001"}}));
        QCOMPARE(shownRows(gifts()),
                 (QList<QStringList>{{"B000000001_GV500", rno("B000000001", "VR"), "B000000001",
                                      "500", "GV500", "", ""},
                                     {"B000000002_GV500", rno("B000000002", "VR"), "B000000002",
                                      "300", "GV500", "", ""}}));
        QCOMPARE(storedVouchers("BE"),
                 (QList<QStringList>{{"B000000009", "OA  E12345C00001", "50", "", "001"}}));
        // The coupon row shows the 50 that the table holds, not the 100 of the order.
        QCOMPARE(shownText(coupons(), 0, VoucherField::Amount), QStringLiteral("50"));
    }

    // A staff coupon the host has marked keeps its stored amount through a read, whether the
    // mark was there at the listing or came after it; the log and the row say why.
    void markedStaffCouponKeepsItsAmount_data() {
        QTest::addColumn<bool>("markedBeforeListing");
        QTest::newRow("marked when listed") << true;
        QTest::newRow("marked after the listing") << false;
    }
    void markedStaffCouponKeepsItsAmount() {
        QFETCH(bool, markedBeforeListing);
        fakes->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "N");
        storeVoucher(kBusinessDate, "B000000001", "BE", "OA  E12345C00001", 50,
                     markedBeforeListing ? "UPLOADED" : "");
        addOrderItem("B000000001", "員工點券", "BE", -100, "C00001");
        openWindow();
        // Marks every record, so the read always meets the mark whichever way the row started.
        db->exec(QStringLiteral("UPDATE ORN_TK SET ORNFlag = 'UPLOADED'"));

        read();

        QCOMPARE(storedVouchers("BE"),
                 (QList<QStringList>{{"B000000001", "OA  E12345C00001", "50", "UPLOADED", "001"}}));
        QCOMPARE(shownText(coupons(), 0, VoucherField::Amount), QStringLiteral("50"));
        QCOMPARE(shownText(coupons(), 0, VoucherField::Status),
                 QStringLiteral("此筆記錄已被刪除或已上傳，請重新讀取"));
        // The entry names the record, its bill, and the amount that was not written.
        const QString entry =
            QStringLiteral("記錄 %1 (帳單 B000000001) 已上傳或已刪除，金額未改為 100")
                .arg(rno("B000000001", "BE"));
        QVERIFY2(errorLog().contains(entry), qPrintable(errorLog()));
    }

    // Sums the money column cannot hold are refused, the voucher showing why; nothing wrapped
    // round to another number is stored, and the vouchers beside them are read as ever.
    void amountsBeyondTheMoneyColumnAreRefused_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("told"); // in the error log, a pattern
        // The sum as the database gave it, each kind writing it in its own way.
        const QString refused = QStringLiteral(
            "帳單 B000000002 的金額未寫入上傳檔: \\S+ 不是數字，或超出金額欄位的範圍");
        // A positive amount of 1e15 is expected to be refused, like the negative one and the sums
        // of 1e20.
        QTest::newRow("-1e15") << "-1000000000000000" << refused;
        QTest::newRow("1e15") << "1000000000000000" << refused;
        QTest::newRow("-1e20") << "-1e20" << refused;
        QTest::newRow("1e20") << "1e20" << refused;
        // Each group on its own stays within range, and only the sum of the two goes past it, so
        // the message is the one for the running sum.
        QTest::newRow("two groups summing past the range")
            << "-600000000000000" << QStringLiteral("金額超出範圍 \\(");
    }
    void amountsBeyondTheMoneyColumnAreRefused() {
        QFETCH(QString, amount);
        QFETCH(QString, told);
        // A POS whose amounts are not bounded as the fixture's are.
        if (db->kind() == TestDatabase::Kind::PostgreSQL)
            db->exec(QStringLiteral("ALTER TABLE ORDERI ALTER COLUMN amt TYPE numeric"));
        addMenuItem("禮券五百", "GV500");
        addMenuItem("五百元禮券", "GV500");
        addOrderItem("B000000001", "禮券五百", "VR", -500);
        // Bill 2's two items have different names with the same flag, so they form a single group,
        // and the amount is given twice.
        db->exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, "
                                "itemcode, amt) VALUES ('B000000002', 1, 'B000000002', "
                                "'五百元禮券', 'VR', %1), ('B000000002', 2, 'B000000002', "
                                "'禮券五百', 'VR', %1)")
                     .arg(amount));
        addOrderItem("B000000003", "禮券五百", "VR", -300);
        openWindow();

        read();

        // Row 1 is bill 2, between the 500 of bill 1 and the 300 of bill 3, which are read as
        // usual.
        QCOMPARE(shownText(gifts(), 1, VoucherField::Key), QStringLiteral("B000000002_GV500"));
        QCOMPARE(shownText(gifts(), 1, VoucherField::Status), QStringLiteral("金額錯誤，未寫入"));
        // An RNo on the refused row means a first amount was stored before the sum was refused.
        const QString firstRefused = shownText(gifts(), 1, VoucherField::RNo);
        // A single group beyond the range is never stored; of two that only sum past it, the
        // first stays as stored, its own amount.
        QCOMPARE(storedVouchers("VR").size(), firstRefused.isEmpty() ? 2 : 3);
        for (const QVariantList& row :
             db->rows(QStringLiteral("SELECT PAY_AMT FROM ORN_TK WHERE PAY_CODE = 'VR'"))) {
            const std::optional<Money> stored = Money::fromDatabase(row.value(0));
            QVERIFY(stored);
            // amount.mid(1) drops the minus sign, so in the two-group row the only other amount
            // allowed is the first group's own 600000000000000.
            QVERIFY2(*stored == Money::fromWhole(500) || *stored == Money::fromWhole(300) ||
                         *stored == Money::parse(amount.mid(1)),
                     qPrintable(stored->toString()));
        }
        // The refusal leaves one entry from the read; the pattern from the row must be found in
        // it.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_GetOrder)")), 1);
        QVERIFY2(errorLog().contains(QRegularExpression(told)), qPrintable(errorLog()));
    }

    // --- A database that goes away ---------------------------------------------------------

    void lostDatabaseIsReportedAndTheWindowStaysUsable() {
        storeVoucher(kBusinessDate, "H000000001", "VR", "GV999", 999, "");
        openWindow();
        // Closes the window's shared connection after it has loaded, so the read finds no
        // database.
        sharedConnection().close();

        read();
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_cmdReadOrder_Click)")), 1);
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QVERIFY(window->isEnabled());
        // The listing from the load is kept, and the record is still in the table.
        QCOMPARE(shownCount(gifts()), 1); // nothing cleared
        QCOMPARE(storedVouchers("VR").size(), 1);
    }

private:
    // Replaces any earlier window, so each call loads afresh from the table; the load must
    // succeed.
    void openWindow() {
        window = std::make_unique<fmROZAV>();
        QVERIFY(window->load());
    }

    // Clicks the read button. Any read that the test expects to have finished is complete once the
    // click returns, because every check follows straight after it.
    void read() { window->findChild<QPushButton*>(QStringLiteral("cmdReadOrder"))->click(); }

    EditingGrid& gifts() const { return window->giftVouchers(); }
    EditingGrid& coupons() const { return window->staffCoupons(); }

    // Deletes the key before inserting it, so the parameter has only one row.
    void setParam(const QString& key, const QString& value) {
        db->exec(QStringLiteral("DELETE FROM xxPARAM WHERE ParamID = '%1'").arg(key));
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('%1', '%2')")
                     .arg(key, value));
    }

    // Every menu item gets the item code 'VR'; the flag is what the read uses as a gift voucher's
    // reference.
    void addMenuItem(const QString& name, const QString& flag) {
        db->exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) "
                                "VALUES ('%1', 'VR', '%2')")
                     .arg(name, flag));
    }

    // checkno and refcheckno are both set to the bill. Each call takes the next seq, and the
    // remark is stored as '' when none is given. The opdate is stored as NULL unless one is given.
    void addOrderItem(const QString& bill, const QString& item, const QString& code, double amt,
                      const QString& remark = {}, const QString& opdate = {}) {
        db->exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, "
                                "itemcode, amt, remark, opdate) "
                                "VALUES ('%1', %2, '%1', '%3', '%4', %5, '%6', %7)")
                     .arg(bill)
                     .arg(++orderSeq)
                     .arg(item, code)
                     .arg(amt)
                     .arg(remark, opdate.isEmpty() ? QStringLiteral("NULL")
                                                   : QStringLiteral("'%1'").arg(opdate)));
    }

    void storeVoucher(const QString& date, const QString& bill, const QString& payCode,
                      const QString& payRef, double amount, const QString& mark) {
        // QString::number keeps amounts such as 100.5 and 0.25 exact.
        storeVoucherRow(date, bill, payCode, payRef, QString::number(amount), mark);
    }

    // Bill, reference, amount, upload mark and outlet of the stored rows of one kind.
    QList<QStringList> storedVouchers(const QString& payCode) {
        QList<QStringList> result;
        const auto rows = db->rows(QStringLiteral("SELECT CheckSeq, PAY_REF, PAY_AMT, ORNFlag, "
                                                  "OUTLET FROM ORN_TK WHERE PAY_CODE = '%1' "
                                                  "ORDER BY CheckSeq")
                                       .arg(payCode));
        // The amount goes through double and QString::number, so 1000 from any database reads as
        // "1000", not "1000.00".
        for (const QVariantList& row : rows)
            result << QStringList{row.value(0).toString(), row.value(1).toString(),
                                  QString::number(row.value(2).toDouble()), row.value(3).toString(),
                                  row.value(4).toString()};
        return result;
    }

    // Runs the same listing SQL that the window uses for a business date.
    int listedCount(const QString& businessDate) {
        return db->rows(VoucherStore::dayListingSql(businessDate)).size();
    }

    // The record number of the stored row for this bill and pay code.
    QString rno(const QString& bill, const QString& payCode) {
        return db
            ->scalar(QStringLiteral("SELECT RNo FROM ORN_TK WHERE CheckSeq = '%1' AND "
                                    "PAY_CODE = '%2'")
                         .arg(bill, payCode))
            .toString();
    }

    // Keeps the recorded order. The prefixes are case-sensitive, including their leading spaces,
    // and a statement that matches two prefixes is listed twice.
    static QStringList statementsStartingWith(const StatementRecorder& recorder,
                                              const QStringList& starts) {
        QStringList found;
        for (const QString& statement : recorder.statements)
            for (const QString& start : starts)
                if (statement.startsWith(start))
                    found << statement;
        return found;
    }

    // The form in which RecordingDialogs records a notice.
    static QString noticeCall(const QString& text) { return QStringLiteral("notice|%1").arg(text); }

    // Decodes from Big5; a file that was never written reads as empty.
    static QString readText(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }
    QString errorLog() const { return readText(globals().ErrFile); }
    QString traceLog() const { return readText(globals().LogFile); }

    // Increases with every addOrderItem and is never reset, so every order row gets its own seq.
    int orderSeq = 0;
};

QTEST_MAIN(WorkstationTest)
#include "tst_workstation.moc"

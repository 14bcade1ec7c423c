// Adding, changing and deleting voucher records through the buttons of the real window over a
// real database, SQLite and PostgreSQL, with scripted keypad, pick-list and question answers.
#include "base/big5.h"
#include "base/clock.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "vouchergridcells.h"
#include "vouchers/voucherstore.h"
#include "widgets/editinggrid.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A keypad answer that leaves the keypad instead of confirming.
const QString kLeave = QStringLiteral("<leave>");
// The caption shown when the page already holds a row with the same bill and coupon number.
const QString kKeyTaken = QStringLiteral("此記錄已輸入，請先刪除之前的記錄");
// The notice call recorded when the current row carries an upload mark.
const QString kUploadedNotice = QStringLiteral("notice|本筆記錄已上傳,不可以修改");

// Each test runs once per database kind, by the rows initTestCase_data adds. Answers for the
// keypads, the pick list and the confirm question are queued on the recording dialogs before a
// button is clicked, and the button's handler takes them in the order it asks. Checks then read
// the grid, the ORN_TK rows, the status caption, the recorded calls and statements, and the Big5
// error file.
class RecordsTest : public QObject, private WorkstationFixture {
    Q_OBJECT
private slots:
    // Every test runs once per database kind that addDatabaseKindRows adds.
    void initTestCase_data() { addDatabaseKindRows(); }

    // Builds the workstation for 2024/05/06 and creates the voucher table. It then seeds outlet
    // 001, three company codes and the VR pay type, and opens the window last, so the window's
    // load sees all of them.
    void init() {
        FETCH_DATABASE_KIND(kind);
        setUpWorkstation(kind, QStringLiteral("2024/05/06"));
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                                "('OUTLET', '001'), ('HS_DBSource', '10.1.2.3')"));
        // Listed by progCode, then code.
        db->exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, progCode) VALUES "
                                "('ORNGroup', 'OA', '歐恩甲', '2'), "
                                "('ORNGroup', 'ORN1', '歐恩乙', '1'), "
                                "('ORNGroup', 'X', '歐恩丙', '2'), "
                                "('PAYTYPE', 'VR', '禮券', '0')"));
        openWindow();
    }

    void cleanup() { tearDownWorkstation(); }

    // --- Add -------------------------------------------------------------------------------

    void addedStaffCouponIsStored() {
        // Answers are queued in prompt order: the bill and the amount for the keypads, the company
        // for the pick list, then the staff code and the coupon number.
        keys({"A000000001", "150"});
        dialogs->pickAnswers.enqueue({true, QStringLiteral("OA"), {}});
        keys({"E12345", "C00001"});
        click("cmdAddNew");

        // Each call records the prompt and, after the last bar, the value offered to start from,
        // which is empty for an add.
        QCOMPARE(dialogs->calls,
                 (QStringList{"alphaKey|請輸入帳單號|", "numKey|請輸入金額|", "pick|簡碼|公司名稱",
                              "alphaKey|請輸入人事代碼|", "alphaKey|請輸入券號|"}));
        // The pick list offers the codes in progCode order, not alphabetically: ORN1 with 1 comes
        // before OA and X with 2.
        QCOMPARE(dialogs->pickedCodes, (QList<QStringList>{{"ORN1", "OA", "X"}}));
        // The grid key joins the bill and the coupon number with an underscore. The second cell is
        // the number the table gave, and the two trailing cells are empty.
        QCOMPARE(shownRows(coupons()),
                 (QList<QStringList>{{"A000000001_C00001", rno(1), "A000000001", "150", "OA",
                                      "E12345", "C00001", "", ""}}));
        // PAY_REF packs the company padded to four characters, then the staff code, then the
        // coupon number: OA and two blanks, E12345, C00001.
        QCOMPARE(stored(),
                 (QList<QStringList>{{"A000000001", "BE", "OA  E12345C00001", "150", "", "001"}}));
        QCOMPARE(db->rows(VoucherStore::dayListingSql(posSettings().BusinessDate)).size(), 1);
        QCOMPARE(window->statusPanel().caption(), QString());
    }

    // A gift voucher asks for no company or staff code, and its PAY_REF is the voucher number
    // alone.
    void addedGiftVoucherIsStored() {
        showPage(fmROZAV::GiftVoucherPage);
        keys({"G000000001", "500", "123456"});
        click("cmdAddNew");

        QCOMPARE(dialogs->calls, (QStringList{"alphaKey|請輸入帳單號|", "numKey|請輸入金額|",
                                              "alphaKey|請輸入券號|"}));
        QCOMPARE(shownRows(gifts()), (QList<QStringList>{{"G000000001_123456", rno(1), "G000000001",
                                                          "500", "123456", "", ""}}));
        QCOMPARE(stored(), (QList<QStringList>{{"G000000001", "VR", "123456", "500", "", "001"}}));
    }

    // What the keypads deliver, shaped into the grid row and the stored PAY_REF.
    void enteredValuesAreShaped_data() {
        QTest::addColumn<QStringList>("answers"); // bill, amount, staff code, coupon number
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("cells"); // key, bill, amount, company, staff, coupon
        QTest::addColumn<QString>("payRef");
        QTest::addColumn<QString>("amount");

        // The bill is cut to its first ten characters in both the grid and CheckSeq, and the key
        // uses the cut bill.
        QTest::newRow("12-character bill cut to 10")
            << QStringList{"A00000000123", "150", "E12345", "C00001"} << "OA"
            << QStringList{"A000000001_C00001", "A000000001", "150", "OA", "E12345", "C00001"}
            << "OA  E12345C00001"
            << "150";
        QTest::newRow("amount 12.5")
            << QStringList{"A000000001", "12.5", "E12345", "C00001"} << "OA"
            << QStringList{"A000000001_C00001", "A000000001", "12.5", "OA", "E12345", "C00001"}
            << "OA  E12345C00001"
            << "12.5";
        // The amount is shown and stored as its value, so 007 becomes 7, 1. becomes 1 and .5
        // becomes 0.5.
        QTest::newRow("amount 007")
            << QStringList{"A000000001", "007", "E12345", "C00001"} << "OA"
            << QStringList{"A000000001_C00001", "A000000001", "7", "OA", "E12345", "C00001"}
            << "OA  E12345C00001"
            << "7";
        QTest::newRow("four-letter company fills its field")
            << QStringList{"A000000001", "1.", "E12345", "C00001"} << "ORN1"
            << QStringList{"A000000001_C00001", "A000000001", "1", "ORN1", "E12345", "C00001"}
            << "ORN1E12345C00001"
            << "1";
        QTest::newRow("one-letter company padded")
            << QStringList{"A000000001", ".5", "E12345", "C00001"} << "X"
            << QStringList{"A000000001_C00001", "A000000001", "0.5", "X", "E12345", "C00001"}
            << "X   E12345C00001"
            << "0.5";
        QTest::newRow("small letters kept, outer blanks dropped")
            << QStringList{" a000000001 ", " 20 ", " e12345", "c00001 "} << "OA"
            << QStringList{"a000000001_c00001", "a000000001", "20", "OA", "e12345", "c00001"}
            << "OA  e12345c00001"
            << "20";
        // Semicolons and question marks are kept as entered. The 15-character bill is cut to ten,
        // and the key is built from the cut bill.
        QTest::newRow("card track sentinels are characters like any other")
            << QStringList{";1234567890123?", "30", ";1234?", ";C001?"} << "OA"
            << QStringList{";123456789_;C001?", ";123456789", "30", "OA", ";1234?", ";C001?"}
            << "OA  ;1234?;C001?"
            << "30";
        // Six characters of two bytes each: the field keeps the first six bytes.
        QTest::newRow("Chinese staff code cut to its six bytes")
            << QStringList{"A000000001", "40", "王小明一二三", "C00001"} << "OA"
            << QStringList{"A000000001_C00001", "A000000001", "40", "OA", "王小明", "C00001"}
            << "OA  王小明C00001"
            << "40";
        // Characters Big5 cannot hold pass through unchanged to the grid and to PAY_REF.
        QTest::newRow("characters outside Big5")
            << QStringList{"A000000001", "50", "E12345", "😀😀😀😀😀😀"} << "OA"
            << QStringList{"A000000001_😀😀😀😀😀😀", "A000000001", "50", "OA", "E12345", "😀😀😀😀😀😀"}
            << "OA  E12345😀😀😀😀😀😀"
            << "50";
    }

    // The expected grid row is the given cells with the record number inserted after the key,
    // followed by two empty cells.
    void enteredValuesAreShaped() {
        QFETCH(QStringList, answers);
        QFETCH(QString, company);
        QFETCH(QStringList, cells);
        QFETCH(QString, payRef);
        QFETCH(QString, amount);
        addStaffCoupon(answers, company);

        QCOMPARE(window->statusPanel().caption(), QString());
        const QStringList expected =
            QStringList{cells[0], rno(1)} + cells.mid(1) + QStringList{"", ""};
        QCOMPARE(shownRows(coupons()), QList<QStringList>{expected});
        const QList<QStringList> rows = stored();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][2], payRef);
        // Compared once more as Big5 bytes, the encoding in which the Chinese staff code's
        // six-byte cut is counted.
        QCOMPARE(Big5::fromUnicode(rows[0][2]), Big5::fromUnicode(payRef));
        QCOMPARE(rows[0][0], cells[1]);
        QCOMPARE(rows[0][3], amount);
    }

    // A refusal or a left keypad ends the add at once: nothing in the grid, nothing stored.
    void refusedOrLeftPromptEndsTheAdd_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("answers"); // the keypads' answers in order
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("keypads"); // keypads opened

        // Short names for the two pages, so each data row stays on a line or two.
        const int be = fmROZAV::StaffCouponPage;
        const int vr = fmROZAV::GiftVoucherPage;
        const QString bill = QStringLiteral("帳單號輸入錯誤");
        const QString amount = QStringLiteral("金額一定要是數字");
        const QString staff = QStringLiteral("人事代碼最多六碼");
        const QString coupon = QStringLiteral("券號最多六碼");
        // A bill must keep at least ten characters once outer blanks are dropped. Nine characters,
        // nothing, or blanks alone are refused after the first keypad.
        QTest::newRow("9-character bill") << be << QStringList{"A00000001"} << bill << 1;
        QTest::newRow("empty bill") << vr << QStringList{""} << bill << 1;
        QTest::newRow("bill of blanks") << be << QStringList{"          "} << bill << 1;
        // The amount must be an unsigned number with at most one point and at least one digit.
        // Sixteen nines are refused as too large to store.
        QTest::newRow("empty amount") << be << QStringList{"A000000001", ""} << amount << 2;
        QTest::newRow("amount 1..0") << vr << QStringList{"A000000001", "1..0"} << amount << 2;
        QTest::newRow("amount of a point") << be << QStringList{"A000000001", "."} << amount << 2;
        QTest::newRow("signed amount") << be << QStringList{"A000000001", "-5"} << amount << 2;
        QTest::newRow("amount with letters")
            << be << QStringList{"A000000001", "12a"} << amount << 2;
        QTest::newRow("amount too large to store")
            << vr << QStringList{"A000000001", QString(16, '9')} << amount << 2;
        // The staff code must have exactly six characters, so five, seven and a longer card swipe
        // are all refused.
        QTest::newRow("5-character staff code")
            << be << QStringList{"A000000001", "150", "E1234"} << staff << 3;
        QTest::newRow("7-character staff code")
            << be << QStringList{"A000000001", "150", "E123456"} << staff << 3;
        QTest::newRow("card swipe as staff code")
            << be << QStringList{"A000000001", "150", ";1234567890=1234?"} << staff << 3;
        // Coupon and gift-voucher numbers are held to six characters as well; five characters and
        // 500 characters are both refused.
        QTest::newRow("5-character coupon")
            << be << QStringList{"A000000001", "150", "E12345", "C0001"} << coupon << 4;
        QTest::newRow("5-character gift voucher")
            << vr << QStringList{"A000000001", "150", "12345"} << coupon << 3;
        QTest::newRow("very long gift voucher")
            << vr << QStringList{"A000000001", "150", QString(500, 'G')} << coupon << 3;
        // Leaving a keypad ends the add without a refusal text, so the caption is emptied. Leaving
        // at the coupon number, after the company was picked, still stores nothing.
        QTest::newRow("bill keypad left") << be << QStringList{kLeave} << QString() << 1;
        QTest::newRow("amount keypad left")
            << vr << QStringList{"A000000001", kLeave} << QString() << 2;
        QTest::newRow("coupon keypad left")
            << be << QStringList{"A000000001", "150", "E12345", kLeave} << QString() << 4;
    }

    // The caption is given earlier text first, so the check shows the add replaced it. A pick
    // answer is queued on every row, even where the add ends before the list or the page is VR. An
    // empty keypad queue afterwards shows the add took exactly the answers given.
    void refusedOrLeftPromptEndsTheAdd() {
        QFETCH(int, page);
        QFETCH(QStringList, answers);
        QFETCH(QString, refusal);
        QFETCH(int, keypads);
        showPage(page);
        window->statusPanel().setCaption(QStringLiteral("earlier text"));
        keys(answers);
        dialogs->pickAnswers.enqueue({true, QStringLiteral("OA"), {}});
        click("cmdAddNew");

        QCOMPARE(window->statusPanel().caption(), refusal);
        QCOMPARE(keypadCalls(), keypads);
        QCOMPARE(dialogs->keypadAnswers.size(), 0);
        QCOMPARE(shownCount(coupons()), 0);
        QCOMPARE(shownCount(gifts()), 0);
        QVERIFY(stored().isEmpty());
    }

    // Leaving the company list after two keypads ends the add without a caption, and the
    // staff-code and coupon keypads are never opened.
    void leftPickListEndsTheAdd() {
        keys({"A000000001", "150", "E12345", "C00001"});
        dialogs->pickAnswers.enqueue({false, {}, {}});
        click("cmdAddNew");

        QCOMPARE(keypadCalls(), 2);
        QCOMPARE(shownCount(coupons()), 0);
        QVERIFY(stored().isEmpty());
        QCOMPARE(window->statusPanel().caption(), QString());
    }

    // With no ORNGroup codes, the add stops after the amount, before any list is shown, and names
    // the missing codes in the caption.
    void withoutCompaniesTheAddStopsAfterTheAmount() {
        db->exec(QStringLiteral("DELETE FROM xxCODE WHERE CodeType = 'ORNGroup'"));
        keys({"A000000001", "150", "E12345", "C00001"});
        click("cmdAddNew");

        QCOMPARE(window->statusPanel().caption(),
                 QStringLiteral("未設定公司簡碼(xxCode.ORNGroup)"));
        QCOMPARE(dialogs->calls, (QStringList{"alphaKey|請輸入帳單號|", "numKey|請輸入金額|"}));
        QVERIFY(stored().isEmpty());
    }

    // A prompt that fails is logged under its name and ends the add like a refusal.
    void failingCompanyListEndsTheAdd() {
        // Renaming the table makes the company query fail for this one click. It is renamed back
        // before the checks, so later reads and the next test find the table.
        db->exec(QStringLiteral("ALTER TABLE xxCODE RENAME TO xxCODE_AWAY"));
        keys({"A000000001", "150", "E12345", "C00001"});
        click("cmdAddNew");
        db->exec(QStringLiteral("ALTER TABLE xxCODE_AWAY RENAME TO xxCODE"));

        // The failure is logged once under the prompt's name, and one message box is shown with no
        // pick list.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_InputDeptNo)")), 1);
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("pick")), QStringList());
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QCOMPARE(shownCount(coupons()), 0);
        QVERIFY(stored().isEmpty());
    }

    // The same bill and coupon number once per page.
    void sameKeyOncePerPage() {
        // The second coupon reuses the bill and coupon number and is refused. The gift-voucher
        // page accepts the same pair once, because the check is made per page.
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        addStaffCoupon({"A000000001", "200", "E99999", "C00001"});
        QCOMPARE(window->statusPanel().caption(), kKeyTaken);
        QCOMPARE(shownCount(coupons()), 1);

        showPage(fmROZAV::GiftVoucherPage);
        addGiftVoucher({"A000000001", "300", "C00001"});
        QCOMPARE(window->statusPanel().caption(), QString());
        addGiftVoucher({"A000000001", "400", "C00001"});
        QCOMPARE(window->statusPanel().caption(), kKeyTaken);

        QCOMPARE(shownCount(gifts()), 1);
        // Stored rows come back in RNo order, the coupon first and then the voucher.
        QCOMPARE(stored(),
                 (QList<QStringList>{{"A000000001", "BE", "OA  E12345C00001", "150", "", "001"},
                                     {"A000000001", "VR", "C00001", "300", "", "001"}}));
    }

    // --- Change ----------------------------------------------------------------------------

    void changeOpensWithTheRowsValues() {
        // The call record is cleared after the add, so only the change's prompts are compared.
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        dialogs->calls.clear();
        setCurrentCell(coupons(), 0, VoucherField::Staff);
        keys({"A000000002", "175"});
        dialogs->pickAnswers.enqueue({true, QStringLiteral("ORN1"), {}});
        keys({"F54321", "C00002"});
        // Recording starts after the add, so only the change's statements are seen.
        StatementRecorder recorder;
        click("cmdUpdate");

        // The change prompts offer the row's bill, amount, staff code and coupon number after the
        // last bar, to start from.
        QCOMPARE(dialogs->calls,
                 (QStringList{"alphaKey|請輸入帳單號|A000000001", "numKey|請輸入金額|150",
                              "pick|簡碼|公司名稱", "alphaKey|請輸入人事代碼|E12345",
                              "alphaKey|請輸入券號|C00001"}));
        QCOMPARE(shownRows(coupons()),
                 (QList<QStringList>{{"A000000002_C00002", rno(1), "A000000002", "175", "ORN1",
                                      "F54321", "C00002", "", ""}}));
        QCOMPARE(stored(),
                 (QList<QStringList>{{"A000000002", "BE", "ORN1F54321C00002", "175", "", "001"}}));
        // Only one statement besides selects is sent, and it is the UPDATE: the change neither
        // deletes nor inserts a record.
        QCOMPARE(writes(recorder).size(), 1);
        QVERIFY(writes(recorder).at(0).startsWith(QLatin1String("UPDATE ORN_TK SET")));
    }

    // Keeping bill and coupon number is no clash with the row itself.
    void changeKeepingTheKeyUpdates() {
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        setCurrentCell(coupons(), 0, VoucherField::Company);
        // The company X is padded to four characters inside PAY_REF.
        addStaffCoupon({"A000000001", "180", "E12345", "C00001"}, "X", "cmdUpdate");

        QCOMPARE(window->statusPanel().caption(), QString());
        QCOMPARE(stored(),
                 (QList<QStringList>{{"A000000001", "BE", "X   E12345C00001", "180", "", "001"}}));
    }

    // Changing the second row to the first row's key is refused before anything is written, so the
    // grid and the table are as before.
    void changeIntoAnotherRowsKeyIsRefused() {
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        addStaffCoupon({"A000000001", "150", "E12345", "C00002"});
        const QList<QStringList> before = shownRows(coupons());
        setCurrentCell(coupons(), 1, VoucherField::Company);
        addStaffCoupon({"A000000001", "999", "E99999", "C00001"}, "OA", "cmdUpdate");

        QCOMPARE(window->statusPanel().caption(), kKeyTaken);
        QCOMPARE(shownRows(coupons()), before);
        QCOMPARE(stored().size(), 2);
        // The second stored row keeps its amount of 150.
        QCOMPARE(stored().at(1).at(3), QStringLiteral("150"));
    }

    // After the first row's coupon number changes to C00002, C00001 can be added again on the same
    // page.
    void oldKeyIsFreeAfterAChange() {
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        setCurrentCell(coupons(), 0, VoucherField::Company);
        addStaffCoupon({"A000000001", "150", "E12345", "C00002"}, "OA", "cmdUpdate");
        addStaffCoupon({"A000000001", "160", "E22222", "C00001"});

        QCOMPARE(window->statusPanel().caption(), QString());
        QCOMPARE(stored(),
                 (QList<QStringList>{{"A000000001", "BE", "OA  E12345C00002", "150", "", "001"},
                                     {"A000000001", "BE", "OA  E22222C00001", "160", "", "001"}}));
    }

    // The change offers the bill and the voucher number, but the amount keypad opens empty.
    void changedGiftVoucherAsksTheAmountAfresh() {
        showPage(fmROZAV::GiftVoucherPage);
        addGiftVoucher({"G000000001", "500", "123456"});
        dialogs->calls.clear();
        setCurrentCell(gifts(), 0, VoucherField::Amount);
        addGiftVoucher({"G000000001", "600", "654321"}, "cmdUpdate");

        QCOMPARE(dialogs->calls, (QStringList{"alphaKey|請輸入帳單號|G000000001",
                                              "numKey|請輸入金額|", "alphaKey|請輸入券號|123456"}));
        QCOMPARE(shownRows(gifts()), (QList<QStringList>{{"G000000001_654321", rno(1), "G000000001",
                                                          "600", "654321", "", ""}}));
        QCOMPARE(stored(), (QList<QStringList>{{"G000000001", "VR", "654321", "600", "", "001"}}));
    }

    // A row read from the orders, not stored yet, gets its record through the change button.
    void changeStoresAnUnstoredRow() {
        // With empty text the coupon gets no record number. Saving it through the change button
        // therefore inserts it, and the grid then shows the new number.
        appendUnstoredCoupon(QString());
        setCurrentCell(coupons(), 0, VoucherField::Company);
        addStaffCoupon({"B000000001", "100", "E12345", "C00009"}, "OA", "cmdUpdate");

        QCOMPARE(shownText(coupons(), 0, VoucherField::RNo), rno(1));
        QCOMPARE(stored(),
                 (QList<QStringList>{{"B000000001", "BE", "OA  E12345C00009", "100", "", "001"}}));
    }

    // --- Delete ----------------------------------------------------------------------------

    void deleteAsksWithTheRowNumber_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("answer");
        QTest::newRow("staff coupon, 確定") << int(fmROZAV::StaffCouponPage) << true;
        QTest::newRow("staff coupon, 取消") << int(fmROZAV::StaffCouponPage) << false;
        QTest::newRow("gift voucher, 確定") << int(fmROZAV::GiftVoucherPage) << true;
        QTest::newRow("gift voucher, 取消") << int(fmROZAV::GiftVoucherPage) << false;
    }

    // Four rows are added on the chosen page and the third is made current. The question names it
    // as row 3, counting from one. Confirming sends exactly the delete text VoucherStore builds
    // for that row's number and removes only that row; cancelling sends nothing.
    void deleteAsksWithTheRowNumber() {
        QFETCH(int, page);
        QFETCH(bool, answer);
        showPage(page);
        for (const char* coupon : {"C00001", "C00002", "C00003", "C00004"}) {
            if (page == fmROZAV::StaffCouponPage)
                addStaffCoupon({"A000000001", "150", "E12345", coupon});
            else
                addGiftVoucher({"A000000001", "150", coupon});
        }
        EditingGrid& grid = page == fmROZAV::StaffCouponPage ? coupons() : gifts();
        // Key and number are read before the click, because confirming removes the row.
        const QString third = shownText(grid, 2, VoucherField::Key);
        const QString thirdRNo = shownText(grid, 2, VoucherField::RNo);
        setCurrentCell(grid, 2, VoucherField::Status);
        dialogs->calls.clear();
        dialogs->confirmAnswers.enqueue(answer);
        StatementRecorder recorder;
        click("cmdDelete");

        QCOMPARE(dialogs->calls, QStringList{"confirm|請問是否要刪除第3筆資料呢?"});
        QCOMPARE(shownCount(grid), answer ? 3 : 4);
        QCOMPARE(qobject_cast<const VoucherModel*>(grid.model())->findRow(third) >= 0, !answer);
        QCOMPARE(stored().size(), answer ? 3 : 4);
        QCOMPARE(recorder.statements,
                 answer ? QStringList{VoucherStore::deleteSql(thirdRNo.toLongLong())}
                        : QStringList());
    }

    // An empty number and 0 both mark a row that has no stored record.
    void deletingAnUnstoredRowSendsNothing_data() {
        QTest::addColumn<QString>("recordNumber");
        QTest::newRow("empty") << QString();
        QTest::newRow("0 after a failed insert") << QStringLiteral("0");
    }

    // The unstored second row is removed from the grid without any statement, and the stored first
    // row is untouched.
    void deletingAnUnstoredRowSendsNothing() {
        QFETCH(QString, recordNumber);
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        appendUnstoredCoupon(recordNumber);
        setCurrentCell(coupons(), 1, VoucherField::Staff);
        dialogs->confirmAnswers.enqueue(true);
        StatementRecorder recorder;
        click("cmdDelete");

        QCOMPARE(recorder.statements, QStringList());
        QCOMPARE(shownCount(coupons()), 1);
        QCOMPARE(shownText(coupons(), 0, VoucherField::Key), QStringLiteral("A000000001_C00001"));
        QCOMPARE(stored().size(), 1);
    }

    // A delete that fails leaves the row in the grid as it is left in the table.
    void failedDeleteKeepsTheRow() {
        // With the table renamed away, the confirmed delete fails. It is logged under the
        // handler's name, and the row stays in both the grid and the table.
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        setCurrentCell(coupons(), 0, VoucherField::Staff);
        db->exec(QStringLiteral("ALTER TABLE ORN_TK RENAME TO ORN_TK_AWAY"));
        dialogs->confirmAnswers.enqueue(true);
        click("cmdDelete");
        db->exec(QStringLiteral("ALTER TABLE ORN_TK_AWAY RENAME TO ORN_TK"));

        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_cmdDelete_Click)")), 1);
        QCOMPARE(shownCount(coupons()), 1);
        QCOMPARE(stored().size(), 1);
    }

    // A staff coupon is redeemed once: saved with the company and number of a record of another
    // day, it says so in its status, and so does the listing of the next start.
    void repeatedCouponIsMarked() {
        // A record of 2024/04/30 with company OA and coupon C00001 makes a new coupon with the
        // same company and number a repeat, even though the bill and the staff code differ; C00002
        // has no match.
        storeVoucherRow(QStringLiteral("2024/04/30"), QStringLiteral("Z000000009"),
                        QStringLiteral("BE"), QStringLiteral("OA  E99999C00001"),
                        QStringLiteral("150"), QStringLiteral("Y"));
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        addStaffCoupon({"A000000002", "150", "E12345", "C00002"});
        QCOMPARE(shownText(coupons(), 0, VoucherField::Status), QStringLiteral("券號重複使用"));
        QCOMPARE(shownText(coupons(), 1, VoucherField::Status), QString());
        QCOMPARE(stored().size(), 3); // a warning, not a refusal

        // A fresh window lists the day again and marks the repeat once more, from the stored
        // records alone.
        openWindow();
        QCOMPARE(shownText(coupons(), 0, VoucherField::Coupon), QStringLiteral("C00001"));
        QCOMPARE(shownText(coupons(), 0, VoucherField::Status), QStringLiteral("券號重複使用"));
        QCOMPARE(shownText(coupons(), 1, VoucherField::Status), QString());
    }

    // --- Protected rows and no row ---------------------------------------------------------

    // The host marks a row while the window shows it unmarked: neither the change nor the delete
    // touches it, the mark stays, and the window says the action failed with the row kept.
    void hostMarkAfterListingIsKept_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        for (const char* button : {"cmdUpdate", "cmdDelete"}) {
            QTest::addRow("staff coupon, %s", button) << int(fmROZAV::StaffCouponPage) << button;
            QTest::addRow("gift voucher, %s", button) << int(fmROZAV::GiftVoucherPage) << button;
        }
    }

    // After the add, ORNFlag is set to HOST directly in the table, so the window still holds the
    // row as unmarked.
    void hostMarkAfterListingIsKept() {
        QFETCH(int, page);
        QFETCH(QString, button);
        const bool coupon = page == fmROZAV::StaffCouponPage;
        showPage(page);
        if (coupon)
            addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        else
            addGiftVoucher({"A000000001", "150", "123456"});
        EditingGrid& grid = coupon ? coupons() : gifts();
        const QList<QStringList> before = stored();
        db->exec(QStringLiteral("UPDATE ORN_TK SET ORNFlag = 'HOST'"));
        setCurrentCell(grid, 0, coupon ? VoucherField::Staff : VoucherField::Bill);
        if (button == QLatin1String("cmdUpdate")) {
            if (coupon)
                addStaffCoupon({"A000000001", "170", "E12345", "C00001"}, "OA", "cmdUpdate");
            else
                addGiftVoucher({"A000000001", "170", "123456"}, "cmdUpdate");
        } else {
            dialogs->confirmAnswers.enqueue(true);
            click("cmdDelete");
        }

        QCOMPARE(stored().size(), 1);
        // The first four fields, the bill, pay code, PAY_REF and amount, must equal those stored
        // before the click.
        QCOMPARE(stored()[0].mid(0, 4), before[0].mid(0, 4)); // bill, pay code, ref, amount
        QCOMPARE(stored()[0][4], QStringLiteral("HOST"));
        QCOMPARE(shownCount(grid), 1);
        // A refused change shows its failure in the row's status, while a refused delete is logged
        // under the handler's name.
        if (button == QLatin1String("cmdUpdate"))
            QCOMPARE(shownText(grid, 0, VoucherField::Status), QStringLiteral("更新上傳檔失敗"));
        else
            QCOMPARE(errorLog().count(QStringLiteral("處理程序: (fmROZAV_cmdDelete_Click)")), 1);
    }

    void uploadedRowIsNeitherChangedNorDeleted_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        for (const char* button : {"cmdUpdate", "cmdDelete"}) {
            QTest::addRow("staff coupon, %s", button) << int(fmROZAV::StaffCouponPage) << button;
            QTest::addRow("gift voucher, %s", button) << int(fmROZAV::GiftVoucherPage) << button;
        }
    }

    // Rows stored with the mark UP before the window opens are listed with it. Either button then
    // only shows the notice, and no statement is sent.
    void uploadedRowIsNeitherChangedNorDeleted() {
        storeMarked(QStringLiteral("BE"), QStringLiteral("OA  E12345C00001"));
        storeMarked(QStringLiteral("VR"), QStringLiteral("123456"));
        openWindow();
        QFETCH(int, page);
        QFETCH(QString, button);
        showPage(page);
        EditingGrid& grid = page == fmROZAV::StaffCouponPage ? coupons() : gifts();
        setCurrentCell(grid, 0,
                       page == fmROZAV::StaffCouponPage ? VoucherField::Staff : VoucherField::Bill);
        const QList<QStringList> before = shownRows(grid);
        dialogs->calls.clear();
        keys({"A000000001", "150", "E12345", "C00001"});
        dialogs->confirmAnswers.enqueue(true);
        StatementRecorder recorder;
        click(button);

        QCOMPARE(dialogs->calls, QStringList{kUploadedNotice});
        QCOMPARE(shownRows(grid), before);
        QCOMPARE(recorder.statements, QStringList());
    }

    void withoutCurrentDataRowNothingHappens_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        for (const char* button : {"cmdUpdate", "cmdDelete"}) {
            QTest::addRow("staff coupon, %s", button) << int(fmROZAV::StaffCouponPage) << button;
            QTest::addRow("gift voucher, %s", button) << int(fmROZAV::GiftVoucherPage) << button;
        }
    }

    // With no current data row, neither button asks anything or sends any statement.
    void withoutCurrentDataRowNothingHappens() {
        QFETCH(int, page);
        QFETCH(QString, button);
        showPage(page);
        window->statusPanel().setCaption(QStringLiteral("earlier text"));
        keys({"A000000001", "150", "E12345", "C00001"});
        dialogs->confirmAnswers.enqueue(true);
        StatementRecorder recorder;
        click(button);

        QCOMPARE(dialogs->calls, QStringList());
        QCOMPARE(recorder.statements, QStringList());
        // The change button empties the status panel first; the delete button leaves it.
        QCOMPARE(window->statusPanel().caption(),
                 button == QLatin1String("cmdUpdate") ? QString() : QStringLiteral("earlier text"));
    }

    // --- Row save --------------------------------------------------------------------------

    // An insert that fails leaves 0 in column 1 and says so in column 8; the next save inserts
    // the row once.
    void failedInsertIsRetriedOnce() {
        db->exec(QStringLiteral("ALTER TABLE ORN_TK RENAME TO ORN_TK_AWAY"));
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        db->exec(QStringLiteral("ALTER TABLE ORN_TK_AWAY RENAME TO ORN_TK"));
        // After the failed insert, the number cell shows 0 rather than empty, which the delete
        // test also treats as unstored.
        QCOMPARE(shownText(coupons(), 0, VoucherField::RNo), QStringLiteral("0"));
        QCOMPARE(shownText(coupons(), 0, VoucherField::Status), QStringLiteral("新增上傳檔失敗"));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (ADD_ORN_TK)")), 1);

        setCurrentCell(coupons(), 0, VoucherField::Company);
        // Saving the row through the change button inserts it now that the table is back, giving
        // it the first record number and clearing its status.
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"}, "OA", "cmdUpdate");

        QCOMPARE(shownText(coupons(), 0, VoucherField::RNo), rno(1));
        QCOMPARE(shownText(coupons(), 0, VoucherField::Status), QString());
        QCOMPARE(stored().size(), 1);
    }

    // The row keeps the new amount in the grid even though the update failed. Its status shows the
    // failure, and its number stays the stored one.
    void failedUpdateIsShownInTheRow() {
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        db->exec(QStringLiteral("ALTER TABLE ORN_TK RENAME TO ORN_TK_AWAY"));
        setCurrentCell(coupons(), 0, VoucherField::Company);
        addStaffCoupon({"A000000001", "170", "E12345", "C00001"}, "OA", "cmdUpdate");
        db->exec(QStringLiteral("ALTER TABLE ORN_TK_AWAY RENAME TO ORN_TK"));

        QCOMPARE(shownText(coupons(), 0, VoucherField::Status), QStringLiteral("更新上傳檔失敗"));
        QCOMPARE(shownText(coupons(), 0, VoucherField::Amount), QStringLiteral("170"));
        QCOMPARE(shownText(coupons(), 0, VoucherField::RNo), rno(1));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (UPD_ORN_TK)")), 1);
    }

    // --- Column widths ---------------------------------------------------------------------

    // Every button fits the columns it touched, also when it ends early.
    void buttonsFitTheColumns_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        for (const char* button : {"cmdAddNew", "cmdUpdate", "cmdDelete"}) {
            QTest::addRow("staff coupon, %s", button) << int(fmROZAV::StaffCouponPage) << button;
            QTest::addRow("gift voucher, %s", button) << int(fmROZAV::GiftVoucherPage) << button;
        }
    }

    // The widths are recorded once both pages hold a row, and then every column is squeezed to 3.
    // Whatever the button does, it must restore the recorded widths.
    void buttonsFitTheColumns() {
        QFETCH(int, page);
        QFETCH(QString, button);
        addStaffCoupon({"A000000001", "150", "E12345", "C00001"});
        showPage(fmROZAV::GiftVoucherPage);
        addGiftVoucher({"A000000001", "150", "C00001"});
        showPage(page);
        EditingGrid& grid = page == fmROZAV::StaffCouponPage ? coupons() : gifts();
        const QList<int> fitted = widths(grid);
        for (int col = 0; col < grid.model()->columnCount(); ++col)
            grid.setColumnWidth(col, 3);
        // Cell (0, 5) becomes current so that the change and the delete have a row. The amount
        // keypad is left and the delete is refused, so every button ends early.
        grid.setCurrentIndex(grid.model()->index(0, 5));
        keys({"A000000001", kLeave}); // the add and change end at the amount
        dialogs->confirmAnswers.enqueue(false);
        click(button);

        QCOMPARE(widths(grid), fitted);
    }

private:
    // A fresh window; what its load asked is forgotten.
    void openWindow() {
        // The window is replaced and must load; the calls its load made are cleared, so tests
        // compare only their own prompts.
        window = std::make_unique<fmROZAV>();
        QVERIFY(window->load());
        dialogs->calls.clear();
    }

    EditingGrid& gifts() const { return window->giftVouchers(); }
    EditingGrid& coupons() const { return window->staffCoupons(); }

    // Switches the tab and verifies that the window reports the same page.
    void showPage(int page) {
        window->findChild<QTabWidget*>(QStringLiteral("tabPage"))->setCurrentIndex(page);
        QCOMPARE(int(window->currentPage()), page);
    }

    // The button is found by its object name.
    void click(const QString& button) { window->findChild<QPushButton*>(button)->click(); }

    // kLeave becomes an answer that does not confirm; every other text confirms with that text.
    void keys(const QStringList& answers) {
        for (const QString& answer : answers)
            dialogs->keypadAnswers.enqueue({answer != kLeave, answer, {}});
    }

    // Adds (or, with cmdUpdate, changes the current row to) a staff coupon: bill, amount, staff
    // code and coupon number on the keypads, the company from the list.
    void addStaffCoupon(const QStringList& answers, const QString& company = QStringLiteral("OA"),
                        const QString& button = QStringLiteral("cmdAddNew")) {
        // The keypad answers are split around the pick: two before it and the rest after, matching
        // the prompt order of a staff coupon.
        keys(answers.mid(0, 2));
        dialogs->pickAnswers.enqueue({true, company, {}});
        keys(answers.mid(2));
        click(button);
    }

    // Bill, amount and voucher number.
    void addGiftVoucher(const QStringList& answers,
                        const QString& button = QStringLiteral("cmdAddNew")) {
        keys(answers);
        click(button);
    }

    // Counts text and number keypads together.
    int keypadCalls() const {
        return int(dialogs->callsStartingWith(QStringLiteral("alphaKey")).size() +
                   dialogs->callsStartingWith(QStringLiteral("numKey")).size());
    }

    // A staff coupon as the read of the orders adds it: no company, no staff code, not stored.
    void appendUnstoredCoupon(const QString& recordNumber) {
        // A whole amount of 100, with no company or staff code. The record number is set only from
        // non-empty text, so 0 yields a row numbered 0.
        Voucher coupon;
        coupon.payCode = PayCode::StaffCoupon;
        coupon.bill = QStringLiteral("B000000001");
        coupon.coupon = QStringLiteral("C00009");
        coupon.amount = Money::fromWhole(100);
        if (!recordNumber.isEmpty())
            coupon.rno = recordNumber.toLongLong();
        window->vouchers().staffCoupons.append(coupon);
    }

    // Stored on the business date with the mark UP and amount 100.
    void storeMarked(const QString& payCode, const QString& payRef) {
        storeVoucherRow(posSettings().BusinessDate, QStringLiteral("U000000001"), payCode, payRef,
                        QStringLiteral("100"), QStringLiteral("UP"));
    }

    // Bill, pay code, PAY_REF, amount, upload mark and outlet of every stored row, in the order
    // they were stored.
    QList<QStringList> stored() {
        // Each amount becomes text through its double value, so a stored 150.0 reads as 150 and
        // 12.5 reads as 12.5.
        QList<QStringList> result;
        const auto rows = db->rows(QStringLiteral("SELECT CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, "
                                                  "ORNFlag, OUTLET FROM ORN_TK ORDER BY RNo"));
        for (const QVariantList& row : rows)
            result << QStringList{row.value(0).toString(), row.value(1).toString(),
                                  row.value(2).toString(), QString::number(row.value(3).toDouble()),
                                  row.value(4).toString(), row.value(5).toString()};
        return result;
    }

    // The record number of the n-th stored row.
    QString rno(int n) {
        // n counts from 1, and a position past the stored rows gives empty text.
        const auto rows = db->rows(QStringLiteral("SELECT RNo FROM ORN_TK ORDER BY RNo"));
        return n <= rows.size() ? rows.at(n - 1).value(0).toString() : QString();
    }

    // Drops statements that begin with Select in any case and after any leading blanks, so the day
    // listing counts as a read.
    static QStringList writes(const StatementRecorder& recorder) {
        QStringList found;
        for (const QString& statement : recorder.statements)
            if (!statement.trimmed().startsWith(QLatin1String("Select"), Qt::CaseInsensitive))
                found << statement;
        return found;
    }

    // Reads the current width of every column of the grid's model.
    static QList<int> widths(const EditingGrid& grid) {
        QList<int> result;
        for (int col = 0; col < grid.model()->columnCount(); ++col)
            result << grid.columnWidth(col);
        return result;
    }

    // The error file is Big5, so it is decoded before the Chinese procedure names are counted; a
    // missing file reads as empty.
    QString errorLog() const {
        QFile file(globals().ErrFile);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }
};

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"

// Completing staff coupons in the real staff-coupon grid of the shown window: keys typed into
// the grid and its cell editor, F1, touches on the current cell, and the window's keys for a
// cashier without a mouse. Over a real SQLite database, with scripted keypads and pick list.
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

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The caption every case of uploadedRowOpensNoEditor expects, whichever way the uploaded row was
// approached.
const QString kUploaded = QStringLiteral("此記錄已上傳,不可以修改");
// The pay reference most tests store. The expected values below show its layout: the company
// padded with blanks to four characters ("OA" becomes "OA  "), then the staff code, then the
// coupon number as typed.
const QString kStoredRef = QStringLiteral("OA  E12345C00001");

} // namespace

// QTest data columns and QFETCH need VoucherField registered as a metatype; without this the
// addColumn<VoucherField> calls would not compile.
Q_DECLARE_METATYPE(VoucherField)

class GridEditingTest : public QObject, private WorkstationFixture {
    Q_OBJECT

    EditingGrid& grid() const { return window->staffCoupons(); }
    // Refusals of a typed or picked value are read back from this caption.
    QString caption() const { return window->statusPanel().caption(); }
    // The grid's first QLineEdit child, taken as the open cell editor; it is only used after
    // grid().isEditing() has been verified.
    QLineEdit* editor() const { return grid().findChild<QLineEdit*>(); }

    // Stores one row for the current business date: bill A000000001, pay code BE, amount 150. The
    // grid then keys the row as the bill, an underscore and the coupon number, e.g.
    // "A000000001_C00001". A mark of "UP" makes it an uploaded row.
    void store(const QString& payRef, const QString& mark = {}) {
        storeVoucherRow(posSettings().BusinessDate, QStringLiteral("A000000001"),
                        QStringLiteral("BE"), payRef, QStringLiteral("150"), mark);
    }

    // The window, shown and active, its stored rows listed, the staff-coupon grid in focus.
    void openWindow() {
        // A fresh window for each test row, so no cursor, selection or status text carries over.
        window = std::make_unique<fmROZAV>();
        // The stored rows must be loaded before the window is shown, so row 0 is the first stored
        // row.
        QVERIFY(window->load());
        window->show();
        // Keys are sent to QApplication::focusWidget(), which only points into this window once
        // the window is active.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Typed keys reach the grid first; the grid decides whether they open the editor.
        grid().setFocus();
        // Calls recorded while loading are dropped, so later comparisons of dialogs->calls see
        // only what the test's own keys and touches caused.
        dialogs->calls.clear();
    }

    // Types as a user would: each key goes to whatever has the focus, the editor once it opens.
    static void type(const QString& text) {
        // The focus widget is looked up again for every character. With "ORN1", the 'O' goes to
        // the grid and opens the editor, and "RN1" then lands in that editor.
        for (const QChar ch : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // A staff-coupon row given as its cells, TAB-separated: key, record number, bill, amount,
    // company, staff code, coupon number, mark, status.
    void appendCoupon(const QString& cells) {
        // QStringList::value returns an empty string for a missing index, so trailing cells may be
        // left out.
        const QStringList cell = cells.split(QLatin1Char('\t'));
        // Cells are read by the page's column positions, so the TAB-separated text must follow the
        // page's column order.
        const VoucherPage& page = VoucherPage::staffCoupons();
        Voucher coupon;
        coupon.payCode = PayCode::StaffCoupon;
        // An empty record-number cell leaves rno at the Voucher default rather than parsing an
        // empty string.
        if (!cell.value(page.columnOf(VoucherField::RNo)).isEmpty())
            coupon.rno = cell.value(page.columnOf(VoucherField::RNo)).toLongLong();
        coupon.bill = cell.value(page.columnOf(VoucherField::Bill));
        // An amount that Money::parse cannot read falls back to a default Money instead of failing
        // the helper.
        coupon.amount =
            Money::parse(cell.value(page.columnOf(VoucherField::Amount))).value_or(Money());
        coupon.company = cell.value(page.columnOf(VoucherField::Company));
        coupon.staff = cell.value(page.columnOf(VoucherField::Staff));
        coupon.coupon = cell.value(page.columnOf(VoucherField::Coupon));
        coupon.mark = cell.value(page.columnOf(VoucherField::Mark));
        coupon.status = cell.value(page.columnOf(VoucherField::Status));
        // The coupon is added only to the window's in-memory list; nothing is written to ORN_TK.
        window->vouchers().staffCoupons.append(coupon);
    }

    // A touch is a plain left click at the centre of the current cell's rectangle, so the cursor
    // stays on that cell.
    void touchCurrentCell() {
        const QModelIndex cell = grid().currentIndex();
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
    }

    // Ordered by RNo, so the rows come back in insertion order; editedCouponNumberMovesTheKey
    // relies on this to tell its two rows apart.
    QStringList storedRefs() {
        QStringList refs;
        for (const QVariantList& row :
             db->rows(QStringLiteral("SELECT PAY_REF FROM ORN_TK ORDER BY RNo")))
            refs << row.value(0).toString();
        return refs;
    }

private slots:
    void init() {
        // Runs before every test row, so each row gets a fresh SQLite database.
        setUpWorkstation(TestDatabase::Kind::SQLite, QStringLiteral("2024/05/06"));
        // The voucher table must exist before any store() call or window load.
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                                "('OUTLET', '001'), ('HS_DBSource', '10.1.2.3')"));
        // Two ORNGroup codes, OA and ORN1: the companies the stored rows use and the pick list
        // answers with.
        db->exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp, progCode) VALUES "
                                "('ORNGroup', 'OA', '歐恩甲', '1'), "
                                "('ORNGroup', 'ORN1', '歐恩乙', '2')"));
    }

    // Runs after every test row, pairing with setUpWorkstation in init.
    void cleanup() { tearDownWorkstation(); }

    // Enter works as Tab: company, staff code, coupon number, and back to the company. A text
    // typed before it is stored before the cursor moves.
    void enterMovesAlongTheRow_data() {
        // An empty entry means Enter is pressed without typing anything in that cell.
        QTest::addColumn<QStringList>("typed"); // before each Enter, in columns 4, 5 and 6
        QTest::addColumn<QString>("payRef");
        QTest::newRow("nothing typed") << QStringList{"", "", ""} << kStoredRef;
        // ORN1 already fills the four company characters, so no blanks are inserted before the
        // staff code.
        QTest::newRow("each cell typed")
            << QStringList{"ORN1", "F54321", "C00009"} << QStringLiteral("ORN1F54321C00009");
    }

    void enterMovesAlongTheRow() {
        QFETCH(QStringList, typed);
        QFETCH(QString, payRef);
        store(kStoredRef);
        openWindow();
        setCurrentCell(grid(), 0, VoucherField::Company);
        // Created after the window is loaded, so the UPDATE count below covers only the Enter
        // presses.
        StatementRecorder recorder;

        // The field expected after each Enter; from the coupon number the cursor wraps back to the
        // company.
        const VoucherField next[] = {VoucherField::Staff, VoucherField::Coupon,
                                     VoucherField::Company};
        for (int step = 0; step < 3; ++step) {
            type(typed[step]);
            // The first typed key opens the editor; with nothing typed, the grid stays out of edit
            // mode.
            QCOMPARE(grid().isEditing(), !typed[step].isEmpty());
            press(Qt::Key_Return);
            QTRY_VERIFY(currentField(grid()) == next[step]);
            QCOMPARE(grid().currentIndex().row(), 0);
            QVERIFY(!grid().isEditing()); // Enter itself never opens the editor
            // Moving along the row never adds a row to the table.
            QCOMPARE(storedRefs().size(), 1);
        }
        QCOMPARE(storedRefs(), QStringList{payRef});
        // The number of non-empty entries. QString() compares equal to "", so "nothing typed"
        // gives 3 − 3 = 0 updates and "each cell typed" gives 3.
        const int typedCells = int(typed.size() - typed.count(QString()));
        // One update per accepted edit (each followed by the search for the coupon's other
        // records).
        QCOMPARE(
            recorder.statements.filter(QRegularExpression(QStringLiteral("^UPDATE ORN_TK"))).size(),
            typedCells);
    }

    // The highlight goes where the cursor goes, round the row and back from the coupon number to
    // the company: what the cashier types after each Enter lands in the highlighted cell.
    void typingAfterEachEnterGoesIntoTheHighlightedCell() {
        store(kStoredRef);
        openWindow();
        setCurrentCell(grid(), 0, VoucherField::Company);
        const QStringList typed{"ORN1", "F54321", "C00009", "OB"};
        // One entry more than typed, so cells[step + 1] is where the cursor should be after the
        // last Enter (Staff, after "OB" in the company).
        const VoucherField cells[] = {VoucherField::Company, VoucherField::Staff,
                                      VoucherField::Coupon, VoucherField::Company,
                                      VoucherField::Staff};
        for (int step = 0; step < typed.size(); ++step) {
            QVERIFY(currentField(grid()) == cells[step]);
            // The selection must be exactly the current cell; a stale highlight would send typing
            // into a different cell than the cashier sees.
            QCOMPARE(grid().selectionModel()->selectedIndexes(),
                     QModelIndexList{grid().currentIndex()});
            type(typed[step]);
            press(Qt::Key_Return);
            QTRY_VERIFY(currentField(grid()) == cells[step + 1]);
            // The cell just left shows what was typed into it.
            QCOMPARE(shownText(grid(), 0, cells[step]), typed[step]);
        }
        QCOMPARE(grid().selectionModel()->selectedIndexes(),
                 QModelIndexList{grid().currentIndex()});
        // "OB" is padded to four characters, and the staff code and coupon number from earlier
        // steps are kept.
        QCOMPARE(storedRefs(), QStringList{"OB  F54321C00009"});
    }

    // A coupon number changed in the grid moves the row's key with it: the old number is free
    // again for the add button, and the new one cannot be given to a second row of the bill.
    void editedCouponNumberMovesTheKey() {
        store(QStringLiteral("OA  E12345C00001"));
        store(QStringLiteral("OA  E12345C00002"));
        openWindow();
        setCurrentCell(grid(), 0, VoucherField::Coupon);
        type(QStringLiteral("C00003"));
        press(Qt::Key_Return);
        QTRY_VERIFY(currentField(grid()) == VoucherField::Company);
        // The key follows the new coupon number: bill, underscore, C00003.
        QCOMPARE(shownText(grid(), 0, VoucherField::Key), QStringLiteral("A000000001_C00003"));
        // findRow returns −1 when no row has the key, so the old key C00001 is free again.
        QCOMPARE(window->vouchers().staffCoupons.findRow(QStringLiteral("A000000001_C00001")), -1);

        // The second row of the same bill is given the number the first row now holds.
        setCurrentCell(grid(), 1, VoucherField::Coupon);
        type(QStringLiteral("C00003"));
        press(Qt::Key_Return);
        QCOMPARE(window->statusPanel().caption(),
                 QStringLiteral("此記錄已輸入，請先刪除之前的記錄"));
        QVERIFY(grid().isEditing()); // refused: the editor stays open with the text
        // Escape throws the refused text away, leaving the second row's key and stored reference
        // untouched.
        press(Qt::Key_Escape);
        QCOMPARE(shownText(grid(), 1, VoucherField::Key), QStringLiteral("A000000001_C00002"));
        // In RNo order: the first row carries the new number and the second still has C00002.
        QCOMPARE(storedRefs(), (QStringList{"OA  E12345C00003", "OA  E12345C00002"}));
    }

    // A text longer than its column is refused with the editor still open; a shorter one is
    // stored and the cursor moves on.
    void tooLongTextKeepsTheEditorOpen_data() {
        QTest::addColumn<VoucherField>("col");
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("payRef");
        QTest::addColumn<VoucherField>("nextCol");
        // Each tooLong value is one character over its limit: company 5 > 4, staff code 7 > 6,
        // coupon number 7 > 6.
        QTest::newRow("company") << VoucherField::Company << "ABCDE"
                                 << "公司簡碼不可超過四碼"
                                 << "ABCD"
                                 << "ABCDE12345C00001" << VoucherField::Staff;
        QTest::newRow("staff code") << VoucherField::Staff << "E123456"
                                    << "員工代號不可以超過六碼"
                                    << "E65432"
                                    << "OA  E65432C00001" << VoucherField::Coupon;
        QTest::newRow("coupon number") << VoucherField::Coupon << "C000012"
                                       << "點券編號不可以超過六碼"
                                       << "C0002"
                                       << "OA  E12345C0002" << VoucherField::Company;
    }

    void tooLongTextKeepsTheEditorOpen() {
        QFETCH(VoucherField, col);
        QFETCH(QString, tooLong);
        QFETCH(QString, refusal);
        QFETCH(QString, accepted);
        QFETCH(QString, payRef);
        QFETCH(VoucherField, nextCol);
        store(kStoredRef);
        openWindow();
        // Read before the cursor moves, to prove the refused text never reached the cell.
        const QString before = shownText(grid(), 0, col);
        setCurrentCell(grid(), 0, col);

        type(tooLong);
        press(Qt::Key_Return);
        // Lets a queued move run if one was posted, so the checks below show the cursor stayed
        // rather than that it had not moved yet.
        QCoreApplication::processEvents(); // the queued Tab has its chance
        QVERIFY(grid().isEditing());
        QCOMPARE(editor()->text(), tooLong);
        QCOMPARE(caption(), refusal);
        QCOMPARE(shownText(grid(), 0, col), before);
        QVERIFY(currentField(grid()) == col);
        QCOMPARE(storedRefs(), QStringList{kStoredRef});

        // Ctrl+A selects all of the line edit's text, so the accepted value replaces the refused
        // one instead of being appended to it.
        press(Qt::Key_A, Qt::ControlModifier);
        type(accepted);
        press(Qt::Key_Return);
        QTRY_VERIFY(currentField(grid()) == nextCol);
        QCOMPARE(shownText(grid(), 0, col), accepted);
        QCOMPARE(storedRefs(), QStringList{payRef});
    }

    // Neither typing, F1, F2 nor a touch changes a row with an upload mark.
    void uploadedRowOpensNoEditor_data() {
        QTest::addColumn<VoucherField>("col");
        QTest::addColumn<QString>("action");
        const VoucherPage& page = VoucherPage::staffCoupons();
        for (const VoucherField col :
             {VoucherField::Company, VoucherField::Staff, VoucherField::Coupon}) {
            // The column header names each data row; %s needs the UTF-8 bytes.
            const QByteArray header = page.columns[page.columnOf(col)].header.toUtf8();
            QTest::addRow("typing in %s", header.constData()) << col << "type";
            QTest::addRow("touch on %s", header.constData()) << col << "touch";
        }
        // F2 is tried on the staff code only, and F1 on the company only.
        QTest::newRow("F2") << VoucherField::Staff << "F2";
        QTest::newRow("F1 on the company") << VoucherField::Company << "F1";
    }

    void uploadedRowOpensNoEditor() {
        QFETCH(VoucherField, col);
        QFETCH(QString, action);
        // The "UP" mark makes the row an uploaded one.
        store(kStoredRef, QStringLiteral("UP"));
        openWindow();
        setCurrentCell(grid(), 0, col);
        // Both a keypad and a pick answer are queued, so a dialog opened by mistake would return a
        // value instead of waiting. The empty-calls check then shows that none was opened.
        dialogs->keypadAnswers.enqueue({true, QStringLiteral("X"), {}});
        dialogs->pickAnswers.enqueue({true, QStringLiteral("ORN1"), {}});
        StatementRecorder recorder;

        if (action == QLatin1String("type"))
            type(QStringLiteral("x"));
        else if (action == QLatin1String("touch"))
            touchCurrentCell();
        else
            press(action == QLatin1String("F1") ? Qt::Key_F1 : Qt::Key_F2);
        // Lets any queued reaction to the key or touch run before the checks.
        QCoreApplication::processEvents();

        QVERIFY(!grid().isEditing());
        QCOMPARE(caption(), kUploaded);
        QCOMPARE(dialogs->calls, QStringList());
        QCOMPARE(recorder.statements, QStringList());
        // The company keeps its stored, padded value.
        QCOMPARE(shownText(grid(), 0, VoucherField::Company), QStringLiteral("OA  "));
    }

    void statusColumnTakesNoInput() {
        store(kStoredRef);
        openWindow();
        setCurrentCell(grid(), 0, VoucherField::Status);
        type(QStringLiteral("x"));
        QVERIFY(!grid().isEditing());
        // Typing in the status column is refused with a caption, and no editor opens.
        QCOMPARE(caption(), QStringLiteral("不可以輸入"));
        QCOMPARE(shownText(grid(), 0, VoucherField::Status), QString());
    }

    // F1 picks the company on the company column only: the row is stored, the cursor moves on.
    void f1PicksTheCompany_data() {
        QTest::addColumn<VoucherField>("col");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("payRef");
        QTest::addColumn<VoucherField>("colAfter");
        QTest::newRow("company, picked")
            << VoucherField::Company << true << QStringList{"pick|簡碼|公司名稱"}
            << "ORN1E12345C00001" << VoucherField::Staff;
        // Leaving the list still records the call, but nothing is stored and the cursor stays on
        // the company.
        QTest::newRow("company, list left")
            << VoucherField::Company << false << QStringList{"pick|簡碼|公司名稱"} << kStoredRef
            << VoucherField::Company;
        // On other columns F1 opens nothing and moves nothing.
        QTest::newRow("staff code")
            << VoucherField::Staff << true << QStringList() << kStoredRef << VoucherField::Staff;
        QTest::newRow("coupon number")
            << VoucherField::Coupon << true << QStringList() << kStoredRef << VoucherField::Coupon;
    }

    void f1PicksTheCompany() {
        QFETCH(VoucherField, col);
        QFETCH(bool, picked);
        QFETCH(QStringList, calls);
        QFETCH(QString, payRef);
        QFETCH(VoucherField, colAfter);
        store(kStoredRef);
        openWindow();
        setCurrentCell(grid(), 0, col);
        dialogs->pickAnswers.enqueue({picked, QStringLiteral("ORN1"), {}});

        press(Qt::Key_F1);
        // QTRY waits for a queued move. For the rows where the cursor should stay, it passes at
        // once, so the processEvents and the second check that follow catch a move arriving late.
        QTRY_VERIFY(currentField(grid()) == colAfter);
        QCoreApplication::processEvents();

        QVERIFY(currentField(grid()) == colAfter);
        QVERIFY(!grid().isEditing());
        QCOMPARE(dialogs->calls, calls);
        QCOMPARE(storedRefs(), QStringList{payRef});
    }

    // A row without coupon number or company is not stored, and its status column keeps its
    // text, for no statement was sent.
    void incompleteRowIsNotStored_data() {
        QTest::addColumn<QString>("row"); // the grid row, tab-separated
        QTest::addColumn<VoucherField>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no coupon number")
            << "B000000001_\t\tB000000001\t100\t\t\t\t\t新增上傳檔失敗" << VoucherField::Company
            << "OA"
            << "一定輸入券號";
        QTest::newRow("no company") << "B000000001_C00009\t\tB000000001\t100\t\t\tC00009\t\t"
                                    << VoucherField::Staff << "E12345"
                                    << "請一定要指定公司簡稱";
        // A company of blanks only is refused like a missing one.
        QTest::newRow("company of blanks") << "B000000001_C00009\t\tB000000001\t100\t\t\tC00009\t\t"
                                           << VoucherField::Company << "  "
                                           << "請一定要指定公司簡稱";
    }

    void incompleteRowIsNotStored() {
        QFETCH(QString, row);
        QFETCH(VoucherField, col);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        openWindow();
        // Added after the window is loaded and with no stored rows, so this row is row 0 and
        // exists only in the window's list.
        appendCoupon(row);
        const QString status = shownText(grid(), 0, VoucherField::Status);
        setCurrentCell(grid(), 0, col);
        StatementRecorder recorder;

        type(typed);
        press(Qt::Key_Return);
        // The cursor moves on even though the row is refused, and the typed text stays shown in
        // its cell.
        QTRY_VERIFY(currentField(grid()) != col);

        QCOMPARE(shownText(grid(), 0, col), typed);
        QCOMPARE(caption(), refusal);
        QCOMPARE(shownText(grid(), 0, VoucherField::Status), status);
        QCOMPARE(recorder.statements, QStringList());
    }

    // A touch on the current cell opens the cell's list or keypad; the length rule of the
    // column holds, and an accepted value is stored at once.
    void touchOpensTheCellsKeypad_data() {
        QTest::addColumn<VoucherField>("col");
        QTest::addColumn<QString>("answer"); // "" leaves the keypad or list
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("payRef");
        QTest::newRow("company") << VoucherField::Company << "ORN1"
                                 << "pick|簡碼|公司名稱"
                                 << ""
                                 << "ORN1E12345C00001";
        // Surrounding blanks are dropped and the lower-case letter kept: the stored reference
        // holds "f77777".
        QTest::newRow("staff code") << VoucherField::Staff << " f77777 "
                                    << "alphaKey|請輸入人事代碼|E12345"
                                    << ""
                                    << "OA  f77777C00001";
        // A short coupon number is stored as given, without padding.
        QTest::newRow("coupon number") << VoucherField::Coupon << "C3"
                                       << "alphaKey|請輸入券號|C00001"
                                       << ""
                                       << "OA  E12345C3";
        QTest::newRow("staff code too long") << VoucherField::Staff << "E1234567"
                                             << "alphaKey|請輸入人事代碼|E12345"
                                             << "員工代號不可以超過六碼" << kStoredRef;
        QTest::newRow("keypad left") << VoucherField::Coupon << ""
                                     << "alphaKey|請輸入券號|C00001"
                                     << "" << kStoredRef;
    }

    void touchOpensTheCellsKeypad() {
        QFETCH(VoucherField, col);
        QFETCH(QString, answer);
        QFETCH(QString, call);
        QFETCH(QString, refusal);
        QFETCH(QString, payRef);
        store(kStoredRef);
        openWindow();
        setCurrentCell(grid(), 0, col);
        // Both answers are queued because only one is used, depending on the column. An empty
        // answer makes both report the dialog as left.
        dialogs->keypadAnswers.enqueue({!answer.isEmpty(), answer, {}});
        dialogs->pickAnswers.enqueue({!answer.isEmpty(), answer, {}});

        touchCurrentCell();

        // Each call is recorded as kind|prompt|current cell value.
        QCOMPARE(dialogs->calls, QStringList{call});
        // A touch goes through the keypad or list, never the inline editor.
        QVERIFY(!grid().isEditing());
        QCOMPARE(caption(), refusal);
        QCOMPARE(storedRefs(), QStringList{payRef});
        QVERIFY(currentField(grid()) == col);
    }

    // Without a mouse: the buttons answer to their keys, Ctrl+Tab switches the pages, and Tab
    // walks the buttons.
    void keysReachTheButtons_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("firstCall");
        // Adding starts with an empty bill prompt, while changing starts from the current row's
        // bill.
        QTest::newRow("Alt+A adds") << int(Qt::Key_A) << "alphaKey|請輸入帳單號|";
        QTest::newRow("Alt+U changes the current row")
            << int(Qt::Key_U) << "alphaKey|請輸入帳單號|A000000001";
        QTest::newRow("Alt+D deletes the current row")
            << int(Qt::Key_D) << "confirm|請問是否要刪除第1筆資料呢?";
    }

    void keysReachTheButtons() {
        QFETCH(int, key);
        QFETCH(QString, firstCall);
        store(kStoredRef);
        openWindow();
        setCurrentCell(grid(), 0, VoucherField::Staff);

        // The key is stored as an int in the data table and cast back for the key click.
        press(Qt::Key(key), Qt::AltModifier);
        // value(0) gives an empty string while no dialog has been called, so the comparison keeps
        // retrying rather than failing at once.
        QTRY_COMPARE(dialogs->calls.value(0), firstCall);
    }

    void ctrlTabSwitchesThePages() {
        openWindow();
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(window->currentPage(), fmROZAV::GiftVoucherPage);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(window->currentPage(), fmROZAV::OptionsPage);
        // Shift+Tab arrives as Key_Backtab, so going back needs that key with both modifiers.
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window->currentPage(), fmROZAV::GiftVoucherPage);
    }

    void tabWalksTheButtons() {
        openWindow();
        // The walk starts from the upload button; the six Tabs that follow must visit the
        // remaining buttons in this order.
        window->findChild<QPushButton*>(QStringLiteral("cmdUpLoad"))->setFocus();
        QStringList visited;
        for (int i = 0; i < 6; ++i) {
            press(Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"cmdReadOrder", "cmdDayReport", "cmdAddNew", "cmdUpdate",
                                       "cmdDelete", "cmdExit"}));
    }
};

// Builds main with a QApplication, which the widget tests need. The moc include that follows is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(GridEditingTest)
#include "tst_gridediting.moc"

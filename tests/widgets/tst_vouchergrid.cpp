// A grid showing a voucher page: the texts and layout come from the model, a typed cell goes
// back into the voucher (its key following the coupon number), refusals stay refusals, and the
// fixed columns are drawn in the button colour.
#include "vouchers/vouchermodel.h"
#include "widgets/editinggrid.h"
#include "widgets/vouchergrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// A staff coupon for the given bill and number; the amount text is taken to parse, as the parse
// result is dereferenced directly.
Voucher coupon(const QString& bill, const QString& number, const char* amount = "100.25") {
    Voucher voucher;
    voucher.payCode = PayCode::StaffCoupon;
    voucher.bill = bill;
    voucher.coupon = number;
    voucher.amount = *Money::parse(QString::fromLatin1(amount));
    return voucher;
}

// A voucher with the default pay code, an amount of 500 and the given row number, used on the gift
// page.
Voucher gift(const QString& bill, const QString& reference, qint64 rno) {
    Voucher voucher;
    voucher.bill = bill;
    voucher.reference = reference;
    voucher.amount = Money::fromWhole(500);
    voucher.rno = rno;
    return voucher;
}

} // namespace

class TestVoucherGrid : public QObject {
    Q_OBJECT

private:
    // The staff-coupon page with two coupons, the second uploaded, shown in a grid.
    struct CouponGrid {
        // The model is declared before the grid, so it is built first and destroyed after the grid
        // that shows it.
        VoucherModel model{VoucherPage::staffCoupons()};
        EditingGrid grid;

        CouponGrid() {
            // The second coupon is marked U, the uploaded case the refusal tests rely on.
            Voucher uploaded = coupon("B0000002", "000002", "-50");
            uploaded.mark = "U";
            model.append({coupon("B0000001", "000001"), uploaded});
            showVouchers(grid, model);
            grid.resize(900, 300);
        }
        // Returns false instead of failing so the calling test can check it with QVERIFY; the key
        // tests need the grid active and focused.
        bool showActive() {
            grid.show();
            QApplication::setActiveWindow(&grid);
            if (!QTest::qWaitForWindowActive(&grid))
                return false;
            grid.setFocus();
            return true;
        }
    };

    // Each character goes to whatever widget has focus at that moment, so once the first key opens
    // an editor the rest reach the editor; the tests type digits only.
    static void type(const QString& text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

    // The text a cell of the grid shows.
    static QString shown(const EditingGrid& grid, int row, int col) {
        return grid.model()->index(row, col).data().toString();
    }
    // Formats a cell as row,col, for example 0,6.
    static QString at(const QModelIndex& cell) {
        return QString("%1,%2").arg(cell.row()).arg(cell.column());
    }

private slots:
    void showsThePageAsTheGridsWereLaidOut() {
        CouponGrid coupons;
        EditingGrid& grid = coupons.grid;
        // The grid shows the voucher model itself, not a copy of its texts.
        QCOMPARE(grid.model(), &coupons.model);
        QStringList headers;
        for (int col = 0; col < grid.model()->columnCount(); ++col)
            headers << grid.model()->headerData(col, Qt::Horizontal).toString();
        QCOMPARE(headers, QString("RNO|KEY|帳單號|金額|公司別|人事代碼|券號|上傳|狀態").split('|'));
        // Column 0 holds the key, the bill and the coupon number joined by an underscore.
        QCOMPARE(shown(grid, 0, 0), QString("B0000001_000001"));
        QCOMPARE(shown(grid, 1, 3), QString("-50"));
        QCOMPARE(shown(grid, 1, 7), QString("U"));
        QVERIFY(grid.isColumnHidden(0));
        QVERIFY(grid.isColumnHidden(1));
        QVERIFY(!grid.isColumnHidden(2));
        // The amount column is fixed, so its cells are not enabled; the company column next to it
        // is.
        QVERIFY(!(grid.model()->index(0, 3).flags() & Qt::ItemIsEnabled)); // fixed
        QVERIFY(grid.model()->index(0, 4).flags() & Qt::ItemIsEnabled);
        QVERIFY(grid.isEditable());
        QVERIFY(grid.tabKeyNavigation());
        QVERIFY(grid.columnWidth(2) > grid.fontMetrics().horizontalAdvance("B0000001"));

        // Changes to the model after showVouchers reach the grid directly: a third coupon adds a
        // row and clearing empties the grid.
        coupons.model.append(coupon("B0000003", "000003"));
        QCOMPARE(grid.model()->rowCount(), 3);
        QVERIFY(grid.isColumnHidden(0)); // the hidden columns outlive the model's changes
        coupons.model.clear();
        QCOMPARE(grid.model()->rowCount(), 0);

        // On the gift page column 1 shows the row number, the bill column is not fixed, and the
        // grid neither edits nor moves between cells with Tab.
        VoucherModel gifts(VoucherPage::giftVouchers());
        gifts.append(gift("B0000009", "VR500", 12));
        EditingGrid giftGrid;
        showVouchers(giftGrid, gifts);
        QCOMPARE(shown(giftGrid, 0, 1), QString("12"));
        QVERIFY(giftGrid.model()->index(0, 2).flags() & Qt::ItemIsEnabled);
        QVERIFY(!giftGrid.isEditable());
        QVERIFY(!giftGrid.tabKeyNavigation());
        QVERIFY(giftGrid.isColumnHidden(0));
        QVERIFY(giftGrid.isColumnHidden(1));
    }

    void typedCouponNumberMovesTheKey() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        EditingGrid& grid = coupons.grid;
        QStringList afterEdits;
        grid.afterEdit = [&](const QModelIndex& cell) {
            afterEdits << at(cell) + " " + shown(grid, cell.row(), 0);
        };
        // Column 6 holds the coupon number.
        grid.setCurrentIndex(coupons.model.index(0, 6));
        type("000777");
        QTest::keyClick(grid.findChild<QLineEdit*>(), Qt::Key_Return);
        QVERIFY(!grid.isEditing());
        QCOMPARE(coupons.model.at(0).coupon, QString("000777"));
        QCOMPARE(coupons.model.at(0).key(), QString("B0000001_000777"));
        // By the time afterEdit runs, the key in column 0 already follows the new number, and the
        // model's find index has dropped the old key.
        QCOMPARE(afterEdits, QStringList{"0,6 B0000001_000777"});
        QCOMPARE(coupons.model.findRow("B0000001_000777"), 0);
        QCOMPARE(coupons.model.findRow("B0000001_000001"), -1);

        QVERIFY(coupons.model.setData(coupons.model.index(0, 4), "TPE"));
        QCOMPARE(coupons.model.at(0).company, QString("TPE"));
        // payRef here is the company, seven spaces and the coupon number.
        QCOMPARE(coupons.model.at(0).payRef(), QString("TPE ") + QString(6, ' ') + "000777");
    }

    // The window's rule hears of every cell it could refuse; the model still takes no text
    // where nothing is typed or the voucher is uploaded.
    void refusedCellsStayAsTheyWere_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // The cells tried: the status column, the upload mark column, and the coupon number of the
        // uploaded second voucher.
        QTest::newRow("status column") << 0 << 8;
        QTest::newRow("upload mark column") << 0 << 7;
        QTest::newRow("uploaded coupon") << 1 << 6;
    }
    void refusedCellsStayAsTheyWere() {
        QFETCH(int, row);
        QFETCH(int, col);
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        EditingGrid& grid = coupons.grid;
        QStringList asked;
        grid.beforeEdit = [&](const QModelIndex& cell) {
            asked << at(cell);
            return true;
        };
        const QModelIndex cell = coupons.model.index(row, col);
        const QString before = cell.data().toString();
        grid.setCurrentIndex(cell);
        type("9");
        QVERIFY(!grid.isEditing());
        // The rule is asked exactly once and allows the edit, yet no editor opens and setData
        // still refuses, so the cell keeps its text.
        QCOMPARE(asked, QStringList{at(cell)});
        QVERIFY(!coupons.model.setData(cell, "9"));
        QCOMPARE(cell.data().toString(), before);
        // The amount column refuses text in every row, and the grid shows the amount as
        // Money::toString gives it.
        QVERIFY(!coupons.model.setData(coupons.model.index(row, 3), "1")); // the amount is fixed
        QCOMPARE(coupons.model.at(row).amount.toString(), shown(grid, row, 3));
    }

    void fixedColumnsAreDrawnInTheButtonColour() {
        CouponGrid coupons;
        EditingGrid& grid = coupons.grid;
        QPalette palette = grid.palette();
        const QColor button(10, 200, 30);
        palette.setColor(QPalette::Button, button);
        palette.setColor(QPalette::Base, Qt::white);
        // The palette is set before the grid is shown so the first paint already uses it.
        grid.setPalette(palette);
        QVERIFY(coupons.showActive());
        const QImage image = grid.viewport()->grab().toImage();
        const auto cornerColour = [&](int col) {
            const QRect cell = grid.visualRect(coupons.model.index(0, col));
            return image.pixelColor(cell.topLeft() + QPoint(2, 2));
        };
        // Bill and amount, columns 2 and 3, are painted in the button colour; the company column
        // in 4 is not.
        QCOMPARE(cornerColour(2), button);
        QCOMPARE(cornerColour(3), button);
        QVERIFY(cornerColour(4) != button);
    }
};

QTEST_MAIN(TestVoucherGrid)
#include "tst_vouchergrid.moc"

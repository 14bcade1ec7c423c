// A grid showing a voucher page: the texts and layout come from the model, a typed cell goes
// back into the voucher (its key following the coupon number), refusals stay refusals, and the
// fixed columns are drawn in the button colour.
#include "vouchers/vouchermodel.h"
#include "widgets/flexgrid.h"
#include "widgets/vouchergrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

Voucher coupon(const QString& bill, const QString& number, const char* amount = "100.25") {
    Voucher voucher;
    voucher.payCode = PayCode::StaffCoupon;
    voucher.bill = bill;
    voucher.coupon = number;
    voucher.amount = *Money::parse(QString::fromLatin1(amount));
    return voucher;
}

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
        VoucherModel model{VoucherPage::staffCoupons()};
        FlexGrid grid;

        CouponGrid() {
            Voucher uploaded = coupon("B0000002", "000002", "-50");
            uploaded.mark = "U";
            model.append({coupon("B0000001", "000001"), uploaded});
            showVouchers(grid, model);
            grid.resize(900, 300);
        }
        bool showActive() {
            grid.show();
            QApplication::setActiveWindow(&grid);
            if (!QTest::qWaitForWindowActive(&grid))
                return false;
            grid.setFocus();
            return true;
        }
    };

    static void type(const QString& text) {
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }

private slots:
    void showsThePageAsTheGridsWereLaidOut() {
        CouponGrid coupons;
        FlexGrid& grid = coupons.grid;
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.cols(), 9);
        QStringList headers;
        for (int col = 0; col < grid.cols(); ++col)
            headers << grid.textMatrix(0, col);
        QCOMPARE(headers, QString("RNO|KEY|帳單號|金額|公司別|人事代碼|券號|上傳|狀態").split('|'));
        QCOMPARE(grid.textMatrix(1, 0), QString("B0000001_000001"));
        QCOMPARE(grid.textMatrix(2, 3), QString("-50"));
        QCOMPARE(grid.textMatrix(2, 7), QString("U"));
        QCOMPARE(grid.textMatrix(3, 0), QString());
        QVERIFY(grid.isColumnHidden(0));
        QVERIFY(grid.isColumnHidden(1));
        QVERIFY(!grid.isColumnHidden(2));
        QCOMPARE(grid.fixedCols(), 4);
        QVERIFY(grid.isEditable());
        QVERIFY(grid.tabKeyNavigation());
        QVERIFY(grid.columnWidth(2) > grid.fontMetrics().horizontalAdvance("B0000001"));
        QCOMPARE(grid.findRow("B0000002_000002"), 2);
        QCOMPARE(grid.findRow("B0000002"), -1);

        coupons.model.append(coupon("B0000003", "000003"));
        QCOMPARE(grid.rows(), 4);
        QCOMPARE(grid.findRow("B0000003_000003"), 3);
        QVERIFY(grid.isColumnHidden(0)); // the hidden columns outlive the model's changes
        coupons.model.clear();
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.findRow("B0000001_000001"), -1);

        VoucherModel gifts(VoucherPage::giftVouchers());
        gifts.append(gift("B0000009", "VR500", 12));
        FlexGrid giftGrid;
        showVouchers(giftGrid, gifts);
        QCOMPARE(giftGrid.textMatrix(1, 1), QString("12"));
        QCOMPARE(giftGrid.fixedCols(), 0);
        QVERIFY(!giftGrid.isEditable());
        QVERIFY(!giftGrid.tabKeyNavigation());
        QVERIFY(giftGrid.isColumnHidden(0));
        QVERIFY(giftGrid.isColumnHidden(1));
    }

    void typedCouponNumberMovesTheKey() {
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        FlexGrid& grid = coupons.grid;
        QStringList afterEdits;
        grid.afterEdit = [&](int row, int col) {
            afterEdits << QString("%1,%2 %3").arg(row).arg(col).arg(grid.textMatrix(row, 0));
        };
        grid.setCurrentCell(1, 6);
        type("000777");
        QTest::keyClick(grid.findChild<QLineEdit*>(), Qt::Key_Return);
        QVERIFY(!grid.isEditing());
        QCOMPARE(coupons.model.at(0).coupon, QString("000777"));
        QCOMPARE(coupons.model.at(0).key(), QString("B0000001_000777"));
        QCOMPARE(afterEdits, QStringList{"1,6 B0000001_000777"});
        QCOMPARE(grid.findRow("B0000001_000777"), 1);
        QCOMPARE(grid.findRow("B0000001_000001"), -1);

        QVERIFY(grid.setTextMatrix(1, 4, "TPE"));
        QCOMPARE(coupons.model.at(0).company, QString("TPE"));
        QCOMPARE(coupons.model.at(0).payRef(), QString("TPE ") + QString(6, ' ') + "000777");
    }

    // The window's rule hears of every cell it could refuse; the model still takes no text
    // where nothing is typed or the voucher is uploaded.
    void refusedCellsStayAsTheyWere_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("status column") << 1 << 8;
        QTest::newRow("upload mark column") << 1 << 7;
        QTest::newRow("uploaded coupon") << 2 << 6;
    }
    void refusedCellsStayAsTheyWere() {
        QFETCH(int, row);
        QFETCH(int, col);
        CouponGrid coupons;
        QVERIFY(coupons.showActive());
        FlexGrid& grid = coupons.grid;
        QList<QPair<int, int>> asked;
        grid.beforeEdit = [&](int r, int c) {
            asked << qMakePair(r, c);
            return true;
        };
        const QString before = grid.textMatrix(row, col);
        grid.setCurrentCell(row, col);
        type("9");
        QVERIFY(!grid.isEditing());
        QCOMPARE(asked, (QList<QPair<int, int>>{{row, col}}));
        QVERIFY(!grid.setTextMatrix(row, col, "9"));
        QCOMPARE(grid.textMatrix(row, col), before);
        QVERIFY(!grid.setTextMatrix(row, 3, "1")); // the amount is fixed
        QCOMPARE(coupons.model.at(row - 1).amount.toString(), grid.textMatrix(row, 3));
    }

    void rowsAreRemovedFromTheModel() {
        CouponGrid coupons;
        coupons.model.append(coupon("B0000003", "000003"));
        coupons.grid.removeItem(2);
        QCOMPARE(coupons.model.count(), 2);
        QCOMPARE(coupons.model.findRow("B0000003_000003"), 1);
        coupons.grid.removeItem(0); // the header row is not a voucher
        QCOMPARE(coupons.model.count(), 2);
        coupons.grid.setRows(1);
        QCOMPARE(coupons.model.count(), 0);
    }

    void fixedColumnsAreDrawnInTheButtonColour() {
        CouponGrid coupons;
        FlexGrid& grid = coupons.grid;
        QPalette palette = grid.palette();
        const QColor button(10, 200, 30);
        palette.setColor(QPalette::Button, button);
        palette.setColor(QPalette::Base, Qt::white);
        grid.setPalette(palette);
        QVERIFY(coupons.showActive());
        const QImage image = grid.viewport()->grab().toImage();
        const auto cornerColour = [&](int col) {
            const QRect cell = grid.visualRect(coupons.model.index(0, col));
            return image.pixelColor(cell.topLeft() + QPoint(2, 2));
        };
        QCOMPARE(cornerColour(2), button);
        QCOMPARE(cornerColour(3), button);
        QVERIFY(cornerColour(4) != button);
    }

    void aModelThatGoesAwayLeavesTheOwnCells() {
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(1);
        grid.addItem("a\tb");
        auto model = std::make_unique<VoucherModel>(VoucherPage::giftVouchers());
        grid.setSourceModel(model.get());
        QCOMPARE(grid.sourceModel(), model.get());
        QCOMPARE(grid.cols(), 7);
        grid.addItem("ignored"); // rows of a model are the model's
        QCOMPARE(grid.rows(), 1);
        model.reset();
        QCOMPARE(grid.sourceModel(), nullptr);
        QCOMPARE(grid.rows(), 2);
        QCOMPARE(grid.textMatrix(1, 1), QString("b"));
    }
};

QTEST_MAIN(TestVoucherGrid)
#include "tst_vouchergrid.moc"

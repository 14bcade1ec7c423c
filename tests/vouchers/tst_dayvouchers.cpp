// The day's flows without any window, on both database kinds: the listing of the business date,
// the read of the day's orders, a staff coupon completed and stored, and a delete, each seen in
// the pages and in ORN_TK.
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "voucherfixture.h"
#include "vouchers/dayvouchers.h"
#include "vouchers/voucherstore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kBusinessDate = QStringLiteral("2024/05/06");

// A page's rows as bill, reference (a staff coupon's company, staff code and coupon number),
// amount and status.
QStringList rowsOf(const VoucherModel& page) {
    QStringList rows;
    for (int row = 0; row < page.count(); ++row) {
        const Voucher& voucher = page.at(row);
        rows << QStringList{voucher.bill, voucher.payRef().trimmed(), voucher.amount.toString(),
                            voucher.status}
                    .join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class DayVouchersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;
    std::unique_ptr<DayVouchers> day;

    // Bill, pay code, PAY_REF, amount and outlet of every stored record, by bill and pay code.
    QStringList stored() {
        QStringList rows;
        for (const QVariantList& row : db->rows(
                 QStringLiteral("SELECT CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, OUTLET FROM ORN_TK "
                                "ORDER BY CheckSeq, PAY_CODE, PAY_REF")))
            rows << QStringList{row[0].toString(), row[1].toString(), row[2].toString().trimmed(),
                                Money::fromDatabase(row[3]).value_or(Money()).toString(),
                                row[4].toString()}
                        .join(QLatin1Char('|'));
        return rows;
    }

private slots:
    void initTestCase_data() { addDatabaseKindRows(); }

    void init() {
        FETCH_DATABASE_KIND(kind);
        folder = std::make_unique<QTemporaryDir>();
        globals().ErrFile = folder->filePath(QStringLiteral("ROZAV.ERR"));
        globals().LogFile = folder->filePath(QStringLiteral("ROZAV.LOG"));
        db = std::make_unique<TestDatabase>(kind);
        db->openShared();
        fakes = std::make_unique<FakePlatform>();
        dialogs = std::make_unique<RecordingDialogs>();
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        posSettings().BusinessDate = kBusinessDate;
        day = std::make_unique<DayVouchers>(sharedConnection());
        day->outletCode = QStringLiteral("001");
    }

    void cleanup() {
        day.reset();
        dialogs.reset();
        fakes.reset();
        db.reset();
        folder.reset();
    }

    // The business date's records, each on the page of its pay code; other days stay out.
    void listsTheBusinessDate() {
        storeVoucherRecord(*db, kBusinessDate, "B000000002", "VR", "GV500", "500");
        storeVoucherRecord(*db, kBusinessDate, "B000000001", "VR", "GV100", "100.5");
        storeVoucherRecord(*db, kBusinessDate, "B000000001", "BE",
                           staffCouponRef("OA", "E12345", "C00001"), "200");
        storeVoucherRecord(*db, "2024/05/05", "B000000009", "VR", "GV900", "900");

        day->listDay();

        QCOMPARE(rowsOf(day->giftVouchers),
                 (QStringList{"B000000001|GV100|100.5|", "B000000002|GV500|500|"}));
        QCOMPARE(rowsOf(day->staffCoupons), QStringList{"B000000001|OA  E12345C00001|200|"});
    }

    // The gift vouchers of the orders are stored at once, one record per bill and reference,
    // the amounts summed and turned positive; the day's earlier gift records are read anew.
    void readStoresTheDaysGiftVouchers() {
        storeVoucherRecord(*db, kBusinessDate, "B000000008", "VR", "OLD", "10");
        db->exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) "
                                "VALUES ('n', 'VR', 'GV500')"));
        addOrderItem(*db, "B000000001", "VR", "-500", "");
        addOrderItem(*db, "B000000001", "VR", "-500", "");
        addOrderItem(*db, "B000000002", "VR", "-250.5", "");
        day->listDay();

        const DayVouchers::ReadSummary read = day->readDay(QStringLiteral("test"));

        QVERIFY(read.complete);
        QCOMPARE(read.giftVouchers, 2);
        QCOMPARE(read.giftTotal.toString(), QStringLiteral("1250.5"));
        QCOMPARE(rowsOf(day->giftVouchers),
                 (QStringList{"B000000001|GV500|1000|", "B000000002|GV500|250.5|"}));
        QCOMPARE(stored(),
                 (QStringList{"B000000001|VR|GV500|1000|001", "B000000002|VR|GV500|250.5|001"}));
    }

    // A staff coupon completed on its page is stored with its fields laid into PAY_REF; one
    // without a coupon number is refused and not stored.
    void storesACompletedStaffCoupon() {
        QStringList refusals;
        day->showRefusal = [&](const QString& text) { refusals << text; };
        Voucher coupon;
        coupon.payCode = PayCode::StaffCoupon;
        coupon.bill = QStringLiteral("B000000001");
        coupon.amount = Money::fromWhole(150);
        coupon.company = QStringLiteral("OA");
        coupon.staff = QStringLiteral("E12345");
        day->staffCoupons.append(coupon);

        day->storeRow(PayCode::StaffCoupon, 0);
        QCOMPARE(refusals, QStringList{"一定輸入券號"});
        QCOMPARE(stored(), QStringList());

        QVERIFY(day->staffCoupons.setData(
            day->staffCoupons.index(0, VoucherPage::staffCoupons().columnOf(VoucherField::Coupon)),
            QStringLiteral("C00001")));
        day->storeRow(PayCode::StaffCoupon, 0);
        QVERIFY(day->staffCoupons.at(0).isStored());
        QCOMPARE(stored(), QStringList{"B000000001|BE|OA  E12345C00001|150|001"});
    }

    // A delete takes the record and then the row; the other rows stay.
    void deleteTakesRecordAndRow() {
        storeVoucherRecord(*db, kBusinessDate, "B000000001", "VR", "GV100", "100");
        storeVoucherRecord(*db, kBusinessDate, "B000000002", "VR", "GV500", "500");
        day->listDay();

        day->deleteRow(PayCode::GiftVoucher, 0);

        QCOMPARE(rowsOf(day->giftVouchers), QStringList{"B000000002|GV500|500|"});
        QCOMPARE(stored(), QStringList{"B000000002|VR|GV500|500|01"});
    }
};

QTEST_GUILESS_MAIN(DayVouchersTest)
#include "tst_dayvouchers.moc"

// The end-of-day report's figures on real databases: SQLite always, PostgreSQL when the test
// server runs. Every figure is set against sums the test makes itself from its own fixture.
#include "base/globals.h"
#include "base/literals.h"
#include "db/dbclient.h"
#include "testdatabase.h"
#include "voucherfixture.h"
#include "vouchers/dayreport.h"
#include "vouchers/voucherstore.h"

#include <QMap>
#include <QTest>

#include <memory>

namespace {

// The business date that every report in this file is built for. Records on kEarlierDay stay out
// of the day's counts and sums, but they can still make a coupon of the day repeated.
const QString kDay = QStringLiteral("2026/12/13");
const QString kEarlierDay = QStringLiteral("2026/11/02");

// An amount text in ten-thousandths, by its digits alone: "-12.5" -> -125000.
qint64 units(const QString& amount) {
    // Works on the text alone, with no rounding through floating point. Tracing "-12.5": the sign
    // is taken off, whole is "12" and decimals become "5000", so 120000 + 5000 = 125000, which is
    // then negated to -125000.
    const bool negative = amount.startsWith(QLatin1Char('-'));
    const QString digits = negative ? amount.mid(1) : amount;
    const QString whole = digits.section(QLatin1Char('.'), 0, 0);
    // A missing fractional part pads to "0000". So "500" gives 5000000, "99.75" gives 7500 in its
    // decimals, and "0.0001" gives 1.
    const QString decimals =
        digits.section(QLatin1Char('.'), 1, 1).leftJustified(4, QLatin1Char('0'));
    const qint64 magnitude = whole.toLongLong() * 10000 + decimals.toLongLong();
    return negative ? -magnitude : magnitude;
}

// One record as load() stores it. A mark that is empty counts as open, and any other text, "Y" or
// a date alike, counts as marked.
struct Stored {
    QString date;
    QString bill;
    QString payCode;
    QString company; // staff coupons: the three fields of PAY_REF
    QString staff;
    QString reference; // gift vouchers: PAY_REF; staff coupons: the coupon number
    QString amount;
    QString mark;
};

// One order line. Items with open false get kEarlierDay as their last value when added, and the
// reconciliation leaves them out. Paid amounts are negative here, as on the orders.
struct OrderItem {
    QString bill;
    QString itemCode;
    QString amount;
    QString remark;
    bool open = true;
};

// The names in companies become ORNGroup rows of xxCODE. A code that is absent from this map
// reaches the report with an empty name.
struct Fixture {
    QList<Stored> stored;
    QList<OrderItem> items;
    QMap<QString, QString> companies; // ORNGroup code -> name
};

// Gift voucher: pay code VR, no company or staff, and the reference is stored as PAY_REF
// unchanged.
Stored voucher(const QString& date, const QString& bill, const QString& reference,
               const QString& amount, const QString& mark = QString()) {
    return {date, bill, QStringLiteral("VR"), {}, {}, reference, amount, mark};
}
// Staff coupon: pay code BE. load() joins company, staff and number into one PAY_REF through
// staffCouponRef.
Stored coupon(const QString& date, const QString& bill, const QString& company,
              const QString& staff, const QString& number, const QString& amount,
              const QString& mark = QString()) {
    return {date, bill, QStringLiteral("BE"), company, staff, number, amount, mark};
}

// A day with everything the report tells apart.
Fixture busyDay() {
    // The day's figures it yields: gift vouchers V500 2 / 1000, V100 2 / -0.25 and an empty
    // reference 1 / 0.0001. Staff coupons are A01 2 / 300.5, ZZ 1 / -20 and 中 1 / 80, which makes
    // 4 coupons and 360.5 in all. Of the nine day records, two are marked and seven are open.
    Fixture f;
    f.companies = {{QStringLiteral("A01"), QStringLiteral("台灣電力")},
                   {QStringLiteral("中"), QStringLiteral("中華郵政")}};
    f.stored = {
        voucher(kDay, QStringLiteral("B000000001"), QStringLiteral("V500"), QStringLiteral("500")),
        voucher(kDay, QStringLiteral("B000000002"), QStringLiteral("V500"), QStringLiteral("500"),
                QStringLiteral("Y")),
        voucher(kDay, QStringLiteral("B000000003"), QStringLiteral("V100"),
                QStringLiteral("99.75")),
        voucher(kDay, QStringLiteral("B000000004"), QStringLiteral("V100"), QStringLiteral("-100")),
        voucher(kDay, QString(), QString(), QStringLiteral("0.0001")),
        voucher(kEarlierDay, QStringLiteral("B000000009"), QStringLiteral("V500"),
                QStringLiteral("500")),
        coupon(kDay, QStringLiteral("B000000005"), QStringLiteral("A01"), QStringLiteral("123456"),
               QStringLiteral("C00001"), QStringLiteral("150")),
        coupon(kDay, QStringLiteral("B000000006"), QStringLiteral("A01"), QStringLiteral("654321"),
               QStringLiteral("C00002"), QStringLiteral("150.5"), QStringLiteral("Y")),
        // A code with no name in xxCODE, and a coupon stored without any order item.
        coupon(kDay, QStringLiteral("B000000007"), QStringLiteral("ZZ"), QStringLiteral("111111"),
               QStringLiteral("C00003"), QStringLiteral("-20")),
        // A double-byte company code: its field is 4 bytes of Big5, 3 characters.
        coupon(kDay, QString(), QStringLiteral("中"), QStringLiteral("222222"),
               QStringLiteral("C00004"), QStringLiteral("80")),
        // The coupon of B000000005 presented again on another day by another staff member, and
        // the double-byte company's coupon too.
        coupon(kEarlierDay, QStringLiteral("B000000099"), QStringLiteral("A01"),
               QStringLiteral("999999"), QStringLiteral("C00001"), QStringLiteral("150")),
        coupon(kEarlierDay, QStringLiteral("B000000098"), QStringLiteral("中"),
               QStringLiteral("333333"), QStringLiteral("C00004"), QStringLiteral("80")),
        // The same coupon number under another company is another coupon.
        coupon(kEarlierDay, QStringLiteral("B000000097"), QStringLiteral("B02"),
               QStringLiteral("123456"), QStringLiteral("C00002"), QStringLiteral("10")),
    };
    // Open VR items negate to 500 + 99.75 - 100 = 499.75 against 999.7501 stored, a difference of
    // -500.0001. Open BE items negate to 150 + 150.5 + 80 + 75.5 = 456 against 360.5 stored, a
    // difference of 95.5. The closed B000000008 and B000000011 count nowhere.
    f.items = {
        {QStringLiteral("B000000001"), QStringLiteral("VR"), QStringLiteral("-500"), {}},
        {QStringLiteral("B000000003"), QStringLiteral("VR"), QStringLiteral("-99.75"), {}},
        {QStringLiteral("B000000004"), QStringLiteral("VR"), QStringLiteral("100"), {}},
        {QStringLiteral("B000000008"), QStringLiteral("VR"), QStringLiteral("-300"), {}, false},
        // Bills are kept to ten characters: this one is B000000005's.
        {QStringLiteral("B000000005XY"), QStringLiteral("BE"), QStringLiteral("-150"),
         QStringLiteral("C00001")},
        {QStringLiteral("B000000006"), QStringLiteral("BE"), QStringLiteral("-100.25"),
         QStringLiteral("C00002")},
        {QStringLiteral("B000000006"), QStringLiteral("BE"), QStringLiteral("-50.25"),
         QStringLiteral("C00002")},
        {QString(), QStringLiteral("BE"), QStringLiteral("-80"), QStringLiteral("C00004")},
        // On the orders, not stored: the bill the cashier still has to complete.
        {QStringLiteral("B000000010"), QStringLiteral("BE"), QStringLiteral("-75.5"),
         QStringLiteral("C00010")},
        {QStringLiteral("B000000011"), QStringLiteral("BE"), QStringLiteral("-60"),
         QStringLiteral("C00011"), false},
    };
    return f;
}

// Every record of the day is marked, one of them with a date rather than "Y", so openRecords must
// be 0 and markedRecords 2.
Fixture onlyMarked() {
    Fixture f;
    f.companies = {{QStringLiteral("A01"), QStringLiteral("台灣電力")}};
    f.stored = {
        voucher(kDay, QStringLiteral("B1"), QStringLiteral("V1"), QStringLiteral("12.34"),
                QStringLiteral("Y")),
        coupon(kDay, QStringLiteral("B2"), QStringLiteral("A01"), QStringLiteral("1"),
               QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("20261213")),
    };
    return f;
}

// Nothing is stored on the day, yet an open BE item of 40 makes the coupon check 40 on the orders
// against 0 stored. hasVouchers() must then be false.
Fixture noVouchers() {
    Fixture f;
    f.stored = {
        voucher(kEarlierDay, QStringLiteral("B1"), QStringLiteral("V1"), QStringLiteral("500"))};
    f.items = {
        {QStringLiteral("B2"), QStringLiteral("BE"), QStringLiteral("-40"), QStringLiteral("C1")}};
    return f;
}

} // namespace

// Lets a Fixture travel through QTest data rows and back out through QFETCH.
Q_DECLARE_METATYPE(Fixture)

class DayReportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    // Stores the records first, then the order items, then the company names, all through the
    // connection of the fresh database that init() opened.
    void load(const Fixture& f) {
        for (const Stored& s : f.stored) {
            // Only coupons need the three-field reference. Gift vouchers keep theirs as given.
            const QString ref = s.payCode == QLatin1String("BE")
                                    ? staffCouponRef(s.company, s.staff, s.reference)
                                    : s.reference;
            storeVoucherRecord(*db, s.date, s.bill, s.payCode, ref, s.amount, s.mark);
        }
        for (const OrderItem& item : f.items)
            addOrderItem(*db, item.bill, item.itemCode, item.amount, item.remark,
                         item.open ? QString() : kEarlierDay);
        // Names are quoted with SQLQuote, so the Chinese names and the one-character code 中 go in
        // as plain literals.
        for (auto it = f.companies.cbegin(); it != f.companies.cend(); ++it)
            db->exec(QStringLiteral("INSERT INTO xxCODE (CodeType, Code, Dscp) VALUES "
                                    "('ORNGroup', %1, %2)")
                         .arg(SQLQuote(it.key()), SQLQuote(it.value())));
    }

    // Outlet and print time are fixed. Only kDay decides which records the figures draw on.
    DayReport report() {
        const ReportOutlet outlet{QStringLiteral("歐恩餐廳"), QStringLiteral("WS01"), QString()};
        return buildDayReport(sharedConnection(), kDay, outlet,
                              QDateTime(QDate(2026, 12, 13), QTime(22, 5)));
    }

    // Not a slot, so QTest does not run it as a test. Four tests call it as their _data so that
    // each runs once for every fixture.
    void fixtures() {
        QTest::addColumn<Fixture>("fixture");
        QTest::newRow("busy day") << busyDay();
        QTest::newRow("only marked records") << onlyMarked();
        QTest::newRow("no vouchers at all") << noVouchers();
    }

private slots:
    // Makes the database kind global data, so that every test, and every one of its rows, runs
    // again for each kind that is available.
    void initTestCase_data() { addDatabaseKindRows(); }

    // A new database for each test row, so fixtures never add to one another. Creating the voucher
    // table must succeed before anything is loaded.
    void init() {
        FETCH_DATABASE_KIND(kind);
        db = std::make_unique<TestDatabase>(kind);
        db->openShared();
        QVERIFY(VoucherStore(sharedConnection()).createTable());
    }

    // Dropping the database here keeps the next row from seeing this row's records.
    void cleanup() { db.reset(); }

    void giftVouchersPerReference_data() { fixtures(); }
    void giftVouchersPerReference() {
        QFETCH(Fixture, fixture);
        load(fixture);
        // The expected lines, keyed by reference: count and sum of the day's VR records only. An
        // empty reference is a key of its own, as the 0.0001 record of busyDay shows.
        QMap<QString, std::pair<int, qint64>> expected;
        for (const Stored& s : fixture.stored) {
            if (s.date == kDay && s.payCode == QLatin1String("VR")) {
                ++expected[s.reference].first;
                expected[s.reference].second += units(s.amount);
            }
        }
        const DayReport r = report();
        // Equal sizes, together with every report line finding its key below, tie the report's
        // references to the expected ones.
        QCOMPARE(r.giftVouchers.size(), expected.size());
        int count = 0;
        qint64 total = 0;
        for (const GiftVoucherLine& line : r.giftVouchers) {
            QVERIFY2(expected.contains(line.reference), qPrintable(line.reference));
            QCOMPARE(line.count, expected[line.reference].first);
            QCOMPARE(line.total.minorUnits(), expected[line.reference].second);
            count += line.count;
            total += line.total.minorUnits();
        }
        // The totals must equal the sum of the lines, not be figured some other way.
        QCOMPARE(r.giftVoucherCount, count);
        QCOMPARE(r.giftVoucherTotal.minorUnits(), total);
    }

    void staffCouponsPerCompany_data() { fixtures(); }
    void staffCouponsPerCompany() {
        QFETCH(Fixture, fixture);
        load(fixture);
        // The same tally per company code, plus the overall count and sum. For busyDay these are 4
        // and 360.5.
        QMap<QString, std::pair<int, qint64>> expected;
        int count = 0;
        qint64 total = 0;
        for (const Stored& s : fixture.stored) {
            if (s.date == kDay && s.payCode == QLatin1String("BE")) {
                ++expected[s.company].first;
                expected[s.company].second += units(s.amount);
                ++count;
                total += units(s.amount);
            }
        }
        const DayReport r = report();
        QCOMPARE(r.staffCoupons.size(), expected.size());
        for (const CompanyLine& line : r.staffCoupons) {
            QVERIFY2(expected.contains(line.code), qPrintable(line.code));
            // QMap::value gives an empty string for a code without a name, such as ZZ.
            QCOMPARE(line.name, fixture.companies.value(line.code)); // empty without a name
            QCOMPARE(line.count, expected[line.code].first);
            QCOMPARE(line.total.minorUnits(), expected[line.code].second);
        }
        QCOMPARE(r.staffCouponCount, count);
        QCOMPARE(r.staffCouponTotal.minorUnits(), total);
        // True exactly when the day has at least one gift voucher or coupon. For noVouchers both
        // counts are 0.
        QCOMPARE(r.hasVouchers(), r.giftVoucherCount + count > 0);
    }

    void reconciliationWithOpenOrderItems_data() { fixtures(); }
    void reconciliationWithOpenOrderItems() {
        QFETCH(Fixture, fixture);
        load(fixture);
        qint64 ordersVR = 0, ordersBE = 0, storedVR = 0, storedBE = 0;
        // Subtracting the negative item amounts gives positive order sums, the same sign as the
        // stored ones. B000000004's +100 therefore subtracts 100.
        for (const OrderItem& item : fixture.items) {
            if (item.open)
                (item.itemCode == QLatin1String("VR") ? ordersVR : ordersBE) -= units(item.amount);
        }
        // Only the day's records count, marked or open alike.
        for (const Stored& s : fixture.stored) {
            if (s.date == kDay)
                (s.payCode == QLatin1String("VR") ? storedVR : storedBE) += units(s.amount);
        }
        const DayReport r = report();
        QCOMPARE(r.giftVoucherCheck.orders.minorUnits(), ordersVR);
        QCOMPARE(r.giftVoucherCheck.stored.minorUnits(), storedVR);
        // The difference is orders minus stored, so for busyDay's gift vouchers it is 499.75 -
        // 999.7501 = -500.0001.
        QCOMPARE(r.giftVoucherCheck.difference().minorUnits(), ordersVR - storedVR);
        QCOMPARE(r.staffCouponCheck.orders.minorUnits(), ordersBE);
        QCOMPARE(r.staffCouponCheck.stored.minorUnits(), storedBE);
        QCOMPARE(r.staffCouponCheck.difference().minorUnits(), ordersBE - storedBE);
    }

    void uploadMarks_data() { fixtures(); }
    void uploadMarks() {
        QFETCH(Fixture, fixture);
        load(fixture);
        // The day's records only. The earlier-day record of noVouchers counts as neither marked
        // nor open.
        int marked = 0, open = 0;
        for (const Stored& s : fixture.stored) {
            if (s.date == kDay)
                ++(s.mark.isEmpty() ? open : marked);
        }
        const DayReport r = report();
        QCOMPARE(r.markedRecords, marked);
        QCOMPARE(r.openRecords, open);
    }

    // Bills kept to ten characters, amounts of one coupon over several item lines summed, an
    // empty bill number matched as empty.
    void couponsOnOneSideOnly() {
        load(busyDay());
        const DayReport r = report();
        // B000000010 is an open BE item with no stored record. B000000011 is closed and stays off
        // the list. B000000005XY matches B000000005 on its first ten characters, B000000006's two
        // lines of 100.25 and 50.25 make 150.5 and match, and the item with the empty bill matches
        // the 中 coupon stored without one.
        QCOMPARE(r.unstoredCoupons.size(), 1);
        QCOMPARE(r.unstoredCoupons[0].bill, QStringLiteral("B000000010"));
        QCOMPARE(r.unstoredCoupons[0].coupon, QStringLiteral("C00010"));
        // The amount is shown positive, 75.5, although the item carries -75.5.
        QCOMPARE(r.unstoredCoupons[0].amount.minorUnits(), units(QStringLiteral("75.5")));
        QCOMPARE(r.couponsWithoutOrder.size(), 1);
        QCOMPARE(r.couponsWithoutOrder[0].bill, QStringLiteral("B000000007"));
        QCOMPARE(r.couponsWithoutOrder[0].coupon, QStringLiteral("C00003"));
        // Here the stored amount is kept with its sign, -20.
        QCOMPARE(r.couponsWithoutOrder[0].amount.minorUnits(), units(QStringLiteral("-20")));
    }

    // A coupon is its company and number, whatever the staff code and the date of each record.
    void repeatedCouponsOverAnyDate() {
        load(busyDay());
        const DayReport r = report();
        // A01 C00001 and 中 C00004 each appear on both dates. C00002 under A01 and under B02 are
        // two coupons of one record each, so they are not repeats.
        QCOMPARE(r.repeatedCoupons.size(), 2);
        const RepeatedCoupon& first = r.repeatedCoupons[0];
        QCOMPARE(first.company, QStringLiteral("A01"));
        QCOMPARE(first.coupon, QStringLiteral("C00001"));
        QCOMPARE(first.records.size(), 2);
        // Within a coupon, the earlier record comes first.
        QCOMPARE(first.records[0].date, QDate(2026, 11, 2));
        QCOMPARE(first.records[0].bill, QStringLiteral("B000000099"));
        QCOMPARE(first.records[0].staff, QStringLiteral("999999"));
        QCOMPARE(first.records[1].date, QDate(2026, 12, 13));
        QCOMPARE(first.records[1].bill, QStringLiteral("B000000005"));
        const RepeatedCoupon& second = r.repeatedCoupons[1];
        QCOMPARE(second.company, QStringLiteral("中"));
        QCOMPARE(second.coupon, QStringLiteral("C00004"));
        QCOMPARE(second.records.size(), 2);
        QCOMPARE(second.records[0].bill, QStringLiteral("B000000098"));
        // The 中 coupon of the day was stored without a bill, and it is listed with an empty one.
        QCOMPARE(second.records[1].bill, QString());
    }

    // What the staff-coupon page marks when it lists the day: the records of the report's
    // repeated coupons, and no other.
    void repeatedCouponsOfTheDayAlone() {
        load(busyDay());
        // The record numbers of the report's repeated coupons: two coupons with two records each.
        QSet<qint64> expected;
        for (const RepeatedCoupon& coupon : report().repeatedCoupons)
            for (const CouponRecord& record : coupon.records)
                expected.insert(record.rno);
        QCOMPARE(expected.size(), 4);
        // Records of kEarlierDay belong to the set as well, since the set holds every record of a
        // coupon repeated on the day.
        QCOMPARE(recordsOfRepeatedCoupons(sharedConnection(), kDay), expected);
    }

    // After a save: the saved record's coupon on any other record, whatever its date and staff.
    void storedElsewhereAfterSave_data() {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<bool>("elsewhere");
        // B000000005's C00001 is also on B000000099. B000000006's C00002 belongs to A01, not to
        // B02. The empty bill is the 中 coupon also on B000000098, and B000000007's ZZ C00003
        // exists once.
        QTest::newRow("same coupon on another day") << "B000000005" << true;
        QTest::newRow("same number under another company") << "B000000006" << false;
        QTest::newRow("double-byte company") << "" << true;
        QTest::newRow("coupon of one record only") << "B000000007" << false;
    }
    void storedElsewhereAfterSave() {
        QFETCH(QString, bill);
        QFETCH(bool, elsewhere);
        load(busyDay());
        // Each case names exactly one BE record of the day by its bill (CheckSeq). Its RNo is
        // passed so that the record itself is not counted as elsewhere.
        const QList<QVariantList> saved =
            db->rows(QStringLiteral("SELECT RNo, PAY_REF FROM ORN_TK WHERE PAY_CODE = 'BE' AND "
                                    "CheckDate = %1 AND CheckSeq = %2")
                         .arg(QuotDate(kDay), SQLQuote(bill)));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(VoucherStore(sharedConnection())
                     .couponStoredElsewhere(saved[0][1].toString(), saved[0][0].toLongLong()),
                 elsewhere);
    }

    void staffCouponReferenceCutByBig5Bytes_data() {
        QTest::addColumn<QString>("payRef");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("coupon");
        // PAY_REF is cut by Big5 bytes: 4 for the company, 6 for the staff, and the rest for the
        // coupon. So "中  " is 2 bytes plus 2 spaces, "中華" fills the 4 bytes alone, and "AB  12"
        // leaves a short staff and an empty coupon. trimmed() then drops the padding.
        QTest::newRow("single-byte") << "A01 123456C00001"
                                     << "A01"
                                     << "123456"
                                     << "C00001";
        QTest::newRow("double-byte company") << "中  123456C00001"
                                             << "中"
                                             << "123456"
                                             << "C00001";
        QTest::newRow("two double-byte letters") << "中華123456C1"
                                                 << "中華"
                                                 << "123456"
                                                 << "C1";
        QTest::newRow("stored shorter") << "AB  12"
                                        << "AB"
                                        << "12"
                                        << "";
    }
    void staffCouponReferenceCutByBig5Bytes() {
        QFETCH_GLOBAL(TestDatabase::Kind, kind);
        // Pure string work, so it runs for the SQLite row only and is skipped for the others.
        if (kind != TestDatabase::Kind::SQLite)
            QSKIP("no database involved");
        QFETCH(QString, payRef);
        const StaffCouponRef ref = StaffCouponRef::split(payRef).trimmed();
        QTEST(ref.company, "company");
        QTEST(ref.staff, "staff");
        QTEST(ref.coupon, "coupon");
    }

    void moneyText_data() {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("text");
        // Amounts are in ten-thousandths: 15000000 prints as 1500, trailing zeros are dropped, as
        // in 125000 giving 12.5, and -2500 keeps its sign as -0.25.
        QTest::newRow("whole") << qint64(15000000) << "1500";
        QTest::newRow("one decimal") << qint64(125000) << "12.5";
        QTest::newRow("four decimals") << qint64(1) << "0.0001";
        QTest::newRow("negative fraction") << qint64(-2500) << "-0.25";
        QTest::newRow("zero") << qint64(0) << "0";
    }
    void moneyText() {
        QFETCH_GLOBAL(TestDatabase::Kind, kind);
        if (kind != TestDatabase::Kind::SQLite)
            QSKIP("no database involved");
        QFETCH(qint64, units);
        QTEST(Money::fromMinorUnits(units).toString(), "text");
    }
};

QTEST_GUILESS_MAIN(DayReportTest)
#include "tst_dayreport.moc"

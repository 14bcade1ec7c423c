// The values a voucher is made of, without any database: amounts at and past the range of the
// money column, and a staff coupon's PAY_REF composed and cut by Big5 bytes.
#include "base/big5.h"
#include "vouchers/voucher.h"

#include <QTest>

#include <limits>

namespace {

// The limits are in minor units of one ten-thousandth, so kMaxUnits is the text
// 922337203685477.5807 with the point moved four places, and kMinUnits is -922337203685477.5808.
constexpr qint64 kMaxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 kMinUnits = std::numeric_limits<qint64>::min();

} // namespace

// Each check is data-driven: a *_data slot adds the rows, and its partner fetches one row per run.
class VoucherValuesTest : public QObject {
    Q_OBJECT
private slots:
    // Texts and database values at the limits are amounts; one ten-thousandth past them, or any
    // number far beyond, is none: never another number.
    void amountsAtAndPastTheLimits_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("units"); // when readable

        QTest::newRow("highest text") << QVariant("922337203685477.5807") << true << kMaxUnits;
        QTest::newRow("lowest text") << QVariant("-922337203685477.5808") << true << kMinUnits;
        // One ten-thousandth past the highest text is 9223372036854775808 units, which qint64
        // cannot hold, so it must read as no amount; the units column is then not looked at.
        QTest::newRow("past the highest text")
            << QVariant("922337203685477.5808") << false << qint64(0);
        QTest::newRow("past the lowest text")
            << QVariant("-922337203685477.5809") << false << qint64(0);
        // 922337203685477 × 10000 = 9223372036854770000, which is still under kMaxUnits. The next
        // whole number gives 9223372036854780000, which is past it by 4193 units.
        QTest::newRow("highest whole")
            << QVariant(qint64(922337203685477)) << true << qint64(922337203685477) * 10000;
        QTest::newRow("whole past the highest")
            << QVariant(qint64(922337203685478)) << false << qint64(0);
        QTest::newRow("whole past the lowest")
            << QVariant(qint64(-922337203685478)) << false << qint64(0);
        // 2^62 fits a qint64 as a number, but × 10000 it is far past the range, so the check has
        // to be on the scaled value and not only on the conversion to qint64.
        QTest::newRow("unsigned whole past the highest")
            << QVariant(quint64(1) << 62) << false << qint64(0);
        // 1e15 × 10000 = 1e19, which exceeds kMaxUnits of about 9.22e18; 1e20 exceeds it further.
        QTest::newRow("1e15 as a double") << QVariant(1e15) << false << qint64(0);
        QTest::newRow("-1e15 as a double") << QVariant(-1e15) << false << qint64(0);
        QTest::newRow("1e20 as a double") << QVariant(1e20) << false << qint64(0);
        QTest::newRow("-1e20 as a double") << QVariant(-1e20) << false << qint64(0);
        QTest::newRow("-1e20 as text") << QVariant("-1e20") << false << qint64(0);
        QTest::newRow("-1000000000000000 as text")
            << QVariant("-1000000000000000") << false << qint64(0);
        // -90000000000.5 × 10000 = -900000000005000. The .5 is exact in binary, so the row expects
        // an exact result and not a rounded one.
        QTest::newRow("a large double within")
            << QVariant(-90000000000.5) << true << qint64(-900000000005000);
    }
    void amountsAtAndPastTheLimits() {
        QFETCH(QVariant, value);
        QFETCH(bool, readable);
        QFETCH(qint64, units);
        // fromDatabase reports an unreadable or out-of-range value as an empty optional, never as
        // a wrapped number.
        const std::optional<Money> amount = Money::fromDatabase(value);
        QCOMPARE(amount.has_value(), readable);
        if (readable)
            QCOMPARE(amount->minorUnits(), units);
        // Only text rows also go through parse, which must agree with fromDatabase on whether the
        // text is an amount.
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(Money::parse(value.toString()).has_value(), readable);
    }

    // Sums, differences and negations that would leave the range throw instead of wrapping.
    void arithmeticAtAndPastTheLimits_data() {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<char>("operation"); // '+', '-', or 'n' to negate the left
        QTest::addColumn<qint64>("right");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("result"); // when it fits

        QTest::newRow("sum reaching the highest")
            << kMaxUnits - 1 << '+' << qint64(1) << true << kMaxUnits;
        QTest::newRow("sum past the highest")
            << kMaxUnits << '+' << qint64(1) << false << qint64(0);
        QTest::newRow("sum past the lowest")
            << kMinUnits << '+' << qint64(-1) << false << qint64(0);
        // Two groups of 6e14 each: 1.2e15 is beyond the money column.
        QTest::newRow("two large groups") << qint64(6000000000000000000) << '+'
                                          << qint64(6000000000000000000) << false << qint64(0);
        QTest::newRow("difference reaching the lowest")
            << kMinUnits + 1 << '-' << qint64(1) << true << kMinUnits;
        QTest::newRow("difference past the lowest")
            << kMinUnits << '-' << qint64(1) << false << qint64(0);
        QTest::newRow("difference past the highest")
            << kMaxUnits << '-' << qint64(-1) << false << qint64(0);
        // -kMaxUnits is kMinUnits + 1, so negating the highest value fits. Negating kMinUnits has
        // no qint64 counterpart, so that row must throw.
        QTest::newRow("negated highest") << kMaxUnits << 'n' << qint64(0) << true << -kMaxUnits;
        QTest::newRow("negated lowest") << kMinUnits << 'n' << qint64(0) << false << qint64(0);
    }
    void arithmeticAtAndPastTheLimits() {
        QFETCH(qint64, left);
        QFETCH(char, operation);
        QFETCH(qint64, right);
        QFETCH(bool, fits);
        const Money a = Money::fromMinorUnits(left);
        const Money b = Money::fromMinorUnits(right);
        try {
            // For 'n' only the left operand is used; right is 0 and ignored.
            Money result = operation == 'n' ? -a : operation == '+' ? a + b : a - b;
            // Reaching this line on a row expected not to fit fails the test, and prints the value
            // that came out instead of a throw.
            QVERIFY2(fits, qPrintable(result.toString()));
            QTEST(result.minorUnits(), "result");
            // The compound += must give the same result as the binary +.
            if (operation == '+') {
                Money sum = a;
                sum += b;
                QCOMPARE(sum, result);
            }
        } catch (const Failure& failure) {
            // Any Failure on a row expected to fit fails the test, with the failure's message
            // shown.
            QVERIFY2(!fits, qPrintable(failure.message));
            // An out-of-range result is told apart by its number Money::kAmountOutOfRange and by a
            // fixed prefix on its message.
            QCOMPARE(failure.number, Money::kAmountOutOfRange);
            QVERIFY(failure.message.startsWith(QStringLiteral("金額超出範圍")));
        }
    }

    // The whole-number limits match the database rows: 922337203685477 is the largest whole amount
    // whose × 10000 stays within qint64.
    void wholeAmounts_data() {
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<bool>("fits");
        QTest::newRow("highest") << qint64(922337203685477) << true;
        QTest::newRow("lowest") << qint64(-922337203685477) << true;
        QTest::newRow("past the highest") << qint64(922337203685478) << false;
        QTest::newRow("past the lowest") << qint64(-922337203685478) << false;
    }
    void wholeAmounts() {
        QFETCH(qint64, whole);
        QFETCH(bool, fits);
        try {
            // A whole amount prints with no decimals, as QString::number does. Past the limits,
            // fromWhole throws before the comparison runs.
            QCOMPARE(Money::fromWhole(whole).toString(), QString::number(whole));
            QVERIFY(fits);
        } catch (const Failure& failure) {
            QVERIFY2(!fits, qPrintable(failure.message));
        }
    }

    // Composed and cut by Big5 bytes, the three fields read back as they were laid in; for
    // single-byte values the cut is characters 1-4, 5-10 and 11-16.
    void staffCouponRefRoundTrips_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("coupon");
        QTest::addColumn<QString>("stored"); // composed, without the blanks at its end

        // "OA" is padded to 4 bytes, and with 6 + 6 bytes the total is 16. The stored text keeps
        // the inner blanks and loses only the ones at the end.
        QTest::newRow("single-byte") << "OA"
                                     << "E12345"
                                     << "C00001"
                                     << "OA  E12345C00001";
        // Each of the three Chinese characters is 2 Big5 bytes, so the staff code fills its 6
        // bytes exactly, with no padding.
        QTest::newRow("Chinese staff code") << "OA"
                                            << "王小明"
                                            << "C00001"
                                            << "OA  王小明C00001";
        QTest::newRow("Chinese company") << "歐恩"
                                         << "E12345"
                                         << "C00001"
                                         << "歐恩E12345C00001";
        // "C1" takes 2 of the coupon's 6 bytes, so the composed text ends with 4 blanks that the
        // stored text does not have.
        QTest::newRow("short coupon number") << "OA"
                                             << "E12345"
                                             << "C1"
                                             << "OA  E12345C1";
        // A company of blanks cuts back to an empty company after trimmed(), because the
        // comparison trims the input too.
        QTest::newRow("company of blanks") << "    "
                                           << "E12345"
                                           << "C00001"
                                           << "    E12345C00001";
        // 4 + 6 + 6 Big5 bytes of double-byte characters fill all 16 bytes with no blank anywhere.
        QTest::newRow("at the 16-byte limit") << "歐恩"
                                              << "王小明"
                                              << "券號六"
                                              << "歐恩王小明券號六";
    }
    void staffCouponRefRoundTrips() {
        QFETCH(QString, company);
        QFETCH(QString, staff);
        QFETCH(QString, coupon);
        QFETCH(QString, stored);

        const QString composed = StaffCouponRef{company, staff, coupon}.compose();
        // Whatever the field lengths, the composed text is exactly 16 Big5 bytes, the short fields
        // being padded with blanks.
        QCOMPARE(Big5::fromUnicode(composed).size(), 16);
        QString end = composed;
        // Only the blanks at the end are dropped; the company's inner padding stays, as it does in
        // the stored column.
        while (end.endsWith(QLatin1Char(' ')))
            end.chop(1);
        QCOMPARE(end, stored);

        // The stored text is shorter than 16 bytes when its blanks at the end were dropped, so
        // split has to accept the shorter text.
        const StaffCouponRef cut = StaffCouponRef::split(stored).trimmed();
        QCOMPARE(cut.company, company.trimmed());
        QCOMPARE(cut.staff, staff);
        QCOMPARE(cut.coupon, coupon);
        // Composed again from what was cut, the stored text comes back.
        const StaffCouponRef fields = StaffCouponRef::split(stored);
        // Without trimmed(), split keeps each field's padding, so composing again gives the full
        // 16-byte text, blanks at the end included.
        QCOMPARE(fields.compose(), composed);
    }

    // Single-byte fields keep their blanks, as the grid has always shown them.
    void singleByteFieldsAreTheCharacterCut() {
        // 16 single-byte characters are cut 4/6/6, so the blanks inside a field come back as part
        // of that field.
        const StaffCouponRef fields = StaffCouponRef::split(QStringLiteral("OA  E1234 C00001"));
        QCOMPARE(fields.company, QStringLiteral("OA  "));
        QCOMPARE(fields.staff, QStringLiteral("E1234 "));
        QCOMPARE(fields.coupon, QStringLiteral("C00001"));
    }
};

// This is the GUI-less main: Money and the Big5 cuts need no widgets.
QTEST_GUILESS_MAIN(VoucherValuesTest)
#include "tst_vouchervalues.moc"

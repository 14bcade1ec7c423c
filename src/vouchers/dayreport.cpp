/*
 * Assembles the end-of-day DayReport from VoucherStore reads and order-item sums. buildDayReport
 * runs the steps in a fixed order onto one report. The day's staff coupons are read once and
 * shared by the company totals, the reconciliation and the repeat search. The reconciliation runs
 * only when the report is set against the orders. buildBusinessDayReport picks the date and outlet
 * from the settings. recordsOfRepeatedCoupons gives the staff-coupon page its record numbers for
 * marking, and dayReportStatements returns the statement texts for sending bare.
 */
#include "vouchers/dayreport.h"

#include "base/clock.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "pos/companies.h"
#include "pos/orderitems.h"
#include "pos/qd3.h"
#include "vouchers/voucherstore.h"
#include "vouchers/workstationday.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <utility>

namespace {

// A staff coupon as the reconciliation matches it: the bill number as ORN_TK keeps it (its
// first ten characters) and the coupon number as its field holds it (six bytes).
using CouponKey = std::pair<QString, QString>;

constexpr int kCheckSeqLength = 10;

// Both parts are trimmed so they compare with the stored key. The remark is first brought to
// StaffCouponRef::kCouponBytes with PadRightB, so a longer remark matches on that leading part
// only.
CouponKey orderCouponKey(const QString& bill, const QString& remark) {
    return {trimBlanks(bill.left(kCheckSeqLength)),
            trimBlanks(PadRightB(remark, StaffCouponRef::kCouponBytes))};
}

void addGiftVouchers(DayReport& report, VoucherStore& store) {
    report.giftVouchers = store.giftVoucherSums(report.businessDate);
    for (const GiftVoucherLine& line : std::as_const(report.giftVouchers)) {
        report.giftVoucherCount += line.count;
        report.giftVoucherTotal += line.total;
    }
    report.giftVoucherCheck.stored = report.giftVoucherTotal;
}

// A QMap keyed by company code keeps the lines in code order. Example: coupons A 100, B 50, A 30
// give lines A (2, 130) and B (1, 50), with 3 and 180 as the report's count and total. A code that
// companyNames lacks gets an empty name.
void addCompanies(DayReport& report, const QList<StoredCoupon>& coupons, Connection& cnt) {
    QMap<QString, CompanyLine> byCode;
    for (const StoredCoupon& coupon : coupons) {
        CompanyLine& line = byCode[coupon.ref.company];
        line.code = coupon.ref.company;
        ++line.count;
        line.total += coupon.amount;
        ++report.staffCouponCount;
        report.staffCouponTotal += coupon.amount;
    }
    const QHash<QString, QString> names = companyNames(cnt);
    for (CompanyLine& line : byCode) {
        line.name = names.value(line.code);
        report.staffCoupons.append(line);
    }
    report.staffCouponCheck.stored = report.staffCouponTotal;
}

// Works in two passes over keys held in sets. Order items whose key no stored coupon has go to
// unstoredCoupons, and stored coupons that no order item has go to couponsWithoutOrder. Because
// sets collapse duplicates, two records with the same bill and coupon both count as matched by one
// order item. The orders total sums every item, matched or not.
void reconcileCoupons(DayReport& report, const QList<StoredCoupon>& coupons, Connection& cnt) {
    QSet<CouponKey> storedKeys;
    for (const StoredCoupon& coupon : coupons)
        storedKeys.insert({coupon.bill, coupon.ref.coupon});

    QSet<CouponKey> orderKeys;
    Money orderTotal;
    for (const OrderItemSum& items : openStaffCouponTotals(cnt)) {
        // Order items carry payments negative, so a sum of -50 becomes 50 here.
        const Money amount = -*items.sum;
        orderTotal += amount;
        const CouponKey key = orderCouponKey(items.bill, items.name);
        orderKeys.insert(key);
        if (!storedKeys.contains(key))
            report.unstoredCoupons.append({trimBlanks(items.bill), trimBlanks(items.name), amount});
    }
    report.staffCouponCheck.orders = orderTotal;

    for (const StoredCoupon& coupon : coupons) {
        if (!orderKeys.contains({coupon.bill, coupon.ref.coupon}))
            report.couponsWithoutOrder.append({coupon.bill, coupon.ref.coupon, coupon.amount});
    }
}

// A coupon is the company and the coupon number; the staff code may differ between records.
using Coupon = std::pair<QString, QString>;

// Returns early when the day has no staff coupons, so the candidate read is never sent. Candidates
// whose company and coupon are not among the day's coupons are skipped. The staff code plays no
// part in the grouping. Only a group with at least two records is reported.
QList<RepeatedCoupon> findRepeatedCoupons(VoucherStore& store, const QString& businessDate,
                                          const QList<StoredCoupon>& coupons) {
    QSet<Coupon> ofTheDay;
    for (const StoredCoupon& coupon : coupons)
        ofTheDay.insert({coupon.ref.company, coupon.ref.coupon});
    if (ofTheDay.isEmpty())
        return {};

    QMap<Coupon, QList<CouponRecord>> records; // ordered by company, then coupon number
    for (const StoredCoupon& candidate : store.couponCandidatesOfDay(businessDate)) {
        const Coupon coupon{candidate.ref.company, candidate.ref.coupon};
        if (!ofTheDay.contains(coupon))
            continue;
        records[coupon].append(
            {candidate.date, candidate.bill, candidate.ref.staff, candidate.amount, candidate.rno});
    }
    QList<RepeatedCoupon> repeated;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (it->size() > 1)
            repeated.append({it.key().first, it.key().second, *it});
    }
    return repeated;
}

void addMarks(DayReport& report, VoucherStore& store) {
    const DayMarks marks = store.marksOfDay(report.businessDate);
    report.markedRecords = marks.marked;
    report.openRecords = marks.records - marks.marked;
}

} // namespace

// When againstOrders is false, both checks keep zero orders and both coupon lists stay empty; the
// stored sums, repeats and marks are still filled in.
DayReport buildDayReport(Connection& cnt, const QString& businessDate, const ReportOutlet& outlet,
                         const QDateTime& madeAt, bool againstOrders) {
    DayReport report;
    report.businessDate = businessDate;
    report.madeAt = madeAt;
    report.outlet = outlet;
    report.againstOrders = againstOrders;

    VoucherStore store(cnt);
    addGiftVouchers(report, store);
    const QList<StoredCoupon> coupons = store.staffCouponsOfDay(businessDate);
    addCompanies(report, coupons, cnt);
    if (againstOrders) {
        report.giftVoucherCheck.orders = -openGiftVoucherTotal(cnt);
        reconcileCoupons(report, coupons, cnt);
    }
    report.repeatedCoupons = findRepeatedCoupons(store, businessDate, coupons);
    addMarks(report, store);
    return report;
}

// Every candidate returned is grouped by company and coupon, without the filter against the day's
// coupons that findRepeatedCoupons applies. Each group of two or more contributes all its record
// numbers. Example: records 11 and 40 holding the same coupon give {11, 40}.
QSet<qint64> recordsOfRepeatedCoupons(Connection& cnt, const QString& businessDate) {
    QHash<Coupon, QList<qint64>> numbers;
    for (const StoredCoupon& record : VoucherStore(cnt).couponCandidateRefsOfDay(businessDate))
        numbers[{record.ref.company, record.ref.coupon}].append(record.rno);
    QSet<qint64> repeated;
    for (const QList<qint64>& records : std::as_const(numbers))
        if (records.size() > 1)
            for (const qint64 rno : records)
                repeated.insert(rno);
    return repeated;
}

// A business date that businessDateProblem rejects throws with code -1 before anything is read.
// Without an otherDay, or when otherDay is the business date, the report is set against the
// orders. Any other day is formatted "yyyy/MM/dd" and reported without them.
DayReport buildBusinessDayReport(const QDate& otherDay) {
    const QString businessDate = posSettings().BusinessDate;
    if (const std::optional<QString> problem = businessDateProblem(businessDate))
        throw Failure{-1, *problem};
    const ReportOutlet outlet{globals().CustName, globals().LoginWS, posSettings().LogoPath};
    QDateTime business;
    parseDateText(businessDate, business); // a date: checked above
    if (!otherDay.isValid() || otherDay == business.date())
        return buildDayReport(sharedConnection(), businessDate, outlet, Clock::now());
    return buildDayReport(sharedConnection(), otherDay.toString(QStringLiteral("yyyy/MM/dd")),
                          outlet, Clock::now(), false);
}

// Only the candidate statement depends on the dialect.
QStringList dayReportStatements(const Dialect& dialect, const QString& businessDate) {
    return {VoucherStore::giftVoucherSumsSql(businessDate),
            openGiftVoucherTotalSql(),
            VoucherStore::dayStaffCouponsSql(businessDate),
            companyNamesSql(),
            openStaffCouponTotalsSql(),
            VoucherStore::couponCandidatesSql(dialect, businessDate),
            VoucherStore::marksSql(businessDate)};
}

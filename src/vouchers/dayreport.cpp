#include "vouchers/dayreport.h"

#include "base/clock.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "pos/qd3.h"
#include "vouchers/voucherstore.h"
#include "vouchers/workstationday.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <utility>

namespace {

// Amounts leave the database as whole ten-thousandths; sums are made of those.
QString unitsOf(const QString& column) {
    return VoucherStore::amountUnitsSql(column);
}
QString sumOfUnits(const QString& column) {
    return VoucherStore::amountUnitsSumSql(column);
}

const QString kSep = QStringLiteral(", ");

QString dayCondition(const QString& businessDate) {
    return QStringLiteral(" where CheckDate = ") + QuotDate(businessDate);
}

// The day's records of one kind. The pay code is compared upper-cased, as the listing reads it;
// compared bare, it would lead a database without statistics to the pay code's index, which holds
// the whole history of the kind, instead of the date's.
QString dayRecordsOfKind(const QString& businessDate, const QLatin1String& payCode) {
    return dayCondition(businessDate) + QStringLiteral(" and UPPER(PAY_CODE) = '") + payCode +
           QStringLiteral("' ");
}

QString giftVouchersSql(const QString& businessDate) {
    return QStringLiteral(" select PAY_REF , count(*) as N , ") +
           sumOfUnits(QStringLiteral("PAY_AMT")) + QStringLiteral(" as T from ORN_TK ") +
           dayRecordsOfKind(businessDate, QLatin1String("VR")) +
           QStringLiteral(" group by PAY_REF order by PAY_REF ");
}

// Company totals need the company field cut by its Big5 width, which no SQL dialect shares:
// the day's staff coupons (a few thousand at most) are summed here.
QString staffCouponsSql(const QString& businessDate) {
    return QStringLiteral(" select RNo , CheckSeq , PAY_REF , ") +
           unitsOf(QStringLiteral("PAY_AMT")) + QStringLiteral(" as A from ORN_TK ") +
           dayRecordsOfKind(businessDate, QLatin1String("BE")) +
           QStringLiteral(" order by CheckSeq , RNo ");
}

QString companyNamesSql() {
    return QStringLiteral(" select Code , Dscp from xxCODE where CodeType = 'ORNGroup' ");
}

QString marksSql(const QString& businessDate) {
    return QStringLiteral(" select count(*) as N , ") +
           QStringLiteral(
               " SUM(CASE WHEN ORNFlag IS NULL OR ORNFlag = '' THEN 0 ELSE 1 END) as M ") +
           QStringLiteral(" from ORN_TK ") + dayCondition(businessDate);
}

// The open order items, as the read of the day's orders takes them.
QString orderGiftVouchersSql() {
    return QStringLiteral(" select ") + sumOfUnits(QStringLiteral("amt")) +
           QStringLiteral(" as T from ORDERI ") + QStringLiteral(" where opdate is null ") +
           QStringLiteral(" and itemcode = 'VR' ");
}

QString orderStaffCouponsSql() {
    return QStringLiteral(" select refcheckno , remark , ") + sumOfUnits(QStringLiteral("amt")) +
           QStringLiteral(" as T from ORDERI ") + QStringLiteral(" where opdate is null ") +
           QStringLiteral(" and itemcode = 'BE' ") +
           QStringLiteral(" group by refcheckno , remark order by refcheckno , remark ");
}

// Every staff-coupon record, of any date, that may share its coupon with one of the day's. The
// coupon field starts at the 11th character when company and staff code are single-byte; with
// double-byte letters in the company it starts earlier, but at the same place for every record
// of that company, so records of one company and coupon still meet here. The exact comparison
// by Big5 fields follows in the program.
//
// Where the characters 11 to 16 are indexed (SQLite, PostgreSQL: voucherstore.cpp) that index
// is the way in, a few records per coupon; the pay code is then compared upper-cased, since a
// planner offered the pay code's index takes it and reads every staff coupon ever stored. On
// SQL Server the pay code's index is the way in: staff coupons are a small part of the records.
QString staffCouponsOfHistory(const Dialect& dialect) {
    return dialect.indexesExpressions() ? QStringLiteral(" where UPPER(PAY_CODE) = 'BE' ")
                                        : QStringLiteral(" where PAY_CODE = 'BE' ");
}

QString repeatCandidatesSql(const Dialect& dialect, const QString& businessDate) {
    return QStringLiteral(" select RNo , CheckDate , CheckSeq , PAY_REF , ") +
           unitsOf(QStringLiteral("PAY_AMT")) + QStringLiteral(" as A from ORN_TK ") +
           staffCouponsOfHistory(dialect) + QStringLiteral(" and SUBSTRING(PAY_REF, 11, 6) in ") +
           QStringLiteral(" ( select SUBSTRING(PAY_REF, 11, 6) from ORN_TK ") +
           dayRecordsOfKind(businessDate, QLatin1String("BE")) + QStringLiteral(" ) ") +
           QStringLiteral(" order by CheckDate , CheckSeq , RNo ");
}

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

qint64 wholeNumber(const QVariant& value) {
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        throw Failure{-1, QStringLiteral("金額不是整數: ") + value.toString()};
    return number;
}

Money money(const QVariant& units) {
    return Money::fromMinorUnits(wholeNumber(units));
}

QDate dateOf(const QVariant& value) {
    QDateTime date;
    return parseDateText(value, date) ? date.date() : QDate();
}

// A staff coupon as the reconciliation matches it: the bill number as ORN_TK keeps it (its
// first ten characters) and the coupon number as its field holds it (six bytes).
using CouponKey = std::pair<QString, QString>;

constexpr int kCheckSeqLength = 10;

CouponKey orderCouponKey(const QString& bill, const QString& remark) {
    return {trimBlanks(bill.left(kCheckSeqLength)),
            trimBlanks(PadRightB(remark, StaffCouponRef::kCouponBytes))};
}

struct StoredCoupon {
    qint64 rno = 0;
    QString bill;
    StaffCouponRef ref;
    Money amount;
};

QList<StoredCoupon> readStoredCoupons(Connection& cnt, const QString& businessDate) {
    QList<StoredCoupon> coupons;
    for (ResultSet rows = cnt.query(staffCouponsSql(businessDate)); !rows.eof(); rows.moveNext()) {
        coupons.append({wholeNumber(rows.value(0)), trimBlanks(text(rows.value(1))),
                        StaffCouponRef::split(text(rows.value(2))).trimmed(),
                        money(rows.value(3))});
    }
    return coupons;
}

void addGiftVouchers(DayReport& report, Connection& cnt) {
    for (ResultSet rows = cnt.query(giftVouchersSql(report.businessDate)); !rows.eof();
         rows.moveNext()) {
        const GiftVoucherLine line{text(rows.value(0)), int(wholeNumber(rows.value(1))),
                                   money(rows.value(2))};
        report.giftVouchers.append(line);
        report.giftVoucherCount += line.count;
        report.giftVoucherTotal += line.total;
    }
    report.giftVoucherCheck.stored = report.giftVoucherTotal;
}

void reconcileGiftVouchers(DayReport& report, Connection& cnt) {
    ResultSet orders = cnt.query(orderGiftVouchersSql());
    report.giftVoucherCheck.orders = -money(orders.value(0));
}

QHash<QString, QString> companyNames(Connection& cnt) {
    QHash<QString, QString> names;
    for (ResultSet rows = cnt.query(companyNamesSql()); !rows.eof(); rows.moveNext())
        names.insert(trimBlanks(text(rows.value(0))), trimBlanks(text(rows.value(1))));
    return names;
}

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

void reconcileCoupons(DayReport& report, const QList<StoredCoupon>& coupons, Connection& cnt) {
    QSet<CouponKey> storedKeys;
    for (const StoredCoupon& coupon : coupons)
        storedKeys.insert({coupon.bill, coupon.ref.coupon});

    QSet<CouponKey> orderKeys;
    Money orderTotal;
    for (ResultSet rows = cnt.query(orderStaffCouponsSql()); !rows.eof(); rows.moveNext()) {
        const QString bill = text(rows.value(0));
        const QString remark = text(rows.value(1));
        const Money amount = -money(rows.value(2));
        orderTotal += amount;
        const CouponKey key = orderCouponKey(bill, remark);
        orderKeys.insert(key);
        if (!storedKeys.contains(key))
            report.unstoredCoupons.append({trimBlanks(bill), trimBlanks(remark), amount});
    }
    report.staffCouponCheck.orders = orderTotal;

    for (const StoredCoupon& coupon : coupons) {
        if (!orderKeys.contains({coupon.bill, coupon.ref.coupon}))
            report.couponsWithoutOrder.append({coupon.bill, coupon.ref.coupon, coupon.amount});
    }
}

// A coupon is the company and the coupon number; the staff code may differ between records.
using Coupon = std::pair<QString, QString>;

QList<RepeatedCoupon> findRepeatedCoupons(Connection& cnt, const QString& businessDate,
                                          const QList<StoredCoupon>& coupons) {
    QSet<Coupon> ofTheDay;
    for (const StoredCoupon& coupon : coupons)
        ofTheDay.insert({coupon.ref.company, coupon.ref.coupon});
    if (ofTheDay.isEmpty())
        return {};

    QMap<Coupon, QList<CouponRecord>> records; // ordered by company, then coupon number
    for (ResultSet rows = cnt.query(repeatCandidatesSql(cnt.dialect(), businessDate)); !rows.eof();
         rows.moveNext()) {
        const StaffCouponRef ref = StaffCouponRef::split(text(rows.value(3))).trimmed();
        const Coupon coupon{ref.company, ref.coupon};
        if (!ofTheDay.contains(coupon))
            continue;
        records[coupon].append({dateOf(rows.value(1)), trimBlanks(text(rows.value(2))), ref.staff,
                                money(rows.value(4)), wholeNumber(rows.value(0))});
    }
    QList<RepeatedCoupon> repeated;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        if (it->size() > 1)
            repeated.append({it.key().first, it.key().second, *it});
    }
    return repeated;
}

// The other records that may hold the coupon of a stored PAY_REF: those whose characters 11 to
// 16 are the same as its own (a record laid out as this one, see repeatCandidatesSql), or are its
// coupon field (a record of single-byte codes, when this one has double-byte letters).
QString otherCandidatesSql(const Dialect& dialect, const QString& payRef, qint64 rno) {
    return QStringLiteral(" select PAY_REF from ORN_TK ") + staffCouponsOfHistory(dialect) +
           QStringLiteral(" and SUBSTRING(PAY_REF, 11, 6) in ( ") +
           SQLQuote(trimBlanks(payRef).mid(10, 6)) + kSep +
           SQLQuote(StaffCouponRef::split(payRef).trimmed().coupon) +
           QStringLiteral(" ) and RNo <> ") + QString::number(rno);
}

void addMarks(DayReport& report, Connection& cnt) {
    ResultSet counts = cnt.query(marksSql(report.businessDate));
    const qint64 records = wholeNumber(counts.value(0));
    report.markedRecords = int(wholeNumber(counts.value(1)));
    report.openRecords = int(records) - report.markedRecords;
}

} // namespace

DayReport buildDayReport(Connection& cnt, const QString& businessDate, const ReportOutlet& outlet,
                         const QDateTime& madeAt, bool againstOrders) {
    DayReport report;
    report.businessDate = businessDate;
    report.madeAt = madeAt;
    report.outlet = outlet;
    report.againstOrders = againstOrders;

    addGiftVouchers(report, cnt);
    const QList<StoredCoupon> coupons = readStoredCoupons(cnt, businessDate);
    addCompanies(report, coupons, cnt);
    if (againstOrders) {
        reconcileGiftVouchers(report, cnt);
        reconcileCoupons(report, coupons, cnt);
    }
    report.repeatedCoupons = findRepeatedCoupons(cnt, businessDate, coupons);
    addMarks(report, cnt);
    return report;
}

QList<RepeatedCoupon> repeatedCouponsOfDay(Connection& cnt, const QString& businessDate) {
    return findRepeatedCoupons(cnt, businessDate, readStoredCoupons(cnt, businessDate));
}

bool couponStoredElsewhere(Connection& cnt, const QString& payRef, qint64 rno) {
    const StaffCouponRef mine = StaffCouponRef::split(payRef).trimmed();
    if (mine.coupon.isEmpty())
        return false;
    for (ResultSet rows = cnt.query(otherCandidatesSql(cnt.dialect(), payRef, rno)); !rows.eof();
         rows.moveNext()) {
        const StaffCouponRef other = StaffCouponRef::split(text(rows.value(0))).trimmed();
        if (other.company == mine.company && other.coupon == mine.coupon)
            return true;
    }
    return false;
}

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

QStringList dayReportStatements(const Dialect& dialect, const QString& businessDate) {
    return {giftVouchersSql(businessDate), orderGiftVouchersSql(),
            staffCouponsSql(businessDate), companyNamesSql(),
            orderStaffCouponsSql(),        repeatCandidatesSql(dialect, businessDate),
            marksSql(businessDate)};
}

#pragma once

#include "vouchers/money.h"
#include "vouchers/voucher.h"
#include "vouchers/voucherstore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Connection;
class Dialect;

// The end-of-day voucher report: what the cashier checks at closing before the upload. It sums
// the voucher records of one business date in ORN_TK, sets them against the vouchers on the open
// bills of the POS order items (ORDERI), and lists every staff coupon of the day that is stored on
// more than one record, whatever that record's date. Nothing here draws: dayreportdocument.h
// lays the figures out on paper.

// The outlet and workstation the report is made for.
struct ReportOutlet {
    QString name;        // CustName of the settings file
    QString workstation; // LoginWS
    QString logoPath;    // LogoPath; empty or missing file: no logo
};

// Staff coupons of one company (the ORNGroup code at the head of PAY_REF).
struct CompanyLine {
    QString code;
    QString name; // Dscp of the code in xxCODE; empty when the code has none
    int count = 0;
    Money total;
};

// One kind's vouchers on the open bills of the orders against those stored for the day.
struct Reconciliation {
    Money orders; // sum of the open order items, sign reversed as the read stores it
    Money stored; // sum of the day's records
    Money difference() const { return orders - stored; }
};

// A staff coupon on one bill, from the orders or from the store.
struct CouponBill {
    QString bill;
    QString coupon;
    Money amount;
};

// One stored record of a repeated staff coupon.
struct CouponRecord {
    QDate date;
    QString bill;
    QString staff;
    Money amount;
    qint64 rno = 0;
};

// A staff coupon (company and coupon number) of the day stored on more than one record.
struct RepeatedCoupon {
    QString company;
    QString coupon;
    QList<CouponRecord> records; // by date, then bill number
};

struct DayReport {
    QString businessDate; // "YYYY/MM/DD"
    QDateTime madeAt;
    ReportOutlet outlet;

    QList<GiftVoucherLine> giftVouchers; // by reference
    int giftVoucherCount = 0;
    Money giftVoucherTotal;

    QList<CompanyLine> staffCoupons; // by company code
    int staffCouponCount = 0;
    Money staffCouponTotal;

    Reconciliation giftVoucherCheck;
    Reconciliation staffCouponCheck;
    QList<CouponBill> unstoredCoupons;     // on open bills, stored on no record of the day
    QList<CouponBill> couponsWithoutOrder; // stored for the day, on no open bill
    QList<RepeatedCoupon> repeatedCoupons; // by company, then coupon number

    int markedRecords = 0; // records of the day carrying an upload mark
    int openRecords = 0;

    // Whether the day was set against the open bills of the orders (the checks and coupon lists
    // above): only the business date is, since the open bills belong to it.
    bool againstOrders = true;

    bool hasVouchers() const { return giftVoucherCount + staffCouponCount > 0; }
};

// Builds the report of `businessDate` ("YYYY/MM/DD") from the database on `cnt`, set against the
// open bills of the orders when `againstOrders`. Throws Failure when a statement fails.
DayReport buildDayReport(Connection& cnt, const QString& businessDate, const ReportOutlet& outlet,
                         const QDateTime& madeAt, bool againstOrders = true);

// The report of this run's business date on the shared connection, for the outlet and
// workstation of the settings, made now; of `otherDay` instead when one is given, its records
// marked and open, without the open bills of the orders (they are the business date's). Throws
// Failure when the business date is missing or no date, or a statement fails.
DayReport buildBusinessDayReport(const QDate& otherDay = {});

// The numbers of the records, of any date, that hold a staff coupon of the business date stored
// on more than one record (the report's repeated coupons): what the staff-coupon page marks
// with kRepeatedCouponStatus when it lists the day.
QSet<qint64> recordsOfRepeatedCoupons(Connection& cnt, const QString& businessDate);
// The status a staff coupon stored on another record as well shows.
inline const QString kRepeatedCouponStatus = QStringLiteral("券號重複使用");

// The statements the report sends in `dialect`, in order, for the benchmark to send them bare.
QStringList dayReportStatements(const Dialect& dialect, const QString& businessDate);

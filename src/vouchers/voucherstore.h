#pragma once

#include "vouchers/voucher.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;
class Dialect;

// An earlier business date whose records the host has not marked yet: the day was never handed
// over, or the host did not take it. Its open records counted and summed by kind.
struct OpenDay {
    QDate date;
    int giftVouchers = 0;
    Money giftTotal;
    int staffCoupons = 0;
    Money staffTotal;

    // "2024/05/04，禮券 2 筆 共 1400.5 元，員工點券 1 筆 共 150 元"
    QString text() const;
};

// Gift vouchers of one voucher reference (PAY_REF), counted and summed.
struct GiftVoucherLine {
    QString reference;
    int count = 0;
    Money total;
};

// A stored staff coupon, its bill number and the fields of its PAY_REF without their blanks, as
// the report and the repeat check compare them.
struct StoredCoupon {
    qint64 rno = 0;
    QDate date;
    QString bill;
    StaffCouponRef ref;
    Money amount;
};

// The records of a day, and how many of them carry the host's upload mark.
struct DayMarks {
    int records = 0;
    int marked = 0;
};

// The voucher table ORN_TK, one row per gift voucher (pay code VR) or staff coupon (BE), and every
// statement the program sends on it. Text values go through SQLQuote, dates through QuotDate,
// amounts as their exact decimal text.
//
// A stored voucher the host has marked for upload (ORNFlag not empty) is never changed nor
// deleted: the conditions of the update and the delete say so themselves, so a mark set after the
// workstation listed the day is kept. Both check that exactly one row changed, so a change of a
// row that is gone (deleted, or replaced by another workstation's read) is told, not passed over.
class VoucherStore {
public:
    // Where a voucher is stored: its business date ("YYYY/MM/DD") and the outlet's code.
    struct Day {
        QString businessDate;
        QString outlet;
    };
    // How a change of a stored row ended.
    enum class Change { Done, RowGone, Failed };

    explicit VoucherStore(Connection& connection);

    // True when ORN_TK can be queried. Logs nothing.
    bool tableExists();
    // Creates ORN_TK and its indexes in the form of the database kind; true when the table was
    // created (a failing index is passed over). Logs nothing.
    bool createTable();
    // The table as the workstation needs it: found and given its missing indexes, or created.
    // False when it can be neither found nor created; the error-log entry "fmROZAV_CreateTable"
    // (no warning box: the caller tells the user) then gives the database's own reason.
    bool ensureTable();
    // Creates the indexes the day's listing and the search for a coupon's other records need,
    // where they are missing (a table made by an older program has only the first three).
    void addMissingIndexes();

    // The stored vouchers of the business date, by bill number, then pay code, each handed to
    // `take` as it is fetched, or all of them in a list. Throws Failure.
    void listDay(const QString& businessDate, const std::function<void(Voucher&&)>& take);
    QList<Voucher> listDay(const QString& businessDate);

    // Stores a voucher not stored yet and gives it the record number the database chose. On
    // failure: error-log entry "ADD_ORN_TK" with its warning, false, the voucher unchanged.
    bool insert(Voucher& voucher, const Day& day);
    // Rewrites a stored, unmarked voucher. On a database failure: entry "UPD_ORN_TK" with its
    // warning and Failed; RowGone (nothing logged) when no unmarked row has its number.
    Change update(const Voucher& voucher, const Day& day);
    // Deletes a stored, unmarked voucher. RowGone when no unmarked row has its number. Throws
    // Failure when the database fails.
    Change remove(const Voucher& voucher);

    // The business dates of the `days` days before `businessDate` that hold records without an
    // upload mark, oldest first. None when `days` is 0 or less. Throws Failure.
    QList<OpenDay> openDaysBefore(const QDate& businessDate, int days);

    // What the day report and the repeat check read; each throws Failure.
    //
    // The day's gift vouchers counted and summed by reference, by reference.
    QList<GiftVoucherLine> giftVoucherSums(const QString& businessDate);
    // The day's staff coupons by bill number, then record number.
    QList<StoredCoupon> staffCouponsOfDay(const QString& businessDate);
    // Every staff coupon, of any date, that may share its coupon with one of the day's, by date,
    // bill number and record number. Only a comparison of the fields tells which do.
    QList<StoredCoupon> couponCandidatesOfDay(const QString& businessDate);
    // The same records with their numbers and coupon fields alone, in no order: all the
    // listing's marks need.
    QList<StoredCoupon> couponCandidateRefsOfDay(const QString& businessDate);
    // Whether the company and coupon number of `payRef` (a staff coupon's PAY_REF as stored) are
    // also stored on a record other than `rno`.
    bool couponStoredElsewhere(const QString& payRef, qint64 rno);
    DayMarks marksOfDay(const QString& businessDate);

    // The read's own statements; each throws Failure. The amount changes only while the row is
    // unmarked: RowGone when no unmarked row has the number.
    int clearGiftVouchers(const QString& businessDate);
    Change updateAmount(qint64 rno, Money amount);

    // The statement texts; those that differ between kinds in the dialect given.
    static QString checkTableSql();
    static QStringList createTableStatements(const Dialect& dialect); // table, then its indexes
    static QString insertSql(const Voucher& voucher, const Day& day, const Dialect& dialect);
    static QString updateSql(const Voucher& voucher, const Day& day);
    static QString dayListingSql(const QString& businessDate);
    static QString giftVoucherClearingSql(const QString& businessDate);
    static QString amountUpdateSql(Money amount, qint64 rno);
    static QString deleteSql(qint64 rno);
    static QString openDaysSql(const QDate& businessDate, int days);
    static QString giftVoucherSumsSql(const QString& businessDate);
    static QString dayStaffCouponsSql(const QString& businessDate);
    static QString couponCandidatesSql(const Dialect& dialect, const QString& businessDate);
    static QString couponCandidateRefsSql(const Dialect& dialect, const QString& businessDate);
    static QString otherCouponRecordsSql(const Dialect& dialect, const QString& payRef, qint64 rno);
    static QString marksSql(const QString& businessDate);

private:
    friend class DayWrite;
    bool create(); // throws Failure when the table statement fails
    qint64 insertAndFetchKey(const Voucher& voucher, const Day& day);
    QStringList indexNames();

    Connection& cnt;
};

// The read of the day's orders writes as one: the clearing of the day's gift vouchers and every
// insert and amount update after it become visible together, to the host and to every other
// workstation, when the read ends. A read killed midway leaves ORN_TK as it was before.
//
// Reads are also taken one at a time: a second workstation's read waits here for the first to
// end and then reads the orders afresh, so two reads at once leave exactly one read's rows. A
// wait longer than the connection's lock time-out ends in Failure.
//
// What a read stored before it stopped on a failure is kept: a statement that fails undoes
// itself alone (on PostgreSQL each stands behind its own savepoint), and the read then commits.
// A commit that does not go through is a Failure, so a read never reports rows that were rolled
// back.
class DayWrite {
public:
    explicit DayWrite(VoucherStore& store); // throws Failure when the lock is not had in time
    ~DayWrite();                            // ends a write not committed, keeping what it did
    DayWrite(const DayWrite&) = delete;
    DayWrite& operator=(const DayWrite&) = delete;

    // Throws Failure when the writes could not be committed: they are then rolled back, as far
    // as the connection can still say so.
    void commit();

private:
    void begin();
    void rollBack();

    VoucherStore& store;
    bool open = false;
};

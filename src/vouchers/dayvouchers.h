#pragma once

#include "vouchers/vouchermodel.h"
#include "vouchers/voucherstore.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

class Connection;

// The day's vouchers as the workstation holds them: the page of gift vouchers (pay code VR) and
// the page of staff coupons (BE), and the flows that fill them from the voucher store and the POS
// order items and store their rows back. Nothing here draws or asks: a window shows the pages and
// wires its buttons to these flows; the command line runs the read without any window.
//
// Failures are logged under the routine names the workstation has always used.
class DayVouchers {
public:
    explicit DayVouchers(Connection& connection);

    VoucherModel giftVouchers{VoucherPage::giftVouchers()};
    VoucherModel staffCoupons{VoucherPage::staffCoupons()};
    VoucherModel& page(PayCode payCode);

    QString outletCode;           // written into every stored row
    bool skipStaffCoupons = true; // the read leaves the staff coupons of the orders alone
    // Called between the long steps of a read, so that a window can repaint meanwhile.
    std::function<void()> betweenSteps = [] {};
    // Shows why a row was not stored (a refusal, not a failure).
    std::function<void(const QString&)> showRefusal = [](const QString&) {};

    // fmROZAV_GetORNData: appends the stored vouchers of the business date to the pages; a
    // staff coupon stored on another record as well shows kRepeatedCouponStatus (dayreport.h).
    void listDay();

    // What one read did.
    struct ReadSummary {
        bool complete = false; // no step of the read failed
        int giftVouchers = 0;  // gift-voucher rows stored by the read, and their sum
        Money giftTotal;
        int staffCoupons = 0; // staff coupons of the orders, stored or waiting for their codes
        Money staffTotal;
    };
    // The read of the day's orders as one write (voucherstore.h): the day's gift vouchers are
    // cleared and read anew as a whole, hand-entered ones included; gift vouchers are stored at
    // once, staff coupons only added to their page, to be stored once the cashier has completed
    // them. Failures before the orders are read are logged under `logName`, the read's own
    // under "fmROZAV_GetOrder".
    ReadSummary readDay(const QString& logName);

    // fmROZAV_UpdateVR and fmROZAV_UpdateBE: stores one row of a page, inserted when it has no
    // record number yet, and leaves in its status what became of it (a staff coupon stored on
    // another record as well: kRepeatedCouponStatus). A staff coupon without
    // coupon number or company is not stored: showRefusal says why.
    void storeRow(PayCode payCode, int row);

    // Deletes the stored voucher of a row, then the row. Throws Failure when the database fails
    // or the voucher is no longer there to delete (gone, or marked by the host): the row stays.
    void deleteRow(PayCode payCode, int row);

private:
    void markRepeatedCoupons();
    void markIfRepeated(int row);
    void readGiftVouchers(ReadSummary& summary, QList<Voucher>& read);
    void readStaffCoupons(ReadSummary& summary);
    void takeAmount(int row, Money amount);
    void listAgain();
    void countStored(ReadSummary& summary, const QSet<qint64>& numbers);
    QString voucherReference(const QString& itemName);
    bool storeStaffCouponChecked(int row);
    VoucherStore::Day day() const;

    Connection& cnt;
    VoucherStore store;
    // Within one read a menu item's control flag is asked once, however many bills carry it.
    QHash<QString, QString> referenceByItemName;
};

#pragma once

#include <QHash>
#include <QString>

#include "vouchers/voucherstore.h"

class FlexGrid;

// The day's vouchers in the workstation's two grids: the listing of the stored records of the
// business date, the read of the vouchers handed in on the open bills of the POS order items,
// and the store of one gift-voucher row. A row of either grid is recognised by its key in
// column 0, the bill number, "_" and the voucher reference.

// Columns of the gift-voucher grid fgVR.
namespace VRCol {
enum { Key, RNo, CheckSeq, Amount, PayRef, ORNFlag, Status, Count };
}
// Columns of the staff-coupon grid fgBE.
namespace BECol {
enum { Key, RNo, CheckSeq, Amount, Company, Staff, Coupon, ORNFlag, Status, Count };
}

class OrderReader {
public:
    OrderReader(FlexGrid& fgVR, FlexGrid& fgBE);

    QString outletCode;           // written into every stored row
    bool skipStaffCoupons = true; // the read leaves the staff coupons of the orders alone

    // fmROZAV_GetORNData: appends the stored records of the business date to the grids.
    void listDay();
    // The read of the day's orders as one write (voucherstore.h): the day's gift vouchers are
    // cleared and read anew as a whole, hand-entered ones included. Failures before the orders
    // are read are logged under `logName`.
    void readDay(const QString& logName);
    // fmROZAV_UpdateVR: stores one gift-voucher row, inserted when it has no record number yet.
    void updateVR(int row);

private:
    // fmROZAV_GetOrder: reads the vouchers of the open bills. Gift vouchers are stored at once;
    // staff coupons go into the grid only, to be stored once the cashier has completed them.
    void readOrders();
    void appendListed(const Voucher& voucher);
    void readGiftVouchers();
    void readStaffCoupons();
    QString voucherReference(const QString& itemName);

    VoucherStore::Day day() const;

    FlexGrid& vr;
    FlexGrid& be;
    VoucherStore store;
    // Within one read a menu item's control flag is asked once, however many bills carry it.
    QHash<QString, QString> referenceByItemName;
};

#pragma once

#include "vouchers/money.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;

// The POS order items (ORDERI) the day's vouchers come from: the open items (no opdate yet) of
// item code VR, gift vouchers, and BE, staff coupons, each bill's summed; and the menu items
// (MENUITEM) whose control flag is a gift voucher's reference. The items carry payments
// negative. Each read throws Failure when the database fails.

// The open items of one bill and one name, summed as the read of the day's orders takes them.
struct OrderItemSum {
    QString bill; // refcheckno, whole
    QString name; // a gift voucher's item name; a staff coupon's remark, its coupon number
    // None when the database's sum is no number, or one beyond the money column's range; 0 for
    // items without an amount.
    std::optional<Money> sum;
    QString sumText; // when there is none: the sum as the database gave it, to say why
};

// By bill, then name.
QList<OrderItemSum> openGiftVoucherItems(Connection& cnt);
QList<OrderItemSum> openStaffCouponItems(Connection& cnt);
// The control flag of the gift-voucher menu item named `itemName`; empty when there is none.
QString voucherReferenceOf(Connection& cnt, const QString& itemName);

// What the day report sets against the store, in exact ten-thousandths: the sum of every open
// gift-voucher item, and the open staff-coupon items summed by bill and remark, by bill.
Money openGiftVoucherTotal(Connection& cnt);
QList<OrderItemSum> openStaffCouponTotals(Connection& cnt); // sum always there
QString openGiftVoucherTotalSql();
QString openStaffCouponTotalsSql();

#pragma once

// Voucher records and POS order items written straight into a test database, around the program,
// for the tests of what the program makes of them.
#include "base/literals.h"
#include "base/utils.h"
#include "testdatabase.h"
#include "vouchers/voucher.h"

// A record of ORN_TK. `date` is a business date "YYYY/MM/DD", `amount` an SQL number.
inline void storeVoucherRecord(TestDatabase& db, const QString& date, const QString& bill,
                               const QString& payCode, const QString& payRef, const QString& amount,
                               const QString& mark = QString()) {
    db.exec(QStringLiteral("INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, "
                           "ORNFlag, OUTLET, Remark) VALUES (%1, %2, %3, %4, %5, %6, '01', '')")
                .arg(QuotDate(date), SQLQuote(bill), SQLQuote(payCode), SQLQuote(payRef), amount,
                     SQLQuote(mark)));
}

// A staff coupon's PAY_REF as the window lays it in: 4, 6 and 6 bytes of Big5.
inline QString staffCouponRef(const QString& company, const QString& staff, const QString& coupon) {
    return StaffCouponRef{company, staff, coupon}.compose();
}

// An item line of ORDERI; an item of a closed bill carries the business date `closedOn`.
inline void addOrderItem(TestDatabase& db, const QString& bill, const QString& itemCode,
                         const QString& amount, const QString& remark,
                         const QString& closedOn = QString()) {
    static int seq = 0;
    db.exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt, "
                           "remark, opdate) VALUES ('X', %1, %2, 'n', %3, %4, %5, %6)")
                .arg(++seq)
                .arg(SQLQuote(bill), SQLQuote(itemCode), amount, SQLQuote(remark),
                     closedOn.isEmpty() ? QStringLiteral("NULL") : QuotDate(closedOn)));
}

#pragma once

#include "vouchers/money.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// One voucher of the business date, as the workstation holds it: a gift voucher (pay code VR)
// with its voucher reference, or a staff coupon (BE) with its company short code, staff code and
// coupon number. It is stored as one row of ORN_TK; `rno` is that row's record number, none
// while the voucher is not stored.
enum class PayCode { GiftVoucher, StaffCoupon };

QString payCodeText(PayCode code); // "VR" or "BE"

struct Voucher {
    PayCode payCode = PayCode::GiftVoucher;
    std::optional<qint64> rno; // 0 after an insert of a staff coupon failed, as it is shown
    QString bill;              // CheckSeq: the first ten characters of the bill number
    QString reference;         // gift voucher: PAY_REF
    QString company;           // staff coupon: the three fields PAY_REF is laid out from
    QString staff;
    QString coupon;
    Money amount;
    QString mark;   // ORNFlag: the host's upload mark; a marked voucher is not changed
    QString status; // what the last action on the voucher left to say ("寫入上傳檔失敗", ...)

    bool isStored() const { return rno.value_or(0) > 0; }
    bool isMarked() const { return !mark.isEmpty(); }
    // The voucher's identity within its page: the bill, "_" and the voucher reference, which
    // for a staff coupon is its coupon number.
    QString key() const;
    // PAY_REF as stored: a gift voucher's reference, or a staff coupon's company (4 bytes of
    // Big5), staff code (6) and coupon number (6), each padded to its width.
    QString payRef() const;
};

// Its texts and numbers may move in memory as they are: a page's list grows without copying.
Q_DECLARE_TYPEINFO(Voucher, Q_RELOCATABLE_TYPE);

// The key of a voucher with the bill and reference given; the one place the format is made.
QString voucherKey(const QString& bill, const QString& reference);

// A staff coupon's PAY_REF: its company short code, staff code and coupon number laid side by
// side in fields of 4, 6 and 6 bytes of Big5, each filled with blanks up to its width and cut
// to it when longer (PadRightB). Composing and cutting both count bytes, so a double-byte staff
// code reads back as it was laid in. For single-byte values the fields are characters 1 to 4,
// 5 to 10 and 11 to 16.
struct StaffCouponRef {
    static constexpr int kCompanyBytes = 4;
    static constexpr int kStaffBytes = 6;
    static constexpr int kCouponBytes = 6;

    QString company;
    QString staff;
    QString coupon;

    // The 16 positions as stored. The company goes in without leading blanks: the store drops
    // the blanks around a text, and a blank at the front would shift every field behind it.
    QString compose() const;
    // The three fields of a stored PAY_REF, each as its bytes hold it, blanks included; a field
    // that the stored text, trimmed at its end by the store, no longer reaches is empty.
    static StaffCouponRef split(const QString& payRef);
    // The fields without their surrounding blanks, as the report and the repeat check compare
    // them.
    StaffCouponRef trimmed() const;
};

/*
 * Names the pay codes, builds each voucher's page key and its stored PAY_REF, and lays a staff
 * coupon's three fields into PAY_REF by Big5 byte widths and cuts them back out the same way, so
 * compose and split agree.
 */
#include "vouchers/voucher.h"

#include "base/big5.h"
#include "base/utils.h"

#include <QStringBuilder>

QString payCodeText(PayCode code) {
    return code == PayCode::StaffCoupon ? QStringLiteral("BE") : QStringLiteral("VR");
}

QString voucherKey(const QString& bill, const QString& reference) {
    return bill % QLatin1Char('_') % reference;
}

QString Voucher::key() const {
    // A staff coupon's key leaves out company and staff code: two coupons with the same bill and
    // coupon number share one key.
    return voucherKey(bill, payCode == PayCode::StaffCoupon ? coupon : reference);
}

QString Voucher::payRef() const {
    if (payCode == PayCode::GiftVoucher)
        return reference;
    return StaffCouponRef{company, staff, coupon}.compose();
}

QString StaffCouponRef::compose() const {
    return PadRightB(company.trimmed(), kCompanyBytes) + PadRightB(staff, kStaffBytes) +
           PadRightB(coupon, kCouponBytes);
}

StaffCouponRef StaffCouponRef::split(const QString& payRef) {
    // In single-byte text every character is one byte: the fields are cut where they stand,
    // without a round trip through Big5 (a listing cuts one reference per staff coupon).
    if (Big5::isSingleByte(payRef))
        return {payRef.mid(0, kCompanyBytes), payRef.mid(kCompanyBytes, kStaffBytes),
                payRef.mid(kCompanyBytes + kStaffBytes, kCouponBytes)};
    // Here a character may take two bytes, so the text is encoded once and each field is cut from
    // its bytes; a staff code of three double-byte characters fills its six bytes exactly.
    const QByteArray bytes = Big5::fromUnicode(payRef);
    const auto field = [&bytes](int from, int width) {
        return Big5::toUnicode(bytes.mid(from, width));
    };
    return {field(0, kCompanyBytes), field(kCompanyBytes, kStaffBytes),
            field(kCompanyBytes + kStaffBytes, kCouponBytes)};
}

StaffCouponRef StaffCouponRef::trimmed() const {
    return {trimBlanks(company), trimBlanks(staff), trimBlanks(coupon)};
}

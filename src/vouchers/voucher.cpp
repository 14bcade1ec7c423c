#include "vouchers/voucher.h"

#include "base/utils.h"

#include <QStringBuilder>

namespace {
// Field widths, in bytes of Big5, of a staff coupon's PAY_REF.
constexpr int kCompanyWidth = 4;
constexpr int kStaffWidth = 6;
constexpr int kCouponWidth = 6;
} // namespace

QString payCodeText(PayCode code) {
    return code == PayCode::StaffCoupon ? QStringLiteral("BE") : QStringLiteral("VR");
}

QString voucherKey(const QString& bill, const QString& reference) {
    return bill % QLatin1Char('_') % reference;
}

QString Voucher::key() const {
    return voucherKey(bill, payCode == PayCode::StaffCoupon ? coupon : reference);
}

// The company goes in without leading blanks: the store drops the blanks around a text, and a
// blank at the front would shift every field behind it.
QString Voucher::payRef() const {
    if (payCode == PayCode::GiftVoucher)
        return reference;
    return PadRightB(company.trimmed(), kCompanyWidth) + PadRightB(staff, kStaffWidth) +
           PadRightB(coupon, kCouponWidth);
}

// The stored text is cut by characters, as the listing has always shown it.
void splitStaffCouponRef(const QString& payRef, QString& company, QString& staff, QString& coupon) {
    company = payRef.left(4);
    staff = payRef.mid(4, 6);
    coupon = payRef.mid(10, 6);
}

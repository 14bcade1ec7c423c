#include "vouchers/dayvouchers.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "base/literals.h"
#include "db/dbclient.h"
#include "pos/qd3.h"
#include "vouchers/dayreport.h"

#include <QSet>
#include <algorithm>

#include <optional>

namespace {

const QString kGiftVoucherGroupsSql =
    QStringLiteral(" select refcheckno , itemname , sum(amt) as TAmt from orderi ") +
    QStringLiteral(" where opdate is null ") + QStringLiteral(" and itemcode = 'VR' ") +
    QStringLiteral(" group by refcheckno, itemname ") +
    QStringLiteral(" order by refcheckno, itemname ");

const QString kStaffCouponGroupsSql =
    QStringLiteral(" SELECT refcheckno, remark ,  sum(amt) as TAmt FROM ORDERI ") +
    QStringLiteral(" where opdate is null ") + QStringLiteral(" and itemcode = 'BE' ") +
    QStringLiteral(" group by refcheckno ,remark ") +
    QStringLiteral(" order by refcheckno, remark ");

// Bills are matched on their first ten characters, as ORN_TK keeps them.
constexpr int kCheckSeqLength = 10;

// A stored voucher that is gone, or has been marked by the host since it was listed.
constexpr int kRowGoneError = 3021;
const QString kRowGone = QStringLiteral("此筆記錄已被刪除或已上傳，請重新讀取");

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// The sum of a bill's items as the read stores it: the order items carry payments negative.
// A value that is no number counts as nothing.
Money paidAmount(const QVariant& value) {
    return -Money::fromDatabase(value).value_or(Money());
}

} // namespace

DayVouchers::DayVouchers(Connection& connection)
    : cnt(connection)
    , store(connection) {}

VoucherModel& DayVouchers::page(PayCode payCode) {
    return payCode == PayCode::StaffCoupon ? staffCoupons : giftVouchers;
}

VoucherStore::Day DayVouchers::day() const {
    return {posSettings().BusinessDate, outletCode};
}

void DayVouchers::listDay() {
    try {
        QList<Voucher> listed = store.listDay(posSettings().BusinessDate);
        const auto isGift = [](const Voucher& voucher) {
            return voucher.payCode == PayCode::GiftVoucher;
        };
        // Each page's list is sized once: grown voucher by voucher, a busy day's lists would
        // pass through many blocks, and the listing's memory peak is here.
        const qsizetype giftCount = std::count_if(listed.cbegin(), listed.cend(), isGift);
        QList<Voucher> gifts;
        QList<Voucher> coupons;
        gifts.reserve(giftCount);
        coupons.reserve(listed.size() - giftCount);
        for (Voucher& voucher : listed)
            (isGift(voucher) ? gifts : coupons).append(std::move(voucher));
        listed = {};
        giftVouchers.append(std::move(gifts));
        staffCoupons.append(std::move(coupons));
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_GetORNData"), failure);
        return;
    }
    markRepeatedCoupons();
}

// A staff coupon is redeemed once: one whose company and number are stored on another record
// too, of any date, says so in its status. The listing stands without the mark when the
// search fails; the entry tells why the marks are missing.
void DayVouchers::markRepeatedCoupons() {
    try {
        QSet<qint64> repeated;
        for (const RepeatedCoupon& coupon : repeatedCouponsOfDay(cnt, posSettings().BusinessDate))
            for (const CouponRecord& record : coupon.records)
                repeated.insert(record.rno);
        for (int row = 0; row < staffCoupons.count(); ++row)
            if (repeated.contains(staffCoupons.at(row).rno.value_or(0)))
                staffCoupons.setStatus(row, kRepeatedCouponStatus);
    } catch (const Failure& failure) {
        ErrLog(QStringLiteral("fmROZAV_GetORNData"), failure);
    }
}

DayVouchers::ReadSummary DayVouchers::readDay(const QString& logName) {
    ReadSummary summary;
    std::optional<DayWrite> write;
    try {
        write.emplace(store);
        store.clearGiftVouchers(posSettings().BusinessDate);
        giftVouchers.clear();
        betweenSteps();
    } catch (const Failure& failure) {
        ErrLogMsg(logName, failure);
        return summary;
    }
    referenceByItemName.clear();
    // The page takes the read's gift vouchers in one step at the end, however the read ends:
    // a view hears of them once instead of once a bill.
    QList<Voucher> read;
    try {
        summary.complete = true;
        readGiftVouchers(summary, read);
        betweenSteps();
        if (!skipStaffCoupons)
            readStaffCoupons(summary);
        write->commit();
    } catch (const Failure& failure) {
        summary.complete = false;
        ErrLogMsg(QStringLiteral("fmROZAV_GetOrder"), failure);
    }
    for (const Voucher& voucher : std::as_const(read)) {
        if (voucher.isStored()) {
            ++summary.giftVouchers;
            summary.giftTotal += voucher.amount;
        }
    }
    giftVouchers.append(std::move(read));
    return summary;
}

void DayVouchers::readGiftVouchers(ReadSummary& summary, QList<Voucher>& read) {
    QHash<QString, qsizetype> rowOfKey;
    ResultSet groups = cnt.query(kGiftVoucherGroupsSql);
    for (; !groups.eof(); groups.moveNext()) {
        Voucher voucher;
        voucher.bill = text(groups.value(QStringLiteral("refcheckno"))).left(kCheckSeqLength);
        voucher.amount = paidAmount(groups.value(QStringLiteral("TAmt")));
        voucher.reference = voucherReference(text(groups.value(QStringLiteral("ItemName"))));

        // Items of one bill and control flag under several menu names are one voucher row.
        const QString key = voucher.key();
        if (const auto known = rowOfKey.constFind(key); known != rowOfKey.constEnd()) {
            Voucher& summed = read[*known];
            summed.amount += voucher.amount;
            if (summed.isStored())
                store.updateAmount(*summed.rno, summed.amount);
            continue;
        }
        if (!store.insert(voucher, day())) {
            voucher.status = QStringLiteral("寫入上傳檔失敗");
            summary.complete = false;
            // The insert may have failed because the database is gone: the next bill asks its
            // control flag again, so that the read stops there as it would asking every time.
            referenceByItemName.clear();
        }
        rowOfKey.insert(key, read.size());
        read.append(std::move(voucher));
    }
}

QString DayVouchers::voucherReference(const QString& itemName) {
    if (const auto known = referenceByItemName.constFind(itemName);
        known != referenceByItemName.constEnd())
        return *known;
    const QString sql = QStringLiteral(" select ctrlflag from menuitem ") +
                        QStringLiteral(" where itemname = ") + SQLQuote(itemName) +
                        QStringLiteral(" and itemcode = ") + SQLQuote(QStringLiteral("VR"));
    ResultSet menuItem = cnt.query(sql);
    const QString reference =
        menuItem.eof() ? QString() : text(menuItem.value(QStringLiteral("ctrlflag")));
    referenceByItemName.insert(itemName, reference);
    return reference;
}

void DayVouchers::readStaffCoupons(ReadSummary& summary) {
    ResultSet groups = cnt.query(kStaffCouponGroupsSql);
    for (; !groups.eof(); groups.moveNext()) {
        Voucher coupon;
        coupon.payCode = PayCode::StaffCoupon;
        coupon.coupon = text(groups.value(QStringLiteral("Remark")));
        coupon.bill = text(groups.value(QStringLiteral("refcheckno"))).left(kCheckSeqLength);
        coupon.amount = paidAmount(groups.value(QStringLiteral("TAmt")));
        ++summary.staffCoupons;
        summary.staffTotal += coupon.amount;

        if (const int row = staffCoupons.findRow(coupon.key()); row >= 0) {
            Voucher listed = staffCoupons.at(row);
            if (listed.amount != coupon.amount) {
                listed.amount = coupon.amount;
                staffCoupons.replace(row, listed);
                if (listed.isStored())
                    store.updateAmount(*listed.rno, listed.amount);
            }
            continue;
        }
        // Not stored yet: the row gets its record once it has a company and a staff code.
        staffCoupons.append(coupon);
    }
}

void DayVouchers::storeRow(PayCode payCode, int row) {
    const QString logName = payCode == PayCode::StaffCoupon ? QStringLiteral("fmROZAV_UpdateBE")
                                                            : QStringLiteral("fmROZAV_UpdateVR");
    try {
        VoucherModel& model = page(payCode);
        Voucher voucher = model.at(row);
        if (payCode == PayCode::StaffCoupon && !storeStaffCouponChecked(row))
            return;
        voucher.status.clear();
        if (!voucher.isStored()) {
            if (!store.insert(voucher, day())) {
                const bool coupon = payCode == PayCode::StaffCoupon;
                if (coupon)
                    voucher.rno = 0; // a staff coupon tried and not stored shows 0
                voucher.status =
                    coupon ? QStringLiteral("新增上傳檔失敗") : QStringLiteral("寫入上傳檔失敗");
            }
        } else if (store.update(voucher, day()) != VoucherStore::Change::Done) {
            voucher.status = QStringLiteral("更新上傳檔失敗");
        }
        if (payCode == PayCode::StaffCoupon && voucher.isStored() && voucher.status.isEmpty() &&
            couponStoredElsewhere(cnt, voucher.payRef(), *voucher.rno))
            voucher.status = kRepeatedCouponStatus;
        model.replace(row, voucher);
    } catch (const Failure& failure) {
        ErrLogMsg(logName, failure);
    }
}

// A coupon number or company of blanks alone is no coupon number or company.
bool DayVouchers::storeStaffCouponChecked(int row) {
    const Voucher& coupon = staffCoupons.at(row);
    if (coupon.coupon.trimmed().isEmpty()) {
        showRefusal(QStringLiteral("一定輸入券號"));
        return false;
    }
    if (coupon.company.trimmed().isEmpty()) {
        showRefusal(QStringLiteral("請一定要指定公司簡稱"));
        return false;
    }
    return true;
}

void DayVouchers::deleteRow(PayCode payCode, int row) {
    VoucherModel& model = page(payCode);
    const Voucher& voucher = model.at(row);
    if (voucher.isStored() && store.remove(voucher) == VoucherStore::Change::RowGone)
        throw Failure{kRowGoneError, kRowGone};
    model.remove(row);
}

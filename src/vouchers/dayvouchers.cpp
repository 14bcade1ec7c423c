#include "vouchers/dayvouchers.h"

#include "base/errorlog.h"
#include "base/failure.h"
#include "db/dbclient.h"
#include "pos/orderitems.h"
#include "pos/qd3.h"
#include "vouchers/dayreport.h"

#include <QSet>

#include <optional>

namespace {

// Bills are matched on their first ten characters, as ORN_TK keeps them.
constexpr int kCheckSeqLength = 10;

// A stored voucher that is gone, or has been marked by the host since it was listed.
constexpr int kRowGoneError = 3021;
const QString kRowGone = QStringLiteral("此筆記錄已被刪除或已上傳，請重新讀取");

// What a voucher whose amount cannot be stored shows, and what it is refused with.
const QString kAmountRefused = QStringLiteral("金額錯誤，未寫入");

Failure amountRefusal(const QString& bill, const QString& reason) {
    return Failure{Money::kAmountOutOfRange,
                   QStringLiteral("帳單 %1 的金額未寫入上傳檔: %2").arg(bill, reason)};
}

// The sum of a bill's items as the read stores it: the order items carry payments negative.
// Throws the refusal of `bill` for a sum that is no number, or one beyond the range of the money
// column.
Money paidAmount(const OrderItemSum& items, const QString& bill) {
    if (!items.sum)
        throw amountRefusal(bill,
                            QStringLiteral("%1 不是數字，或超出金額欄位的範圍").arg(items.sumText));
    try {
        return -*items.sum;
    } catch (const Failure& failure) {
        throw amountRefusal(bill, failure.message);
    }
}

// A voucher whose amount was refused: logged without a box (a read may meet many), shown in its
// status, never stored.
void refuseAmount(Voucher& voucher, const Failure& refusal) {
    voucher.status = kAmountRefused;
    ErrLog(QStringLiteral("fmROZAV_GetOrder"), refusal);
}

// A row the host marked, or another workstation deleted, since the page was listed: the read
// leaves it as it stands and says so.
Failure markedRowKept(const Voucher& voucher, Money amount) {
    return Failure{kRowGoneError, QStringLiteral("記錄 %1 (帳單 %2) 已上傳或已刪除，金額未改為 %3")
                                      .arg(voucher.rno.value_or(0))
                                      .arg(voucher.bill, amount.toString())};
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
    // Each voucher goes to its page's list as its row is fetched: the day's answer is never held
    // beside the vouchers built from it, which is where a busy day's listing peaked.
    // A listing that fails midway keeps the rows it listed.
    QList<Voucher> gifts;
    QList<Voucher> coupons;
    bool whole = true;
    try {
        store.listDay(posSettings().BusinessDate, [&](Voucher&& voucher) {
            (voucher.payCode == PayCode::GiftVoucher ? gifts : coupons).append(std::move(voucher));
        });
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_GetORNData"), failure);
        whole = false;
    }
    giftVouchers.append(std::move(gifts));
    staffCoupons.append(std::move(coupons));
    if (whole)
        markRepeatedCoupons();
}

// A staff coupon is redeemed once: one whose company and number are stored on another record
// too, of any date, says so in its status. The listing stands without the mark when the
// search fails; the entry tells why the marks are missing.
void DayVouchers::markRepeatedCoupons() {
    try {
        const QSet<qint64> repeated = recordsOfRepeatedCoupons(cnt, posSettings().BusinessDate);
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
    summary.complete = true;
    try {
        readGiftVouchers(summary, read);
        betweenSteps();
        if (!skipStaffCoupons)
            readStaffCoupons(summary);
    } catch (const Failure& failure) {
        summary.complete = false;
        ErrLogMsg(QStringLiteral("fmROZAV_GetOrder"), failure);
    }
    // What was read before a failure is kept: it is committed all the same.
    bool committed = true;
    try {
        write->commit();
    } catch (const Failure& failure) {
        summary.complete = committed = false;
        ErrLogMsg(QStringLiteral("fmROZAV_GetOrder"), failure);
    }
    QSet<qint64> numbers; // the records this read stored
    for (const Voucher& voucher : std::as_const(read))
        if (voucher.isStored())
            numbers.insert(*voucher.rno);
    giftVouchers.append(std::move(read));
    if (!committed)
        listAgain(); // the pages no longer say what the table holds
    countStored(summary, numbers);
    return summary;
}

// The pages as the table holds them after a write whose end is not known: the stored vouchers
// listed afresh, the staff coupons that wait for their codes kept as they are.
void DayVouchers::listAgain() {
    QList<Voucher> waiting;
    for (int row = 0; row < staffCoupons.count(); ++row)
        if (!staffCoupons.at(row).isStored())
            waiting.append(staffCoupons.at(row));
    giftVouchers.clear();
    staffCoupons.clear();
    listDay();
    for (const Voucher& coupon : std::as_const(waiting))
        if (staffCoupons.findRow(coupon.key()) < 0)
            staffCoupons.append(coupon);
}

// The gift vouchers of this read that the table holds, as the page now shows them.
void DayVouchers::countStored(ReadSummary& summary, const QSet<qint64>& numbers) {
    try {
        for (int row = 0; row < giftVouchers.count(); ++row) {
            const Voucher& voucher = giftVouchers.at(row);
            if (numbers.contains(voucher.rno.value_or(0))) {
                ++summary.giftVouchers;
                summary.giftTotal += voucher.amount;
            }
        }
    } catch (const Failure& failure) {
        summary.complete = false;
        ErrLog(QStringLiteral("fmROZAV_GetOrder"), failure);
    }
}

void DayVouchers::readGiftVouchers(ReadSummary& summary, QList<Voucher>& read) {
    QHash<QString, qsizetype> rowOfKey;
    for (const OrderItemSum& items : openGiftVoucherItems(cnt)) {
        Voucher voucher;
        voucher.bill = items.bill.left(kCheckSeqLength);
        voucher.reference = voucherReference(items.name);
        const QString key = voucher.key();
        // Items of one bill and control flag under several menu names are one voucher row. A row
        // whose amount was refused stays refused: a part of its bill's sum is not the sum.
        const auto known = rowOfKey.constFind(key);
        Voucher* summed = known != rowOfKey.constEnd() ? &read[*known] : nullptr;
        if (summed && summed->status == kAmountRefused)
            continue;
        try {
            voucher.amount = paidAmount(items, voucher.bill);
            if (summed)
                voucher.amount = summed->amount + voucher.amount;
        } catch (const Failure& refusal) {
            summary.complete = false;
            refuseAmount(summed ? *summed : voucher, refusal);
            if (!summed) {
                rowOfKey.insert(key, read.size());
                read.append(std::move(voucher));
            }
            continue;
        }
        if (summed) {
            // The row changes only once the table has taken the sum.
            if (summed->isStored() &&
                store.updateAmount(*summed->rno, voucher.amount) != VoucherStore::Change::Done)
                throw markedRowKept(*summed, voucher.amount);
            summed->amount = voucher.amount;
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
    const QString reference = voucherReferenceOf(cnt, itemName);
    referenceByItemName.insert(itemName, reference);
    return reference;
}

void DayVouchers::readStaffCoupons(ReadSummary& summary) {
    for (const OrderItemSum& items : openStaffCouponItems(cnt)) {
        Voucher coupon;
        coupon.payCode = PayCode::StaffCoupon;
        coupon.coupon = items.name;
        coupon.bill = items.bill.left(kCheckSeqLength);
        const int row = staffCoupons.findRow(coupon.key());
        try {
            coupon.amount = paidAmount(items, coupon.bill);
        } catch (const Failure& refusal) {
            summary.complete = false;
            refuseAmount(coupon, refusal);
            if (row >= 0)
                staffCoupons.setStatus(row, coupon.status);
            else
                staffCoupons.append(coupon);
            continue;
        }
        ++summary.staffCoupons;
        summary.staffTotal += coupon.amount;
        if (row >= 0) {
            takeAmount(row, coupon.amount);
            continue;
        }
        // Not stored yet: the row gets its record once it has a company and a staff code.
        staffCoupons.append(coupon);
    }
}

// The amount of the orders for a listed staff coupon. A stored one the host has marked, or that
// is gone, keeps its amount: named in the error log and in its status.
void DayVouchers::takeAmount(int row, Money amount) {
    Voucher listed = staffCoupons.at(row);
    if (listed.amount == amount)
        return;
    if (listed.isStored() &&
        store.updateAmount(*listed.rno, amount) != VoucherStore::Change::Done) {
        ErrLog(QStringLiteral("fmROZAV_GetOrder"), markedRowKept(listed, amount));
        staffCoupons.setStatus(row, kRowGone);
        return;
    }
    listed.amount = amount;
    staffCoupons.replace(row, listed);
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
        // The row takes its record number before anything else is asked: whatever the repeat
        // check meets, the next save of the row updates it instead of storing it again.
        model.replace(row, voucher);
        if (payCode == PayCode::StaffCoupon && voucher.isStored() && voucher.status.isEmpty())
            markIfRepeated(row);
    } catch (const Failure& failure) {
        ErrLogMsg(logName, failure);
    }
}

// Only a warning: a check that cannot be made leaves the status empty and says why in the log.
void DayVouchers::markIfRepeated(int row) {
    const Voucher& coupon = staffCoupons.at(row);
    try {
        if (store.couponStoredElsewhere(coupon.payRef(), *coupon.rno))
            staffCoupons.setStatus(row, kRepeatedCouponStatus);
    } catch (const Failure& failure) {
        ErrLog(QStringLiteral("fmROZAV_UpdateBE"), failure);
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

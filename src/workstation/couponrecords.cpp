#include "workstation/couponrecords.h"

#include "base/errorlog.h"
#include "ports/dialogsport.h"
#include "vouchers/dayvouchers.h"
#include "widgets/dispelamsg.h"
#include "widgets/flexgrid.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"

namespace {

const QString kKeyTaken = QStringLiteral("此記錄已輸入，請先刪除之前的記錄");

// The voucher a completed entry describes, over what the row held before.
Voucher entered(Voucher voucher, const VoucherEntry& entry) {
    voucher.bill = entry.bill;
    voucher.amount = Money::parse(entry.amount).value_or(Money());
    if (voucher.payCode == PayCode::StaffCoupon) {
        voucher.company = entry.company;
        voucher.staff = entry.staff;
        voucher.coupon = entry.coupon;
    } else {
        voucher.reference = entry.coupon;
    }
    return voucher;
}

} // namespace

CouponRecords::CouponRecords(fmROZAV& window, DayVouchers& vouchers)
    : window(window)
    , vouchers(vouchers)
    , prompts_(window.statusPanel()) {}

std::optional<CouponRecords::Page> CouponRecords::shownPage() {
    switch (window.currentPage()) {
    case fmROZAV::StaffCouponPage:
        return Page{PayCode::StaffCoupon, window.staffCoupons(), vouchers.staffCoupons};
    case fmROZAV::GiftVoucherPage:
        return Page{PayCode::GiftVoucher, window.giftVouchers(), vouchers.giftVouchers};
    default:
        return std::nullopt;
    }
}

bool CouponRecords::enter(PayCode payCode, VoucherEntry& entry) {
    return payCode == PayCode::StaffCoupon ? prompts_.InputData_BE(entry)
                                           : prompts_.InputData_VR(entry);
}

void CouponRecords::fitColumns() {
    for (FlexGrid* grid : {&window.giftVouchers(), &window.staffCoupons()})
        grid->autoSize(0, grid->cols() - 1);
}

// --- Add ---------------------------------------------------------------------------------------

void CouponRecords::addNew() {
    window.statusPanel().setCaption(QString());
    try {
        if (const std::optional<Page> page = shownPage()) {
            VoucherEntry entry;
            if (enter(page->payCode, entry) && !keyTaken(page->model, entry.rowKey, -1)) {
                Voucher voucher;
                voucher.payCode = page->payCode;
                page->model.append(entered(voucher, entry));
                vouchers.storeRow(page->payCode, page->model.count() - 1);
            }
        }
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdAddNew_Click"), failure);
    }
    fitColumns();
}

// --- Change ------------------------------------------------------------------------------------

// A staff coupon opens with the row's values; the amount of a gift voucher is entered afresh.
void CouponRecords::updateCurrent() {
    window.statusPanel().setCaption(QString());
    try {
        const std::optional<Page> page = shownPage();
        if (!page)
            return;
        const int gridRow = page->grid.row();
        if (CheckRec(page->payCode, gridRow)) {
            const int row = gridRow - 1;
            const Voucher& current = page->model.at(row);
            VoucherEntry entry;
            entry.bill = current.bill;
            if (page->payCode == PayCode::StaffCoupon) {
                entry.amount = current.amount.toString();
                entry.staff = current.staff;
                entry.coupon = current.coupon;
            } else {
                entry.coupon = current.reference;
            }
            if (enter(page->payCode, entry) && !keyTaken(page->model, entry.rowKey, row)) {
                page->model.replace(row, entered(current, entry));
                vouchers.storeRow(page->payCode, row);
            }
        }
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdUpdate_Click"), failure);
    }
    fitColumns();
}

// A key held by a row other than `exceptRow` is refused, with the reason in the status panel.
bool CouponRecords::keyTaken(const VoucherModel& model, const QString& key, int exceptRow) {
    const int found = model.findRow(key);
    if (found < 0 || found == exceptRow)
        return false;
    DispElaMsg(window.statusPanel(), kKeyTaken);
    return true;
}

// --- Delete ------------------------------------------------------------------------------------

// The table row goes first: a row whose delete failed stays on its page, as it stays stored.
void CouponRecords::deleteCurrent() {
    try {
        const std::optional<Page> page = shownPage();
        if (!page)
            return;
        const int gridRow = page->grid.row();
        if (CheckRec(page->payCode, gridRow) && askDelete(gridRow))
            vouchers.deleteRow(page->payCode, gridRow - 1);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdDelete_Click"), failure);
    }
    fitColumns();
}

bool CouponRecords::askDelete(int gridRow) {
    return dialogs().showMsg(QStringLiteral("請問是否要刪除第") + QString::number(gridRow) +
                                 QStringLiteral("筆資料呢?"),
                             QStringLiteral("訊息視窗"), QStringLiteral("Y"), nullptr,
                             QStringLiteral("確定"), QStringLiteral("取消"), false);
}

// --- Row routines ------------------------------------------------------------------------------

bool CouponRecords::CheckRec(PayCode payCode, int gridRow) {
    try {
        const VoucherModel& model = vouchers.page(payCode);
        if (gridRow < 1 || gridRow > model.count())
            return false;
        if (!model.at(gridRow - 1).isMarked())
            return true;
        Notice(QStringLiteral("本筆記錄已上傳,不可以修改"));
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_CheckRec"), failure);
    }
    return false;
}

/*
 * Adds, changes and deletes the gift voucher and staff coupon rows of the page the window shows,
 * through the grids, the day's vouchers and the record prompts. Each action picks its page with
 * page(), fills a VoucherEntry through the prompt for that pay code, refuses a row key another row
 * already holds, then writes the model row and stores it through DayVouchers. Change and delete
 * first check the current row with changeable(). A failure is logged under the action's name, and
 * the columns are refitted after each action whatever its outcome.
 */
#include "workstation/couponrecords.h"

#include "base/errorlog.h"
#include "ports/dialogsport.h"
#include "vouchers/dayvouchers.h"
#include "widgets/dispelamsg.h"
#include "widgets/editinggrid.h"
#include "widgets/statuspanel.h"
#include "workstation/recordprompts.h"

namespace {

// Shown in the status panel when an entered row key is already held by another row.
const QString kKeyTaken = QStringLiteral("此記錄已輸入，請先刪除之前的記錄");

// The voucher a completed entry describes, over what the row held before.
Voucher entered(Voucher voucher, const VoucherEntry& entry) {
    voucher.bill = entry.bill;
    // An amount that does not parse becomes the default Money value.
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

CouponRecords::CouponRecords(DayVouchers& vouchers, Grids grids, RecordPrompts& prompts,
                             StatusPanel& panel, std::function<std::optional<PayCode>()> shownPage)
    : vouchers(vouchers)
    , grids(grids)
    , prompts(prompts)
    , panel(panel)
    , shownPage(std::move(shownPage)) {}

std::optional<CouponRecords::Page> CouponRecords::page() {
    const std::optional<PayCode> shown = shownPage();
    // No page shown leaves every action without effect.
    if (!shown)
        return std::nullopt;
    if (*shown == PayCode::StaffCoupon)
        return Page{PayCode::StaffCoupon, grids.staffCoupons, vouchers.staffCoupons};
    // Every shown pay code other than StaffCoupon goes to the gift voucher page.
    return Page{PayCode::GiftVoucher, grids.giftVouchers, vouchers.giftVouchers};
}

bool CouponRecords::enter(PayCode payCode, VoucherEntry& entry) {
    return payCode == PayCode::StaffCoupon ? prompts.InputData_BE(entry)
                                           : prompts.InputData_VR(entry);
}

void CouponRecords::fitColumns() {
    grids.giftVouchers.fitColumns();
    grids.staffCoupons.fitColumns();
}

// --- Add ---------------------------------------------------------------------------------------

void CouponRecords::addNew() {
    panel.setCaption(QString());
    try {
        if (const std::optional<Page> page = this->page()) {
            VoucherEntry entry;
            // A new row has no row of its own, so -1 excludes none and any holder of the key
            // refuses the entry.
            if (enter(page->payCode, entry) && !keyTaken(page->model, entry.rowKey, -1)) {
                Voucher voucher;
                voucher.payCode = page->payCode;
                page->model.append(entered(voucher, entry));
                // The row just appended is the model's last, so it is stored under count() - 1.
                vouchers.storeRow(page->payCode, page->model.count() - 1);
            }
        }
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdAddNew_Click"), failure);
    }
    // Outside the try, so the columns are refitted after a cancel or a failure as well.
    fitColumns();
}

// --- Change ------------------------------------------------------------------------------------

// A staff coupon opens with the row's values; the amount of a gift voucher is entered afresh.
void CouponRecords::updateCurrent() {
    panel.setCaption(QString());
    try {
        const std::optional<Page> page = this->page();
        if (!page)
            return;
        // With no current cell the row is -1, which changeable() refuses.
        const int row = page->grid.currentIndex().row();
        if (changeable(*page, row)) {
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
            // Passing `row` lets the entry keep its own key.
            if (enter(page->payCode, entry) && !keyTaken(page->model, entry.rowKey, row)) {
                // `entered` takes the voucher by value, so it works on a copy of the current row
                // made before replace() changes it.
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
    // findRow gives -1 for a key no row holds.
    const int found = model.findRow(key);
    if (found < 0 || found == exceptRow)
        return false;
    DispElaMsg(panel, kKeyTaken);
    return true;
}

// --- Delete ------------------------------------------------------------------------------------

// The table row goes first: a row whose delete failed stays on its page, as it stays stored.
void CouponRecords::deleteCurrent() {
    try {
        const std::optional<Page> page = this->page();
        if (!page)
            return;
        const int row = page->grid.currentIndex().row();
        // The question is asked only for a row that can be changed.
        if (changeable(*page, row) && askDelete(row))
            vouchers.deleteRow(page->payCode, row);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdDelete_Click"), failure);
    }
    fitColumns();
}

// The cashier counts the rows from 1.
bool CouponRecords::askDelete(int row) {
    return dialogs().confirm(QStringLiteral("請問是否要刪除第") + QString::number(row + 1) +
                             QStringLiteral("筆資料呢?"));
}

// --- Row routines ------------------------------------------------------------------------------

bool CouponRecords::changeable(const Page& page, int row) {
    try {
        // A missing row is refused without a message.
        if (row < 0 || row >= page.model.count())
            return false;
        if (!page.model.at(row).isMarked())
            return true;
        // A marked row is refused after a notice.
        dialogs().notice(QStringLiteral("本筆記錄已上傳,不可以修改"));
    } catch (const Failure& failure) {
        // A failure refuses the row as well, after the log.
        ErrLogMsg(QStringLiteral("fmROZAV_CheckRec"), failure);
    }
    return false;
}

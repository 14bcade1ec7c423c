#include "workstation/couponrecords.h"

#include "base/errorlog.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "ports/dialogsport.h"
#include "pos/qd3.h"
#include "vouchers/voucherstore.h"
#include "widgets/dispelamsg.h"
#include "widgets/flexgrid.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"

#include <initializer_list>
#include <utility>

namespace {

const QString kKeyTaken = QStringLiteral("此記錄已輸入，請先刪除之前的記錄");

// A stored row that is gone or has been marked by the host since it was listed.
constexpr int kRowGoneError = 3021;
const QString kRowGone = QStringLiteral("此筆記錄已被刪除或已上傳，請重新讀取");

int appendRow(FlexGrid& grid) {
    const int row = grid.rows();
    grid.setRows(row + 1);
    return row;
}

void writeCells(FlexGrid& grid, int row, std::initializer_list<std::pair<int, QString>> cells) {
    for (const auto& [col, text] : cells)
        grid.setTextMatrix(row, col, text);
}

} // namespace

CouponRecords::CouponRecords(fmROZAV& window)
    : window(window)
    , prompts_(window.statusPanel())
    , store(gCNT()) {}

void CouponRecords::fitColumns(FlexGrid& grid) {
    grid.autoSize(0, grid.cols() - 1);
}

// --- Add ---------------------------------------------------------------------------------------

void CouponRecords::addNew() {
    window.statusPanel().setCaption(QString());
    try {
        if (window.currentPage() == fmROZAV::StaffCouponPage)
            addStaffCoupon();
        else if (window.currentPage() == fmROZAV::GiftVoucherPage)
            addGiftVoucher();
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdAddNew_Click"), failure);
    }
    fitColumns(window.giftVouchers());
    fitColumns(window.staffCoupons());
}

void CouponRecords::addStaffCoupon() {
    FlexGrid& grid = window.staffCoupons();
    VoucherEntry entry;
    if (!prompts_.InputData_BE(entry))
        return;
    int found = 0;
    if (FindRow(grid, entry.rowKey, found)) {
        DispElaMsg(window.statusPanel(), kKeyTaken);
        return;
    }
    const int row = appendRow(grid);
    writeCells(grid, row,
               {{BECol::CheckSeq, entry.bill},
                {BECol::Coupon, entry.coupon},
                {BECol::Staff, entry.staff},
                {BECol::Company, entry.company},
                {BECol::Key, entry.rowKey},
                {BECol::Amount, entry.amount}});
    UpdateBE(row);
}

void CouponRecords::addGiftVoucher() {
    FlexGrid& grid = window.giftVouchers();
    VoucherEntry entry;
    if (!prompts_.InputData_VR(entry))
        return;
    int found = 0;
    if (FindRow(grid, entry.rowKey, found)) {
        DispElaMsg(window.statusPanel(), kKeyTaken);
        return;
    }
    const int row = appendRow(grid);
    writeCells(grid, row,
               {{VRCol::Key, entry.rowKey},
                {VRCol::CheckSeq, entry.bill},
                {VRCol::PayRef, entry.coupon},
                {VRCol::Amount, entry.amount}});
    window.updateVR(row);
}

// --- Change ------------------------------------------------------------------------------------

void CouponRecords::updateCurrent() {
    window.statusPanel().setCaption(QString());
    const fmROZAV::Page page = window.currentPage();
    if (page == fmROZAV::OptionsPage)
        return;
    FlexGrid& grid =
        page == fmROZAV::StaffCouponPage ? window.staffCoupons() : window.giftVouchers();
    try {
        const int markCol =
            page == fmROZAV::StaffCouponPage ? int(BECol::ORNFlag) : int(VRCol::ORNFlag);
        const int row = grid.row();
        if (CheckRec(grid, row, markCol)) {
            if (page == fmROZAV::StaffCouponPage)
                changeStaffCoupon(row);
            else
                changeGiftVoucher(row);
        }
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdUpdate_Click"), failure);
    }
    fitColumns(grid);
}

void CouponRecords::changeStaffCoupon(int row) {
    FlexGrid& grid = window.staffCoupons();
    VoucherEntry entry;
    entry.bill = grid.textMatrix(row, BECol::CheckSeq);
    entry.amount = grid.textMatrix(row, BECol::Amount);
    entry.staff = grid.textMatrix(row, BECol::Staff);
    entry.coupon = grid.textMatrix(row, BECol::Coupon);
    if (!prompts_.InputData_BE(entry) || keyTakenByAnotherRow(grid, row, entry.rowKey))
        return;
    writeCells(grid, row,
               {{BECol::CheckSeq, entry.bill},
                {BECol::Amount, entry.amount},
                {BECol::Company, entry.company},
                {BECol::Staff, entry.staff},
                {BECol::Coupon, entry.coupon},
                {BECol::Key, entry.rowKey}});
    UpdateBE(row);
}

// The amount of a gift voucher is always entered afresh.
void CouponRecords::changeGiftVoucher(int row) {
    FlexGrid& grid = window.giftVouchers();
    VoucherEntry entry;
    entry.bill = grid.textMatrix(row, VRCol::CheckSeq);
    entry.coupon = grid.textMatrix(row, VRCol::PayRef);
    if (!prompts_.InputData_VR(entry) || keyTakenByAnotherRow(grid, row, entry.rowKey))
        return;
    writeCells(grid, row,
               {{VRCol::Key, entry.rowKey},
                {VRCol::CheckSeq, entry.bill},
                {VRCol::Amount, entry.amount},
                {VRCol::PayRef, entry.coupon}});
    window.updateVR(row);
}

// A row keeping its own key is not looked up at all.
bool CouponRecords::keyTakenByAnotherRow(const FlexGrid& grid, int row, const QString& key) {
    int found = 0;
    if (key == grid.textMatrix(row, 0) || !FindRow(grid, key, found))
        return false;
    DispElaMsg(window.statusPanel(), kKeyTaken);
    return true;
}

// --- Delete ------------------------------------------------------------------------------------

// The table row goes first: a row whose delete failed stays in the grid, as it stays stored.
void CouponRecords::deleteCurrent() {
    const fmROZAV::Page page = window.currentPage();
    if (page == fmROZAV::OptionsPage)
        return;
    FlexGrid& grid =
        page == fmROZAV::StaffCouponPage ? window.staffCoupons() : window.giftVouchers();
    try {
        const int markCol =
            page == fmROZAV::StaffCouponPage ? int(BECol::ORNFlag) : int(VRCol::ORNFlag);
        const int row = grid.row();
        if (CheckRec(grid, row, markCol) && askDelete(row)) {
            // Both grids keep the record number in column 1.
            Voucher stored;
            if (const qint64 rno = grid.textMatrix(row, BECol::RNo).toLongLong(); rno > 0)
                stored.rno = rno;
            if (stored.isStored() && store.remove(stored) == VoucherStore::Change::RowGone)
                throw Failure{kRowGoneError, kRowGone};
            grid.removeItem(row);
        }
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_cmdDelete_Click"), failure);
    }
    fitColumns(grid);
}

bool CouponRecords::askDelete(int row) {
    return dialogs().showMsg(QStringLiteral("請問是否要刪除第") + QString::number(row) +
                                 QStringLiteral("筆資料呢?"),
                             QStringLiteral("訊息視窗"), QStringLiteral("Y"), nullptr,
                             QStringLiteral("確定"), QStringLiteral("取消"), false);
}

// --- Row routines ------------------------------------------------------------------------------

bool CouponRecords::CheckRec(FlexGrid& grid, int row, int markCol) {
    try {
        if (row < 1 || row > grid.rows() - 1)
            return false;
        if (grid.textMatrix(row, markCol).isEmpty())
            return true;
        Notice(QStringLiteral("本筆記錄已上傳,不可以修改"));
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_CheckRec"), failure);
    }
    return false;
}

bool CouponRecords::FindRow(const FlexGrid& grid, const QString& key, int& foundRow) {
    try {
        if (grid.rows() <= 1)
            return false;
        foundRow = grid.findRow(key, 0);
        return foundRow >= 1;
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_FindRow"), failure);
        return false;
    }
}

// The company goes into PAY_REF without leading blanks: the store drops the blanks around a
// text, and a blank at the front would shift every field behind it. A company or coupon number
// of blanks alone is no company or coupon number.
void CouponRecords::UpdateBE(int row) {
    try {
        FlexGrid& grid = window.staffCoupons();
        Voucher voucher;
        voucher.payCode = PayCode::StaffCoupon;
        voucher.company = grid.textMatrix(row, BECol::Company).trimmed();
        voucher.staff = grid.textMatrix(row, BECol::Staff);
        voucher.coupon = grid.textMatrix(row, BECol::Coupon);
        voucher.bill = grid.textMatrix(row, BECol::CheckSeq);
        // The key follows the coupon number, however it was changed, so the duplicate checks
        // of the add and change buttons test the coupon the row now holds.
        grid.setTextMatrix(row, BECol::Key, voucher.key());
        if (voucher.coupon.trimmed().isEmpty()) {
            DispElaMsg(window.statusPanel(), QStringLiteral("一定輸入券號"));
            return;
        }
        if (voucher.company.isEmpty()) {
            DispElaMsg(window.statusPanel(), QStringLiteral("請一定要指定公司簡稱"));
            return;
        }
        if (const qint64 rno = grid.textMatrix(row, BECol::RNo).toLongLong(); rno > 0)
            voucher.rno = rno;
        voucher.amount = Money::parse(grid.textMatrix(row, BECol::Amount)).value_or(Money());
        voucher.mark = grid.textMatrix(row, BECol::ORNFlag);
        const VoucherStore::Day day{posSettings().BusinessDate, window.outletCode()};

        QString status;
        if (!voucher.isStored()) {
            const bool stored = store.insert(voucher, day);
            if (!stored)
                status = QStringLiteral("新增上傳檔失敗");
            grid.setTextMatrix(row, BECol::RNo,
                               stored ? QString::number(*voucher.rno) : QStringLiteral("0"));
        } else if (store.update(voucher, day) != VoucherStore::Change::Done) {
            status = QStringLiteral("更新上傳檔失敗");
        }
        grid.setTextMatrix(row, BECol::Status, status);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_UpdateBE"), failure);
    }
}

#include "workstation/couponrecords.h"

#include "base/errorlog.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "dialogs/dialogsport.h"
#include "pos/qd3.h"
#include "widgets/dispelamsg.h"
#include "widgets/flexgrid.h"
#include "widgets/statuspanel.h"
#include "workstation/fmrozav.h"
#include "workstation/orntk.h"

#include <initializer_list>
#include <utility>

namespace {

// Field widths, in bytes of Big5, of a staff coupon's PAY_REF: company, staff code, coupon.
constexpr int kCompanyWidth = 4;
constexpr int kStaffWidth = 6;
constexpr int kCouponWidth = 6;

const QString kKeyTaken = QStringLiteral("此記錄已輸入，請先刪除之前的記錄");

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
    , prompts_(window.statusPanel()) {}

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
            const double rno = leadingNumber(grid.textMatrix(row, BECol::RNo));
            if (rno > 0)
                gCNT().execute(recordDeleteSql(rno));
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
        const QString company = grid.textMatrix(row, BECol::Company).trimmed();
        if (grid.textMatrix(row, BECol::Coupon).trimmed().isEmpty()) {
            DispElaMsg(window.statusPanel(), QStringLiteral("一定輸入券號"));
            return;
        }
        if (company.isEmpty()) {
            DispElaMsg(window.statusPanel(), QStringLiteral("請一定要指定公司簡稱"));
            return;
        }
        const double rno = leadingNumber(grid.textMatrix(row, BECol::RNo));
        ORN_TK_Rec rec;
        rec.RNo = rno;
        rec.CheckDate = posSettings().BusinessDate;
        rec.CheckSeq = grid.textMatrix(row, BECol::CheckSeq);
        rec.PAY_CODE = QStringLiteral("BE");
        rec.PAY_REF = PadRightB(company, kCompanyWidth) +
                      PadRightB(grid.textMatrix(row, BECol::Staff), kStaffWidth) +
                      PadRightB(grid.textMatrix(row, BECol::Coupon), kCouponWidth);
        rec.PAY_AMT = grid.textMatrix(row, BECol::Amount);
        rec.ORNFlag = grid.textMatrix(row, BECol::ORNFlag);
        rec.OUTLET = window.outletCode();
        rec.Remark = QString();

        QString status;
        if (rno <= 0) {
            const bool stored = ADD_ORN_TK(rec, gCNT());
            if (!stored)
                status = QStringLiteral("新增上傳檔失敗");
            grid.setTextMatrix(row, BECol::RNo,
                               stored ? gridNumber(leadingNumber(rec.RNo.toString()))
                                      : QStringLiteral("0"));
        } else if (!UPD_ORN_TK(rec, gCNT())) {
            status = QStringLiteral("更新上傳檔失敗");
        }
        grid.setTextMatrix(row, BECol::Status, status);
    } catch (const Failure& failure) {
        ErrLogMsg(QStringLiteral("fmROZAV_UpdateBE"), failure);
    }
}

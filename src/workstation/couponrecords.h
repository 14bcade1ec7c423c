#pragma once

#include "vouchers/voucherstore.h"
#include "workstation/recordprompts.h"

class FlexGrid;
class fmROZAV;

// Adding, changing and deleting the voucher records of the workstation window: the flows behind
// its buttons 新增, 單筆修改 and 刪除, which act on the grid of the page shown (staff coupons,
// pay code BE, or gift vouchers, pay code VR), and the row routines they share with the cell
// editing of the staff-coupon grid. Values are entered through the prompts of recordprompts.h.
//
// No row key is ever in a grid twice: an add, or a change into a key that another row of the
// same grid has, is refused. Rows carrying an upload mark are neither changed nor deleted.
class CouponRecords {
public:
    explicit CouponRecords(fmROZAV& window);

    RecordPrompts& prompts() { return prompts_; }

    // The buttons. Each ends by fitting the columns of the grids it touched to their contents,
    // whatever happened before.
    void addNew();        // fmROZAV_cmdAddNew_Click
    void updateCurrent(); // fmROZAV_cmdUpdate_Click
    void deleteCurrent(); // fmROZAV_cmdDelete_Click

    // fmROZAV_CheckRec: true for a data row without an upload mark in `markCol`; a marked row
    // gets the notice "本筆記錄已上傳,不可以修改", a row outside the data rows nothing.
    bool CheckRec(FlexGrid& grid, int row, int markCol);
    // fmROZAV_FindRow: true when a data row has `key` in column 0; `foundRow` is then its row
    // (the first one), -1 when the grid has data rows but none with the key, and untouched when
    // it has no data row.
    bool FindRow(const FlexGrid& grid, const QString& key, int& foundRow);
    // fmROZAV_UpdateBE: stores one staff-coupon row, inserting it when it has no record number
    // yet. A row without coupon number or company is not stored: the status panel says why.
    void UpdateBE(int row);

private:
    void addStaffCoupon();
    void addGiftVoucher();
    void changeStaffCoupon(int row);
    void changeGiftVoucher(int row);
    bool keyTakenByAnotherRow(const FlexGrid& grid, int row, const QString& key);
    bool askDelete(int row);
    void fitColumns(FlexGrid& grid);

    fmROZAV& window;
    RecordPrompts prompts_;
    VoucherStore store;
};

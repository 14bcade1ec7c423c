#pragma once

#include "vouchers/voucher.h"
#include "workstation/recordprompts.h"

#include <optional>

class DayVouchers;
class FlexGrid;
class VoucherModel;
class fmROZAV;

// Adding, changing and deleting the voucher records of the workstation window: the flows behind
// its buttons 新增, 單筆修改 and 刪除, which act on the page shown (staff coupons, pay code BE, or
// gift vouchers, pay code VR). Values are entered through the prompts of recordprompts.h; the
// rows live in the pages of DayVouchers, which also stores them.
//
// No voucher key is ever on a page twice: an add, or a change into a key that another row of the
// same page has, is refused. Rows carrying an upload mark are neither changed nor deleted.
class CouponRecords {
public:
    CouponRecords(fmROZAV& window, DayVouchers& vouchers);

    RecordPrompts& prompts() { return prompts_; }

    // The buttons. Each ends by fitting the columns of the grids it touched to their contents,
    // whatever happened before.
    void addNew();        // fmROZAV_cmdAddNew_Click
    void updateCurrent(); // fmROZAV_cmdUpdate_Click
    void deleteCurrent(); // fmROZAV_cmdDelete_Click

    // fmROZAV_CheckRec: true for a data row (grid row 1 and on) of the page without an upload
    // mark; a marked row gets the notice "本筆記錄已上傳,不可以修改", a row outside the data rows
    // nothing.
    bool CheckRec(PayCode payCode, int gridRow);

private:
    // The page shown: its pay code, grid and rows.
    struct Page {
        PayCode payCode;
        FlexGrid& grid;
        VoucherModel& model;
    };
    std::optional<Page> shownPage();
    bool enter(PayCode payCode, VoucherEntry& entry);
    bool keyTaken(const VoucherModel& model, const QString& key, int exceptRow);
    bool askDelete(int gridRow);
    void fitColumns();

    fmROZAV& window;
    DayVouchers& vouchers;
    RecordPrompts prompts_;
};

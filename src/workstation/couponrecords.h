#pragma once

#include "vouchers/voucher.h"

#include <functional>
#include <optional>

class DayVouchers;
class EditingGrid;
class RecordPrompts;
class StatusPanel;
class VoucherModel;
struct VoucherEntry;

// Adding, changing and deleting the voucher records of the workstation window: the flows behind
// its buttons 新增, 單筆修改 and 刪除, which act on the page shown (staff coupons, pay code BE, or
// gift vouchers, pay code VR). Values are entered through the prompts of recordprompts.h; the
// rows live in the pages of DayVouchers, which also stores them, and each page is shown in its
// grid, whose current row is the row a change or delete acts on.
//
// No voucher key is ever on a page twice: an add, or a change into a key that another row of the
// same page has, is refused. Rows carrying an upload mark are neither changed nor deleted.
class CouponRecords {
public:
    // The grid of each page, and which page is shown (none: the buttons do nothing).
    struct Grids {
        EditingGrid& staffCoupons;
        EditingGrid& giftVouchers;
    };
    CouponRecords(DayVouchers& vouchers, Grids grids, RecordPrompts& prompts, StatusPanel& panel,
                  std::function<std::optional<PayCode>()> shownPage);

    // The buttons. Each ends by fitting the columns of the grids to their contents, whatever
    // happened before.
    void addNew();        // fmROZAV_cmdAddNew_Click
    void updateCurrent(); // fmROZAV_cmdUpdate_Click
    void deleteCurrent(); // fmROZAV_cmdDelete_Click

private:
    // The page shown: its pay code, grid and rows.
    struct Page {
        PayCode payCode;
        EditingGrid& grid;
        VoucherModel& model;
    };
    std::optional<Page> page();
    // fmROZAV_CheckRec: true for a row of the page without an upload mark; a marked row gets
    // the notice "本筆記錄已上傳,不可以修改", no row at all nothing.
    bool changeable(const Page& page, int row);
    bool enter(PayCode payCode, VoucherEntry& entry);
    bool keyTaken(const VoucherModel& model, const QString& key, int exceptRow);
    bool askDelete(int row);
    void fitColumns();

    DayVouchers& vouchers;
    Grids grids;
    RecordPrompts& prompts;
    StatusPanel& panel;
    std::function<std::optional<PayCode>()> shownPage;
};

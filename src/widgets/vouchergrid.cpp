/*
 * Attaches a voucher model to an editing grid and lays it out from the model's current page:
 * hidden columns, editability and Tab navigation, fitted widths.
 */
#include "widgets/vouchergrid.h"

#include "vouchers/vouchermodel.h"
#include "widgets/editinggrid.h"

#include <algorithm>

void showVouchers(EditingGrid& grid, VoucherModel& model) {
    const VoucherPage& page = model.page();
    grid.setModel(&model);
    for (int col = 0; col < page.columns.size(); ++col)
        grid.setColumnHidden(col, page.columns[col].hidden);
    // One editable column makes the grid editable and lets Tab move between its cells.
    const bool typed = std::any_of(page.columns.begin(), page.columns.end(),
                                   [](const VoucherColumn& column) { return column.editable; });
    grid.setEditable(typed);
    grid.setTabKeyNavigation(typed);
    grid.fitColumns();
}

#include "widgets/vouchergrid.h"

#include "vouchers/vouchermodel.h"
#include "widgets/flexgrid.h"

#include <algorithm>

void showVouchers(FlexGrid& grid, VoucherModel& model) {
    const VoucherPage& page = model.page();
    grid.setSourceModel(&model);
    grid.setFixedCols(page.fixedColumns);
    for (int col = 0; col < page.columns.size(); ++col)
        grid.setColHidden(col, page.columns[col].hidden);
    const bool typed = std::any_of(page.columns.begin(), page.columns.end(),
                                   [](const VoucherColumn& column) { return column.editable; });
    grid.setEditable(typed);
    grid.setTabKeyNavigation(typed);
    grid.autoSize(0, grid.cols() - 1);
}

#pragma once

class FlexGrid;
class VoucherModel;

// Shows a page of vouchers in a grid laid out as the page says: its fixed and hidden columns,
// the typed columns open to editing (a page with none is not editable, and Tab leaves it for the
// buttons), the widths fitted to the contents.
void showVouchers(FlexGrid& grid, VoucherModel& model);

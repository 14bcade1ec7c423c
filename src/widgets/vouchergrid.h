#pragma once

class EditingGrid;
class VoucherModel;

// Shows a page of vouchers in a grid laid out as the page says: its hidden columns, the typed
// columns open to editing (a page with none is not editable, and Tab leaves it for the
// buttons), the widths fitted to the contents. The fixed columns are those the model does not
// enable.
void showVouchers(EditingGrid& grid, VoucherModel& model);

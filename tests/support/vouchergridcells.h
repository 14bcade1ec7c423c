#pragma once

#include "vouchers/vouchermodel.h"

#include <QList>
#include <QStringList>

class QAbstractItemView;

// Reading and pointing at the cells of a grid that shows a page of vouchers, by row (the page's
// row) and the field a column shows, as the page describes its columns.

// Every row the grid shows, each cell as its text; the fields in `skip` left out.
QList<QStringList> shownRows(const QAbstractItemView& grid, const QList<VoucherField>& skip = {});
int shownCount(const QAbstractItemView& grid);
// The text of one cell; empty outside the grid.
QString shownText(const QAbstractItemView& grid, int row, VoucherField field);
// The cell of `field` in `row`, and the cursor put there.
QModelIndex voucherCell(const QAbstractItemView& grid, int row, VoucherField field);
void setCurrentCell(QAbstractItemView& grid, int row, VoucherField field);
// The field of the grid's current column; none without a current cell.
std::optional<VoucherField> currentField(const QAbstractItemView& grid);

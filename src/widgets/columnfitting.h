#pragma once

#include <QList>

class QTableView;

// The widths that fit the columns `firstCol` to `lastCol` of a table view to their contents:
// as wide as the widest cell text of the view's model, or its header text when the header is
// shown, with the padding the cells and the header draw around their texts. A hidden column
// gets -1: nothing of it is drawn, so it keeps the width it has.
//
// Laying a text out is what costs: only texts that could be wider than the widest so far are
// measured, which the advances of their letters tell, so a page of a hundred thousand vouchers
// lays out a handful of them.
// One width for each column from `firstCol` (0 or more) on.
QList<int> fittedColumnWidths(const QTableView& view, int firstCol, int lastCol);

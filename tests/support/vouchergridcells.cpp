/*
 * Reads a voucher grid and moves its cursor by field rather than by column number. Each helper
 * finds the grid's VoucherModel, asks its page which column shows a field, and goes through the
 * model's indexes and display data.
 */
#include "vouchergridcells.h"

#include <QAbstractItemView>

namespace {

// Only grids backed by a VoucherModel work here; any other model trips the assert in debug builds.
const VoucherPage& pageOf(const QAbstractItemView& grid) {
    const auto* model = qobject_cast<const VoucherModel*>(grid.model());
    Q_ASSERT(model);
    return model->page();
}

} // namespace

QList<QStringList> shownRows(const QAbstractItemView& grid, const QList<VoucherField>& skip) {
    const VoucherPage& page = pageOf(grid);
    QList<QStringList> rows;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < page.columns.size(); ++col)
            if (!skip.contains(page.columns[col].field))
                cells << grid.model()->index(row, col).data().toString();
        rows << cells;
    }
    return rows;
}

int shownCount(const QAbstractItemView& grid) {
    return grid.model()->rowCount();
}

QModelIndex voucherCell(const QAbstractItemView& grid, int row, VoucherField field) {
    return grid.model()->index(row, pageOf(grid).columnOf(field));
}

QString shownText(const QAbstractItemView& grid, int row, VoucherField field) {
    return voucherCell(grid, row, field).data().toString();
}

void setCurrentCell(QAbstractItemView& grid, int row, VoucherField field) {
    grid.setCurrentIndex(voucherCell(grid, row, field));
}

std::optional<VoucherField> currentField(const QAbstractItemView& grid) {
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // The page maps the current column back to the field it shows.
    return pageOf(grid).fieldAt(current.column());
}

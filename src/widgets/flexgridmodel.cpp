/*
 * Holds every grid cell as text in `cells` and tells the attached view about it through
 * `shownRows` and `shownCols`, the row and column counts the view was last told of. Each change
 * first updates the storage, then either notifies the view at once or, while `redraw` is off or
 * the view lags, leaves the catching up to publish(). Header row 0 is given to the view as the
 * horizontal header, so view row r is grid row r + headerRows. Beside the cells, `indexes` keeps
 * per column the first data row of each text; it is built lazily by findRow, patched by the edits
 * that can keep it true, and dropped by the rest.
 */
#include "widgets/flexgridmodel.h"

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    // The view counts only data rows: with headerRows 1 and shownRows 5 it sees 4 rows, numbered 0
    // to 3.
    return parent.isValid() ? 0 : qMax(0, shownRows - headerRows);
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCols;
}

QString FlexGridModel::text(int row, int col) const {
    if (row < 0 || row >= cells.size() || col < 0 || col >= cells[row].size())
        return {};
    return cells[row][col];
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(gridRow(index), col);
    case Qt::TextAlignmentRole:
        // A column with no alignment set falls back to left; every cell is also centred
        // vertically.
        return QVariant::fromValue(alignments.value(col, Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // With no header row there is no text to give, so every role answers empty.
    if (orientation != Qt::Horizontal || headerRows == 0)
        return {};
    if (role == Qt::DisplayRole)
        return text(0, section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    // Fixed cells are not enabled, so the cursor (keys and clicks) passes them by.
    if (index.column() < fixedCols)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool FlexGridModel::setText(int row, int col, const QString& value) {
    // The column limit is colCount rather than the row's own size, which setCols and setRows keep
    // equal for every row.
    if (row < 0 || row >= cells.size() || col < 0 || col >= colCount)
        return false;
    // The index must be patched before the assignment, because reindexCell reads the cell's old
    // text to see whether this row was that text's first.
    reindexCell(row, col, value);
    cells[row][col] = value;
    // Drawing off, or a cell the view does not know yet, is only flagged; publish() then sends one
    // notice over the whole grid.
    if (!redraw || row >= shownRows || col >= shownCols) {
        changedWhileHidden = true;
        return true;
    }
    if (row < headerRows)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(cellIndex(row, col), cellIndex(row, col));
    return true;
}

void FlexGridModel::setCols(int count) {
    count = qMax(0, count);
    colCount = count;
    for (QStringList& row : cells)
        row.resize(count);
    alignments.resize(count, Qt::AlignLeft);
    types.resize(count, 0);
    fixedCols = qMin(fixedCols, count);
    // Indexes are keyed by column number, so after a column change they are dropped and rebuilt by
    // the next findRow.
    indexes.clear();
    publish();
}

void FlexGridModel::setRows(int count) {
    const int old = cells.size();
    cells.resize(qMax(0, count));
    // Rows added here are padded to colCount so every row has the same number of cells.
    for (int row = old; row < cells.size(); ++row)
        cells[row].resize(colCount);
    if (cells.size() < old)
        indexes.clear();
    else
        indexEmptyRowsFrom(old);
    publish();
}

void FlexGridModel::appendRow(const QString& tabSeparated) {
    QStringList row = tabSeparated.split(QLatin1Char('\t'));
    // Padding or cutting to colCount: with 2 columns, "a\tb\t" splits into "a", "b", "" and is cut
    // to "a", "b".
    row.resize(colCount);
    const int rowNumber = cells.size();
    for (auto it = indexes.begin(); it != indexes.end(); ++it) {
        // The text is entered only when absent, so an earlier row keeps its place as first row.
        if (!it->contains(row[it.key()]))
            it->insert(row[it.key()], rowNumber);
    }
    // Fast path: a data row while drawing is on and the view already knows every row, so one
    // insert notice is enough. Qt requires beginInsertRows before the storage changes.
    if (redraw && rowNumber >= headerRows && rowNumber == shownRows) {
        beginInsertRows({}, rowNumber - headerRows, rowNumber - headerRows);
        cells.append(row);
        ++shownRows;
        endInsertRows();
        return;
    }
    cells.append(row);
    publish();
}

void FlexGridModel::removeRow(int row) {
    if (row < 0 || row >= cells.size())
        return;
    // Every row below the removed one moves up by one, so all index entries can be wrong.
    indexes.clear();
    // Single remove notice only when the view is in step with the storage; otherwise the shifted
    // rows need the full data notice that publish() sends.
    if (redraw && row >= headerRows && row < shownRows && shownRows == cells.size()) {
        beginRemoveRows({}, row - headerRows, row - headerRows);
        cells.remove(row);
        --shownRows;
        endRemoveRows();
        return;
    }
    cells.remove(row);
    changedWhileHidden = true;
    publish();
}

int FlexGridModel::findRow(const QString& value, int col) const {
    if (col < 0 || col >= colCount)
        return -1;
    auto it = indexes.find(col);
    if (it == indexes.end()) {
        QHash<QString, int> firstRows;
        firstRows.reserve(cells.size());
        // Scanning from the last row up lets earlier rows overwrite later ones, so the first row
        // wins: texts a, b, a in rows 1 to 3 give a→1, b→2.
        for (int row = cells.size() - 1; row >= headerRows; --row)
            firstRows.insert(cells[row][col], row);
        it = indexes.insert(col, firstRows);
    }
    return it->value(value, -1);
}

void FlexGridModel::setHeaderRows(int count) {
    // A header change moves every view row by one, so the view is reset and the shown counts
    // resynced with the storage, even while drawing is off.
    beginResetModel();
    headerRows = qBound(0, count, 1);
    indexes.clear();
    shownRows = cells.size();
    shownCols = colCount;
    changedWhileHidden = false;
    endResetModel();
}

void FlexGridModel::setRedraw(bool on) {
    redraw = on;
    if (on)
        publish();
}

void FlexGridModel::publish() {
    if (!redraw)
        return;
    // Columns go first so the row notices below already use the new column count.
    if (colCount > shownCols) {
        beginInsertColumns({}, shownCols, colCount - 1);
        shownCols = colCount;
        endInsertColumns();
    } else if (colCount < shownCols) {
        beginRemoveColumns({}, colCount, shownCols - 1);
        shownCols = colCount;
        endRemoveColumns();
    }
    // Counts are compared in view rows: headerRows 1, shownRows 1 and 101 cells give 0 and 100, so
    // a single insert of view rows 0 to 99.
    const int oldViewRows = qMax(0, shownRows - headerRows);
    const int newViewRows = qMax(0, int(cells.size()) - headerRows);
    if (newViewRows > oldViewRows) {
        beginInsertRows({}, oldViewRows, newViewRows - 1);
        shownRows = cells.size();
        endInsertRows();
    } else if (newViewRows < oldViewRows) {
        beginRemoveRows({}, newViewRows, oldViewRows - 1);
        shownRows = cells.size();
        endRemoveRows();
    } else {
        // Equal view counts can still differ in grid rows: 0 cells grown to 1 header row are 0
        // view rows both ways, yet shownRows must become 1.
        shownRows = cells.size();
    }
    if (changedWhileHidden) {
        changedWhileHidden = false;
        // One header notice and one data notice cover every cell changed while unseen.
        if (shownCols > 0) {
            emit headerDataChanged(Qt::Horizontal, 0, shownCols - 1);
            if (newViewRows > 0)
                emit dataChanged(index(0, 0), index(newViewRows - 1, shownCols - 1));
        }
    }
}

// Rows appended empty from `first` on: the empty text gets its first row where it had none.
void FlexGridModel::indexEmptyRowsFrom(int first) {
    // The header row is never indexed, so the first candidate is the first data row at or after
    // `first`.
    const int row = qMax(first, headerRows);
    if (row >= cells.size())
        return;
    for (auto it = indexes.begin(); it != indexes.end(); ++it)
        if (!it->contains(QString()))
            it->insert(QString(), row);
}

// Keeps the find index of `col` true when a cell of it changes. When the changed cell was the
// first of its old text, that text's next row is unknown: the column's index is dropped and
// rebuilt at the next look-up, unless the cell is in the last row, below which no row can hold
// the text (so filling appended rows one by one keeps the index).
void FlexGridModel::reindexCell(int row, int col, const QString& value) {
    if (row < headerRows)
        return;
    auto it = indexes.find(col);
    if (it == indexes.end())
        return;
    // The changed cell was its old text's first row.
    if (it->value(cells[row][col], -1) == row) {
        if (row != cells.size() - 1) {
            indexes.erase(it);
            return;
        }
        // The last row has no rows below it, so its old text just loses its entry.
        it->remove(cells[row][col]);
    }
    const int first = it->value(value, -1);
    // The new text is recorded only if it had no row or its first row lay below this one: with
    // first rows a→1 and b→2, setting row 3 to b leaves b→2.
    if (first < 0 || first > row)
        it->insert(value, row);
}

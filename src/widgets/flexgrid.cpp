/*
 * Shows a FlexGridModel it owns through a table view, addressing cells by grid row and column,
 * where the model's header rows count first. Text, rows and column types pass straight to the
 * model. Hidden flags and widths are kept per column in hidden_ and widths_ and put back whenever
 * the model inserts or resets columns. setCols sizes those lists, so column setters outside them
 * do nothing.
 */
#include "widgets/flexgrid.h"

#include "base/utils.h"
#include "widgets/columnfitting.h"
#include "widgets/flexgridmodel.h"
#include "widgets/gridlook.h"

#include <QHeaderView>
#include <QKeyEvent>

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent)
    , cells_(new FlexGridModel(this)) {
    setItemDelegate(new FixedCellDelegate(this));
    setUpGridLook(*this);
    setModel(cells_);
    // The header forgets hidden sections and widths when its columns change or reset.
    connect(cells_, &QAbstractItemModel::columnsInserted, this,
            [this](auto, int first, int last) { applyColumnSettings(first, last); });
    connect(cells_, &QAbstractItemModel::modelReset, this,
            [this] { applyColumnSettings(0, cols() - 1); });
    // clicked gives a model index; cellClicked reports it in grid rows.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(gridRow(index), index.column()); });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::gridRow(const QModelIndex& index) const {
    // With 2 header rows, model row 0 is grid row 2; an invalid index gives -1.
    return index.isValid() ? index.row() + cells_->headerRows : -1;
}

QModelIndex FlexGrid::cellIndex(int row, int col) const {
    // A grid row inside the header gives a negative model row and so an invalid index, which
    // setCurrentCell ignores.
    return cells_->index(row - cells_->headerRows, col);
}

int FlexGrid::rows() const {
    return int(cells_->cells.size());
}

void FlexGrid::setRows(int rows) {
    cells_->setRows(rows);
}

void FlexGrid::setFixedRows(int count) {
    cells_->setHeaderRows(count);
    // The horizontal header is shown only while the model has header rows.
    horizontalHeader()->setVisible(cells_->headerRows > 0);
}

int FlexGrid::fixedRows() const {
    return cells_->headerRows;
}

int FlexGrid::cols() const {
    return cells_->colCount;
}

void FlexGrid::setCols(int cols) {
    // A negative count becomes 0. New columns start unhidden, with width -1 for none set.
    cols = qMax(0, cols);
    hidden_.resize(cols, false);
    widths_.resize(cols, -1);
    cells_->setCols(cols);
}

QString FlexGrid::textMatrix(int row, int col) const {
    return cells_->text(row, col);
}

bool FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    return cells_->setText(row, col, text);
}

void FlexGrid::addItem(const QString& tabSeparatedText) {
    cells_->appendRow(tabSeparatedText);
}

void FlexGrid::removeItem(int row) {
    cells_->removeRow(row);
}

int FlexGrid::findRow(const QString& text, int col) const {
    return cells_->findRow(text, col);
}

void FlexGrid::setFixedCols(int count) {
    cells_->fixedCols = qBound(0, count, cols());
    viewport()->update();
}

int FlexGrid::fixedCols() const {
    return cells_->fixedCols;
}

void FlexGrid::setColHidden(int col, bool hidden) {
    if (col < 0 || col >= cols())
        return;
    // Stored as well as applied, so the column stays hidden after the model resets.
    hidden_[col] = hidden;
    setColumnHidden(col, hidden);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols())
        return;
    // Only the horizontal part is kept; any vertical flag is dropped.
    cells_->alignments[col] = alignment & Qt::AlignHorizontal_Mask;
    viewport()->update();
}

void FlexGrid::setColWidthTwips(int col, int twips) {
    if (col < 0 || col >= cols())
        return;
    // Stored in pixels so a model reset can put the width back.
    widths_[col] = twipsToPixels(twips);
    setColumnWidth(col, widths_[col]);
}

void FlexGrid::autoSize(int firstCol, int lastCol) {
    firstCol = qMax(0, firstCol);
    // Entry i belongs to column firstCol + i. A hidden column gives -1 and keeps its width.
    const QList<int> widths = fittedColumnWidths(*this, firstCol, lastCol);
    for (int i = 0; i < widths.size(); ++i) {
        if (widths[i] < 0)
            continue;
        widths_[firstCol + i] = widths[i];
        setColumnWidth(firstCol + i, widths[i]);
    }
}

void FlexGrid::setColDataType(int col, int type) {
    if (col >= 0 && col < cols())
        cells_->types[col] = type;
}

int FlexGrid::colDataType(int col) const {
    // value() gives 0 for a column out of range.
    return cells_->types.value(col);
}

int FlexGrid::row() const {
    return gridRow(currentIndex());
}

int FlexGrid::col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void FlexGrid::setCurrentCell(int row, int col) {
    const QModelIndex index = cellIndex(row, col);
    if (index.isValid())
        setCurrentIndex(index);
}

void FlexGrid::setRedraw(bool on) {
    cells_->setRedraw(on);
    setUpdatesEnabled(on);
}

bool FlexGrid::redraw() const {
    return cells_->redraw;
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    if (keyDown && keyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeightToFinger(*this);
}

void FlexGrid::applyColumnSettings(int first, int last) {
    for (int col = first; col <= last; ++col) {
        // value() gives false and -1 past the lists' ends, so such a column is shown and keeps the
        // view's own width.
        setColumnHidden(col, hidden_.value(col));
        if (widths_.value(col, -1) >= 0)
            setColumnWidth(col, widths_[col]);
    }
}

#include "widgets/flexgrid.h"

#include "base/utils.h"
#include "widgets/flexgridmodel.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QScroller>
#include <QStyledItemDelegate>

#include <array>
#include <limits>

namespace {
// A row a finger can hit: about 9.5 mm at 96 pixels to the inch.
constexpr int kFingerPixels = 36;
constexpr int kCellPadding = 12;
constexpr int kHeaderPadding = 20;

// How wide a text can be at most, told from the advances of its letters without laying it out.
// Laid out, a text is as wide as its letters' advances, or narrower where pairs are kerned
// together; the rare pair kerned apart adds at most a pixel, which the cell padding holds.
// Letters that need more than their own advance (outside the basic plane, controls such as TAB)
// give no bound.
class LetterWidths {
public:
    explicit LetterWidths(const QFont& font)
        : metrics(font) {}

    int mostWidth(const QString& text) {
        qreal sum = 0;
        for (const QChar letter : text) {
            const char16_t code = letter.unicode();
            if (code < 0x20 || letter.isSurrogate())
                return std::numeric_limits<int>::max() / 2;
            sum += advance(code);
        }
        return qRound(sum); // rounded as a measured width is
    }

private:
    qreal advance(char16_t code) {
        if (code < latin.size()) {
            if (latin[code] < 0)
                latin[code] = metrics.horizontalAdvance(QChar(code));
            return latin[code];
        }
        auto known = others.constFind(code);
        if (known == others.constEnd())
            known = others.insert(code, metrics.horizontalAdvance(QChar(code)));
        return *known;
    }

    QFontMetricsF metrics;
    std::array<qreal, 256> latin = filled(-1);
    QHash<char16_t, qreal> others;

    static std::array<qreal, 256> filled(qreal value) {
        std::array<qreal, 256> values;
        values.fill(value);
        return values;
    }
};

} // namespace

// Draws the fixed columns as the control draws its fixed cells, in the button colours.
// Lets the window see every key of the open editor first, and commits on Enter at once (not
// queued), so a Tab the window queues on Enter arrives after the edit has been handled.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    explicit FlexGridDelegate(FlexGrid* grid)
        : QStyledItemDelegate(grid)
        , grid(grid) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() < grid->fixedCols()) {
            // Fixed cells are not enabled; their text keeps the active colour all the same.
            option->backgroundBrush = grid->palette().brush(QPalette::Button);
            option->palette.setBrush(QPalette::Text,
                                     grid->palette().brush(QPalette::Active, QPalette::ButtonText));
        }
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (grid->keyDownEdit && grid->keyDownEdit(key))
                return true;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    FlexGrid* grid;
};

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent)
    , cells_(new FlexGridModel(this)) {
    setItemDelegate(new FlexGridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    fitRowHeightToFinger();
    showModel(cells_);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(gridRow(index), index.column()); });
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::setSourceModel(QAbstractItemModel* model) {
    showModel(model ? model : cells_);
}

QAbstractItemModel* FlexGrid::sourceModel() const {
    return showsOwnCells() ? nullptr : model();
}

bool FlexGrid::showsOwnCells() const {
    return model() == cells_;
}

int FlexGrid::headerRows() const {
    return showsOwnCells() ? cells_->headerRows : 1;
}

int FlexGrid::gridRow(const QModelIndex& index) const {
    return index.isValid() ? index.row() + headerRows() : -1;
}

QModelIndex FlexGrid::cellIndex(int row, int col) const {
    return model()->index(row - headerRows(), col);
}

void FlexGrid::showModel(QAbstractItemModel* model) {
    if (model == this->model())
        return;
    for (const QMetaObject::Connection& connection : std::as_const(modelConnections_))
        disconnect(connection);
    setModel(model);
    // The header forgets hidden sections and widths when its model changes or resets.
    modelConnections_ = {
        connect(model, &QAbstractItemModel::columnsInserted, this,
                [this](auto, int first, int last) { applyColumnSettings(first, last); }),
        connect(model, &QAbstractItemModel::modelReset, this,
                [this] { applyColumnSettings(0, cols() - 1); }),
    };
    // A source model that goes away leaves the grid with its own cells.
    if (model != cells_)
        modelConnections_ << connect(model, &QObject::destroyed, this,
                                     [this] { showModel(cells_); });
    hidden_.fill(false, cols());
    widths_.fill(-1, cols());
    horizontalHeader()->setVisible(headerRows() > 0);
}

int FlexGrid::rows() const {
    return showsOwnCells() ? int(cells_->cells.size()) : model()->rowCount() + 1;
}

void FlexGrid::setFixedRows(int count) {
    cells_->setHeaderRows(count);
    horizontalHeader()->setVisible(headerRows() > 0);
}

int FlexGrid::fixedRows() const {
    return headerRows();
}

void FlexGrid::setRows(int rows) {
    if (showsOwnCells()) {
        cells_->setRows(rows);
        return;
    }
    const int keep = qMax(0, rows - 1);
    if (keep < model()->rowCount())
        model()->removeRows(keep, model()->rowCount() - keep);
}

int FlexGrid::cols() const {
    return showsOwnCells() ? cells_->colCount : model()->columnCount();
}

void FlexGrid::setCols(int cols) {
    if (!showsOwnCells())
        return;
    cols = qMax(0, cols);
    hidden_.resize(cols, false);
    widths_.resize(cols, -1);
    fixedCols_ = qMin(fixedCols_, cols);
    cells_->setCols(cols);
}

QString FlexGrid::textMatrix(int row, int col) const {
    if (showsOwnCells())
        return cells_->text(row, col);
    if (row == 0)
        return col >= 0 && col < cols() ? model()->headerData(col, Qt::Horizontal).toString()
                                        : QString();
    return cellIndex(row, col).data().toString();
}

bool FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    if (showsOwnCells())
        return cells_->setText(row, col, text);
    if (row == 0)
        return col >= 0 && col < cols() && model()->setHeaderData(col, Qt::Horizontal, text);
    const QModelIndex cell = cellIndex(row, col);
    return cell.isValid() && model()->setData(cell, text);
}

void FlexGrid::addItem(const QString& tabSeparatedText) {
    if (showsOwnCells())
        cells_->appendRow(tabSeparatedText);
}

void FlexGrid::removeItem(int row) {
    if (showsOwnCells())
        cells_->removeRow(row);
    else if (row >= 1 && row < rows())
        model()->removeRows(row - 1, 1);
}

int FlexGrid::findRow(const QString& text, int col) const {
    if (showsOwnCells())
        return cells_->findRow(text, col);
    const QModelIndex first = cellIndex(1, col);
    if (!first.isValid())
        return -1;
    const QModelIndexList found = model()->match(first, Qt::DisplayRole, text, 1, Qt::MatchExactly);
    return found.isEmpty() ? -1 : gridRow(found.first());
}

void FlexGrid::setFixedCols(int count) {
    fixedCols_ = qBound(0, count, cols());
    cells_->fixedCols = fixedCols_;
    viewport()->update();
}

int FlexGrid::fixedCols() const {
    return fixedCols_;
}

void FlexGrid::setColHidden(int col, bool hidden) {
    if (col < 0 || col >= cols())
        return;
    if (hidden_.size() < cols())
        hidden_.resize(cols(), false);
    hidden_[col] = hidden;
    setColumnHidden(col, hidden);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment) {
    if (!showsOwnCells() || col < 0 || col >= cols())
        return;
    cells_->alignments[col] = alignment & Qt::AlignHorizontal_Mask;
    viewport()->update();
}

void FlexGrid::setColWidthTwips(int col, int twips) {
    if (col < 0 || col >= cols())
        return;
    if (widths_.size() < cols())
        widths_.resize(cols(), -1);
    widths_[col] = twipsToPixels(twips);
    setColumnWidth(col, widths_[col]);
}

void FlexGrid::autoSize(int firstCol, int lastCol) {
    const QFontMetrics cellMetrics = fontMetrics();
    const QFontMetrics headerMetrics = horizontalHeader()->fontMetrics();
    LetterWidths letters(font());
    const int headers = headerRows();
    const int rowCount = rows();
    if (widths_.size() < cols())
        widths_.resize(cols(), -1);
    for (int col = qMax(0, firstCol); col <= qMin(lastCol, cols() - 1); ++col) {
        // Nothing of a hidden column is drawn: measuring its texts would only cost time.
        if (hidden_.value(col))
            continue;
        int width =
            headers ? headerMetrics.horizontalAdvance(textMatrix(0, col)) + kHeaderPadding : 0;
        for (int row = headers; row < rowCount; ++row) {
            const QString text = textMatrix(row, col);
            // Laying a text out is costly; only texts that could be wider than the widest so far
            // are measured.
            if (letters.mostWidth(text) + kCellPadding > width)
                width = qMax(width, cellMetrics.horizontalAdvance(text) + kCellPadding);
        }
        widths_[col] = width;
        setColumnWidth(col, width);
    }
}

void FlexGrid::setColDataType(int col, int type) {
    if (showsOwnCells() && col >= 0 && col < cols())
        cells_->types[col] = type;
}

int FlexGrid::colDataType(int col) const {
    return showsOwnCells() ? cells_->types.value(col) : 0;
}

void FlexGrid::setEditable(bool editable) {
    editable_ = editable;
    cells_->editable = editable;
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

bool FlexGrid::isEditable() const {
    return editable_;
}

bool FlexGrid::isEditing() const {
    return state() == EditingState;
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

void FlexGrid::queueTab() {
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

bool FlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The window's rule is asked about every enabled cell of an editable grid, also where the
    // model takes no text, so it can say why nothing may be typed there.
    const bool opening = state() != EditingState && index.isValid() && editable_ &&
                         (index.flags() & Qt::ItemIsEnabled) &&
                         (trigger == AllEditTriggers || (trigger & editTriggers()));
    if (opening && beforeEdit && !beforeEdit(gridRow(index), index.column()))
        return false;
    if (opening && pointerEdit && (trigger == SelectedClicked || trigger == DoubleClicked)) {
        pointerEdit(gridRow(index), index.column());
        return false;
    }
    const bool opened = QTableView::edit(index, trigger, event);
    if (opening && opened && state() == EditingState)
        editing_ = index;
    return opened;
}

void FlexGrid::commitData(QWidget* editor) {
    if (!editing_.isValid() || indexWidget(editing_) != editor) {
        QTableView::commitData(editor);
        return;
    }
    closing_ = true;
    const QString text = editor->metaObject()->userProperty().read(editor).toString();
    if (validateEdit && !validateEdit(gridRow(editing_), editing_.column(), text)) {
        textRefused_ = true;
        return;
    }
    QTableView::commitData(editor);
    committed_ = true;
}

void FlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (textRefused_) {
        // The text was refused: the editor stays open with it, and a Tab that came meanwhile
        // is dropped, for the edit has not ended.
        textRefused_ = false;
        closing_ = false;
        tabWaiting_ = false;
        const QWidget* focus = QApplication::focusWidget();
        if (focus == this || focus == viewport())
            editor->setFocus();
        return;
    }
    const QPersistentModelIndex cell = editing_;
    const bool committed = committed_;
    editing_ = QPersistentModelIndex();
    committed_ = false;
    const bool moves = hint == QAbstractItemDelegate::EditNextItem ||
                       hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, moves ? QAbstractItemDelegate::NoHint : hint);
    if (committed && cell.isValid() && afterEdit) {
        inAfterEdit_ = true;
        afterEdit(gridRow(cell), cell.column());
        inAfterEdit_ = false;
    }
    closing_ = false;
    if (moves)
        moveToNextCell(hint == QAbstractItemDelegate::EditPreviousItem);
    if (tabWaiting_) {
        tabWaiting_ = false;
        moveToNextCell();
    }
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    emit currentCellChanged(gridRow(current), current.isValid() ? current.column() : -1);
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    if (keyDown && keyDown(event)) {
        event->accept();
        return;
    }
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (closing_ || inAfterEdit_)) {
        tabWaiting_ = true; // carried out once the committed edit has been handled
        event->accept();
        return;
    }
    if (tab && state() == EditingState) {
        event->accept(); // an edit whose text was refused is still open
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    // Still editing after the grid took the focus means the text was refused: the click does
    // not move the cursor away from it.
    if (state() == EditingState && editing_.isValid()) {
        if (QWidget* editor = indexWidget(editing_))
            editor->setFocus();
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeightToFinger();
}

void FlexGrid::applyColumnSettings(int first, int last) {
    for (int col = first; col <= last; ++col) {
        setColumnHidden(col, hidden_.value(col));
        if (widths_.value(col, -1) >= 0)
            setColumnWidth(col, widths_[col]);
    }
}

void FlexGrid::moveToNextCell(bool backwards) {
    const QModelIndex next = moveCursor(backwards ? MovePrevious : MoveNext, Qt::NoModifier);
    if (next.isValid() && next != currentIndex())
        setCurrentIndex(next);
}

void FlexGrid::fitRowHeightToFinger() {
    verticalHeader()->setDefaultSectionSize(qMax(kFingerPixels, fontMetrics().height() + 14));
    horizontalHeader()->setMinimumHeight(horizontalHeader()->fontMetrics().height() + 10);
}

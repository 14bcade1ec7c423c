#include "widgets/flexgrid.h"

#include "base/utils.h"

#include <QAbstractTableModel>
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

// The cells as text rows, row 0 the header. The view is told of rows and columns through
// `shownRows`/`shownCols`; while drawing is held off the storage runs ahead of them and catches
// up in one step in publish().
class FlexGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    QVector<QStringList> cells;
    int colCount = 0;
    int headerRows = 1; // 1: row 0 is the header; 0: every row is a data row
    int fixedCols = 0;
    bool editable = false;
    bool redraw = true;
    QVector<Qt::Alignment> alignments;
    QVector<int> types;
    QVector<bool> hidden;
    QVector<int> widths; // pixels; -1 until set

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : qMax(0, shownRows - headerRows);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : shownCols;
    }

    int gridRow(const QModelIndex& index) const {
        return index.isValid() ? index.row() + headerRows : -1;
    }
    QModelIndex cellIndex(int row, int col) const { return index(row - headerRows, col); }

    QString text(int row, int col) const {
        if (row < 0 || row >= cells.size() || col < 0 || col >= cells[row].size())
            return {};
        return cells[row][col];
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(gridRow(index), col);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignments.value(col, Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (col < fixedCols)
                return QApplication::palette().brush(QPalette::Button);
            return {};
        case Qt::ForegroundRole:
            if (col < fixedCols)
                return QApplication::palette().brush(QPalette::Active, QPalette::ButtonText);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || headerRows == 0)
            return {};
        if (role == Qt::DisplayRole)
            return text(0, section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Fixed cells are not enabled, so the cursor (keys and clicks) passes them by.
        if (index.column() < fixedCols)
            return Qt::ItemNeverHasChildren;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (editable)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        setText(gridRow(index), index.column(), value.toString());
        return true;
    }

    void setText(int row, int col, const QString& value) {
        if (row < 0 || row >= cells.size() || col < 0 || col >= colCount)
            return;
        reindexCell(row, col, value);
        cells[row][col] = value;
        if (!redraw || row >= shownRows || col >= shownCols) {
            changedWhileHidden = true;
            return;
        }
        if (row < headerRows)
            emit headerDataChanged(Qt::Horizontal, col, col);
        else
            emit dataChanged(cellIndex(row, col), cellIndex(row, col));
    }

    void setCols(int count) {
        count = qMax(0, count);
        colCount = count;
        for (QStringList& row : cells)
            row.resize(count);
        alignments.resize(count, Qt::AlignLeft);
        types.resize(count, 0);
        hidden.resize(count, false);
        widths.resize(count, -1);
        fixedCols = qMin(fixedCols, count);
        indexes.clear();
        publish();
    }

    void setRows(int count) {
        const int old = cells.size();
        cells.resize(qMax(0, count));
        for (int row = old; row < cells.size(); ++row)
            cells[row].resize(colCount);
        if (cells.size() < old)
            indexes.clear();
        else
            indexEmptyRowsFrom(old);
        publish();
    }

    void appendRow(const QString& tabSeparated) {
        QStringList row = tabSeparated.split(QLatin1Char('\t'));
        row.resize(colCount);
        const int rowNumber = cells.size();
        for (auto it = indexes.begin(); it != indexes.end(); ++it) {
            if (!it->contains(row[it.key()]))
                it->insert(row[it.key()], rowNumber);
        }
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

    void removeRow(int row) {
        if (row < 0 || row >= cells.size())
            return;
        indexes.clear();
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

    int findRow(const QString& value, int col) const {
        if (col < 0 || col >= colCount)
            return -1;
        auto it = indexes.find(col);
        if (it == indexes.end()) {
            QHash<QString, int> firstRows;
            firstRows.reserve(cells.size());
            for (int row = cells.size() - 1; row >= headerRows; --row)
                firstRows.insert(cells[row][col], row);
            it = indexes.insert(col, firstRows);
        }
        return it->value(value, -1);
    }

    void setHeaderRows(int count) {
        beginResetModel();
        headerRows = qBound(0, count, 1);
        indexes.clear();
        shownRows = cells.size();
        shownCols = colCount;
        changedWhileHidden = false;
        endResetModel();
    }

    void setRedraw(bool on) {
        redraw = on;
        if (on)
            publish();
    }

    // Tells the view what changed since it last looked, in as few notices as possible.
    void publish() {
        if (!redraw)
            return;
        if (colCount > shownCols) {
            beginInsertColumns({}, shownCols, colCount - 1);
            shownCols = colCount;
            endInsertColumns();
        } else if (colCount < shownCols) {
            beginRemoveColumns({}, colCount, shownCols - 1);
            shownCols = colCount;
            endRemoveColumns();
        }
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
            shownRows = cells.size();
        }
        if (changedWhileHidden) {
            changedWhileHidden = false;
            if (shownCols > 0) {
                emit headerDataChanged(Qt::Horizontal, 0, shownCols - 1);
                if (newViewRows > 0)
                    emit dataChanged(index(0, 0), index(newViewRows - 1, shownCols - 1));
            }
        }
    }

private:
    // Rows appended empty from `first` on: the empty text gets its first row where it had none.
    void indexEmptyRowsFrom(int first) {
        const int row = qMax(first, headerRows);
        if (row >= cells.size())
            return;
        for (auto it = indexes.begin(); it != indexes.end(); ++it)
            if (!it->contains(QString()))
                it->insert(QString(), row);
    }

    // Keeps the find index of `col` true when a cell of it changes. When the changed cell was
    // the first of its old text, that text's next row is unknown: the column's index is dropped
    // and rebuilt at the next look-up, unless the cell is in the last row, below which no row can
    // hold the text (so filling appended rows one by one keeps the index).
    void reindexCell(int row, int col, const QString& value) {
        if (row < headerRows)
            return;
        auto it = indexes.find(col);
        if (it == indexes.end())
            return;
        if (it->value(cells[row][col], -1) == row) {
            if (row != cells.size() - 1) {
                indexes.erase(it);
                return;
            }
            it->remove(cells[row][col]);
        }
        const int first = it->value(value, -1);
        if (first < 0 || first > row)
            it->insert(value, row);
    }

    int shownRows = 0;
    int shownCols = 0;
    bool changedWhileHidden = false;
    mutable QHash<int, QHash<QString, int>> indexes; // column -> text -> first data row
};

// Lets the window see every key of the open editor first, and commits on Enter at once (not
// queued), so a Tab the window queues on Enter arrives after the edit has been handled.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    explicit FlexGridDelegate(FlexGrid* grid)
        : QStyledItemDelegate(grid)
        , grid(grid) {}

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
    , model_(new FlexGridModel(this)) {
    setModel(model_);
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

    connect(model_, &QAbstractItemModel::columnsInserted, this,
            [this](auto, int first, int last) { applyColumnSettings(first, last); });
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { applyColumnSettings(0, model_->colCount - 1); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit cellClicked(model_->gridRow(index), index.column());
    });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rows() const {
    return model_->cells.size();
}

void FlexGrid::setFixedRows(int count) {
    model_->setHeaderRows(count);
    horizontalHeader()->setVisible(model_->headerRows > 0);
}

int FlexGrid::fixedRows() const {
    return model_->headerRows;
}
void FlexGrid::setRows(int rows) {
    model_->setRows(rows);
}
int FlexGrid::cols() const {
    return model_->colCount;
}
void FlexGrid::setCols(int cols) {
    model_->setCols(cols);
}

QString FlexGrid::textMatrix(int row, int col) const {
    return model_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    model_->setText(row, col, text);
}

void FlexGrid::addItem(const QString& tabSeparatedText) {
    model_->appendRow(tabSeparatedText);
}
void FlexGrid::removeItem(int row) {
    model_->removeRow(row);
}

int FlexGrid::findRow(const QString& text, int col) const {
    return model_->findRow(text, col);
}

void FlexGrid::setFixedCols(int count) {
    model_->fixedCols = qBound(0, count, model_->colCount);
    viewport()->update();
}

int FlexGrid::fixedCols() const {
    return model_->fixedCols;
}

void FlexGrid::setColHidden(int col, bool hidden) {
    if (col < 0 || col >= model_->colCount)
        return;
    model_->hidden[col] = hidden;
    setColumnHidden(col, hidden);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= model_->colCount)
        return;
    model_->alignments[col] = alignment & Qt::AlignHorizontal_Mask;
    viewport()->update();
}

void FlexGrid::setColWidthTwips(int col, int twips) {
    if (col < 0 || col >= model_->colCount)
        return;
    model_->widths[col] = twipsToPixels(twips);
    setColumnWidth(col, model_->widths[col]);
}

void FlexGrid::autoSize(int firstCol, int lastCol) {
    const QFontMetrics cellMetrics = fontMetrics();
    const QFontMetrics headerMetrics = horizontalHeader()->fontMetrics();
    LetterWidths letters(font());
    for (int col = qMax(0, firstCol); col <= qMin(lastCol, model_->colCount - 1); ++col) {
        // Nothing of a hidden column is drawn: measuring its texts would only cost time.
        if (model_->hidden[col])
            continue;
        int width = model_->headerRows
                        ? headerMetrics.horizontalAdvance(textMatrix(0, col)) + kHeaderPadding
                        : 0;
        for (int row = model_->headerRows; row < rows(); ++row) {
            const QString& text = std::as_const(model_->cells)[row][col];
            // Laying a text out is costly; only texts that could be wider than the widest so far
            // are measured.
            if (letters.mostWidth(text) + kCellPadding > width)
                width = qMax(width, cellMetrics.horizontalAdvance(text) + kCellPadding);
        }
        model_->widths[col] = width;
        setColumnWidth(col, width);
    }
}

void FlexGrid::setColDataType(int col, int type) {
    if (col >= 0 && col < model_->colCount)
        model_->types[col] = type;
}

int FlexGrid::colDataType(int col) const {
    return model_->types.value(col);
}

void FlexGrid::setEditable(bool editable) {
    model_->editable = editable;
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

bool FlexGrid::isEditable() const {
    return model_->editable;
}

bool FlexGrid::isEditing() const {
    return state() == EditingState;
}

int FlexGrid::row() const {
    return model_->gridRow(currentIndex());
}

int FlexGrid::col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void FlexGrid::setCurrentCell(int row, int col) {
    const QModelIndex index = model_->cellIndex(row, col);
    if (index.isValid())
        setCurrentIndex(index);
}

void FlexGrid::setRedraw(bool on) {
    model_->setRedraw(on);
    setUpdatesEnabled(on);
}

bool FlexGrid::redraw() const {
    return model_->redraw;
}

void FlexGrid::queueTab() {
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

bool FlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opening = state() != EditingState && index.isValid() &&
                         (model_->flags(index) & Qt::ItemIsEditable) &&
                         (trigger == AllEditTriggers || (trigger & editTriggers()));
    if (opening && beforeEdit && !beforeEdit(model_->gridRow(index), index.column()))
        return false;
    if (opening && pointerEdit && (trigger == SelectedClicked || trigger == DoubleClicked)) {
        pointerEdit(model_->gridRow(index), index.column());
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
    if (validateEdit && !validateEdit(model_->gridRow(editing_), editing_.column(), text)) {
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
        afterEdit(model_->gridRow(cell), cell.column());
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
    emit currentCellChanged(model_->gridRow(current), current.isValid() ? current.column() : -1);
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
        setColumnHidden(col, model_->hidden.value(col));
        if (model_->widths.value(col, -1) >= 0)
            setColumnWidth(col, model_->widths[col]);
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

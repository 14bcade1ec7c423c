#include "widgets/editinggrid.h"

#include "widgets/columnfitting.h"
#include "widgets/gridlook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaProperty>

namespace {

// Lets the window see every key of the open editor first, and commits on Enter at once (not
// queued), so a Tab the window queues on Enter arrives after the edit has been handled.
class EditingDelegate : public FixedCellDelegate {
public:
    explicit EditingDelegate(EditingGrid* grid)
        : FixedCellDelegate(grid)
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
        return FixedCellDelegate::eventFilter(object, event);
    }

private:
    EditingGrid* grid;
};

} // namespace

EditingGrid::EditingGrid(QWidget* parent)
    : QTableView(parent) {
    setItemDelegate(new EditingDelegate(this));
    setUpGridLook(*this);
}

void EditingGrid::setEditable(bool editable) {
    editable_ = editable;
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

bool EditingGrid::isEditable() const {
    return editable_;
}

bool EditingGrid::isEditing() const {
    return state() == EditingState;
}

void EditingGrid::fitColumns() {
    if (!model())
        return;
    const QList<int> widths = fittedColumnWidths(*this, 0, model()->columnCount() - 1);
    for (int col = 0; col < widths.size(); ++col)
        if (widths[col] >= 0)
            setColumnWidth(col, widths[col]);
}

void EditingGrid::queueTab() {
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

bool EditingGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The window's rule is asked about every enabled cell of an editable grid, also where the
    // model takes no text, so it can say why nothing may be typed there.
    const bool opening = state() != EditingState && index.isValid() && editable_ &&
                         (index.flags() & Qt::ItemIsEnabled) &&
                         (trigger == AllEditTriggers || (trigger & editTriggers()));
    if (opening && beforeEdit && !beforeEdit(index))
        return false;
    if (opening && pointerEdit && (trigger == SelectedClicked || trigger == DoubleClicked)) {
        pointerEdit(index);
        return false;
    }
    const bool opened = QTableView::edit(index, trigger, event);
    if (opening && opened && state() == EditingState)
        editing_ = index;
    return opened;
}

void EditingGrid::commitData(QWidget* editor) {
    if (!editing_.isValid() || indexWidget(editing_) != editor) {
        QTableView::commitData(editor);
        return;
    }
    closing_ = true;
    const QString text = editor->metaObject()->userProperty().read(editor).toString();
    if (validateEdit && !validateEdit(editing_, text)) {
        textRefused_ = true;
        return;
    }
    QTableView::commitData(editor);
    committed_ = true;
}

void EditingGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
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
        afterEdit(cell);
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

void EditingGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!cursorPlace || !current.isValid())
        return;
    const QModelIndex place = cursorPlace(current);
    if (place.isValid() && place != current)
        setCurrentIndex(place);
}

// One cell is ever selected, and it is the current one. The view selects the cell a key or a
// click reached once the cursor has come there; a cursor sent on meanwhile (cursorPlace) would
// otherwise leave the highlight behind on the cell it left.
void EditingGrid::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const QModelIndex current = currentIndex();
    if (current.isValid())
        selectionModel()->select(current, command);
    else
        QTableView::setSelection(rect, command);
}

void EditingGrid::keyPressEvent(QKeyEvent* event) {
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

void EditingGrid::mousePressEvent(QMouseEvent* event) {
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

void EditingGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeightToFinger(*this);
}

void EditingGrid::moveToNextCell(bool backwards) {
    const QModelIndex next = moveCursor(backwards ? MovePrevious : MoveNext, Qt::NoModifier);
    if (next.isValid() && next != currentIndex())
        setCurrentIndex(next);
}

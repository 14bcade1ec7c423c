#pragma once

#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>

class QKeyEvent;

// The grid through which a table model is completed in place, as the workstation's staff
// coupons are: its rows and columns are the model's, addressed by model index; the model says
// which cells are enabled (disabled cells are fixed: drawn in the button colours, never the
// cursor's place), which take a text and how they align.
//
// Editing: with setEditable(true) a cell editor opens on typing, F2, a double click or a touch on
// the current cell. The hooks below let the window refuse an edit, refuse a text (the editor then
// stays open with it), act on a committed text, see every key first and say where the cursor
// goes. Tab moves to the next cell to the right (wrapping to the next row); a Tab that arrives
// while a committed edit is still being handled (afterEdit running) is carried out once
// afterEdit has returned, and one that arrives while a refused text keeps the editor open is
// dropped. The highlight is always on the current cell.
class EditingGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditingGrid(QWidget* parent = nullptr);

    void setEditable(bool editable);
    bool isEditable() const;
    bool isEditing() const; // a cell editor is open

    void fitColumns(); // every column as wide as its contents

    // Queues a Tab key stroke to the grid, as the window does to turn Enter into Tab. It is
    // handled after the current event; when it meets a committed edit still being handled, it
    // waits for afterEdit to return.
    void queueTab();

    // Editing hooks. beforeEdit returning false refuses the editor; validateEdit returning false
    // keeps the editor open with its text; afterEdit runs once the text is in the model and the
    // editor is closed, before the cursor moves on.
    std::function<bool(const QModelIndex& cell)> beforeEdit;
    std::function<bool(const QModelIndex& cell, const QString& text)> validateEdit;
    std::function<void(const QModelIndex& cell)> afterEdit;
    // Key down on the grid and in the open editor; returning true consumes the key.
    std::function<bool(QKeyEvent* event)> keyDown;
    std::function<bool(QKeyEvent* event)> keyDownEdit;
    // A click or touch on the current cell, or a double click, that would open the editor: when
    // set, it takes the edit over once beforeEdit has let it through (a window shows a keypad,
    // say), and no editor opens. Typing and F2 still open the editor.
    std::function<void(const QModelIndex& cell)> pointerEdit;
    // Where the cursor stays when it has come to `cell`, however it came: the cell itself, or
    // another the window sends it to. The highlight goes with it.
    std::function<QModelIndex(const QModelIndex& cell)> cursorPlace;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {} // typing edits; it never jumps rows
    void changeEvent(QEvent* event) override;

private:
    void moveToNextCell(bool backwards = false);

    bool editable_ = false;
    QPersistentModelIndex editing_; // the cell whose editor is open
    bool closing_ = false;          // between a commit of the editor and the end of its handling
    bool textRefused_ = false;      // the last commit was refused: keep the editor open
    bool committed_ = false;        // the last commit went in: afterEdit is due on close
    bool inAfterEdit_ = false;
    bool tabWaiting_ = false; // a Tab came while the committed edit was handled
};

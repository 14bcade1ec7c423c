#pragma once

#include <QPersistentModelIndex>
#include <QTableView>
#include <functional>

class FlexGridModel;
class QKeyEvent;

// The grid the windows use, offering what the program needs of the VSFlexGrid control:
// row 0 is the header row (shown as the column headers), data rows are 1 .. rows() - 1,
// cells are addressed as text by row and column. With setFixedRows(0) there is no header and
// row 0 is a data row like the others.
//
// While drawing is held off (setRedraw(false)) the grid only stores what it is given; the view
// learns of the new rows and columns in one step when drawing is switched on again, so filling
// many rows costs no painting and no per-row bookkeeping of the view.
//
// The grid shows its own text cells, or an external table model given to setSourceModel(): then
// its rows are the model's rows below the header row, which shows the model's header texts;
// cells are read through the model's data, written through setData (which the model may refuse)
// and rows found through its match(). The model says which cells are enabled and editable and how
// they align; the grid keeps the hidden columns, widths and fixed columns it is given.
//
// Editing: with setEditable(true) a cell editor opens on typing, F2, a double click or a touch on
// the current cell. The hooks below let the window refuse an edit, refuse a text (the editor then
// stays open with it), act on a committed text and see every key first. Tab moves to the next
// cell to the right (wrapping to the next row); a Tab that arrives while a committed edit is still
// being handled (afterEdit running) is carried out once afterEdit has returned, and one that
// arrives while a refused text keeps the editor open is dropped.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Shows `model` (a table; nullptr: the grid's own text cells again). The column settings
    // start afresh for it. The model is not taken over.
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const; // nullptr while the grid shows its own cells

    int rows() const; // header row included
    // Fewer rows drop the last ones; more rows (own cells only) are added empty.
    void setRows(int rows);
    // Own cells: 1 (the default): row 0 is the header; 0: no header. A model always has one.
    void setFixedRows(int count);
    int fixedRows() const;
    int cols() const;
    void setCols(int cols); // own cells only: a model has the columns it has

    QString textMatrix(int row, int col) const; // empty text outside the grid
    // False when the cell is outside the grid or the model refused the text.
    bool setTextMatrix(int row, int col, const QString& text);

    // Own cells only: appends a row; the text is split at TAB characters into the columns from
    // column 0.
    void addItem(const QString& tabSeparatedText);
    void removeItem(int row);

    // First data row (from row fixedRows()) whose cell in `col` equals `text` exactly, or -1.
    // Looked up through an index kept beside the cells, not by a scan.
    int findRow(const QString& text, int col = 0) const;

    void setFixedCols(int count); // columns left of `count` take no cursor and no editing
    int fixedCols() const;
    void setColHidden(int col, bool hidden);
    // Own cells; a model aligns its own. Headers are centred.
    void setColAlignment(int col, Qt::Alignment alignment);
    void setColWidthTwips(int col, int twips);
    void autoSize(int firstCol, int lastCol); // fit columns to their contents
    // Own cells: the type code of a column's values, as the database reported it (QMetaType id);
    // kept for the caller, the cells stay text.
    void setColDataType(int col, int type);
    int colDataType(int col) const;
    void setEditable(bool editable);
    bool isEditable() const;
    bool isEditing() const; // a cell editor is open

    int row() const; // current cell; -1 when none
    int col() const;
    void setCurrentCell(int row, int col);

    void setRedraw(bool on); // drawing held off while filling
    bool redraw() const;

    // Queues a Tab key stroke to the grid, as the window does to turn Enter into Tab. It is
    // handled after the current event; when it meets a committed edit still being handled, it
    // waits for afterEdit to return.
    void queueTab();

    // Editing hooks. beforeEdit returning false refuses the editor; validateEdit returning false
    // keeps the editor open with its text; afterEdit runs once the text is in the cell and the
    // editor is closed, before the cursor moves on.
    std::function<bool(int row, int col)> beforeEdit;
    std::function<bool(int row, int col, const QString& text)> validateEdit;
    std::function<void(int row, int col)> afterEdit;
    // Key down on the grid and in the open editor; returning true consumes the key.
    std::function<bool(QKeyEvent* event)> keyDown;
    std::function<bool(QKeyEvent* event)> keyDownEdit;
    // A click or touch on the current cell, or a double click, that would open the editor: when
    // set, it takes the edit over once beforeEdit has let it through (a window shows a keypad,
    // say), and no editor opens. Typing and F2 still open the editor.
    std::function<void(int row, int col)> pointerEdit;

signals:
    void currentCellChanged(int row, int col);
    void cellClicked(int row, int col); // a data cell was clicked or touched

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {} // typing edits; it never jumps rows
    void changeEvent(QEvent* event) override;

private:
    bool showsOwnCells() const;
    int headerRows() const;
    int gridRow(const QModelIndex& index) const; // -1 for no cell
    QModelIndex cellIndex(int row, int col) const;
    void showModel(QAbstractItemModel* model);
    void moveToNextCell(bool backwards = false);
    void fitRowHeightToFinger();
    void applyColumnSettings(int first, int last);

    FlexGridModel* cells_; // the grid's own text cells
    QList<QMetaObject::Connection> modelConnections_;
    // Column settings of the view, whichever model it shows.
    QVector<bool> hidden_;
    QVector<int> widths_; // pixels; -1 until set
    int fixedCols_ = 0;
    bool editable_ = false;
    QPersistentModelIndex editing_; // the cell whose editor is open
    bool closing_ = false;          // between a commit of the editor and the end of its handling
    bool textRefused_ = false;      // the last commit was refused: keep the editor open
    bool committed_ = false;        // the last commit went in: afterEdit is due on close
    bool inAfterEdit_ = false;
    bool tabWaiting_ = false; // a Tab came while the committed edit was handled
};

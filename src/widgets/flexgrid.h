#pragma once

#include <QTableView>

#include <functional>

class FlexGridModel;
class QKeyEvent;

// The text grid of the message, pick-list and loading windows, offering what they need of the
// VSFlexGrid control: row 0 is the header row (shown as the column headers), data rows are
// 1 .. rows() - 1, cells are texts addressed by row and column. With setFixedRows(0) there is no
// header and row 0 is a data row like the others. It only shows: a model completed in place is
// shown by an EditingGrid (editinggrid.h).
//
// While drawing is held off (setRedraw(false)) the grid only stores what it is given; the view
// learns of the new rows and columns in one step when drawing is switched on again, so filling
// many rows costs no painting and no per-row bookkeeping of the view.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int rows() const; // header row included
    // Fewer rows drop the last ones; more rows are added empty.
    void setRows(int rows);
    // 1 (the default): row 0 is the header; 0: no header.
    void setFixedRows(int count);
    int fixedRows() const;
    int cols() const;
    void setCols(int cols);

    QString textMatrix(int row, int col) const;                // empty text outside the grid
    bool setTextMatrix(int row, int col, const QString& text); // false outside the grid

    // Appends a row; the text is split at TAB characters into the columns from column 0.
    void addItem(const QString& tabSeparatedText);
    void removeItem(int row);

    // First data row (from row fixedRows()) whose cell in `col` equals `text` exactly, or -1.
    // Looked up through an index kept beside the cells, not by a scan.
    int findRow(const QString& text, int col = 0) const;

    void setFixedCols(int count); // columns left of `count` take no cursor
    int fixedCols() const;
    void setColHidden(int col, bool hidden);
    void setColAlignment(int col, Qt::Alignment alignment); // headers are centred
    void setColWidthTwips(int col, int twips);
    void autoSize(int firstCol, int lastCol); // fit columns to their contents
    // The type code of a column's values, as the database reported it (QMetaType id); kept for
    // the caller, the cells stay text.
    void setColDataType(int col, int type);
    int colDataType(int col) const;

    int row() const; // current cell; -1 when none
    int col() const;
    void setCurrentCell(int row, int col);

    void setRedraw(bool on); // drawing held off while filling
    bool redraw() const;

    // Key down on the grid, seen first; returning true consumes the key.
    std::function<bool(QKeyEvent* event)> keyDown;

signals:
    void cellClicked(int row, int col); // a data cell was clicked or touched

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString&) override {} // a key never jumps rows
    void changeEvent(QEvent* event) override;

private:
    int gridRow(const QModelIndex& index) const; // -1 for no cell
    QModelIndex cellIndex(int row, int col) const;
    void applyColumnSettings(int first, int last);

    FlexGridModel* cells_;
    // Column settings of the view, which its header forgets when the columns change.
    QVector<bool> hidden_;
    QVector<int> widths_; // pixels; -1 until set
};

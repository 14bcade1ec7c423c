#pragma once

#include <QTableView>
#include <functional>

class QStandardItemModel;

// The grid the windows use, offering what the program needs of the VSFlexGrid control:
// row 0 is the header row (shown as the column headers), data rows are 1 .. rows() - 1,
// cells are addressed as text by row and column.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int rows() const; // header row included
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Appends a row; the text is split at TAB characters into the columns from column 0.
    void addItem(const QString& tabSeparatedText);
    void removeItem(int row);

    // First data row (from row 1) whose cell in `col` equals `text` exactly, or -1. Looked up
    // through an index kept beside the cells, not by a scan.
    int findRow(const QString& text, int col = 0) const;

    void setFixedCols(int count); // columns left of `count` take no cursor and no editing
    void setColHidden(int col, bool hidden);
    void setColAlignment(int col, Qt::Alignment alignment);
    void setColWidthTwips(int col, int twips);
    void autoSize(int firstCol, int lastCol); // fit columns to their contents
    void setEditable(bool editable);

    int row() const; // current cell; -1 when none
    int col() const;
    void setCurrentCell(int row, int col);

    void setRedraw(bool on); // drawing held off while filling

    // Editing hooks. beforeEdit returning false refuses the editor; validateEdit returning false
    // keeps the editor open with its text; afterEdit runs once the text is in the cell.
    std::function<bool(int row, int col)> beforeEdit;
    std::function<bool(int row, int col, const QString& text)> validateEdit;
    std::function<void(int row, int col)> afterEdit;
    // Key down on the grid and in the open editor; returning true consumes the key.
    std::function<bool(QKeyEvent* event)> keyDown;
    std::function<bool(QKeyEvent* event)> keyDownEdit;

signals:
    void currentCellChanged(int row, int col);
    void clicked(int row, int col);
};

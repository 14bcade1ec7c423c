#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>

// The cells of a grid that holds plain text, as the pick lists and the loaded result sets use
// it: row 0 is the header (unless there is none), every cell a text. The view is told of rows
// and columns through `shownRows`/`shownCols`; while drawing is held off the storage runs ahead
// of them and catches up in one step in publish().
class FlexGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    QVector<QStringList> cells;
    int colCount = 0;
    int headerRows = 1; // 1: row 0 is the header; 0: every row is a data row
    int fixedCols = 0;
    bool redraw = true;
    QVector<Qt::Alignment> alignments;
    QVector<int> types;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QString text(int row, int col) const; // empty outside the cells
    bool setText(int row, int col, const QString& value);
    void setCols(int count);
    void setRows(int count);
    void appendRow(const QString& tabSeparated);
    void removeRow(int row);
    // First data row whose cell in `col` equals `value`, or -1.
    int findRow(const QString& value, int col) const;
    void setHeaderRows(int count);
    void setRedraw(bool on);
    // Tells the view what changed since it last looked, in as few notices as possible.
    void publish();

private:
    int gridRow(const QModelIndex& index) const { return index.row() + headerRows; }
    QModelIndex cellIndex(int row, int col) const { return index(row - headerRows, col); }
    void indexEmptyRowsFrom(int first);
    void reindexCell(int row, int col, const QString& value);

    int shownRows = 0;
    int shownCols = 0;
    bool changedWhileHidden = false;
    mutable QHash<int, QHash<QString, int>> indexes; // column -> text -> first data row
};

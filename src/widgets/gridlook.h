#pragma once

#include <QStyledItemDelegate>

class QTableView;

// What the program's grids share, as the suite's grid control looks: no row header, rows a
// finger can hit, one cell selected at a time, Tab moving between cells, no word wrap, scrolling
// by pixel and by a finger's swipe.
void setUpGridLook(QTableView& view);
// Rows a finger can hit in the view's font; again whenever the font changes.
void fitRowHeightToFinger(QTableView& view);

// Draws the fixed cells (those the model does not enable) as the control draws its fixed cells:
// in the button colours, the text in the active colour all the same.
class FixedCellDelegate : public QStyledItemDelegate {
public:
    explicit FixedCellDelegate(QTableView* view);

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QTableView* view;
};

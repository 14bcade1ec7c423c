/*
 * Gives the program's table views their shared settings and colours the cells the model leaves
 * disabled. setUpGridLook applies the behaviour once and then sizes rows through
 * fitRowHeightToFinger, which can be called again alone after a font change.
 */
#include "widgets/gridlook.h"

#include <QHeaderView>
#include <QScroller>
#include <QTableView>

namespace {
// A row a finger can hit: about 9.5 mm at 96 pixels to the inch.
constexpr int kFingerPixels = 36;
} // namespace

void setUpGridLook(QTableView& view) {
    view.verticalHeader()->hide();
    // Rows keep the one default height set below rather than resizing per row.
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.horizontalHeader()->setHighlightSections(false);
    view.horizontalHeader()->setSectionsClickable(false);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectItems);
    view.setTabKeyNavigation(true);
    view.setWordWrap(false);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The gesture is grabbed on the viewport, the widget that receives the touches, so a swipe
    // scrolls the cells.
    QScroller::grabGesture(view.viewport(), QScroller::TouchGesture);
    fitRowHeightToFinger(view);
}

void fitRowHeightToFinger(QTableView& view) {
    view.verticalHeader()->setDefaultSectionSize(
        qMax(kFingerPixels, view.fontMetrics().height() + 14));
    QHeaderView* header = view.horizontalHeader();
    header->setMinimumHeight(header->fontMetrics().height() + 10);
}

FixedCellDelegate::FixedCellDelegate(QTableView* view)
    : QStyledItemDelegate(view)
    , view(view) {}

void FixedCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Enabled cells keep the default look; only the fixed cells, which the model does not enable,
    // are recoloured.
    if (index.flags() & Qt::ItemIsEnabled)
        return;
    option->backgroundBrush = view->palette().brush(QPalette::Button);
    // The Active colour group is used even when the view is not active, so the fixed text keeps
    // its colour.
    option->palette.setBrush(QPalette::Text,
                             view->palette().brush(QPalette::Active, QPalette::ButtonText));
}

/*
 * Single modal pick list: the constructor builds a two-column grid with a header row and a cancel
 * key, and PickRST reloads the grid from a result set, makes the first record current and blocks
 * in exec. The cancelled flag is set true on each call and only pick() clears it, so any way of
 * hiding the window other than a click or key on a record row counts as a cancel.
 */
#include "dialogs/frmpickf2.h"

#include "db/dbclient.h"
#include "widgets/flexgrid.h"
#include "widgets/gridloading.h"
#include "widgets/windowplacement.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

namespace {
const QString kCodeHeader = QStringLiteral("代碼");
const QString kDescriptionHeader = QStringLiteral("說明");
} // namespace

frmPickF2& frmPickF2::instance() {
    static QPointer<frmPickF2> slot;
    return loadOnce(slot);
}

frmPickF2::frmPickF2()
    : TouchWindow(4725, 6450) {
    setWindowTitle(QStringLiteral("代碼輸入輔助視窗"));
    fgCode = new FlexGrid(this);
    fgCode->setObjectName(QStringLiteral("fgCode"));
    fgCode->setFont(layoutFont(QStringLiteral("新細明體"), 12));
    fgCode->setSelectionBehavior(QAbstractItemView::SelectRows);
    fgCode->horizontalHeader()->setStretchLastSection(true);
    place(fgCode, 0, 30, 4695, 5775);
    fgCode->setCols(2);
    fgCode->setRows(1);
    setHeaders(kCodeHeader, kDescriptionHeader);
    fgCode->keyDown = [this](QKeyEvent* event) { return fgCode_KeyDown(event); };
    connect(fgCode, &FlexGrid::cellClicked, this, [this](int row, int) { fgCode_Click(row); });

    cmdCancel = makeKey(this, QStringLiteral("取消"), layoutFont(QStringLiteral("細明體"), 12),
                        3630, 5820, 1020, 600);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::hide);
}

bool frmPickF2::PickRST(ResultSet& pRST, const std::optional<QString>& pvColHead1,
                        const std::optional<QString>& pvColHead2) {
    PickCode.clear();
    PlaceBottomRight(this);
    cancelled = true;
    // A result without records lists nothing; the earlier list never shows again.
    fgCode->setRows(1);
    fgCode->setCols(2);
    FGLoadRST(*fgCode, pRST);
    // A result set with fewer than two fields still leaves room for both headers.
    if (fgCode->cols() < 2)
        fgCode->setCols(2);
    setHeaders(pvColHead1.value_or(kCodeHeader), pvColHead2.value_or(kDescriptionHeader));
    fgCode->autoSize(0, 1);
    // With at least one record, the first record row, not the header, starts out current.
    if (fgCode->rows() > 1)
        fgCode->setCurrentCell(1, 0);
    QCoreApplication::processEvents();
    fgCode->setFocus();
    exec();
    if (cancelled)
        return false;
    // The row is read back from the grid after exec returns, since a pick only hides the window.
    const int row = fgCode->row();
    PickCode = fgCode->textMatrix(row, 0);
    PickDscp = fgCode->textMatrix(row, 1);
    return true;
}

void frmPickF2::setHeaders(const QString& code, const QString& description) {
    fgCode->setTextMatrix(0, 0, code);
    fgCode->setTextMatrix(0, 1, description);
}

void frmPickF2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    TouchWindow::keyPressEvent(event);
}

void frmPickF2::pick() {
    cancelled = false;
    hide();
}

void frmPickF2::fgCode_Click(int row) {
    // Clicks on the header row are ignored.
    if (row >= 1)
        pick();
}

bool frmPickF2::fgCode_KeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Row 0 is the header, so on it these keys pick nothing but are still reported as handled.
        if (fgCode->row() >= 1)
            pick();
        return true;
    default:
        return false;
    }
}

/*
 * Program-wide message box: SHOWMSG fills the message label, reloads the record list when given
 * one, shows or hides the message and list frames, sets captions and button layout, resizes the
 * window and blocks in exec until OK or Cancel hides it. Order matters: frame visibility first,
 * then the height, then placeFrames, which reads both to split the client area. The grid keeps its
 * contents between calls, which is how a call without a result set shows the previous list again.
 */
#include "dialogs/frmsure.h"

#include "base/errorlog.h"
#include "base/utils.h"
#include "db/dbclient.h"
#include "widgets/flexgrid.h"
#include "widgets/gridloading.h"
#include "widgets/windowplacement.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 6195;
constexpr int kButtonBarHeight = 795;
constexpr int kListTop = 2940;
constexpr int kFullHeight = 5910;
constexpr int kShortHeight = 4200;
// What the title bar and the borders add to the client area in the layout's heights.
constexpr int kTitleAndBorders = 510;

QFrame* makeFrame(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return frame;
}

// The message as the panel shows it: every kind of line break as one.
QString messageLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool isBlank(const QString& text) {
    // An empty message also counts as blank and hides its frame; only spaces count, so a line
    // break or tab keeps the frame.
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch == QLatin1Char(' '); });
}

} // namespace

frmSure& frmSure::instance() {
    static QPointer<frmSure> slot;
    return loadOnce(slot);
}

frmSure::frmSure()
    : TouchWindow(kClientWidth, kFullHeight - kTitleAndBorders) {
    vsElastic2 = new QFrame(this);
    ela1 = makeFrame(vsElastic2);
    ela1->setObjectName(QStringLiteral("ela1"));
    elaMsg = new QLabel(ela1);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));
    elaMsg->setTextFormat(Qt::PlainText);
    elaMsg->setAlignment(Qt::AlignCenter);
    elaMsg->setWordWrap(true);
    elaMsg->setFont(layoutFont(QStringLiteral("新細明體"), 15.75, true));

    elaList = makeFrame(vsElastic2);
    elaList->setObjectName(QStringLiteral("elaList"));
    place(elaList, 90, kListTop, 6015, 1590);
    fgList = new FlexGrid(elaList);
    fgList->setObjectName(QStringLiteral("fgList"));
    fgList->setFont(layoutFont(QStringLiteral("新細明體"), 12));
    fgList->setFixedRows(0);
    place(fgList, 120, 90, 5790, 1410);
    elaList->hide();

    elaSure = new QFrame(this);
    const QFont buttonFont = layoutFont(QStringLiteral("新細明體"), 14.25, true);
    cmdOK = new QPushButton(QStringLiteral("確定"), elaSure);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setFont(buttonFont);
    place(cmdOK, 1320, 90, 1875, 615);
    cmdCancel = new QPushButton(QStringLiteral("取消"), elaSure);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setFont(buttonFont);
    place(cmdCancel, 4080, 90, 1875, 615);
    connect(cmdOK, &QPushButton::clicked, this, &frmSure::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSure::cmdCancel_Click);
    placeFrames();
}

bool frmSure::SHOWMSG(const QString& pvMsg, const QString& pvTitle, const QString& pvReturn,
                      ResultSet* pRST, const QString& pvButtonOKTitle,
                      const QString& pvButtonCancelTitle, bool pbShortSize) {
    QCoreApplication::processEvents();
    elaMsg->setText(messageLines(pvMsg));
    if (pRST)
        PickRST(*pRST);
    // An empty result leaves one column and no rows, so the list stays hidden; records give a
    // field-name column plus one per record.
    elaList->setVisible(fgList->rows() > 0 && fgList->cols() != 1);
    ela1->setVisible(!isBlank(pvMsg));
    cmdOK->setText(pvButtonOKTitle);
    cmdCancel->setText(pvButtonCancelTitle);
    setWindowTitle(pvTitle);
    placeButtons(pvReturn.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0);
    // The short size needs a grid without rows, so an empty result also allows it: 4200 less 510
    // gives 3690 twips of client height.
    const int height = fgList->rows() == 0 && pbShortSize ? kShortHeight : kFullHeight;
    setClientHeightTwips(height - kTitleAndBorders);
    placeFrames();
    CenterForm(this);
    // The answer starts false, so a close from the title bar returns the same as Cancel.
    answer = false;
    cmdOK->setFocus();
    exec();
    return answer;
}

void frmSure::notice(const QString& msg, const QString& title) {
    SHOWMSG(msg, title, QStringLiteral("N"), nullptr, QStringLiteral("確定"),
            QStringLiteral("取消"), false);
}

bool frmSure::confirm(const QString& msg, const QString& title) {
    return SHOWMSG(msg, title, QStringLiteral("Y"), nullptr, QStringLiteral("確定"),
                   QStringLiteral("取消"), false);
}

int frmSure::heightTwips() const {
    // Adds back what the constructor subtracted: a full-size window gives about 5400 + 510 = 5910,
    // give or take pixel rounding.
    return int(pixelsToTwips(height())) + kTitleAndBorders;
}

// Lays the records out transposed: one row per field with its name in the fixed column 0, one
// column per record. The result set is left at its end.
void frmSure::PickRST(ResultSet& rst) {
    // Redraw stays off while the grid is rebuilt cell by cell.
    fgList->setRedraw(false);
    try {
        fgList->setCols(1);
        fgList->setRows(0);
        if (!rst.eof()) {
            for (int field = 0; field < rst.fieldCount(); ++field)
                fgList->addItem(rst.fieldName(field));
            fgList->setFixedCols(1);
            for (; !rst.eof(); rst.moveNext()) {
                // Each record appends a column at the right: with fields A and B and three records
                // the grid ends with two rows and four columns.
                const int col = fgList->cols();
                fgList->setCols(col + 1);
                fgList->setColAlignment(col, Qt::AlignLeft);
                for (int field = 0; field < rst.fieldCount(); ++field)
                    fgList->setTextMatrix(field, col, gridText(rst.value(field)));
            }
        }
    } catch (const Failure& failure) {
        // On a Failure the rows loaded so far stay, redraw is restored, the error is logged and
        // the column autosize is skipped.
        fgList->setRedraw(true);
        ErrLogMsg(QStringLiteral("frmSure_PickRST"), failure);
        return;
    }
    fgList->setRedraw(true);
    fgList->autoSize(0, fgList->cols() - 1);
}

void frmSure::placeButtons(bool onlyOK) {
    const int barWidth = kClientWidth;
    const int okWidth = int(pixelsToTwips(cmdOK->width()));
    const int cancelWidth = int(pixelsToTwips(cmdCancel->width()));
    cmdCancel->setVisible(!onlyOK);
    if (onlyOK) {
        // Alone, OK is centred: (6195 - 1875) / 2 = 2160 twips.
        cmdOK->move(twipsToPixels((barWidth - okWidth) / 2.0), cmdOK->y());
        return;
    }
    // Two buttons share the bar with three equal gaps: 6195 twips and two 1875-twip buttons give a
    // gap of 815, OK at 815 and Cancel at 3505, give or take pixel rounding.
    const int gap = (barWidth - okWidth - cancelWidth) / 3;
    cmdOK->move(twipsToPixels(gap), cmdOK->y());
    cmdCancel->move(twipsToPixels(2 * gap + okWidth), cmdCancel->y());
}

// The button bar keeps to the bottom of the window and the message frame takes the room above
// it, less what a shown list covers.
void frmSure::placeFrames() {
    const double clientHeight = pixelsToTwips(height());
    const double barTop = clientHeight - kButtonBarHeight;
    place(vsElastic2, 0, 0, kClientWidth, barTop);
    place(elaSure, 0, barTop, kClientWidth, kButtonBarHeight);
    // With the list shown the message frame ends at 2895, 45 above it; otherwise 90 above the bar,
    // which at full size starts at 5400 - 795 = 4605.
    const double messageBottom = elaList->isVisibleTo(this) ? kListTop - 45 : barTop - 90;
    place(ela1, 90, 90, 6015, messageBottom - 90);
    // The label's height follows the frame's: with the list shown it is 2895 - 435 = 2460 twips.
    place(elaMsg, 60, 135, 5850, messageBottom - 90 - 345);
}

void frmSure::cmdOK_Click() {
    answer = true;
    hide();
}

void frmSure::cmdCancel_Click() {
    answer = false;
    hide();
}

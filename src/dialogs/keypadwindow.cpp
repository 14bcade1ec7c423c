/*
 * Shared keypad base: the make helpers create the display, digit, back and function keys and the
 * status bar at given twip positions, each screen editing key calling the shared editing methods
 * and then the afterScreenKey hook. showUntilAnswered resets the confirmed flag, places the window
 * and blocks in exec; only cmdEnter_Click sets the flag before hiding, so 離開, a close or any other
 * hide answers false.
 */
#include "dialogs/keypadwindow.h"

#include "base/utils.h"
#include "widgets/statuspanel.h"
#include "widgets/windowplacement.h"

#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor kBackground(160, 160, 160);
const QColor kDisplayYellow(255, 255, 192);
constexpr double kStatusBarTop = 5370;
constexpr double kStatusBarHeight = 645;

// The back key's picture: an arrow pointing left, drawn in the key's text colour.
QIcon backArrow(const QColor& color) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(12, 32), QPointF(54, 32));
    painter.drawPolyline(QPolygonF{{30, 14}, {12, 32}, {30, 50}});
    return QIcon(pixmap);
}

} // namespace

KeypadWindow::KeypadWindow(double clientWidthTwips, double clientHeightTwips)
    : TouchWindow(clientWidthTwips, clientHeightTwips) {
    // The grey is set on the palette with auto-fill on, so the window background is painted in it.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kBackground);
    setPalette(grey);
    setAutoFillBackground(true);
}

void KeypadWindow::makeDisplay(const QFont& font, double left, double top, double width,
                               double height) {
    txtDisp = new QLineEdit(this);
    txtDisp->setObjectName(QStringLiteral("txtDisp"));
    txtDisp->setFont(font);
    txtDisp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDisp->setTextMargins(0, 0, 0, 0);
    QPalette yellow = txtDisp->palette();
    yellow.setColor(QPalette::Base, kDisplayYellow);
    txtDisp->setPalette(yellow);
    place(txtDisp, left, top, width, height);
}

void KeypadWindow::makeDigitKeys(const std::array<double, 3>& columns,
                                 const std::array<double, 4>& rows, double size,
                                 const QFont& font) {
    // Eleven keys, 0 to 9 and 10 for "00", filling cmdNum in index order.
    for (int digit = 0; digit <= 10; ++digit) {
        const bool bottomRow = digit == 0 || digit == 10;
        // Digits 1 to 9 fill the rows bottom up: 5 gives row 2 - 4/3 = 1 and column 4 % 3 = 1, the
        // centre; 7 gives row 0, column 0. 0 and "00" take row 3, columns 0 and 1.
        const int row = bottomRow ? 3 : 2 - (digit - 1) / 3;
        const int col = bottomRow ? (digit == 0 ? 0 : 1) : (digit - 1) % 3;
        const QString caption = digit == 10 ? QStringLiteral("00") : QString::number(digit);
        QPushButton* key = makeKey(this, caption, font, columns[col], rows[row], size, size);
        key->setObjectName(QStringLiteral("cmdNum%1").arg(digit));
        // The caption is captured by value, so each key appends its own text; "00" appends two
        // zeros at once.
        connect(key, &QPushButton::clicked, this, [this, caption] {
            append(caption);
            afterScreenKey();
        });
        cmdNum[digit] = key;
    }
}

void KeypadWindow::makeBackKey(double left, double top, double width, double height) {
    cmdBack = makeKey(this, QString(), font(), left, top, width, height);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    // The arrow takes the window palette's button-text colour and half the key's width and height.
    cmdBack->setIcon(backArrow(palette().color(QPalette::ButtonText)));
    cmdBack->setIconSize(QSize(twipsToPixels(width) / 2, twipsToPixels(height) / 2));
    connect(cmdBack, &QPushButton::clicked, this, [this] {
        cmdBack_Click();
        afterScreenKey();
    });
}

QPushButton* KeypadWindow::makeFunctionKey(const QString& name, const QString& caption, double left,
                                           double top, double width, double height) {
    QPushButton* key =
        makeKey(this, caption, layoutFont(QStringLiteral("Times New Roman"), 18, true), left, top,
                width, height);
    key->setObjectName(name);
    return key;
}

void KeypadWindow::makeStatusBar(double panelLeft, double panelWidth) {
    auto* elaSBar = new QFrame(this);
    elaSBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The bar spans the window's current width, so the window size must already be fixed, as the
    // TouchWindow constructor does.
    place(elaSBar, 0, kStatusBarTop, pixelsToTwips(width()), kStatusBarHeight);
    elaMsg = new StatusPanel(elaSBar);
    elaMsg->setObjectName(QStringLiteral("elaMsg"));
    elaMsg->setFont(layoutFont(QStringLiteral("新細明體"), 12));
    place(elaMsg, panelLeft, 120, panelWidth, 420);
}

bool KeypadWindow::showUntilAnswered() {
    confirmed = false;
    PlaceBottomRight(this);
    exec();
    return confirmed;
}

void KeypadWindow::append(const QString& text) {
    txtDisp->setText(txtDisp->text() + text);
}

void KeypadWindow::cmdBack_Click() {
    QString text = txtDisp->text();
    // Chopping an empty text leaves it empty, so Back on an empty display changes nothing.
    text.chop(1);
    txtDisp->setText(text);
}

void KeypadWindow::cmdDel_Click() {
    txtDisp->clear();
}

void KeypadWindow::cmdExit_Click() {
    hide();
}

void KeypadWindow::cmdEnter_Click() {
    confirmed = true;
    hide();
}

/*
 * Numeric keypad built on KeypadWindow: the constructor lays out the display, digit, dot and
 * function keys and routes their clicks to the shared editing methods, ShowInput2 resets caption,
 * display and focus before the modal wait, and keyPressEvent maps the physical keyboard onto the
 * same methods. The display is read-only and never focused, so all typing reaches the window's own
 * key handler.
 */
#include "dialogs/frmnumkey.h"

#include "widgets/statuspanel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kDefaultHeader = QStringLiteral("數字輸入視窗");
}

frmNumKey& frmNumKey::instance() {
    static QPointer<frmNumKey> slot;
    return loadOnce(slot);
}

frmNumKey::frmNumKey()
    : KeypadWindow(4935, 6015) {
    // Every key goes to the window itself: the display and the screen keys take no focus.
    setFocusPolicy(Qt::StrongFocus);
    makeDisplay(layoutFont(QStringLiteral("Times New Roman"), 36, true), 30, 150, 4875, 765);
    txtDisp->setReadOnly(true);
    txtDisp->setFocusPolicy(Qt::NoFocus);

    const std::array<double, 3> columns{180, 1350, 2520};
    const std::array<double, 4> rows{1050, 2100, 3150, 4200};
    const QFont digitFont = layoutFont(QStringLiteral("Times New Roman"), 24, true);
    makeDigitKeys(columns, rows, 1000, digitFont);
    // The dot key shares the bottom row with 0 and "00", in the third digit column.
    QPushButton* cmdDot =
        makeKey(this, QStringLiteral("."), digitFont, columns[2], rows[3], 1000, 1000);
    cmdDot->setObjectName(QStringLiteral("cmdDot"));
    connect(cmdDot, &QPushButton::clicked, this, [this] { append(QStringLiteral(".")); });

    makeBackKey(3780, 1080, 1000, 795);
    cmdDel =
        makeFunctionKey(QStringLiteral("cmdDel"), QStringLiteral("清除"), 3780, 1950, 1000, 795);
    cmdExit =
        makeFunctionKey(QStringLiteral("cmdExit"), QStringLiteral("離開"), 3780, 2820, 1000, 795);
    cmdEnter =
        makeFunctionKey(QStringLiteral("cmdEnter"), QStringLiteral("確定"), 3750, 3690, 1035, 1515);
    cmdEnter->setDefault(true);
    connect(cmdDel, &QPushButton::clicked, this, &frmNumKey::cmdDel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmNumKey::cmdExit_Click);
    connect(cmdEnter, &QPushButton::clicked, this, &frmNumKey::cmdEnter_Click);

    makeStatusBar(300, 4290);
    elaMsg->setCaption(kDefaultHeader);
}

bool frmNumKey::ShowInput2(QString& pvInputText, const QString& pvHead, const QString& pvDefault) {
    // The header goes to both the status panel and the title bar; a blank one falls back to the
    // default caption in both.
    elaMsg->setCaption(pvHead.isEmpty() ? kDefaultHeader : pvHead);
    setWindowTitle(pvHead.isEmpty() ? kDefaultHeader : pvHead);
    txtDisp->setEchoMode(QLineEdit::Normal);
    txtDisp->setText(pvDefault);
    // Focus goes back to the window itself, which is where keyPressEvent receives the keyboard.
    setFocus();
    if (!showUntilAnswered())
        return false;
    pvInputText = txtDisp->text();
    return true;
}

// Esc, Delete and Enter act when the key goes down; digits, "." and Backspace as typed. Any
// other key leaves the display alone.
void frmNumKey::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        cmdExit_Click();
        return;
    case Qt::Key_Delete:
        cmdDel_Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdEnter_Click();
        return;
    case Qt::Key_Backspace:
        cmdBack_Click();
        return;
    default:
        break;
    }
    // Only a one-character text from this set is appended, so letters, other signs and keys with
    // no text, such as arrows, are ignored.
    const QString typed = event->text();
    if (typed.size() == 1 && QStringLiteral("0123456789.").contains(typed[0]))
        append(typed);
}

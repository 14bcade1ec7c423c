/*
 * Builds an on-screen keypad of letters, digits and a few symbols around a one-line display, and
 * hands back what was typed. Each letter key and Clear acts on the display and then gives it the
 * focus again with the cursor at its end, so keyboard typing continues where the screen keys left
 * off; the display's Enter and Esc are caught by the window's event filter. ShowInput2 prepares
 * the display, waits through showUntilAnswered, and strips a leading ';' and trailing '?' pair
 * from the answer.
 */
#include "dialogs/frmanumkey.h"

#include "widgets/statuspanel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kDefaultCaption = QStringLiteral("英文數字輸入視窗");

// The letter panel: five rows of six keys; the fourth place of the last row stays empty.
constexpr std::array<double, 6> kFirstRowColumns{120, 1056, 1992, 2928, 3864, 4800};
constexpr std::array<double, 6> kColumns{120, 1050, 1995, 2925, 3870, 4800};
constexpr std::array<double, 5> kRows{105, 900, 1725, 2535, 3360};
constexpr double kLetterWidth = 885;
constexpr double kLetterHeight = 750;
const QStringList kLetterRows[] = {
    {"A", "B", "C", "D", "E", "F"}, {"G", "H", "I", "J", "K", "L"}, {"M", "N", "O", "P", "Q", "R"},
    {"S", "T", "U", "V", "W", "X"}, {"Y", "Z", "%", "", ".", "-"},
};

} // namespace

// One slot for the whole run, passed to loadOnce; as a QPointer it turns null once the window is
// deleted.
frmANumKey& frmANumKey::instance() {
    static QPointer<frmANumKey> slot;
    return loadOnce(slot);
}

frmANumKey::frmANumKey()
    : KeypadWindow(10530, 6015) {
    makeDisplay(layoutFont(QStringLiteral("Times New Roman"), 24, true), 4440, 240, 5955, 675);
    // Sends the display's key presses through eventFilter before the display handles them.
    txtDisp->installEventFilter(this);
    makeLetterKeys();

    const std::array<double, 3> columns{5970, 7140, 8310};
    const std::array<double, 4> rows{1080, 2130, 3180, 4230};
    makeDigitKeys(columns, rows, 1000, layoutFont(QStringLiteral("Times New Roman"), 24, true));
    makeBackKey(9450, 1080, 1000, 1000);
    // Clear sits in the digit grid's third column and fourth row, using the same coordinates as
    // the digits.
    cmdDel = makeFunctionKey(QStringLiteral("cmdDel"), QStringLiteral("清除"), columns[2], rows[3],
                             1000, 1000);
    cmdExit =
        makeFunctionKey(QStringLiteral("cmdExit"), QStringLiteral("離開"), 9450, 2130, 1000, 1000);
    cmdEnter =
        makeFunctionKey(QStringLiteral("cmdEnter"), QStringLiteral("確定"), 9420, 3180, 1035, 2055);
    cmdEnter->setDefault(true);
    // Only Clear refocuses the display afterwards; Exit and Enter go straight to their handlers.
    connect(cmdDel, &QPushButton::clicked, this, [this] {
        cmdDel_Click();
        afterScreenKey();
    });
    connect(cmdExit, &QPushButton::clicked, this, &frmANumKey::cmdExit_Click);
    connect(cmdEnter, &QPushButton::clicked, this, &frmANumKey::cmdEnter_Click);

    makeStatusBar(180, 10155);
}

void frmANumKey::makeLetterKeys() {
    auto* panel = new QFrame(this);
    place(panel, 60, 1080, 5775, 4185);
    const QFont font = layoutFont(QStringLiteral("Times New Roman"), 21.75, true);
    for (int row = 0; row < int(std::size(kLetterRows)); ++row) {
        // The first row's columns differ slightly from those of the other four rows.
        const auto& columns = row == 0 ? kFirstRowColumns : kColumns;
        for (int col = 0; col < 6; ++col) {
            const QString caption = kLetterRows[row][col];
            // An empty caption leaves its place without a key, which happens only at the fourth
            // place of the last row.
            if (caption.isEmpty())
                continue;
            QPushButton* key = makeKey(panel, caption, font, columns[col], kRows[row], kLetterWidth,
                                       kLetterHeight);
            // Named by caption, such as cmdAlpha_A or cmdAlpha_%.
            key->setObjectName(QStringLiteral("cmdAlpha_") + caption);
            connect(key, &QPushButton::clicked, this, [this, caption] {
                append(caption);
                afterScreenKey();
            });
        }
    }
}

bool frmANumKey::ShowInput2(QString& pvInputText, const QString& pvHeader,
                            const QString& pvDefault) {
    txtDisp->setEchoMode(QLineEdit::Normal);
    setWindowTitle(pvHeader.isEmpty() ? kDefaultCaption : pvHeader);
    elaMsg->setCaption(pvHeader);
    txtDisp->setText(pvDefault);
    if (!showUntilAnswered())
        return false;
    pvInputText = withoutTrackSentinels(txtDisp->text());
    return true;
}

QString frmANumKey::withoutTrackSentinels(const QString& text) {
    // The text needs more than two characters: ";12?" becomes "12", while ";?" stays as it is.
    if (text.size() > 2 && text.startsWith(QLatin1Char(';')) && text.endsWith(QLatin1Char('?')))
        return text.mid(1, text.size() - 2);
    return text;
}

bool frmANumKey::event(QEvent* event) {
    // Each time the window becomes active the display takes the focus, so keyboard typing lands
    // there.
    if (event->type() == QEvent::WindowActivate)
        txtDisp->setFocus();
    return KeypadWindow::event(event);
}

// The window sees the display's keys first: Enter confirms, Esc does nothing; every other key
// edits the display as in any text box.
bool frmANumKey::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDisp && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            cmdEnter_Click();
            return true;
        case Qt::Key_Escape:
            return true;
        default:
            break;
        }
    }
    return KeypadWindow::eventFilter(watched, event);
}

void frmANumKey::afterScreenKey() {
    txtDisp->setFocus();
    // end(false) moves the cursor to the end without selecting text.
    txtDisp->end(false);
}

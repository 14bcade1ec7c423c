/*
 * Common dialog base: the constructor fixes modality and the client size, place and makeKey
 * position widgets in twips, and closeEvent records a title-bar close that loadOnce acts on.
 */
#include "dialogs/touchwindow.h"

#include "base/utils.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {
const QColor kKeyGrey(192, 192, 192);
}

TouchWindow::TouchWindow(double clientWidthTwips, double clientHeightTwips)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
    , clientWidthTwips(clientWidthTwips) {
    setModal(true);
    setClientHeightTwips(clientHeightTwips);
}

// setFixedSize keeps the user from resizing; the stored width is reused on every height change.
void TouchWindow::setClientHeightTwips(double twips) {
    setFixedSize(twipsToPixels(clientWidthTwips), twipsToPixels(twips));
}

void TouchWindow::place(QWidget* widget, double left, double top, double width, double height) {
    widget->setGeometry(rectFromTwips(left, top, width, height));
}

QPushButton* TouchWindow::makeKey(QWidget* parent, const QString& caption, const QFont& font,
                                  double left, double top, double width, double height) {
    auto* key = new QPushButton(caption, parent);
    key->setFont(font);
    key->setFocusPolicy(Qt::NoFocus);
    // Without auto-default a key never becomes the dialog's default button.
    key->setAutoDefault(false);
    QPalette palette = key->palette();
    palette.setColor(QPalette::Button, kKeyGrey);
    key->setPalette(palette);
    place(key, left, top, width, height);
    return key;
}

QFont TouchWindow::layoutFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void TouchWindow::closeEvent(QCloseEvent* event) {
    // The flag is never cleared, so loadOnce deletes this window at its next use.
    closedFromTitleBar_ = true;
    QDialog::closeEvent(event);
}

void TouchWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepting Esc here keeps QDialog from rejecting and hiding the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

/*
 * Places windows on the screen in twips and converts to pixels only for the move. Sizes include
 * the window frame, and the bottom band is taken off the usable height.
 */
#include "widgets/windowplacement.h"

#include "base/utils.h"
#include "platform/platform.h"

#include <QWidget>

namespace {

// The band at the bottom of the screen that placed windows keep free.
constexpr double kBottomBandTwips = 375;

void moveToTwips(QWidget* window, double left, double top) {
    window->move(twipsToPixels(left), twipsToPixels(top));
}

QSizeF windowSizeTwips(const QWidget* window) {
    const QSize size = window->frameGeometry().size();
    return QSizeF(pixelsToTwips(size.width()), pixelsToTwips(size.height()));
}

} // namespace

void CenterForm(QWidget* window) {
    if (!window)
        return;
    const QSize screen = platform().desktop->screenSizeTwips();
    const QSizeF size = windowSizeTwips(window);
    // Screen 19200 by 10800 twips and window 6000 by 4000 give left 6600 and top (10800 − 4000 −
    // 375) / 2 = 3212.5.
    moveToTwips(window, (screen.width() - size.width()) / 2,
                (screen.height() - size.height() - kBottomBandTwips) / 2);
}

void PlaceBottomRight(QWidget* window) {
    if (!window)
        return;
    const QSize screen = platform().desktop->screenSizeTwips();
    const QSizeF size = windowSizeTwips(window);
    // Screen 19200 by 10800 twips and window 6000 by 4000 give left 13200 and top 6425.
    moveToTwips(window, screen.width() - size.width(),
                screen.height() - size.height() - kBottomBandTwips);
}

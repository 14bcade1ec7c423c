/*
 * Puts Qt-backed desktop and printer services into a Platform, replacing the two members it
 * already holds. Every desktop call first checks hasDisplay. Without a QGuiApplication, openUrl
 * gives false, the screen size is empty, and beep and the cursor calls do nothing.
 */
#include "platform/desktopservices.h"

#include "base/utils.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QUrl>

namespace {

// Qt's calls for the browser, the bell and the pointer need a QGuiApplication; without one
// (a command-line run) there is nothing to open, ring or show.
bool hasDisplay() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

class QtDesktop final : public Desktop {
public:
    bool openUrl(const QString& url) override {
        return hasDisplay() && QDesktopServices::openUrl(QUrl(url));
    }
    void beep() override {
        if (hasDisplay())
            QApplication::beep();
    }
    // Gives an empty QSize when there is no display or no primary screen. Otherwise the screen's
    // pixel size is converted with pixelsToTwips.
    QSize screenSizeTwips() override {
        const QScreen* screen = hasDisplay() ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen)
            return {};
        const QSize pixels = screen->size();
        return QSize(int(pixelsToTwips(pixels.width())), int(pixelsToTwips(pixels.height())));
    }
    void setBusyCursor(bool busy) override {
        if (!hasDisplay())
            return;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            restoreDefaultCursor();
    }
    void restoreDefaultCursor() override {
        if (!hasDisplay())
            return;
        // Override cursors stack, so each restore pops only one. After two setBusyCursor(true)
        // calls this loop pops both and the arrow returns.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

class QtPrinters final : public Printers {
public:
    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
};

} // namespace

// The earlier desktop and printers objects are destroyed when these assignments replace them.
void installDesktopServices(Platform& services) {
    services.desktop = std::make_unique<QtDesktop>();
    services.printers = std::make_unique<QtPrinters>();
}

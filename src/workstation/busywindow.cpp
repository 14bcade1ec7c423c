#include "workstation/busywindow.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

BusyWindow::BusyWindow(QWidget* window)
    : window(window) {
    window->setEnabled(false);
    platform().desktop->setBusyCursor(true);
}

BusyWindow::~BusyWindow() {
    window->setEnabled(true);
    platform().desktop->setBusyCursor(false);
}

void processPendingEvents() {
    QCoreApplication::processEvents();
}

// User input is not held back by a flag here: held-back input would be delivered after the
// wait, to a window that is enabled again. A disabled window drops it instead.
void waitWithEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

#include "platform/desktopservices.h"
#include "platform/platform.h"

#include <QCoreApplication>

// Every test program runs with the window layer's desktop and printers in place, as the
// program's window does; a FakePlatform replaces them where a test needs to see the calls.
// Linked into each test program as an object of its own, so the start-up hook is never left out.
static void installDesktopAtStart() {
    installDesktopServices(platform());
}
Q_COREAPP_STARTUP_FUNCTION(installDesktopAtStart)

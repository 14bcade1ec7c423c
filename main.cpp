#include "dialogs/windowdialogs.h"
#include "platform/desktopservices.h"
#include "platform/platform.h"
#include "start/bmrozav.h"
#include "start/commandline.h"

#include <QApplication>

// Without arguments (other than the data folder) the window opens: Main runs the start-up order and
// the window takes over. With any argument the command line runs instead, and it is decided before
// any application object exists, because a QApplication would need a display that a scheduler does
// not have.
int main(int argc, char* argv[]) {
    shareNewFilesWithGroup();
    if (isCommandLineRun(argc, argv))
        return runCommandLine(argc, argv);
    QApplication app(argc, argv);
    // The window's browser, bell, screen, pointer and printers; the command line goes without.
    installDesktopServices(platform());
    // Every question and notice of the program goes to the real windows from the start on.
    WindowDialogs windows;
    setDialogs(&windows);
    const int exitCode = Main() ? app.exec() : 0;
    setDialogs(nullptr);
    return exitCode;
}

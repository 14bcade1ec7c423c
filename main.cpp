#include "dialogs/windowdialogs.h"
#include "start/bmrozav.h"

#include <QApplication>

// The program reads no arguments; Main runs the start-up order and the window takes over.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Every question and notice of the program goes to the real windows from the start on.
    WindowDialogs windows;
    setDialogs(&windows);
    const int exitCode = Main() ? app.exec() : 0;
    setDialogs(nullptr);
    return exitCode;
}

#include "start/bmrozav.h"

#include <QApplication>

// The program reads no arguments; Main runs the start-up order and the window takes over.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (!Main())
        return 0;
    return app.exec();
}

// The bound of the start-up: the smallest Qt widgets program that shows one window, ending at
// its first paint like the program's probe. With --text the window shows one line of Chinese
// in the program's Ming face, which tells how much of a start goes to loading fonts.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installFirstPaintProbe(QStringLiteral("minimal"));
    QWidget window;
    window.setObjectName(QStringLiteral("minimal"));
    window.resize(696, 477); // the workstation window's size
    if (app.arguments().contains(QStringLiteral("--text"))) {
        auto* label = new QLabel(QStringLiteral("歐恩票券上傳作業"), &window);
        label->setFont(QFont(QStringLiteral("AR PL UMing TW"), 18));
    }
    window.show();
    return app.exec();
}

#pragma once

// Answers a modal window from inside its own event loop: the test creates a ModalAnswer with
// what to do, then makes the blocking call. The action runs once a modal window is showing; a
// window still showing 20 seconds later is hidden, so a failing test never hangs.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget* window)> action) {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this, action] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window || !window->isVisible())
                return;
            // Keys go where a user's would only once the window is the active one. The
            // offscreen platform does not activate a window shown again, so the test does.
            if (!window->isActiveWindow()) {
                QApplication::setActiveWindow(window);
                return;
            }
            poll.stop();
            action(window);
        });
        poll.start();
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* window = QApplication::activeModalWidget())
                window->hide();
        });
        guard.start(20000);
    }

private:
    QTimer poll;
    QTimer guard;
};

// Clicks the named child widget of the window (a screen key or a button).
inline void clickChild(QWidget* window, const char* name) {
    QWidget* child = window->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(child, name);
    QTest::mouseClick(child, Qt::LeftButton);
}

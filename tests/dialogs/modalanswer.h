#pragma once

// Answers a modal window from inside its own event loop: the test creates a ModalAnswer with
// what to do, then makes the blocking call. The action runs once a modal window is showing; a
// window still showing 20 seconds later is hidden, so a failing test never hangs.
//
// A ModalAnswer that goes out of scope without having answered a window fails the test at the
// line that created it: a window that never showed would otherwise skip every check the action
// makes, and the test would pass without having looked at anything. A window that had to be
// hidden by the guard fails it too.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <source_location>

class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget* window)> action,
                         std::source_location where = std::source_location::current())
        : where(where) {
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
            answered = true;
            action(window);
        });
        poll.start();
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                window->hide();
                leftOpen = true;
            }
        });
        guard.start(20000);
    }
    ~ModalAnswer() {
        // A failure already reported says more than these would.
        if (QTest::currentTestFailed())
            return;
        if (!answered)
            QTest::qFail("the modal window waited for never showed", where.file_name(),
                         int(where.line()));
        else if (leftOpen)
            QTest::qFail("the modal window was still open 20 s later", where.file_name(),
                         int(where.line()));
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

private:
    std::source_location where;
    QTimer poll;
    QTimer guard;
    bool answered = false;
    bool leftOpen = false;
};

// Clicks the named child widget of the window (a screen key or a button).
inline void clickChild(QWidget* window, const char* name) {
    QWidget* child = window->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(child, name);
    QTest::mouseClick(child, Qt::LeftButton);
}

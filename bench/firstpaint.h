#pragma once

// The end of a start-up as a person sees it: the first time the program's window is painted.
// A start-up probe installs this filter on the application; at the first paint of the window
// named `windowName` it prints, once that paint round is over,
//     shown_us=<microseconds since launch> maxrss_kb=<peak resident memory> boxes=<count>
//     box_us=<microseconds the boxes were up>
// and ends the process at once, so no tear-down is counted. The launch time is the
// CLOCK_MONOTONIC reading the benchmark took right before starting the process
// (ROZAV_BENCH_LAUNCH_NS).
//
// A dialog shown before the window (a message box at start) is answered at once, as a person
// would press its default button, and counted; its text goes to stderr. Any other window shown
// first ends the probe with exit code 3.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(const QString& windowName, QObject* parent)
        : QObject(parent)
        , windowName(windowName) {}

    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || reported)
            return false;
        if (event->type() == QEvent::Paint && widget->window()->objectName() == windowName) {
            reported = true;
            // Queued: the rest of the window paints in this same round first.
            QMetaObject::invokeMethod(this, &FirstPaintProbe::report, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Show && widget->isWindow() &&
                   widget->objectName() != windowName &&
                   (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog)) {
            boxShownNs = nowNs();
            answer(widget);
        } else if (event->type() == QEvent::Hide && boxShownNs > 0 && widget->isWindow() &&
                   qobject_cast<QDialog*>(widget)) {
            boxNs += nowNs() - boxShownNs;
            boxShownNs = 0;
        }
        return false;
    }

private:
    void answer(QWidget* window) {
        QStringList texts{window->windowTitle()};
        for (const QLabel* label : window->findChildren<QLabel*>())
            texts << label->text();
        std::fprintf(stderr, "shown before the window: %s\n",
                     qPrintable(texts.join(QLatin1Char(' '))));
        std::fflush(stderr);
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog)
            _exit(3);
        ++boxes;
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    }

    static long long nowNs() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec * 1000000000LL + now.tv_nsec;
    }

    void report() {
        const long long launchNs = qEnvironmentVariable("ROZAV_BENCH_LAUNCH_NS").toLongLong();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("shown_us=%lld maxrss_kb=%ld boxes=%d box_us=%lld\n",
                    launchNs > 0 ? (nowNs() - launchNs) / 1000 : -1, usage.ru_maxrss, boxes,
                    boxNs / 1000);
        std::fflush(stdout);
        _exit(0);
    }

    QString windowName;
    bool reported = false;
    int boxes = 0;
    long long boxShownNs = 0;
    long long boxNs = 0;
};

inline void installFirstPaintProbe(const QString& windowName) {
    qApp->installEventFilter(new FirstPaintProbe(windowName, qApp));
}

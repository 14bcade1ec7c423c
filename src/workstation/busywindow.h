#pragma once

class QWidget;

// How the workstation window behaves during its long actions (the read of the day's orders, the
// wait after an upload): the window takes no input and the whole program shows the hourglass,
// while the window still repaints. Both come back when the action ends, however it ends.
class BusyWindow {
public:
    explicit BusyWindow(QWidget* window);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    QWidget* window;
};

// Lets the program handle the window events that are waiting, once (repaints above all).
void processPendingEvents();

// Lets `milliseconds` pass with the program's event loop running, so windows repaint. Input
// reaches only enabled windows: a caller that wants none disables its window first.
void waitWithEvents(int milliseconds);

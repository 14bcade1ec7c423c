#pragma once

#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

// fmROZAV, the workstation window: the program's one working window. Start-up creates it, runs
// its load before it is first shown, and from then on the program lives on its events. The
// program ends only through its exit question.
class fmROZAV : public QWidget {
    Q_OBJECT
public:
    explicit fmROZAV(QWidget* parent = nullptr);

    // Form_Load: the load steps, run once before the window is first shown. False when the
    // program is to end at once.
    bool load();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildStatusBand();

    void showFileDate();
    void showVersion();
    void showToday();

    void cmdExit_Click();
    bool askExit();
    void endProgram();

    QFrame* elaHead = nullptr;
    std::array<QLabel*, 3> lblHead{};
    QFrame* elaSBar = nullptr;
    QPushButton* cmdExit = nullptr;
    bool ending = false;
};

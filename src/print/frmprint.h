#pragma once

#include <QWidget>

class QLabel;
class QPrintPreviewWidget;

// frmPrint, the suite's report preview window. This program only loads it (never shows it) to
// run the printer check at start: the suite expects an A4 printer as the system's default, and
// the POS's own printers, which carry fixed short names, are not.
class frmPrint : public QWidget {
    Q_OBJECT
public:
    static frmPrint& instance(); // loads the window at its first use

    // When the default printer bears one of the POS printers' names (exact, case-sensitive),
    // says so in the message window; any other name passes silently.
    void CheckSysPrinter();

private:
    frmPrint();

    QLabel* imgLogo;
    QPrintPreviewWidget* vsp;
};

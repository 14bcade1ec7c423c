#pragma once

#include "dialogs/touchwindow.h"

#include <array>

class QLineEdit;
class StatusPanel;

// What the numeric and the alphanumeric keypad have in common: the display box, the digit keys
// with "00", the back, 清除, 離開 and 確定 keys, the status bar, and the modal showing that ends
// with the confirmation flag. Each keypad places the parts in its own layout.
class KeypadWindow : public TouchWindow {
    Q_OBJECT
protected:
    KeypadWindow(double clientWidthTwips, double clientHeightTwips);

    // A light yellow display box, right-aligned, characters shown as typed.
    void makeDisplay(const QFont& font, double left, double top, double width, double height);
    // cmdNum 7 8 9 / 4 5 6 / 1 2 3 in rows 0 to 2, and 0 and "00" in the first two columns of
    // row 3, all `size` twips square.
    void makeDigitKeys(const std::array<double, 3>& columns, const std::array<double, 4>& rows,
                       double size, const QFont& font);
    void makeBackKey(double left, double top, double width, double height);
    QPushButton* makeFunctionKey(const QString& name, const QString& caption, double left,
                                 double top, double width, double height);
    // The status bar along the bottom of the window, with the panel inside it.
    void makeStatusBar(double panelLeft, double panelWidth);

    // Sets the flag false, places the window bottom right and shows it until it is hidden;
    // returns the flag.
    bool showUntilAnswered();
    // Called after each screen key that edits the display.
    virtual void afterScreenKey() {}

    void append(const QString& text);
    void cmdBack_Click();
    void cmdDel_Click();
    void cmdExit_Click();
    void cmdEnter_Click();

    QLineEdit* txtDisp = nullptr;
    std::array<QPushButton*, 11> cmdNum{}; // 0 to 9, and 10 for "00"
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdEnter = nullptr;
    StatusPanel* elaMsg = nullptr;

private:
    bool confirmed = false;
};

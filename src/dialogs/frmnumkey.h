#pragma once

#include "dialogs/keypadwindow.h"

// frmNumKey, the modal on-screen keypad for numbers. It only collects a text: digits, "00" and
// "." are appended in the order pressed, without any check; the caller validates the answer.
// The keyboard works too: digits, ".", Backspace, Delete (clear), Enter (確定) and Esc (離開).
class frmNumKey : public KeypadWindow {
    Q_OBJECT
public:
    static frmNumKey& instance();

    // Shows the keypad with `pvDefault` in the display and waits. True when the user confirmed
    // with 確定 or Enter; `pvInputText` then holds the display text (empty text included) and is
    // left untouched otherwise. An empty `pvHead` shows "數字輸入視窗".
    bool ShowInput2(QString& pvInputText, const QString& pvHead, const QString& pvDefault = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <class Window> friend Window& loadOnce(QPointer<Window>& slot);
    frmNumKey();
};

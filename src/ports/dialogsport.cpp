/*
 * Keeps one process-wide pointer to the dialogs port, set by setDialogs and read by dialogs. While
 * that pointer is null, dialogs hands out a silent port that shows nothing and answers every
 * question with cancel. The base passwordBox clears the answer and cancels, so a port that does
 * not override it never asks for a password.
 */
#include "ports/dialogsport.h"

bool DialogsPort::passwordBox(const QString&, const QString&, const QString&, QString& answer) {
    answer.clear();
    return false;
}

namespace {

// Answers every question with "cancel" and shows nothing: the port before any window exists.
class SilentDialogs final : public DialogsPort {
public:
    void notice(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    bool numKeyInput(QString&, const QString&, const QString&) override { return false; }
    bool alphaKeyInput(QString&, const QString&, const QString&) override { return false; }
    bool pickRst(ResultSet&, const QString&, const QString&, QString&, QString&) override {
        return false;
    }
    void messageBox(const QString&, Icon, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
    bool inputBox(const QString&, const QString&, const QString&, QString& answer) override {
        answer.clear();
        return false;
    }
    void beep() override {}
};

// A function-local static, so the pointer is null before any caller reads it, whatever order
// static objects are set up in.
DialogsPort*& current() {
    static DialogsPort* port = nullptr;
    return port;
}

} // namespace

DialogsPort& dialogs() {
    static SilentDialogs silent;
    if (DialogsPort* port = current())
        return *port;
    return silent;
}

void setDialogs(DialogsPort* port) {
    current() = port;
}

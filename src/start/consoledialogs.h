#pragma once

#include "ports/dialogsport.h"

// The dialogs of a run from the command line, where nobody sits at a screen: every message a box
// or the message window would show goes to standard error, one block per message, and every
// question, keypad, pick list and input box is answered as if cancelled, with "No" or "Cancel".
class ConsoleDialogs final : public DialogsPort {
public:
    void notice(const QString& text) override;
    bool confirm(const QString& text) override;
    bool numKeyInput(QString& text, const QString& header, const QString& defaultText) override;
    bool alphaKeyInput(QString& text, const QString& header, const QString& defaultText) override;
    bool pickRst(ResultSet& rst, const QString& head1, const QString& head2, QString& pickCode,
                 QString& pickDscp) override;
    void messageBox(const QString& text, Icon icon, const QString& title) override;
    bool question(const QString& text, const QString& title) override;
    bool inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                  QString& answer) override;
    bool passwordBox(const QString& prompt, const QString& title, const QString& defaultText,
                     QString& answer) override;
    void beep() override {}
};

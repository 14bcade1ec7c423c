#pragma once

#include "ports/dialogsport.h"

// The dialogs port on the real windows: the message window, the two keypads and the pick list,
// and Qt's standard message box and input box. Start-up installs it with setDialogs().
class WindowDialogs final : public DialogsPort {
public:
    void notice(const QString& text) override;
    bool confirm(const QString& text) override;
    bool numKeyInput(QString& text, const QString& header, const QString& defaultText) override;
    bool alphaKeyInput(QString& text, const QString& header, const QString& defaultText) override;
    bool pickRst(ResultSet& rst, const QString& head1, const QString& head2, QString& pickCode,
                 QString& pickDscp) override;
    // An empty title gives the program's title.
    void messageBox(const QString& text, Icon icon, const QString& title) override;
    bool question(const QString& text, const QString& title) override;
    bool inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                  QString& answer) override;
    bool passwordBox(const QString& prompt, const QString& title, const QString& defaultText,
                     QString& answer) override;
    void beep() override; // the system's beep, through the platform layer
};

/*
 * Carries out the dialogs port's calls on the program's windows. The message window, the two
 * keypads and the pick list are each reached through their own instance(). Message, question,
 * input and password boxes are built here as local Qt dialogs and run modally. These local boxes
 * share titleOrProgram, so an empty title always shows kProgramTitle. The beep is sent to
 * platform().desktop.
 */
#include "dialogs/windowdialogs.h"

#include "base/globals.h"
#include "dialogs/frmanumkey.h"
#include "dialogs/frmnumkey.h"
#include "dialogs/frmpickf2.h"
#include "dialogs/frmsure.h"
#include "platform/platform.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Maps the port's icon to Qt's icon. None, and any value not listed here, falls out of the switch
// and gets NoIcon.
QMessageBox::Icon boxIcon(DialogsPort::Icon icon) {
    switch (icon) {
    case DialogsPort::Icon::Information:
        return QMessageBox::Information;
    case DialogsPort::Icon::Warning:
        return QMessageBox::Warning;
    case DialogsPort::Icon::Critical:
        return QMessageBox::Critical;
    case DialogsPort::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titleOrProgram(const QString& title) {
    return title.isEmpty() ? kProgramTitle : title;
}

// Runs a modal QInputDialog. The echo mode is the only difference between inputBox (Normal) and
// passwordBox (Password). On cancel, answer is set to an empty string rather than left holding the
// caller's earlier text, and false is returned.
bool askText(const QString& prompt, const QString& title, const QString& defaultText,
             QLineEdit::EchoMode echo, QString& answer) {
    QInputDialog box;
    box.setWindowTitle(titleOrProgram(title));
    box.setLabelText(prompt);
    box.setTextEchoMode(echo);
    box.setTextValue(defaultText);
    const bool ok = box.exec() == QDialog::Accepted;
    answer = ok ? box.textValue() : QString();
    return ok;
}

} // namespace

void WindowDialogs::notice(const QString& text) {
    frmSure::instance().notice(text, kNoticeTitle);
}

bool WindowDialogs::confirm(const QString& text) {
    return frmSure::instance().confirm(text, kNoticeTitle);
}

bool WindowDialogs::numKeyInput(QString& text, const QString& header, const QString& defaultText) {
    return frmNumKey::instance().ShowInput2(text, header, defaultText);
}

bool WindowDialogs::alphaKeyInput(QString& text, const QString& header,
                                  const QString& defaultText) {
    return frmANumKey::instance().ShowInput2(text, header, defaultText);
}

bool WindowDialogs::pickRst(ResultSet& rst, const QString& head1, const QString& head2,
                            QString& pickCode, QString& pickDscp) {
    // pickCode is copied whether or not a row was picked. pickDscp is written only when picked is
    // true, so after a cancel it keeps whatever the caller had in it.
    const bool picked = frmPickF2::instance().PickRST(rst, head1, head2);
    // Read after the showing: a window closed from its title bar has been unloaded by then,
    // and a fresh one holds no code.
    frmPickF2& window = frmPickF2::instance();
    pickCode = window.PickCode;
    if (picked)
        pickDscp = window.PickDscp;
    return picked;
}

void WindowDialogs::messageBox(const QString& text, Icon icon, const QString& title) {
    QMessageBox box(boxIcon(icon), titleOrProgram(title), text, QMessageBox::Ok);
    box.exec();
}

bool WindowDialogs::question(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Information, titleOrProgram(title), text,
                    QMessageBox::Yes | QMessageBox::No);
    // Only the Yes button gives true; every other result of exec() gives false.
    return box.exec() == QMessageBox::Yes;
}

bool WindowDialogs::inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText, QString& answer) {
    return askText(prompt, title, defaultText, QLineEdit::Normal, answer);
}

bool WindowDialogs::passwordBox(const QString& prompt, const QString& title,
                                const QString& defaultText, QString& answer) {
    return askText(prompt, title, defaultText, QLineEdit::Password, answer);
}

void WindowDialogs::beep() {
    platform().desktop->beep();
}

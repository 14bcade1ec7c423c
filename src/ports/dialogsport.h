#pragma once

#include <QString>

class ResultSet;

// The title of the message window's notices and questions.
inline const QString kNoticeTitle = QStringLiteral("訊息視窗");

// The one way window flows ask the user anything. It mirrors the public operations of the modal
// windows and boxes; the real implementation forwards to the windows, tests use a scripted fake.
class DialogsPort {
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~DialogsPort() = default;

    // A notice: the message window frmSure titled kNoticeTitle with only its OK button (確定).
    virtual void notice(const QString& text) = 0;
    // A question in the same window with OK (確定) and Cancel (取消): true for OK.
    virtual bool confirm(const QString& text) = 0;
    // frmNumKey.ShowInput2 and frmANumKey.ShowInput2: true and the text when confirmed.
    virtual bool numKeyInput(QString& text, const QString& header, const QString& defaultText) = 0;
    virtual bool alphaKeyInput(QString& text, const QString& header,
                               const QString& defaultText) = 0;
    // frmPickF2.PickRST: true when a row was picked; code and description of the row.
    virtual bool pickRst(ResultSet& rst, const QString& head1, const QString& head2,
                         QString& pickCode, QString& pickDscp) = 0;
    // The standard message box with the OK button, titled with `title`.
    virtual void messageBox(const QString& text, Icon icon, const QString& title) = 0;
    // The standard message box asking with Yes and No and the information icon; true for Yes.
    virtual bool question(const QString& text, const QString& title) = 0;
    // The standard input box; false when cancelled (the answer is then empty).
    virtual bool inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                          QString& answer) = 0;
    // The input box for a password: the field shows what is typed masked. A port that cannot
    // mask a field asks nothing and answers "cancel", so a password is never shown in clear.
    virtual bool passwordBox(const QString& prompt, const QString& title,
                             const QString& defaultText, QString& answer);
    virtual void beep() = 0;
};

// The port in use. Until the windows install theirs, a silent one that answers "cancel".
DialogsPort& dialogs();
void setDialogs(DialogsPort* port); // not owned; nullptr restores the silent one

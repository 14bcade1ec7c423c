#pragma once

#include "ports/dialogsport.h"

#include <QQueue>
#include <QStringList>

// A scripted dialogs port: answers come from queues the test fills, every call is recorded as
// one line of text ("notice|msg", "confirm|msg", "messageBox|text", "numKey|header|default", ...).
// An empty queue answers "cancel". Installs itself while it lives.
class RecordingDialogs : public DialogsPort {
public:
    RecordingDialogs();
    ~RecordingDialogs() override;

    struct Answer {
        bool ok = false;
        QString text;        // typed text (keypads, input box) or picked code (pick list)
        QString description; // picked description
    };
    QQueue<bool> confirmAnswers;
    QQueue<Answer> keypadAnswers;   // shared by both keypads, in call order
    QQueue<Answer> pickAnswers;     // `text` is matched against the codes of the result set
    QQueue<Answer> inputBoxAnswers; // shared by the input box and the password box, in call order
    QQueue<bool> questionAnswers;   // true answers Yes

    QStringList calls;
    int beeps = 0;
    QStringList pickedHeaders;      // head1|head2 of each pick call
    QList<QStringList> pickedCodes; // codes offered by each pick call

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
    void beep() override { ++beeps; }

    QStringList callsStartingWith(const QString& prefix) const;

private:
    bool textBox(const QString& kind, const QString& prompt, const QString& title,
                 const QString& defaultText, QString& answer);
    bool keypad(const QString& kind, QString& text, const QString& header,
                const QString& defaultText);
};

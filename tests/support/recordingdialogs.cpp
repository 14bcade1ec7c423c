/*
 * Implements DialogsPort for tests. Each dialog call appends a pipe-separated line to calls and
 * takes its reply from the matching public queue, and an empty queue gives cancel or No. The two
 * keypads share keypad(), and the input and password boxes share textBox(), so each pair draws
 * from one queue in call order. The constructor installs the object through setDialogs and the
 * destructor sets it to null, so destroying one recorder while another lives leaves no dialogs
 * installed.
 */
#include "recordingdialogs.h"

#include "db/dbclient.h"

RecordingDialogs::RecordingDialogs() {
    setDialogs(this);
}
RecordingDialogs::~RecordingDialogs() {
    setDialogs(nullptr);
}

void RecordingDialogs::notice(const QString& text) {
    calls << QStringLiteral("notice|") + text;
}

bool RecordingDialogs::confirm(const QString& text) {
    calls << QStringLiteral("confirm|") + text;
    // An empty queue answers false, as a declined confirmation would.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

bool RecordingDialogs::keypad(const QString& kind, QString& text, const QString& header,
                              const QString& defaultText) {
    // The line is kind|header|default, e.g. numKey|Amount|0; the text typed is not recorded.
    calls << kind + '|' + header + '|' + defaultText;
    if (keypadAnswers.isEmpty())
        return false;
    const Answer answer = keypadAnswers.dequeue();
    // On a cancelled answer, text keeps whatever the caller passed in.
    if (answer.ok)
        text = answer.text;
    return answer.ok;
}

bool RecordingDialogs::numKeyInput(QString& text, const QString& header,
                                   const QString& defaultText) {
    return keypad(QStringLiteral("numKey"), text, header, defaultText);
}

bool RecordingDialogs::alphaKeyInput(QString& text, const QString& header,
                                     const QString& defaultText) {
    return keypad(QStringLiteral("alphaKey"), text, header, defaultText);
}

bool RecordingDialogs::pickRst(ResultSet& rst, const QString& head1, const QString& head2,
                               QString& pickCode, QString& pickDscp) {
    calls << QStringLiteral("pick|%1|%2").arg(head1, head2);
    pickedHeaders << head1 + '|' + head2;
    QStringList codes, descriptions;
    // The result set is read to its end before any answer is chosen, so the offered codes are
    // recorded even when the queue is empty, and the caller gets rst back at eof.
    for (; !rst.eof(); rst.moveNext()) {
        codes << rst.value(0).toString();
        descriptions << rst.value(1).toString();
    }
    pickedCodes << codes;
    // pickCode is cleared on every path, but pickDscp changes only on a successful pick.
    pickCode.clear();
    if (pickAnswers.isEmpty())
        return false;
    const Answer answer = pickAnswers.dequeue();
    // The answer picks by code, and the description comes from column 1 of that row, not from
    // Answer. A text not among the offered codes, e.g. X9 when only A1 and B2 were listed, fails
    // like a cancel.
    const int index = codes.indexOf(answer.text);
    if (!answer.ok || index < 0)
        return false;
    pickCode = codes[index];
    pickDscp = descriptions[index];
    return true;
}

void RecordingDialogs::messageBox(const QString& text, Icon, const QString& title) {
    calls << QStringLiteral("messageBox|%1|%2").arg(title, text);
}

bool RecordingDialogs::question(const QString& text, const QString& title) {
    calls << QStringLiteral("question|%1|%2").arg(title, text);
    return questionAnswers.isEmpty() ? false : questionAnswers.dequeue();
}

bool RecordingDialogs::inputBox(const QString& prompt, const QString& title,
                                const QString& defaultText, QString& answer) {
    return textBox(QStringLiteral("inputBox"), prompt, title, defaultText, answer);
}

bool RecordingDialogs::passwordBox(const QString& prompt, const QString& title,
                                   const QString& defaultText, QString& answer) {
    return textBox(QStringLiteral("passwordBox"), prompt, title, defaultText, answer);
}

bool RecordingDialogs::textBox(const QString& kind, const QString& prompt, const QString& title,
                               const QString& defaultText, QString& answer) {
    calls << QStringLiteral("%1|%2|%3|%4").arg(kind, title, prompt, defaultText);
    // Unlike keypad(), the answer is cleared first, so a cancel leaves it empty rather than
    // untouched.
    answer.clear();
    if (inputBoxAnswers.isEmpty())
        return false;
    const Answer scripted = inputBoxAnswers.dequeue();
    if (scripted.ok)
        answer = scripted.text;
    return scripted.ok;
}

// The prefix is matched against the whole recorded line, e.g. confirm| picks every confirm call.
QStringList RecordingDialogs::callsStartingWith(const QString& prefix) const {
    QStringList matching;
    for (const QString& call : calls)
        if (call.startsWith(prefix))
            matching << call;
    return matching;
}

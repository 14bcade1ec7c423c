#include "start/consoledialogs.h"

#include "base/globals.h"
#include "base/secrets.h"

#include <cstdio>

namespace {

// One message on standard error: its title, then its text with the console's line ends, in
// UTF-8 as every line of the command line (useUtf8Console()). What a box would show may hold a
// connection string or a driver's message: its secrets are masked.
void say(const QString& title, const QString& text) {
    QString block = QLatin1Char('[') + title + QStringLiteral("] ") + maskSecrets(text);
    block.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!block.endsWith(QLatin1Char('\n')))
        block += QLatin1Char('\n');
    std::fputs(block.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// Input nobody can give: the prompt is told, the answer is "cancel".
bool cancelInput(const QString& title, const QString& prompt, QString& answer) {
    const QString cancelled = QStringLiteral("命令列執行，無法輸入: 取消");
    say(title, prompt.isEmpty() ? cancelled : prompt + QLatin1Char('\n') + cancelled);
    answer.clear();
    return false;
}

} // namespace

void ConsoleDialogs::notice(const QString& text) {
    say(kNoticeTitle, text);
}

bool ConsoleDialogs::confirm(const QString& text) {
    say(kNoticeTitle, text);
    return false;
}

bool ConsoleDialogs::numKeyInput(QString& text, const QString& header, const QString&) {
    return cancelInput(kProgramTitle, header, text);
}

bool ConsoleDialogs::alphaKeyInput(QString& text, const QString& header, const QString&) {
    return cancelInput(kProgramTitle, header, text);
}

bool ConsoleDialogs::pickRst(ResultSet&, const QString& head1, const QString& head2,
                             QString& pickCode, QString& pickDscp) {
    pickDscp.clear();
    return cancelInput(kProgramTitle, head1 + QLatin1Char('/') + head2, pickCode);
}

void ConsoleDialogs::messageBox(const QString& text, Icon, const QString& title) {
    say(title, text);
}

bool ConsoleDialogs::question(const QString& text, const QString& title) {
    say(title, text + QStringLiteral("\n命令列執行，回答: 否"));
    return false;
}

bool ConsoleDialogs::inputBox(const QString& prompt, const QString& title, const QString&,
                              QString& answer) {
    return cancelInput(title, prompt, answer);
}

// The prompt of a password box shows the connection string, masked or not: only the title goes.
bool ConsoleDialogs::passwordBox(const QString&, const QString& title, const QString&,
                                 QString& answer) {
    return cancelInput(title, QString(), answer);
}

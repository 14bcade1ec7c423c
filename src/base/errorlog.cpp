/*
 * Writes error-log entries and trace-log lines, both turned into Big5 bytes and appended through
 * appendToFile, which refuses symbolic links and counts a write as done only after a successful
 * flush. logText masks secrets and escapes control characters so a value stays on its line.
 * errorEntryBody builds the text that both the error-log entry and the warning box show. ErrLog
 * only writes; ErrLogAsk, which ErrLogMsg calls, also beeps, shows the box and restores the
 * cursor. WriteLog turns a trace-log failure into an error-log entry.
 */
#include "base/errorlog.h"

#include "base/big5.h"
#include "base/clock.h"
#include "base/globals.h"
#include "base/secrets.h"
#include "platform/platform.h"
#include "ports/dialogsport.h"

#include <QFile>
#include <cstdio>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Said on standard error, as nothing else could tell that the log refused its entry.
void refuseLink(const QString& path) {
    // The notice goes to the terminal in the local 8-bit encoding rather than Big5, since it is no
    // log line.
    const QString text = QStringLiteral("記錄檔是符號連結，為安全起見不寫入: ") + path + '\n';
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void appendErrorEntry(const QString& logName, const Failure& failure) {
    // The stamp ends in a blank, e.g. "**記錄時間 - 09/06/03, 13:05:09 " followed by CR LF.
    const QString timeLine = QStringLiteral("**記錄時間 - ") +
                             Clock::now().toString(QStringLiteral("yy/MM/dd, HH:mm:ss ")) + kCrLf;
    // The result is ignored: the error log has nowhere further to report its own failure.
    appendToFile(globals().ErrFile, Big5::fromUnicode(timeLine + errorEntryBody(logName, failure)));
}

} // namespace

bool appendToFile(const QString& path, const QByteArray& bytes) {
    // An empty path means no log is configured, so nothing is written.
    if (path.isEmpty())
        return false;
    QFile file(path);
    switch (openForAppending(file)) {
    case AppendOpening::Opened:
        break;
    case AppendOpening::IsLink:
        refuseLink(path);
        return false;
    case AppendOpening::Failed:
        return false;
    }
    // The bytes reach the file only when the buffer is flushed: a full disk refuses them there.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written;
}

QString logText(const QString& text) {
    QString shown;
    for (const QChar c : maskSecrets(text)) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            shown += QStringLiteral("\\x{%1}").arg(c.unicode(), 0, 16);
        else
            shown += c;
    }
    return shown;
}

QString errorEntryBody(const QString& logName, const Failure& failure) {
    // The number in sign-or-blank form: a blank before a number of zero or more.
    const QString number = failure.number >= 0 ? QStringLiteral(" %1").arg(failure.number)
                                               : QString::number(failure.number);
    return QStringLiteral("處理程序: (") + logName + QStringLiteral(")") + kCrLf +
           QStringLiteral("執行錯誤, 代碼: ") + number + kCrLf + QStringLiteral("訊息: ") + kCrLf +
           QStringLiteral("     ") + logText(failure.message) + kCrLf + kCrLf;
}

void ErrLog(const QString& logName, const Failure& failure) {
    appendErrorEntry(logName, failure);
}

void ErrLogMsg(const QString& logName, const Failure& failure) {
    ErrLogAsk(logName, failure);
}

int ErrLogAsk(const QString& logName, const Failure& failure) {
    dialogs().beep();
    // The entry is appended before the box is shown, so the log already holds it while the box is
    // up.
    appendErrorEntry(logName, failure);
    dialogs().messageBox(errorEntryBody(logName, failure), DialogsPort::Icon::Warning,
                         kProgramTitle);
    platform().desktop->restoreDefaultCursor();
    return 1; // the box offers OK only
}

void WriteLog(const QString& text) {
    const QString line = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral(" => ") + logText(text) + kCrLf;
    if (!appendToFile(globals().LogFile, Big5::fromUnicode(line)))
        ErrLog(QStringLiteral("WriteLog"),
               Failure{75, QStringLiteral("無法寫入記錄檔: ") + globals().LogFile});
}

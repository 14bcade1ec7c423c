// The error log and the trace log: byte-exact Big5 entries with CR LF, appended; the warning
// box, beep and mouse pointer of ErrLogMsg; entries lost silently when they cannot be written;
// values that stay on their line with their secrets masked; a log that is a link refused.
#include "base/big5.h"
#include "base/clock.h"
#include "base/errorlog.h"
#include "base/globals.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// An empty result means either a missing or an empty file; the tests use QFile::exists where that
// matters.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef Q_OS_UNIX
// What `run` writes to standard error.
QString standardErrorOf(const std::function<void()>& run) {
    QTemporaryFile capture;
    if (!capture.open())
        return {};
    // Flushing before the swap keeps earlier buffered output out of the capture, and flushing
    // after it keeps the captured output out of the restored stream.
    std::fflush(stderr);
    // Descriptor 2 is saved, pointed at the temporary file for the run, then restored and the copy
    // closed.
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return QString::fromLocal8Bit(fileBytes(capture.fileName()));
}
#endif

} // namespace

class ErrorLogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void entryBytes();
    void numberForms_data();
    void numberForms();
    void entriesAreAppended();
    void characterWithoutBig5Form();
    void errLogMsgWarns();
    void errLogOnlyWrites();
    void errLogAskAnswersOk();
    void missingFolderLosesEntrySilently();
    void traceLine();
    void traceLineFailureGoesToErrorLog();
    void logText_data();
    void logText();
    void valuesCannotAddLines();
    void logThatIsALinkIsRefused();

private:
    // init recreates each of these, so every test starts with an empty folder, fresh fakes and an
    // empty call record.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;
};

void ErrorLogTest::init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    fakes = std::make_unique<FakePlatform>();
    dialogs = std::make_unique<RecordingDialogs>();
    globals().ErrFile = folder->filePath("ROZAV.ERR");
    globals().LogFile = folder->filePath("ROZAV.LOG");
    // A fixed clock makes the timestamp lines of the entries predictable.
    Clock::setSource([] { return QDateTime(QDate(2009, 6, 3), QTime(14, 5, 9)); });
}

void ErrorLogTest::cleanup() {
    // The fixed clock source is removed so that it outlives no test.
    Clock::setSource({});
    dialogs.reset();
    fakes.reset();
    folder.reset();
}

void ErrorLogTest::entryBytes() {
    // An entry has six CR LF lines: timestamp, procedure in parentheses, number, message heading,
    // the message indented by five spaces, then a blank line.
    ErrLog("InitGlobal", Failure{5, QStringLiteral("程序呼叫或引數不正確")});
    const QByteArray expected =
        Big5::fromUnicode(QStringLiteral("**記錄時間 - 09/06/03, 14:05:09 \r\n"
                                         "處理程序: (InitGlobal)\r\n"
                                         "執行錯誤, 代碼:  5\r\n"
                                         "訊息: \r\n"
                                         "     程序呼叫或引數不正確\r\n"
                                         "\r\n"));
    QCOMPARE(fileBytes(globals().ErrFile), expected);
    // "**記錄時間" in Big5, byte by byte
    QCOMPARE(fileBytes(globals().ErrFile).left(10), QByteArray::fromHex("2a2ab04fbffdaec9b6a1"));
}

void ErrorLogTest::numberForms_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("line");
    // Non-negative numbers follow the colon with two spaces, a negative one with one: the minus
    // sign takes the second space's place.
    QTest::newRow("positive") << 53 << QStringLiteral("執行錯誤, 代碼:  53");
    QTest::newRow("zero") << 0 << QStringLiteral("執行錯誤, 代碼:  0");
    QTest::newRow("database") << -2147217843 << QStringLiteral("執行錯誤, 代碼: -2147217843");
}

void ErrorLogTest::numberForms() {
    QFETCH(int, number);
    QFETCH(QString, line);
    const QString body = errorEntryBody("X", Failure{number, "m"});
    // The number line is the body's second line; value(1) gives an empty string rather than
    // failing when the body is shorter.
    QCOMPARE(body.split("\r\n").value(1), line);
}

void ErrorLogTest::entriesAreAppended() {
    // Earlier content is kept and the entries follow it in call order.
    writeFile(globals().ErrFile, "earlier\r\n");
    ErrLog("First", Failure{1, "a"});
    ErrLog("Second", Failure{2, "b"});
    const QString text = Big5::toUnicode(fileBytes(globals().ErrFile));
    QVERIFY(text.startsWith("earlier\r\n**記錄時間"));
    QCOMPARE(text.count(QStringLiteral("**記錄時間")), 2);
    QVERIFY(text.indexOf("(First)") < text.indexOf("(Second)"));
    QVERIFY(text.endsWith("     b\r\n\r\n"));
}

void ErrorLogTest::characterWithoutBig5Form() {
    ErrLog("Emoji", Failure{7, QStringLiteral("A😀B")});
    QVERIFY(fileBytes(globals().ErrFile).endsWith("     A?B\r\n\r\n"));
}

void ErrorLogTest::errLogMsgWarns() {
    ErrLogMsg("GetPath", Failure{5, "msg"});
    // ErrLogMsg beeps once, shows one box titled with the program title and holding the entry
    // body, restores the pointer once and writes the entry.
    QCOMPARE(dialogs->beeps, 1);
    QCOMPARE(dialogs->calls, QStringList{"messageBox|" + kProgramTitle + "|" +
                                         errorEntryBody("GetPath", {5, "msg"})});
    QCOMPARE(fakes->desktop->cursorRestores, 1);
    QVERIFY(Big5::toUnicode(fileBytes(globals().ErrFile)).contains("處理程序: (GetPath)"));
}

void ErrorLogTest::errLogOnlyWrites() {
    // Busy is set to show that ErrLog leaves the mouse pointer alone.
    fakes->desktop->busy = true;
    ErrLog("WriteAPLog", Failure{-1, "x"});
    QCOMPARE(dialogs->beeps, 0);
    QVERIFY(dialogs->calls.isEmpty());
    QVERIFY(fakes->desktop->busy);
    QVERIFY(!fileBytes(globals().ErrFile).isEmpty());
}

void ErrorLogTest::errLogAskAnswersOk() {
    // ErrLogAsk shows the same box and beep and gives 1.
    QCOMPARE(ErrLogAsk("frmPrint_cmdPrint_Click", Failure{482, "printer"}), 1);
    QCOMPARE(dialogs->callsStartingWith("messageBox|").size(), 1);
    QCOMPARE(dialogs->beeps, 1);
}

void ErrorLogTest::missingFolderLosesEntrySilently() {
    // The folder is not created; the entry is lost while the warning is still shown.
    globals().ErrFile = folder->filePath("missing/ROZAV.ERR");
    ErrLogMsg("InitMsgDB", Failure{3024, "x"});
    QCOMPARE(dialogs->beeps, 1);
    QCOMPARE(dialogs->calls.size(), 1);
    QCOMPARE(fakes->desktop->cursorRestores, 1);
    QVERIFY(!QFile::exists(globals().ErrFile));
}

void ErrorLogTest::traceLine() {
    WriteLog(QStringLiteral("http://host/WB2HP/WB2HPD020.jsp?checkDate=2009/06/03"));
    // The clock changes between the writes, so each trace line carries its own timestamp.
    Clock::setSource([] { return QDateTime(QDate(2009, 12, 31), QTime(23, 59, 58)); });
    WriteLog(QStringLiteral("(ResetComPort)重設COM通訊埠失敗"));
    QCOMPARE(fileBytes(globals().LogFile),
             Big5::fromUnicode(QStringLiteral(
                 "2009-06-03 14:05:09 => http://host/WB2HP/WB2HPD020.jsp?checkDate=2009/06/03\r\n"
                 "2009-12-31 23:59:58 => (ResetComPort)重設COM通訊埠失敗\r\n")));
    QVERIFY(!QFile::exists(globals().ErrFile));
}

void ErrorLogTest::traceLineFailureGoesToErrorLog() {
    // A failed trace write becomes an error-log entry under WriteLog, with no box and no beep.
    globals().LogFile = folder->filePath("missing/ROZAV.LOG");
    WriteLog("lost");
    QVERIFY(!QFile::exists(globals().LogFile));
    QVERIFY(Big5::toUnicode(fileBytes(globals().ErrFile)).contains("處理程序: (WriteLog)"));
    QVERIFY(dialogs->calls.isEmpty());
    QCOMPARE(dialogs->beeps, 0);
}

void ErrorLogTest::logText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    // Line breaks and tabs become backslash escapes; other control and separator characters become
    // \x{hex}.
    QTest::newRow("line breaks") << QStringLiteral("host\r\nX\nY\rZ")
                                 << QStringLiteral("host\\r\\nX\\nY\\rZ");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a\\tb");
    QTest::newRow("terminal escape")
        << QStringLiteral("\x1b[2J\x7f") << QStringLiteral("\\x{1b}[2J\\x{7f}");
    QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c\u0085d")
                                     << QStringLiteral("a\\x{2028}b\\x{2029}c\\x{85}d");
    // Backslashes already in a value are left alone, so the "\n" of this path is not taken as an
    // escape.
    QTest::newRow("Windows path as it is")
        << QStringLiteral("C:\\POS\\n.db") << QStringLiteral("C:\\POS\\n.db");
    QTest::newRow("Chinese as it is")
        << QStringLiteral("連線失敗 (逾時)") << QStringLiteral("連線失敗 (逾時)");
    // Here the two-character password becomes four asterisks; the rest of the value stays.
    QTest::newRow("password") << QStringLiteral("Provider=X;Extended Properties=\"DSN=x;PWD=s3\"")
                              << QStringLiteral(
                                     "Provider=X;Extended Properties=\"DSN=x;PWD=****\"");
}

void ErrorLogTest::logText() {
    QFETCH(QString, text);
    // Qualified with :: because the slot of the same name hides the free function.
    QTEST(::logText(text), "logged");
}

// A value from the database or a host, with line breaks of its own, is one line of one entry:
// it cannot append lines of its choosing to the log.
void ErrorLogTest::valuesCannotAddLines() {
    const QString forged =
        QStringLiteral("h\r\n\r\n**記錄時間 - 99/01/01, 00:00:00 \r\n處理程序: (X)");
    ErrLog("fmROZAV_cmdUpLoad_Click", Failure{5, forged});
    WriteLog(forged);
    const QString errors = Big5::toUnicode(fileBytes(globals().ErrFile));
    // Six CR LF are exactly one entry's lines, so the forged breaks added none.
    QCOMPARE(errors.count(QStringLiteral("\r\n")), 6);
    // Two matches: the real header and the escaped copy inside the message line.
    QCOMPARE(errors.count(QStringLiteral("**記錄時間")), 2);
    QVERIFY(errors.contains(QStringLiteral("     h\\r\\n\\r\\n**記錄時間 - 99/01/01")));
    QCOMPARE(Big5::toUnicode(fileBytes(globals().LogFile)).count(QStringLiteral("\r\n")), 1);
}

// A log that is a symbolic link, to a file of someone else's or to none yet, is not written
// through: the target stays as it was, and standard error says why the entry is missing.
void ErrorLogTest::logThatIsALinkIsRefused() {
#ifdef Q_OS_UNIX
    const QString victim = folder->filePath("victim");
    writeFile(victim, "theirs\n");
    // The error log links to an existing file and the trace log to a path that does not exist.
    QVERIFY(QFile::link(victim, globals().ErrFile));
    QVERIFY(QFile::link(folder->filePath("not-yet"), globals().LogFile));

    const QString said = standardErrorOf([] {
        ErrLog("X", Failure{1, "entry"});
        WriteLog("line");
    });

    // The target keeps its content, the missing target is not created, and the link itself is not
    // replaced by a file.
    QCOMPARE(fileBytes(victim), QByteArray("theirs\n"));
    QVERIFY(!QFile::exists(folder->filePath("not-yet")));
    QVERIFY(QFileInfo(globals().ErrFile).isSymLink());
    QVERIFY2(said.contains(QStringLiteral("記錄檔是符號連結") +
                           QStringLiteral("，為安全起見不寫入: ") + globals().ErrFile),
             qPrintable(said));
    QVERIFY2(said.contains(globals().LogFile), qPrintable(said));
#else
    QSKIP("symbolic links are made by an administrator on this system");
#endif
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(ErrorLogTest)
#include "tst_errorlog.moc"

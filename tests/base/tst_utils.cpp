// The small shared routines: twips and pixels, the file test, pauses, the command
// runner's codes, Big5 fields, the folder part of a path, the scrambler and leading numbers.
#include "base/big5.h"
#include "base/errorlog.h"
#include "base/globals.h"
#include "base/utils.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Each slot runs as a test function; a slot ending in _data feeds rows to the slot of the same
// name, and init and cleanup run around every row, so the fakes, the recorded dialogs and the
// temporary folder never carry over from one row to the next.
class UtilsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twips();

    void fileExists();

    void wholeMilliseconds_data();
    void wholeMilliseconds();
    void waitSecondsHandlesNoEvents();

    void shellWaitStyle_data();
    void shellWaitStyle();
    void shellWaitCodes();

    void padRightB_data();
    void padRightB();
    void padRightBValue();

    void getPath_data();
    void getPath();

    void encryptTwiceGivesText_data();
    void encryptTwiceGivesText();
    void encryptCodes();
    void encryptEmptyKey();

    void leadingNumber_data();
    void leadingNumber();

private:
    // Stands in for the platform while alive; the ShellWait tests read the command lines and
    // window styles it recorded, and set the exit code or start failure it reports.
    std::unique_ptr<FakePlatform> fakes;
    // Records every dialog request as text, so a test can check that a call showed no box, or
    // exactly one whose text names the failing routine.
    std::unique_ptr<RecordingDialogs> dialogs;
    // Holds this row's error log, so a log file found there can only have been written during the
    // current row.
    std::unique_ptr<QTemporaryDir> folder;
};

void UtilsTest::init() {
    fakes = std::make_unique<FakePlatform>();
    dialogs = std::make_unique<RecordingDialogs>();
    folder = std::make_unique<QTemporaryDir>();
    // Pointing the error log into the fresh folder lets getPath treat the file's mere existence as
    // proof that a warning was logged.
    globals().ErrFile = folder->filePath("ROZAV.ERR");
}

// Released in reverse order of creation; dropping the folder also deletes any error log written
// during the row.
void UtilsTest::cleanup() {
    folder.reset();
    dialogs.reset();
    fakes.reset();
}

void UtilsTest::twips() {
    QCOMPARE(twipsToPixels(1440), 96);
    QCOMPARE(twipsToPixels(7), 0);
    QCOMPARE(twipsToPixels(8), 1);
    QCOMPARE(pixelsToTwips(96), 1440.0);
    // Each value divides evenly by 15: 90, 120, 1725 and 330 twips become 6, 8, 115 and 22 pixels
    // for left, top, width and height.
    QCOMPARE(rectFromTwips(90, 120, 1725, 330), QRect(6, 8, 115, 22));
}

// Only plain files count. Hidden and read-only files are found, while a folder, a missing name, an
// empty name and a lone NUL character are not, and none of these cases may raise a dialog.
void UtilsTest::fileExists() {
    const QString file = folder->filePath("A.TXT");
    const QString hidden = folder->filePath(".hidden");
    const QString readOnly = folder->filePath("RO.TXT");
    for (const QString& path : {file, hidden, readOnly}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The file is left readable by its owner only, so the check must not depend on being able to
    // write to it.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
    QVERIFY(FileExists(file));
    QVERIFY(FileExists(hidden));
    QVERIFY(FileExists(readOnly));
    QVERIFY(!FileExists(folder->path()));
    QVERIFY(!FileExists(folder->filePath("NONE.TXT")));
    QVERIFY(!FileExists(QString()));
    QVERIFY(!FileExists(QString(QChar(0))));
    QVERIFY(dialogs->calls.isEmpty());
}

void UtilsTest::wholeMilliseconds_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("0.2") << 0.2 << 200;
    QTest::newRow("5") << 5.0 << 5000;
    // 0.0005 s is half a millisecond and gives 0, and 1.9999 s gives 1999 rather than 2000, so
    // seconds are truncated, not rounded.
    QTest::newRow("0.0005") << 0.0005 << 0;
    QTest::newRow("1.9999") << 1.9999 << 1999;
    // A float widened to double lies slightly above 0.2 and must still come out as exactly 200.
    QTest::newRow("single precision 0.2") << double(0.2f) << 200;
    // A negative wait is held at 0.
    QTest::newRow("negative") << -1.0 << 0;
}

void UtilsTest::wholeMilliseconds() {
    QFETCH(double, seconds);
    QTEST(::wholeMilliseconds(seconds), "milliseconds");
}

// A zero-delay timer is queued before the wait and must not have fired when WaitSeconds returns,
// so the wait runs no queued events; QTRY_VERIFY then spins the event loop until the timer does
// fire.
void UtilsTest::waitSecondsHandlesNoEvents() {
    bool fired = false;
    QTimer::singleShot(0, this, [&] { fired = true; });
    WaitSeconds(0.02);
    QVERIFY(!fired);
    QTRY_VERIFY(fired);
}

void UtilsTest::shellWaitStyle_data() {
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("used");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("6") << 6 << 6;
    // Styles 0 to 6 pass through unchanged; a value outside that range, such as 9 or -1, falls
    // back to 6.
    QTest::newRow("9") << 9 << 6;
    QTest::newRow("-1") << -1 << 6;
}

void UtilsTest::shellWaitStyle() {
    QFETCH(int, given);
    QFETCH(int, used);
    // The command line, trailing blank included, must reach the process runner unchanged.
    ShellWait("CMD /C MODE COM1 9600,n,8,1 ", given);
    QCOMPARE(fakes->processes->windowStyles, QList<int>{used});
    QCOMPARE(fakes->processes->commands, QStringList{"CMD /C MODE COM1 9600,n,8,1 "});
}

void UtilsTest::shellWaitCodes() {
    // A program that runs returns its own exit code, and when no style is given the default style
    // 6 is used.
    fakes->processes->exitCode = 3;
    QCOMPARE(ShellWait("prog"), 3);
    QCOMPARE(fakes->processes->windowStyles, QList<int>{6});
    fakes->processes->startFailure = 53;
    // A start failure comes back as its code minus 2147221504, here -2147221451, a negative value
    // that cannot be mistaken for an exit code. Neither case shows a dialog.
    QCOMPARE(ShellWait("missing"), 53 - 2147221504);
    QVERIFY(dialogs->calls.isEmpty());
}

void UtilsTest::padRightB_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("AB, 4") << "AB" << 4 << "AB  ";
    // Longer text is cut to its first width bytes.
    QTest::newRow("ABCDEFG, 6") << "ABCDEFG" << 6 << "ABCDEF";
    // Width counts Big5 bytes, not characters. Each Chinese character takes two bytes, so these
    // two fill 4 of the 6 bytes and two blanks are added.
    QTest::newRow("two Chinese characters, 6")
        << QStringLiteral("中文") << 6 << QStringLiteral("中文  ");
    QTest::newRow("1234567, 6") << "1234567" << 6 << "123456";
    QTest::newRow("empty, 4") << "" << 4 << "    ";
    QTest::newRow("exact width") << QStringLiteral("A中") << 3 << QStringLiteral("A中");
    QTest::newRow("cut between characters")
        << QStringLiteral("中文字") << 4 << QStringLiteral("中文");
    // A width of 5 would split the third character after its first byte, so that whole character
    // is dropped and one blank fills the fifth byte.
    QTest::newRow("cut inside a character")
        << QStringLiteral("中文字") << 5 << QStringLiteral("中文 ");
    // A zero or negative width gives an empty string.
    QTest::newRow("width 0") << "AB" << 0 << "";
    QTest::newRow("negative width") << "AB" << -1 << "";
}

void UtilsTest::padRightB() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString result = PadRightB(text, width);
    QCOMPARE(result, expected);
    // For every non-negative width the result must encode to exactly width Big5 bytes. A negative
    // width still gives an empty string, so the check is skipped there.
    if (width >= 0)
        QCOMPARE(Big5::fromUnicode(result).size(), width);
}

void UtilsTest::padRightBValue() {
    // A null value pads like an empty string. Other values are turned into text first, so 1234567
    // becomes "1234567" and is then cut to 6 bytes.
    QCOMPARE(PadRightB(QVariant(), 4), QStringLiteral("    "));
    QCOMPARE(PadRightB(QVariant(), -2), QString());
    QCOMPARE(PadRightB(QVariant(1234567), 6), QStringLiteral("123456"));
    QCOMPARE(PadRightB(QVariant(QStringLiteral("E01")), 4), QStringLiteral("E01 "));
}

void UtilsTest::getPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");
    QTest::newRow("upload address")
        << "http://10.0.0.1/WB2HP/WB2HPD020.jsp?checkDate=2009%2F06%2F03"
        << "http://10.0.0.1/WB2HP" << false;
    QTest::newRow("Windows path") << "C:\\A\\B.TXT"
                                  << "C:\\A" << false;
    QTest::newRow("Linux path") << "/opt/rozav/ROZAV"
                                << "/opt/rozav" << false;
    // The folder is everything before the last backslash or slash, whichever comes later in the
    // path.
    QTest::newRow("mixed, last separator wins") << "C:\\A/B\\C"
                                                << "C:\\A/B" << false;
    QTest::newRow("ends with a separator") << "C:\\A\\"
                                           << "C:\\A" << false;
    // A separator at position 0 gives an empty folder without a warning. Only a path with no
    // separator at all, the empty path included, returns empty and warns.
    QTest::newRow("lone backslash") << "\\"
                                    << "" << false;
    QTest::newRow("no separator") << "ABC"
                                  << "" << true;
    QTest::newRow("empty") << ""
                           << "" << true;
}

void UtilsTest::getPath() {
    QFETCH(QString, path);
    QFETCH(bool, warned);
    QTEST(GetPath(path), "expected");
    // A warning means exactly one message box plus an error log entry.
    QCOMPARE(dialogs->callsStartingWith("messageBox|").size(), warned ? 1 : 0);
    QCOMPARE(QFile::exists(globals().ErrFile), warned);
    if (warned) {
        QFile log(globals().ErrFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is written in Big5, and its entry names GetPath as the failing routine.
        QVERIFY(Big5::toUnicode(log.readAll()).contains("處理程序: (GetPath)"));
    }
}

void UtilsTest::encryptTwiceGivesText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("batch key") << "0123456789ABCDEF"
                               << "WJOV";
    QTest::newRow("key longer than text") << "AB"
                                          << "WJOV";
    QTest::newRow("same characters") << "WJOVWJOV"
                                     << "WJOV";
    QTest::newRow("Chinese text") << QStringLiteral("歐恩票券上傳") << "WJOV";
    QTest::newRow("Chinese key") << "ABC xyz 123" << QStringLiteral("金鑰");
    QTest::newRow("both Chinese") << QStringLiteral("員工點券") << QStringLiteral("禮券");
    QTest::newRow("controls") << QStringLiteral("\t\r\n\x7f") << "~";
}

void UtilsTest::encryptTwiceGivesText() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    // The key's codes are applied to the text's codes in turn, so scrambling twice with the same
    // key restores the text.
    const QString scrambled = Encrypt(text, key);
    QVERIFY(scrambled != text);
    // Each character maps to exactly one character, so the scrambled code points must number as
    // many as the text's characters.
    QCOMPARE(scrambled.toUcs4().size(), text.size());
    QCOMPARE(Encrypt(scrambled, key), text);
    QVERIFY(dialogs->calls.isEmpty());
}

void UtilsTest::encryptCodes() {
    QCOMPARE(Encrypt("abc", "   "), QStringLiteral("ABC")); // 0x20 flips the letter case
    // Equal text and key give one NUL per character.
    QCOMPARE(Encrypt("AB", "AB"), QString(2, QChar(0)));
    // The two-byte key repeats along the text: A^01, B^02, C^01 and D^02 give 0x40, 0x40, 0x42 and
    // 0x46, which is "@@BF".
    QCOMPARE(Encrypt("ABCD", "\x01\x02"), QStringLiteral("@@BF"));
    // Double-byte codes XOR as 16-bit numbers: 中 is A4 A4 in Big5, 文 A4 E5.
    const QString scrambled = Encrypt(QStringLiteral("中"), QStringLiteral("文"));
    QCOMPARE(scrambled, QStringLiteral("A")); // 0xA4A4 ^ 0xA4E5 = 0x0041
    // Empty text with an empty key gives empty text and, unlike the case below, no dialog.
    QCOMPARE(Encrypt("", ""), QString());
    QVERIFY(dialogs->calls.isEmpty());
}

void UtilsTest::encryptEmptyKey() {
    // An empty key with non-empty text gives an empty result and exactly one message box naming
    // Encrypt.
    QCOMPARE(Encrypt("TEXT", ""), QString());
    const QStringList boxes = dialogs->callsStartingWith("messageBox|");
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].contains("處理程序: (Encrypt)"));
}

void UtilsTest::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("12pt") << "12pt" << 12.0;
    QTest::newRow("12.5abc") << "12.5abc" << 12.5;
    // Leading blanks and tabs are skipped, and leading zeros are ignored.
    QTest::newRow("leading blanks and zeros") << " 007" << 7.0;
    QTest::newRow("tab") << "\t42" << 42.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // Reading stops at the first character that cannot continue the number: a second point, a
    // comma, or a letter that is not an exponent mark.
    QTest::newRow("two points") << "1.2.3" << 1.2;
    QTest::newRow("minus") << "-5" << -5.0;
    QTest::newRow("plus") << "+3" << 3.0;
    // A sign with no digits after it gives 0.
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    // E or D followed by digits, with an optional sign, is an exponent: 25E-2 is 0.25 and 1d2 is
    // 100.
    QTest::newRow("exponent") << "1e5" << 100000.0;
    QTest::newRow("negative exponent") << "25E-2x" << 0.25;
    QTest::newRow("D exponent") << "1d2" << 100.0;
    // An exponent mark with no digits after it is not part of the number, so "12e" and "12dozen"
    // both give 12.
    QTest::newRow("exponent without digits") << "12e" << 12.0;
    QTest::newRow("word after number") << "12dozen" << 12.0;
    QTest::newRow("amount with comma") << "1,000" << 1.0;
    // A value too large for a double gives 0, not infinity.
    QTest::newRow("too large") << "1e999" << 0.0;
}

void UtilsTest::leadingNumber() {
    QFETCH(QString, text);
    QTEST(::leadingNumber(text), "value");
}

QTEST_MAIN(UtilsTest)
#include "tst_utils.moc"

// Writing one key of the settings file in Big5 and telling what a settings file's bytes are: the
// value reads back as it was given, every other byte stays, and a value or file that cannot be
// written leaves the file exactly as it was.
#include "base/big5.h"
#include "base/failure.h"
#include "base/settings.h"
#include "base/settingsfile.h"
#include "fullfolder.h"
#include "readonlyfolder.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes text the way a settings file kept in Big5 stores it.
QByteArray big5(const QString& text) {
    return Big5::fromUnicode(text);
}

// An unreadable or missing file gives an empty array, so comparisons still work.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A settings file kept by hand: a comment, a section whose name holds "]" as the second byte of
// a character (設 is B3 5D), LF-only lines among CR LF ones, and a later section with the same
// keys.
const QString kKeptByHand = QStringLiteral("; 歐恩示範門市 許功蓋\r\n"
                                           "[設定]\r\n"
                                           "CustName=別的門市\r\n"
                                           "[PARAM]\r\n"
                                           "CustName=歐恩示範門市\r\n"
                                           "  GCNT = Provider=SQLite;Data Source=demo.db\n"
                                           "; UploadCodeOffset=9\r\n"
                                           "IDMSG=IDMSG.MDB\r\n"
                                           "\r\n"
                                           "[OTHER]\r\n"
                                           "CorpName=別的公司\r\n");

} // namespace

// One temporary folder serves every test, and init removes ROZAV.INI before each, so each test
// starts without a settings file.
class SettingsFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QString iniFile() const { return folder.filePath(QStringLiteral("ROZAV.INI")); }

private slots:
    void init() { QFile::remove(iniFile()); }

    void roundTrip_data();
    void roundTrip();
    void changesOnlyItsLine_data();
    void changesOnlyItsLine();
    void refusesAndLeavesTheFile_data();
    void refusesAndLeavesTheFile();
    void refusesAMissingOrHugeFile();
    void refusesAReadOnlyFolder();
    void fullDiskKeepsTheFile();
    void unchangedValueLeavesTheFileAlone();
    void classify_data();
    void classify();
    void entriesKeepKeysGivenTwice();
};

void SettingsFileTest::roundTrip_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written");
    // 許 B3 5C and 功 A5 5C end in a backslash; 訥 B3 5B and 稟 B8 5B in "[", 設 B3 5D and
    // 窟 B8 5D in "]". None may end the value, escape the line end or look like a section.
    QTest::newRow("second byte a backslash")
        << QStringLiteral("許功蓋") << QByteArray::fromHex("b35ca55cbb5c");
    QTest::newRow("second byte a bracket")
        << QStringLiteral("訥設稟窟") << QByteArray::fromHex("b35bb35db85bb85d");
    // 許 is the last character, so its 5C byte comes just before the CR LF.
    QTest::newRow("backslash last before the line end")
        << QStringLiteral("門市許") << big5(QStringLiteral("門市許"));
    // "=" and ";" inside a value are written as they are, without quotes.
    QTest::newRow("equals sign and semicolons")
        << QStringLiteral("Provider=SQLite;Data Source=台北.db")
        << big5(QStringLiteral("Provider=SQLite;Data Source=台北.db"));
    // Blanks at the value's ends would be trimmed by the reader, so the writer wraps the value in
    // double quotes, which the reader removes.
    QTest::newRow("blanks at the ends are quoted")
        << QStringLiteral("  歐恩 ") << big5(QStringLiteral("\"  歐恩 \""));
    // The value's own single quotes are wrapped in double quotes, so only the outer pair is
    // removed on reading and the single quotes come back.
    QTest::newRow("enclosing quotes are kept")
        << QStringLiteral("'單引號'") << big5(QStringLiteral("\"'單引號'\""));
    QTest::newRow("empty") << QString() << QByteArray();
    // 63 × 2 bytes + 1 = 127 bytes, the most the reader keeps (see the 128-byte refusal).
    QTest::newRow("127 bytes, the reader's limit")
        << QString(63, QChar(0x8A31)) + "x" << big5(QString(63, QChar(0x8A31)) + "x");
}

// The value written reads back through the program's own reader, in the bytes expected.
void SettingsFileTest::roundTrip() {
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    writeFile(iniFile(), big5(kKeptByHand));

    WriteIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("CustName"), value);

    QCOMPARE(ReadIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("CustName")), value);
    // The new line sits where the old CustName line was, between the section line's CR LF and the
    // following GCNT line.
    QVERIFY(fileBytes(iniFile()).contains("\r\nCustName=" + written + "\r\n  GCNT"));
    // The other sections still read as they did.
    QCOMPARE(ReadIni(iniFile(), QStringLiteral("設定"), QStringLiteral("CustName")),
             QStringLiteral("別的門市"));
    QCOMPARE(ReadIni(iniFile(), QStringLiteral("OTHER"), QStringLiteral("CorpName")),
             QStringLiteral("別的公司"));
}

void SettingsFileTest::changesOnlyItsLine_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The key is given as custname, but the file's spelling CustName stays on the rewritten line.
    QTest::newRow("key in another letter case keeps the file's spelling")
        << kKeptByHand << "custname"
        << QString(kKeptByHand).replace("CustName=歐恩示範門市", "CustName=新");
    // The rewritten line loses the blanks around its key and "=", and gets CR LF in place of LF.
    QTest::newRow("LF-only line rewritten with CR LF")
        << kKeptByHand << "GCNT"
        << QString(kKeptByHand)
               .replace("  GCNT = Provider=SQLite;Data Source=demo.db\n", "GCNT=新\r\n");
    // The key exists only in a comment, so a new line is inserted after the section's last key
    // line, IDMSG, and before the blank line and [OTHER].
    QTest::newRow("new key after the section's last key, not after its blank line")
        << kKeptByHand << "UploadCodeOffset"
        << QString(kKeptByHand)
               .replace("IDMSG=IDMSG.MDB\r\n", "IDMSG=IDMSG.MDB\r\nUploadCodeOffset=新\r\n");
    // An empty expected text means withIniValue must throw, with the key named in the message.
    QTest::newRow("commented key stays a comment")
        << kKeptByHand << "; UploadCodeOffset" << QString();
    // The last line has no line end, so CR LF is added before the new section is appended.
    QTest::newRow("section missing is added at the end")
        << QStringLiteral("[OTHER]\r\nA=1") << "DateSep"
        << QStringLiteral("[OTHER]\r\nA=1\r\n[PARAM]\r\nDateSep=新\r\n");
    QTest::newRow("empty section, last line without line end")
        << QStringLiteral("; c\r\n[PARAM]") << "DateSep"
        << QStringLiteral("; c\r\n[PARAM]\r\nDateSep=新\r\n");
    // An empty file gets the section line and the key line.
    QTest::newRow("empty file") << QString() << "DateSep"
                                << QStringLiteral("[PARAM]\r\nDateSep=新\r\n");
}

// Every byte but the key's line stays; the written line is Big5 with CR LF.
void SettingsFileTest::changesOnlyItsLine() {
    QFETCH(QString, content);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    try {
        const QByteArray changed =
            withIniValue(big5(content), QStringLiteral("PARAM"), key, QStringLiteral("新"));
        // Reached only if no Failure was thrown, which must not happen for rows that expect one.
        QVERIFY2(!expected.isEmpty(), "a key that is no plain name was written");
        QCOMPARE(changed, big5(expected));
    } catch (const Failure& failure) {
        QVERIFY2(expected.isEmpty(), qPrintable(failure.message));
        QVERIFY(failure.message.contains(key));
    }
}

// Each reason is a piece of text that the Failure message must contain.
void SettingsFileTest::refusesAndLeavesTheFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const QByteArray big5File = big5(kKeptByHand);
    QTest::newRow("Korean, no Big5 form")
        << big5File << QStringLiteral("歐恩한") << QStringLiteral("「한」");
    QTest::newRow("emoji beyond the basic plane")
        << big5File << QStringLiteral("門市\U0001F600") << QStringLiteral("U+1F600");
    // A line break in the value could start a new section such as [OTHER], so it is refused.
    QTest::newRow("line break") << big5File << QStringLiteral("a\r\n[OTHER]")
                                << QStringLiteral("換行");
    // 64 characters × 2 bytes = 128 bytes, one more than the reader keeps.
    QTest::newRow("128 bytes") << big5File << QString(64, QChar(0x8A31))
                               << QStringLiteral("128 位元組");
    QTest::newRow("key given twice")
        << big5(QStringLiteral("[PARAM]\r\nCustName=a\r\nDateSep=/\r\ncustname=b\r\n"))
        << QStringLiteral("c") << QStringLiteral("出現 2 次 (第 2、4 行)");
    QTest::newRow("file saved as UTF-8")
        << kKeptByHand.toUtf8() << QStringLiteral("c") << QStringLiteral("UTF-8");
    // The file ends after the lead byte of 歐.
    QTest::newRow("file cut inside a character")
        << big5File + big5(QStringLiteral("CorpName=歐")).chopped(1) << QStringLiteral("c")
        << QStringLiteral("截斷");
    QTest::newRow("binary file") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\x00\x00",
                                               9)
                                 << QStringLiteral("c") << QStringLiteral("不是設定檔");
}

void SettingsFileTest::refusesAndLeavesTheFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    writeFile(iniFile(), content);
    try {
        WriteIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("CustName"), value);
        QFAIL("written");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message.contains(reason), qPrintable(failure.message));
    }
    // After a refusal, the file's bytes are unchanged.
    QCOMPARE(fileBytes(iniFile()), content);
    // No temporary or spare copy is left beside the settings file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"ROZAV.INI"});
}

void SettingsFileTest::refusesAMissingOrHugeFile() {
    // The write fails when the file is missing, and the file is not created.
    QVERIFY_THROWS_EXCEPTION(Failure, WriteIni(iniFile(), "PARAM", "CustName", "a"));
    QVERIFY(!QFile::exists(iniFile())); // a missing file is not made

    // This is kMaxSettingsBytes + 9 bytes, over the size limit.
    const QByteArray huge = "[PARAM]\r\n" + QByteArray(kMaxSettingsBytes, ';');
    writeFile(iniFile(), huge);
    try {
        WriteIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("CustName"), "a");
        QFAIL("written");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message.contains(QStringLiteral("過大")), qPrintable(failure.message));
    }
    // The huge file keeps its size after the refusal.
    QCOMPARE(fileBytes(iniFile()).size(), huge.size());
}

// The program folder of a package installed read-only: a clear refusal, the file as it was.
void SettingsFileTest::refusesAReadOnlyFolder() {
    const QByteArray content = big5(kKeptByHand);
    ReadOnlyFolder readOnly({{QStringLiteral("ROZAV.INI"), content}});
    // If no read-only folder can be made, the test fails instead of passing without checking
    // anything.
    QVERIFY2(readOnly.isReadOnly(), "no read-only folder could be made here");
    try {
        WriteIni(readOnly.filePath("ROZAV.INI"), QStringLiteral("PARAM"),
                 QStringLiteral("CustName"), QStringLiteral("新"));
        QFAIL("written");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message.contains(QStringLiteral("唯讀")), qPrintable(failure.message));
        // The message names the folder, not only the file.
        QVERIFY(failure.message.contains(readOnly.path()));
    }
    QCOMPARE(fileBytes(readOnly.filePath("ROZAV.INI")), content);
    // Nothing was added to the read-only folder.
    QCOMPARE(readOnly.entries(), QStringList{"ROZAV.INI"});
}

// No room for the new file: the write fails at its flush, which is reported, and the old file
// stays whole under its name with nothing left beside it.
void SettingsFileTest::fullDiskKeepsTheFile() {
    const QByteArray content = big5(kKeptByHand);
    FullFolder full({{QStringLiteral("ROZAV.INI"), content}});
    // Listed before the write, so any leftover file is caught by the comparison after it.
    const QStringList before = QDir(full.path()).entryList(QDir::Files);
    try {
        WriteIni(full.filePath("ROZAV.INI"), QStringLiteral("PARAM"), QStringLiteral("CustName"),
                 QStringLiteral("歐恩餐飲集團信義旗艦店"));
        QFAIL("written");
    } catch (const Failure& failure) {
        QVERIFY2(failure.message.contains(QStringLiteral("磁碟已滿")), qPrintable(failure.message));
    }
    QCOMPARE(fileBytes(full.filePath("ROZAV.INI")), content);
    QCOMPARE(QDir(full.path()).entryList(QDir::Files), before);
}

// Writing the value a key already has does not rewrite the file: its modification time stays as
// set here.
void SettingsFileTest::unchangedValueLeavesTheFileAlone() {
    writeFile(iniFile(), big5(kKeptByHand));
    const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        QFile file(iniFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    WriteIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("IDMSG"),
             QStringLiteral("IDMSG.MDB"));
    QCOMPARE(QFileInfo(iniFile()).lastModified(), old);
}

void SettingsFileTest::classify_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<SettingsContent>("expected");
    // A file counts as Big5 if it has valid Big5 pairs, only ASCII, or nothing at all.
    QTest::newRow("Big5") << big5(kKeptByHand) << SettingsContent::Big5;
    QTest::newRow("ASCII only") << QByteArray("[PARAM]\r\nDateSep=/\r\n") << SettingsContent::Big5;
    QTest::newRow("empty") << QByteArray() << SettingsContent::Big5;
    // C4 A4 decodes as both Big5 and UTF-8, and Big5 wins.
    QTest::newRow("Big5 that is valid UTF-8 as well (C4 A4)")
        << QByteArray("[PARAM]\r\nCustName=\xc4\xa4\r\n") << SettingsContent::Big5;
    QTest::newRow("UTF-8") << kKeptByHand.toUtf8() << SettingsContent::Utf8;
    // A byte-order mark makes the file UTF-8 even when every other byte is ASCII.
    QTest::newRow("UTF-8 with a byte-order mark, ASCII only")
        << QByteArray("\xef\xbb\xbf[PARAM]\r\n") << SettingsContent::Utf8;
    // Cut UTF-8 is still classed as UTF-8, not as Truncated.
    QTest::newRow("UTF-8 cut inside a character")
        << kKeptByHand.toUtf8() + QStringLiteral("CorpName=歐").toUtf8().chopped(1)
        << SettingsContent::Utf8;
    // A Big5 file ending on a lead byte is classed as Truncated.
    QTest::newRow("Big5 cut after a lead byte")
        << big5(QStringLiteral("[PARAM]\r\nCustName=歐恩")).chopped(1)
        << SettingsContent::Truncated;
    QTest::newRow("NUL bytes") << QByteArray("[PARAM]\r\n\0\0\0", 12) << SettingsContent::NotText;
    // E9 is followed by CR, which cannot be the second byte of a Big5 pair, so the file is not
    // text.
    QTest::newRow("Latin-1, no Big5 pair")
        << QByteArray("[PARAM]\r\nCustName=caf\xe9\r\n") << SettingsContent::NotText;
}

void SettingsFileTest::classify() {
    QFETCH(QByteArray, content);
    QFETCH(SettingsContent, expected);
    QCOMPARE(classifySettings(content), expected);
}

void SettingsFileTest::entriesKeepKeysGivenTwice() {
    const QList<IniEntry> entries = iniEntries(
        big5(QStringLiteral("[PARAM]\r\nGCNT=a\r\n gcnt = \"b\" \r\n[PARAM]\r\nGCNT=c\r\n")),
        QStringLiteral("param"));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).line, 1);
    QCOMPARE(entries.at(1).line, 2);
    QCOMPARE(entries.at(1).value, QByteArray("b"));
    QVERIFY(entries.at(1).hasKey(QStringLiteral("GCNT")));
}

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settingsfile.moc"

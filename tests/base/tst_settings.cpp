// The settings file reader, the start-up settings, the user and workstation names and the size
// checks of the two logs.
#include "base/big5.h"
#include "base/globals.h"
#include "base/settings.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes the text as Big5 bytes, the same form the reader is fed from a real settings file.
void writeBig5(const QString& path, const QString& text) {
    writeFile(path, Big5::fromUnicode(text));
}

} // namespace

// Each test gets a fresh temporary folder, fake platform and dialog recorder from init, and the
// globals are reset there.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readIni_data();
    void readIni();
    void readIniCutsLongValues_data();
    void readIniCutsLongValues();
    void readIniWithoutUsableFile_data();
    void readIniWithoutUsableFile();

    void initGlobalPaths_data();
    void initGlobalPaths();
    void initGlobalMakesProgramFolderCurrent();
    void initGlobalReadsSettings();
    void initGlobalDefaults_data();
    void initGlobalDefaults();
    void initGlobalUserId_data();
    void initGlobalUserId();
    void initGlobalLogSizes_data();
    void initGlobalLogSizes();
    void initGlobalFailureKeepsLaterValuesEmpty();

    void sessionNamesEndAtNul();
    void sizeLimitIsLeadingNumber_data();
    void sizeLimitIsLeadingNumber();

private:
    // Full path of a file inside this test's temporary folder.
    QString path(const QString& name) const { return folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> folder;
    // Tests set session->computer and session->user on it; GetWorkstationName and GetLogonUserName
    // return those, as sessionNamesEndAtNul checks.
    std::unique_ptr<FakePlatform> fakes;
    // Records dialog calls, so a test can assert that no message box appeared or count the ones
    // that did.
    std::unique_ptr<RecordingDialogs> dialogs;
    // InitGlobal changes the current folder, so cleanup returns to the folder saved here.
    QString startFolder;
};

// Globals are reset to a default-built Globals, so no value read by an earlier test leaks in.
// ProgramFolder is the temporary folder, which is what "P" stands for in the path rows.
void SettingsTest::init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    fakes = std::make_unique<FakePlatform>();
    dialogs = std::make_unique<RecordingDialogs>();
    startFolder = QDir::currentPath();
    globals() = Globals();
    globals().ProgramFolder = folder->path();
}

void SettingsTest::cleanup() {
    // The current folder is restored first, so the temporary folder is no longer current when it
    // is removed.
    QDir::setCurrent(startFolder);
    dialogs.reset();
    fakes.reset();
    folder.reset();
}

void SettingsTest::readIni_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // One file covers every readIni row. It has a same-named key in [OTHER] before [PARAM], a
    // second CustName later in [PARAM], a commented key, and a second [PARAM] section holding
    // LogoFile.
    const QString file = QStringLiteral("[OTHER]\r\nCustName=別的\r\n"
                                        "[PARAM]\r\nCustName=歐恩餐廳\r\n"
                                        "  CorpName  =  歐恩 公司  \r\n"
                                        "Calendar=\r\n"
                                        "GCNT=Provider=SQLOLEDB;Data Source=POS\r\n"
                                        "Quoted=\" \"\r\n"
                                        ";Remark=commented\r\n"
                                        "CustName=second\r\n"
                                        "[PARAM]\r\nLogoFile=in a later section\r\n");
    // Gives 歐恩餐廳 and not "second", so the first CustName in the section wins.
    QTest::newRow("Chinese value") << file << "PARAM"
                                   << "CustName" << QStringLiteral("歐恩餐廳");
    QTest::newRow("letter case ignored") << file << "param"
                                         << "CUSTNAME" << QStringLiteral("歐恩餐廳");
    QTest::newRow("blanks around key and value") << file << "PARAM"
                                                 << "CorpName" << QStringLiteral("歐恩 公司");
    QTest::newRow("empty value") << file << "PARAM"
                                 << "Calendar" << QString();
    QTest::newRow("equals sign in value")
        << file << "PARAM"
        << "GCNT" << QStringLiteral("Provider=SQLOLEDB;Data Source=POS");
    // Only the quotes go; the blank between them stays as the value.
    QTest::newRow("quotes removed") << file << "PARAM"
                                    << "Quoted" << QStringLiteral(" ");
    QTest::newRow("comment is no key") << file << "PARAM"
                                       << "Remark" << QString();
    QTest::newRow("missing key") << file << "PARAM"
                                 << "DateSep" << QString();
    QTest::newRow("missing section") << file << "NONE"
                                     << "CustName" << QString();
    QTest::newRow("key of another section") << file << "OTHER"
                                            << "CorpName" << QString();
    // LogoFile sits only in the second [PARAM] section and is not found, so the reader searches
    // just the first section of that name.
    QTest::newRow("first section of a name only") << file << "PARAM"
                                                  << "LogoFile" << QString();
    // The second byte of 設 is 5D, the byte of "]", so the section name must be read as Big5
    // characters and not cut at that byte.
    QTest::newRow("Big5 byte like a bracket in the section")
        << QStringLiteral("[設定]\r\nCustName=歐恩\r\n") << QStringLiteral("設定") << "CustName"
        << QStringLiteral("歐恩");
    QTest::newRow("line feeds only")
        << QStringLiteral("[PARAM]\nDateSep=-\nAmtFmt=#,##0.00\n") << "PARAM"
        << "AmtFmt" << QStringLiteral("#,##0.00");
}

void SettingsTest::readIni() {
    QFETCH(QString, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeBig5(path("ROZAV.INI"), content);
    QCOMPARE(ReadIni(path("ROZAV.INI"), section, key), expected);
}

// 中 takes two Big5 bytes, so 70 of them make 140 bytes. With "A" first, 1 + 63×2 = 127 bytes fit
// exactly. Alone, 63 characters make 126 bytes, and the 64th character's lead byte would be the
// 127th, so it is dropped whole rather than kept as half a character.
void SettingsTest::readIniCutsLongValues_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The reader keeps at most 127 bytes: 128 x's come back as 127.
    QTest::newRow("128 bytes") << QString(128, 'x') << QString(127, 'x');
    QTest::newRow("127 bytes") << QString(127, 'x') << QString(127, 'x');
    const QString chinese(70, QChar(0x4E2D)); // 中, two Big5 bytes each
    QTest::newRow("cut between characters") << "A" + chinese << "A" + chinese.left(63);
    QTest::newRow("cut inside a character") << chinese << chinese.left(63);
}

void SettingsTest::readIniCutsLongValues() {
    QFETCH(QString, value);
    QFETCH(QString, expected);
    writeBig5(path("ROZAV.INI"), "[PARAM]\r\nCustName=" + value + "\r\n");
    QCOMPARE(ReadIni(path("ROZAV.INI"), "PARAM", "CustName"), expected);
}

// Each row must read as an empty QString rather than fail: a missing file, an empty file, a folder
// with a settings-file name, and undecodable bytes.
void SettingsTest::readIniWithoutUsableFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << "NONE.INI" << QByteArray();
    QTest::newRow("empty file") << "ROZAV.INI" << QByteArray();
    QTest::newRow("a folder") << "FOLDER.INI" << QByteArray();
    QTest::newRow("binary garbage") << "ROZAV.INI" << QByteArray("\xff\xfe\x00[\x81\x00=\xa4", 8);
}

void SettingsTest::readIniWithoutUsableFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // Made for every row, so the "a folder" row reads a directory that has an .INI name.
    QDir(folder->path()).mkdir("FOLDER.INI");
    // Only the ROZAV.INI rows write a file. The empty QByteArray makes an empty file, and NONE.INI
    // is never created.
    if (name == "ROZAV.INI")
        writeFile(path(name), content);
    QCOMPARE(ReadIni(path(name), "PARAM", "CustName"), QString());
    // An empty path also gives an empty value.
    QCOMPARE(ReadIni(QString(), "PARAM", "CustName"), QString());
}

void SettingsTest::initGlobalPaths_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folderArgument");
    QTest::addColumn<QString>("iniFile");
    QTest::addColumn<QString>("logFile");
    QTest::addColumn<QString>("errFile");
    // "P" stands for the program's folder.
    QTest::newRow("folder given") << "ROZAV.INI"
                                  << "P"
                                  << "P/ROZAV.INI"
                                  << "P/ROZAV.LOG"
                                  << "P/ROZAV.ERR";
    // The folder is joined with "/" without trimming its own trailing separator, so "P/" yields
    // "P//".
    QTest::newRow("folder ending in a separator gets one more") << "ROZAV.INI"
                                                                << "P/"
                                                                << "P//ROZAV.INI"
                                                                << "P//ROZAV.LOG"
                                                                << "P//ROZAV.ERR";
    // With no folder, the settings file is looked for in ../DAT and both logs go to ../LOG,
    // relative to ProgramFolder.
    QTest::newRow("no folder") << "ROZAV.INI"
                               << ""
                               << "P/../DAT/ROZAV.INI"
                               << "P/../LOG/ROZAV.LOG"
                               << "P/../LOG/ROZAV.ERR";
    // InitGlobal with no arguments falls back to IDPARAM.INI for the settings file, while the log
    // names stay the same.
    QTest::newRow("no file name") << ""
                                  << ""
                                  << "P/../DAT/IDPARAM.INI"
                                  << "P/../LOG/ROZAV.LOG"
                                  << "P/../LOG/ROZAV.ERR";
    // Backslashes in a relative settings name become "/". The logs stay directly in the given
    // folder, not in SUB.
    QTest::newRow("backslashes of a relative name") << "SUB\\A.INI"
                                                    << "P"
                                                    << "P/SUB/A.INI"
                                                    << "P/ROZAV.LOG"
                                                    << "P/ROZAV.ERR";
}

void SettingsTest::initGlobalPaths() {
    QFETCH(QString, fileName);
    QFETCH(QString, folderArgument);
    QFETCH(QString, iniFile);
    QFETCH(QString, logFile);
    QFETCH(QString, errFile);
    // Swaps a leading "P" for the temporary folder path, so "P/" becomes the folder plus one more
    // "/".
    auto inProgram = [this](QString text) {
        return text.startsWith('P') ? text.replace(0, 1, folder->path()) : text;
    };
    if (fileName.isEmpty())
        InitGlobal(); // the default name, no folder
    else
        InitGlobal(fileName, inProgram(folderArgument));
    QCOMPARE(globals().IniFile, inProgram(iniFile));
    QCOMPARE(globals().LogFile, inProgram(logFile));
    QCOMPARE(globals().ErrFile, inProgram(errFile));
}

// After InitGlobal, the given folder is the current folder.
void SettingsTest::initGlobalMakesProgramFolderCurrent() {
    InitGlobal("ROZAV.INI", folder->path());
    QCOMPARE(QDir::current(), QDir(folder->path()));
}

// Every key InitGlobal takes from [PARAM] is given a non-default value here. LoginWS comes from
// the fake session's computer name, not from the file.
void SettingsTest::initGlobalReadsSettings() {
    writeBig5(path("ROZAV.INI"), QStringLiteral("[PARAM]\r\n"
                                                "CustName=歐恩餐廳\r\n"
                                                "CorpName=歐恩公司\r\n"
                                                "Calendar=YYY/MM/DD\r\n"
                                                "DateSep=-\r\n"
                                                "LogoFile=..\\PIC\\LOGO.BMP\r\n"
                                                "DefUserID=C01\r\n"
                                                "AmtFmt=#,##0.00\r\n"
                                                "CaptionFile=CAPTION.TXT\r\n"));
    fakes->session->computer = "OUTLET-PC";
    InitGlobal("ROZAV.INI", folder->path());
    const Globals& g = globals();
    QCOMPARE(g.CustName, QStringLiteral("歐恩餐廳"));
    QCOMPARE(g.CorpName, QStringLiteral("歐恩公司"));
    QCOMPARE(g.Calendar, QStringLiteral("YYY/MM/DD"));
    QCOMPARE(g.DateSep, QStringLiteral("-"));
    // Backslashes in the logo path are kept as written.
    QCOMPARE(g.LogoPath, QStringLiteral("..\\PIC\\LOGO.BMP"));
    QCOMPARE(g.UserID, QStringLiteral("C01"));
    QCOMPARE(g.LoginWS, QStringLiteral("OUTLET-PC"));
    QCOMPARE(g.AmtFmt, QStringLiteral("#,##0.00"));
    QCOMPARE(g.CaptionFile, QStringLiteral("CAPTION.TXT"));
    // DateQuote is not in the file but is still set to a single quote.
    QCOMPARE(g.DateQuote, QStringLiteral("'"));
    // Reading a good settings file raises no dialog.
    QVERIFY(dialogs->calls.isEmpty());
}

// Each row must lead to the same defaults: no file, keys present with empty values, or values in a
// section other than PARAM. So an empty value counts as a missing one.
void SettingsTest::initGlobalDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no settings file") << QByteArray();
    QTest::newRow("keys without values")
        << QByteArray("[PARAM]\r\nCustName=\r\nCalendar=\r\nDateSep=\r\nAmtFmt=\r\n");
    QTest::newRow("no PARAM section") << QByteArray("[OTHER]\r\nCalendar=YYY\r\n");
}

void SettingsTest::initGlobalDefaults() {
    QFETCH(QByteArray, content);
    // An empty row means no file is written, giving the missing-file case.
    if (!content.isEmpty())
        writeFile(path("ROZAV.INI"), content);
    InitGlobal("ROZAV.INI", folder->path());
    const Globals& g = globals();
    QCOMPARE(g.CustName, QString());
    QCOMPARE(g.CorpName, QString());
    // Defaults when nothing is read: Calendar YYYY/MM/DD, DateSep "/", AmtFmt "#,##0", UserID U1,
    // and empty names, logo and caption file.
    QCOMPARE(g.Calendar, QStringLiteral("YYYY/MM/DD"));
    QCOMPARE(g.DateSep, QStringLiteral("/"));
    QCOMPARE(g.LogoPath, QString());
    QCOMPARE(g.UserID, QStringLiteral("U1"));
    QCOMPARE(g.AmtFmt, QStringLiteral("#,##0"));
    QCOMPARE(g.CaptionFile, QString());
    QCOMPARE(g.DateQuote, QStringLiteral("'"));
    QVERIFY(dialogs->calls.isEmpty());
}

// Without DefUserID, the logon user is used, cut to 20 characters: 26 letters give A through T. A
// DefUserID in the file wins over the logon user. A quoted single blank counts as a value, not as
// an empty one.
void SettingsTest::initGlobalUserId_data() {
    QTest::addColumn<QString>("defUserId");
    QTest::addColumn<QString>("logonUser");
    QTest::addColumn<QString>("expected");
    QTest::newRow("logon user cut to 20") << QString() << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("setting wins") << "C01"
                                  << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  << "C01";
    QTest::newRow("one blank is a value") << "\" \""
                                          << "someone"
                                          << " ";
}

void SettingsTest::initGlobalUserId() {
    QFETCH(QString, defUserId);
    QFETCH(QString, logonUser);
    // The first row's defUserId is a null QString, so no settings file is written for it.
    if (!defUserId.isNull())
        writeBig5(path("ROZAV.INI"), "[PARAM]\r\nDefUserID=" + defUserId + "\r\n");
    fakes->session->user = logonUser;
    InitGlobal("ROZAV.INI", folder->path());
    QTEST(globals().UserID, "expected");
}

// The limit is 102400 bytes. A log of exactly that size is kept, and one byte more deletes it;
// each log is judged on its own size.
void SettingsTest::initGlobalLogSizes_data() {
    QTest::addColumn<int>("logSize");
    QTest::addColumn<int>("errSize");
    QTest::newRow("trace log over the limit") << 102401 << 102400;
    QTest::newRow("error log over the limit") << 102400 << 102401;
    QTest::newRow("both over") << 200000 << 102401;
    QTest::newRow("both small") << 10 << 0;
}

void SettingsTest::initGlobalLogSizes() {
    QFETCH(int, logSize);
    QFETCH(int, errSize);
    writeFile(path("ROZAV.LOG"), QByteArray(logSize, 'L'));
    writeFile(path("ROZAV.ERR"), QByteArray(errSize, 'E'));
    InitGlobal("ROZAV.INI", folder->path());
    QCOMPARE(QFile::exists(path("ROZAV.LOG")), logSize <= 102400);
    QCOMPARE(QFile::exists(path("ROZAV.ERR")), errSize <= 102400);
    // A log under the limit is kept whole, not shortened.
    if (logSize <= 102400)
        QCOMPARE(QFileInfo(path("ROZAV.LOG")).size(), logSize);
}

// ProgramFolder points to a folder that does not exist, so InitGlobal fails before setting its
// paths. IniFile, CustName and DateQuote, all set after that point, stay empty.
void SettingsTest::initGlobalFailureKeepsLaterValuesEmpty() {
    writeBig5(path("ROZAV.INI"), "[PARAM]\r\nCustName=X\r\n");
    globals().ProgramFolder = path("missing");
    InitGlobal("ROZAV.INI", folder->path());
    QCOMPARE(globals().IniFile, QString());
    QCOMPARE(globals().CustName, QString());
    QCOMPARE(globals().DateQuote, QString());
    // Exactly one message box is shown, and it names InitGlobal as the failing step.
    const QStringList boxes = dialogs->callsStartingWith("messageBox|");
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].contains(QStringLiteral("處理程序: (InitGlobal)")));
    QVERIFY(!QFile::exists(path("ROZAV.ERR"))); // no error-log path yet: the entry is lost
}

// The workstation name ends at the first NUL: "PC1", NUL, "junk" gives "PC1". A user name without
// NUL comes back whole.
void SettingsTest::sessionNamesEndAtNul() {
    fakes->session->computer = QStringLiteral("PC1") + QChar(0) + QStringLiteral("junk");
    fakes->session->user = QStringLiteral("使用者");
    QCOMPARE(GetWorkstationName(), QStringLiteral("PC1"));
    QCOMPARE(GetLogonUserName(), QStringLiteral("使用者"));
}

// The limit text's leading number counts kilobytes. "1" keeps 1024 bytes but deletes 1025. "2KB"
// reads as 2, so 2048 bytes stay. 513 bytes is over half a kilobyte, so "0.5" deletes. "abc" has
// no number, and even a 1-byte log is deleted.
void SettingsTest::sizeLimitIsLeadingNumber_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("kept");
    QTest::newRow("1 KB, at the limit") << "1" << 1024 << true;
    QTest::newRow("1 KB, over") << "1" << 1025 << false;
    QTest::newRow("2KB text") << "2KB" << 2048 << true;
    QTest::newRow("0.5") << "0.5" << 513 << false;
    QTest::newRow("no number") << "abc" << 1 << false;
}

void SettingsTest::sizeLimitIsLeadingNumber() {
    QFETCH(QString, limit);
    QFETCH(int, size);
    QFETCH(bool, kept);
    // The log paths are set directly, so ChkLogSize and ChkErrSize are tested without InitGlobal.
    globals().LogFile = path("ROZAV.LOG");
    globals().ErrFile = path("ROZAV.ERR");
    writeFile(globals().LogFile, QByteArray(size, 'L'));
    writeFile(globals().ErrFile, QByteArray(size, 'E'));
    ChkLogSize(limit);
    QCOMPARE(QFile::exists(globals().LogFile), kept);
    QVERIFY(QFile::exists(globals().ErrFile)); // each check looks after its own log
    ChkErrSize(limit);
    QCOMPARE(QFile::exists(globals().ErrFile), kept);
}

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"

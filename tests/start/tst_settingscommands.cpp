// The settings file from the command line: shown decoded with every secret masked, and one key
// written so that the program reads back what was given, or refused with the file untouched.
#include "base/big5.h"
#include "base/settings.h"
#include "start/settingscommands.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file every test starts from, written in Big5 with CR LF line ends by init(). It holds a
// comment line, a connection string with a password, two more secret keys, a key with a space
// before its '=' and an empty value.
const QString kSettings = QStringLiteral("; 門市設定\r\n"
                                         "[PARAM]\r\n"
                                         "CustName=歐恩許功蓋\r\n"
                                         "GCNT=Provider=SQLOLEDB;Data Source=POS;User ID=sa;"
                                         "Password=s3cret;\r\n"
                                         "GCNTPasswordHint=hint\r\n"
                                         "BatchKeyCode=WJOV\r\n"
                                         "ReturnPassword = 1234\r\n"
                                         "Calendar=\r\n");

} // namespace

class SettingsCommandsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // Inside the temporary folder, which lives as long as the test object, so the tests never
    // touch a real settings file.
    QString iniFile() const { return folder.filePath(QStringLiteral("ROZAV.INI")); }

    QString output;
    QString errors;
    // The commands print into output and errors through these streams, and init() empties both
    // before each test function.
    QTextStream out{&output};
    QTextStream err{&errors};

private slots:
    void init() {
        output.clear();
        errors.clear();
        // Rewritten before every test function, so a value written by setSetting never carries
        // over into the next one.
        writeFile(iniFile(), Big5::fromUnicode(kSettings));
    }

    // A value shaped like a connection string keeps every part but its password values, whatever
    // key it is under, lower case or unknown. An empty secret stays empty rather than turning into
    // "****".
    void shownValue_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("connection string") << "gcnt"
                                           << "Provider=X;PWD=abc;User ID=u"
                                           << "Provider=X;PWD=****;User ID=u";
        QTest::newRow("password box text") << "GCNTPasswordHint"
                                           << "hint"
                                           << "****";
        QTest::newRow("batch key's key") << "BatchKeyCode"
                                         << "WJOV"
                                         << "****";
        QTest::newRow("any password") << "CashDrawerPassword"
                                      << "99"
                                      << "****";
        QTest::newRow("missing secret shows") << "BatchKeyCode"
                                              << ""
                                              << "";
        QTest::newRow("plain value") << "CustName"
                                     << "歐恩"
                                     << "歐恩";
        QTest::newRow("ODBC password in Extended Properties")
            << "GCNT"
            << "Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=s3cretEP\""
            << "Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=****\"";
        QTest::newRow("Access database password")
            << "GCNT"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=s3cret"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=****";
        QTest::newRow("a connection string under another key")
            << "GCNT_OLD"
            << "Provider=SQLOLEDB;Password=s3cret"
            << "Provider=SQLOLEDB;Password=****";
    }
    void shownValue() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(shownSettingValue(key, value), shown);
    }

    // The expected text has CR LF turned into LF and Big5 decoded. "ReturnPassword = 1234" shows
    // that the space before '=' is kept while everything after '=' is replaced, including the
    // space.
    void printsDecodedAndMasked() {
        QVERIFY(printSettings(iniFile(), out, err));
        QCOMPARE(output, QStringLiteral("; 門市設定\n"
                                        "[PARAM]\n"
                                        "CustName=歐恩許功蓋\n"
                                        "GCNT=Provider=SQLOLEDB;Data Source=POS;User ID=sa;"
                                        "Password=****;\n"
                                        "GCNTPasswordHint=****\n"
                                        "BatchKeyCode=****\n"
                                        "ReturnPassword =****\n"
                                        "Calendar=\n"));
        QVERIFY(errors.isEmpty());
    }

    // A UTF-8 file is still printed decoded and masked, with a warning naming UTF-8 on the error
    // stream.
    void printsUtf8FileWithWarning() {
        writeFile(iniFile(), kSettings.toUtf8());
        QVERIFY(printSettings(iniFile(), out, err));
        QVERIFY(output.contains(QStringLiteral("CustName=歐恩許功蓋\n")));
        QVERIFY(!output.contains("s3cret"));
        QVERIFY(errors.contains("UTF-8"));
    }

    // Bytes that are not text and a missing file each fail with a message of their own on err, and
    // nothing at all reaches out.
    void refusesToPrintWhatIsNoSettingsFile() {
        writeFile(iniFile(), QByteArray("\x00\x01\x02", 3));
        QVERIFY(!printSettings(iniFile(), out, err));
        QVERIFY(errors.contains(QStringLiteral("不是設定檔")));
        QVERIFY(!printSettings(folder.filePath("NONE.INI"), out, err));
        QVERIFY(errors.contains(QStringLiteral("找不到設定檔")));
        QVERIFY(output.isEmpty());
    }

    // A value whose characters end in a backslash or a bracket byte reads back as it was set.
    void setRoundTrips_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("backslash second bytes") << "CustName" << QStringLiteral("許功蓋門市");
        QTest::newRow("bracket second bytes") << "CorpName" << QStringLiteral("[訥設稟窟]");
    }
    // Besides the new value reading back through ReadIni, GCNT must still hold its password
    // unmasked, so the file keeps the other keys as they were; the output echoes key=value.
    void setRoundTrips() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY2(setSetting(iniFile(), key, value, out, err), qPrintable(errors));
        QCOMPARE(ReadIni(iniFile(), "PARAM", key), value);
        QVERIFY(output.contains(key + "=" + value));
        QCOMPARE(ReadIni(iniFile(), "PARAM", "GCNT"),
                 QStringLiteral("Provider=SQLOLEDB;Data Source=POS;User ID=sa;Password=s3cret;"));
    }

    // The refused value has characters Big5 cannot encode. The file stays byte for byte as before,
    // out gets nothing, and err says both why and that the file was left unchanged.
    void setSaysWhyNothingWasWritten() {
        const QByteArray before = fileBytes(iniFile());
        QVERIFY(!setSetting(iniFile(), "CustName", QStringLiteral("한식당"), out, err));
        QVERIFY(errors.contains(QStringLiteral("無法以 Big5 儲存")));
        QVERIFY(errors.contains(QStringLiteral("設定檔未變更")));
        QVERIFY(output.isEmpty());
        QCOMPARE(fileBytes(iniFile()), before);
    }

    // Every line that holds a secret is masked, whatever its key or comment mark; a lone CR
    // ends a line as CR LF and LF do, so nothing after it rides along unmasked.
    void printsEveryLineWithASecretMasked() {
        writeFile(iniFile(),
                  Big5::fromUnicode(QStringLiteral(
                      "[PARAM]\r\n"
                      ";GCNT=Provider=SQLOLEDB;Password=s3cretA\r\n"
                      "GCNT_OLD=Provider=SQLOLEDB;PWD=s3cretB\n"
                      "# BatchKeyCode=s3cretC\r"
                      "CustName=歐恩\rBatchKeyCode=s3cretD;x\r\n"
                      "GCNT=Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=s3cretEP\"\r\n")));
        QVERIFY(printSettings(iniFile(), out, err));
        // The lone CR inside the CustName line splits it in two, so "BatchKeyCode=s3cretD;x"
        // becomes a line of its own and its whole value, ";x" included, is masked.
        QCOMPARE(output,
                 QStringLiteral("[PARAM]\n"
                                ";GCNT=Provider=SQLOLEDB;Password=****\n"
                                "GCNT_OLD=Provider=SQLOLEDB;PWD=****\n"
                                "# BatchKeyCode=****\n"
                                "CustName=歐恩\n"
                                "BatchKeyCode=****\n"
                                "GCNT=Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=****\"\n"));
    }

    // The echo of a written value is masked just as printSettings masks it, while the file holds
    // the value in full, both for a secret key and for a password inside a connection string.
    void setMasksTheSecretItWrote() {
        QVERIFY(setSetting(iniFile(), "BatchKeyCode", "NEWKEY", out, err));
        QVERIFY(!output.contains("NEWKEY"));
        QCOMPARE(ReadIni(iniFile(), "PARAM", "BatchKeyCode"), QStringLiteral("NEWKEY"));
        const QString connection =
            QStringLiteral("Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=s3cretEP\"");
        QVERIFY(setSetting(iniFile(), "GCNT", connection, out, err));
        QVERIFY2(!output.contains("s3cretEP"), qPrintable(output));
        QCOMPARE(ReadIni(iniFile(), "PARAM", "GCNT"), connection);
    }
};

QTEST_GUILESS_MAIN(SettingsCommandsTest)
#include "tst_settingscommands.moc"

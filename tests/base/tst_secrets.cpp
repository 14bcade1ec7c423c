// Secrets masked wherever a text leaves the program: the connection string's passwords, inside
// quoted values too, any key that holds a password, whatever stands before it, in any text.
#include "base/secrets.h"

#include <QTest>

class SecretsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a text with the exact text maskSecrets must return. Together the rows cover
    // passwords in double quotes, single quotes and braces, passwords nested two levels deep, and
    // unclosed quotes. They also cover keys that only end in a password-like name, and texts that
    // must come back unchanged.
    void masks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("ODBC password in Extended Properties")
            << "Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=s3cretEP\""
            << "Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=****\"";
        // Inside single quotes, only the password's own part is masked: UID=u in the quotes and
        // User ID=v after them are kept.
        QTest::newRow("in single quotes, parts after it kept")
            << "Provider=MSDASQL;Extended Properties='DSN=x;Password=s3cret;UID=u';User ID=v"
            << "Provider=MSDASQL;Extended Properties='DSN=x;Password=****;UID=u';User ID=v";
        QTest::newRow("in braces") << "DSN=a;Extended Properties={DSN=x;PWD=s3cret}"
                                   << "DSN=a;Extended Properties={DSN=x;PWD=****}";
        // Double quotes wrap single quotes here, and the PWD two levels down is still found. D=2
        // after the outer quotes stays.
        QTest::newRow("nested twice") << "A=\"B='C=1;PWD=s3cret'\";D=2"
                                      << "A=\"B='C=1;PWD=****'\";D=2";
        // Doubled quotes and a semicolon inside the password make its end unclear. So the whole
        // Extended Properties value, quotes included, becomes **** and only UID=u after it is
        // kept.
        QTest::newRow("doubled quotes inside: the whole value goes")
            << "Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=\"\"s3;cret\"\"\";UID=u"
            << "Provider=MSDASQL;Extended Properties=****;UID=u";
        // Masking goes on after a closing quote. The unquoted PWD=s3x in the tail is masked up to
        // the next semicolon.
        QTest::newRow("text after the closing quote") << "A=\"DSN=x;PWD=s3cret\" tail PWD=s3x;UID=u"
                                                      << "A=\"DSN=x;PWD=****\" tail PWD=****;UID=u";
        // With no closing quote, the password inside is masked anyway.
        QTest::newRow("unclosed quote") << "Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=s3cret"
                                        << "Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=****";
        QTest::newRow("Access database password")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database "
               "Password=s3cret;Mode=Read"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database "
               "Password=****;Mode=Read";
        // The leading semicolon does not protect the line. Password inside the GCNT value is still
        // masked.
        QTest::newRow("commented-out settings line") << ";GCNT=Provider=SQLOLEDB;Password=s3cret"
                                                     << ";GCNT=Provider=SQLOLEDB;Password=****";
        // OldPassword, CashDrawerPWD and BatchKeyCode are masked although none is exactly a
        // password key, while Port keeps its value.
        QTest::newRow("any key holding a password")
            << "OldPassword=s3cret;CashDrawerPWD=s3cret;BatchKeyCode=s3cret;Port=5432"
            << "OldPassword=****;CashDrawerPWD=****;BatchKeyCode=****;Port=5432";
        // With no semicolon after PWD=, the masked value runs to the end of the text. The closing
        // bracket and the words after it are dropped, as the expected text shows.
        QTest::newRow("a driver's message")
            << QStringLiteral("連線失敗 [Provider=X;PWD=s3cret] 逾時")
            << QStringLiteral("連線失敗 [Provider=X;PWD=****");
        QTest::newRow("plain text untouched")
            << QStringLiteral("上傳: 完成，營業日 2024/05/06，主機回應 200 OK")
            << QStringLiteral("上傳: 完成，營業日 2024/05/06，主機回應 200 OK");
        // Pass and Word alone are not password keys, so nothing changes.
        QTest::newRow("other keys untouched") << "Data Source=a;Pass=x;Word=y"
                                              << "Data Source=a;Pass=x;Word=y";
        // The quoted value has doubled quotes but no password, so nothing in it is masked.
        QTest::newRow("quoted value without secrets untouched")
            << "Extended Properties=\"DSN=x;UID=\"\"u\"\"\""
            << "Extended Properties=\"DSN=x;UID=\"\"u\"\"\"";
    }
    // Every secret in the rows starts with s3, so the second check fails on any unmasked remnant
    // of a secret.
    void masks() {
        QFETCH(QString, text);
        QTEST(maskSecrets(text), "masked");
        // No piece of any secret is left.
        QVERIFY(!maskSecrets(text).contains(QLatin1String("s3")));
    }
};

QTEST_GUILESS_MAIN(SecretsTest)
#include "tst_secrets.moc"

/*
 * Checks how the settings file's ADO-style string is turned into driver settings. It covers
 * splitting the string into key and value parts with quotes and braces, and mapping each provider
 * to a Qt driver with its database name, host, port, user, password and options. It also covers
 * the failures for strings that cannot be used, quoting a typed value so it stays one part, and
 * masking or dropping passwords. Relative SQLite and Access sources resolve against the program
 * folder, so initTestCase builds a program folder with a DAT folder beside it before any data rows
 * are made.
 */
#include "base/failure.h"
#include "base/globals.h"
#include "base/secrets.h"
#include "db/connectionstring.h"

#include <QTemporaryDir>
#include <QTest>

// From the settings file's ADO-style string to a Qt driver and its settings.
class ConnectionStringTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any data function, so mapping_data can read ProgramFolder. The Access
    // fixture is copied to DAT/IDMSG.MDB so that the relative Access row names a file that exists.
    void initTestCase() {
        QVERIFY(folder.isValid());
        globals().ProgramFolder = folder.path() + QStringLiteral("/ROZAV");
        QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("/DAT")));
        QVERIFY(QDir().mkpath(globals().ProgramFolder));
        QVERIFY(QFile::copy(QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet4.mdb"),
                            folder.path() + QStringLiteral("/DAT/IDMSG.MDB")));
    }

    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts"); // key=value, in order
        QTest::newRow("plain") << "Provider=SQLite;Data Source=a.db"
                               << QStringList{"Provider=SQLite", "Data Source=a.db"};
        // Blanks around keys and values are trimmed, and empty parts are dropped.
        QTest::newRow("blanks and empty parts")
            << " Provider = X ;; User ID = sa ; " << QStringList{"Provider=X", "User ID=sa"};
        // Inside double quotes a separator is kept as text, and a doubled quote stands for one
        // quote.
        QTest::newRow("double quotes")
            << "Password=\"a;b\"\"c\";X=1" << QStringList{"Password=a;b\"c", "X=1"};
        QTest::newRow("single quotes") << "Extended Properties='PORT=5433;SSL=1'"
                                       << QStringList{"Extended Properties=PORT=5433;SSL=1"};
        // The braces are removed, and inside them a doubled closing brace stands for one brace.
        QTest::newRow("braces") << "Driver={PostgreSQL Unicode};PWD={x}}y}"
                                << QStringList{"Driver=PostgreSQL Unicode", "PWD=x}y"};
        // Only the first equals sign splits the key from the value.
        QTest::newRow("equals in value") << "Data Source=a=b" << QStringList{"Data Source=a=b"};
        QTest::newRow("empty") << "" << QStringList();
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QStringList found;
        for (const ConnectionPart& part : splitConnectionString(text))
            found << part.key + QLatin1Char('=') + part.value;
        QCOMPARE(found, parts);
    }

    void mapping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("databaseName");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("options");
        // The timeout of 10 seconds becomes a login-timeout attribute in every ODBC row and
        // connect_timeout for PostgreSQL; SQLite gets no option.
        const QString odbcTimeout = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10");
        // ADO keys become ODBC ones: Data Source becomes DSN, User ID becomes UID and Password
        // becomes PWD, each followed by a separator. Persist Security Info is dropped, and host,
        // port, user and password stay empty because they travel inside the name.
        QTest::newRow("ODBC bridge, data source name")
            << "Provider=MSDASQL.1;Persist Security Info=False;Data Source=POSDSN;User ID=u;"
               "Password=p"
            << "QODBC"
            << "DSN=POSDSN;UID=u;PWD=p;"
            << "" << 0 << ""
            << "" << odbcTimeout;
        // The driver keeps its braces, and the Extended Properties are added without their quotes.
        QTest::newRow("ODBC bridge, driver and extended properties")
            << "Provider=MSDASQL;Driver={FreeTDS};Extended Properties=\"Server=h;Port=1433\""
            << "QODBC"
            << "DRIVER={FreeTDS};Server=h;Port=1433;"
            << "" << 0 << ""
            << "" << odbcTimeout;
        // Location names the database just as Initial Catalog does; with no port given, the port
        // is 0.
        QTest::newRow("PostgreSQL provider")
            << "Provider=PostgreSQL OLE DB Provider;Data Source=db.local;Location=POS;"
               "User ID=pos;Password=x"
            << "QPSQL"
            << "POS"
            << "db.local" << 0 << "pos"
            << "x"
            << "connect_timeout=10";
        // A host:port Data Source is split into host and port.
        QTest::newRow("PostgreSQL, port in the server")
            << "Provider=PostgreSQL;Data Source=db.local:5433;Initial Catalog=POS;User ID=pos"
            << "QPSQL"
            << "POS"
            << "db.local" << 5433 << "pos"
            << ""
            << "connect_timeout=10";
        // The port can also come from PORT inside Extended Properties; the other extended settings
        // are not carried into options.
        QTest::newRow("PGNP, port in extended properties")
            << "Provider=PGNP.1;Data Source=h;Initial Catalog=POS;User ID=u;Password=p;"
               "Extended Properties=\"PORT=5434;SSL=allow\""
            << "QPSQL"
            << "POS"
            << "h" << 5434 << "u"
            << "p"
            << "connect_timeout=10";
        // Backslashes become slashes, and a relative path is placed after the program folder with
        // its .. left as written.
        QTest::newRow("SQLite, relative with backslashes")
            << "Provider=SQLite;Data Source=..\\DAT\\pos.db"
            << "QSQLITE" << globals().ProgramFolder + "/../DAT/pos.db"
            << "" << 0 << ""
            << ""
            << "";
        QTest::newRow("SQLite, absolute") << "Provider=SQLITE3;Data Source=/var/pos/pos.db"
                                          << "QSQLITE"
                                          << "/var/pos/pos.db"
                                          << "" << 0 << ""
                                          << ""
                                          << "";
        // Access goes through ODBC with the MDBTools driver and the resolved file as DBQ; the key
        // in small letters is accepted.
        QTest::newRow("Access, relative")
            << "Provider=Microsoft.Jet.OLEDB.4.0;data source=..\\DAT\\IDMSG.MDB;"
            << "QODBC"
            << "DRIVER={MDBTools};DBQ=" + globals().ProgramFolder + "/../DAT/IDMSG.MDB;"
            << "" << 0 << ""
            << "" << odbcTimeout;
    }
    void mapping() {
        QFETCH(QString, text);
        const DriverSettings settings = mapConnectionString(text, 10);
        QTEST(settings.driver, "driver");
        QTEST(settings.databaseName, "databaseName");
        QTEST(settings.hostName, "host");
        QTEST(settings.port, "port");
        QTEST(settings.userName, "user");
        QTEST(settings.password, "password");
        QTEST(settings.options, "options");
        // provider holds the value of the Provider part, which comes first in every row.
        QCOMPARE(settings.provider, splitConnectionString(text).first().value);
    }

    // Every failure must carry a negative number and a message containing the row's text.
    void failures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // a part of the failure's message
        QTest::newRow("empty") << ""
                               << "Provider=";
        QTest::newRow("no provider") << "Data Source=x"
                                     << "Provider=";
        QTest::newRow("unknown provider") << "Provider=IBMDADB2;Data Source=x"
                                          << QStringLiteral("不支援的資料庫提供者: IBMDADB2");
        QTest::newRow("part without equals")
            << "Provider=SQLite;garbage" << QStringLiteral("格式錯誤");
        QTest::newRow("unclosed quote")
            << "Provider=SQLite;Data Source=\"a.db" << QStringLiteral("缺少結尾的 \"");
        QTest::newRow("Oracle without a driver")
            << "Provider=MSDAORA;Data Source=ORCL" << QStringLiteral("Oracle 的 ODBC 驅動程式");
        // This row expects PostgreSQL Unicode not to be among the installed ODBC drivers.
        QTest::newRow("ODBC driver not installed")
            << "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h"
            << QStringLiteral("未安裝 ODBC 驅動程式 PostgreSQL Unicode");
        // Resolved against the program folder, nothing.mdb does not exist, so the Access mapping
        // refuses it.
        QTest::newRow("Access file missing")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=nothing.mdb"
            << QStringLiteral("找不到資料庫檔案");
    }
    void failures() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The Oracle row expects no Oracle ODBC driver to be present, so it is skipped wherever
        // one is installed.
        if (text.contains(QLatin1String("MSDAORA")))
            for (const QString& driver : installedOdbcDrivers())
                if (driver.contains(QLatin1String("Oracle"), Qt::CaseInsensitive))
                    QSKIP("an Oracle ODBC driver is installed here");
        try {
            mapConnectionString(text, 10);
            QFAIL("the string was accepted");
        } catch (const Failure& failure) {
            QVERIFY2(failure.number < 0, qPrintable(QString::number(failure.number)));
            QVERIFY2(failure.message.contains(message), qPrintable(failure.message));
        }
    }

    // A typed password goes into the string so that it comes out of it unchanged.
    void valueStaysOnePart_data() {
        // Values are quoted only when needed: for a separator, a double quote, a leading quote or
        // brace, or blanks at either end. Inner double quotes are doubled.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "abcd"
                               << "abcd";
        QTest::newRow("separator") << "s3cr;et"
                                   << "\"s3cr;et\"";
        QTest::newRow("double quote") << "a\"b"
                                      << "\"a\"\"b\"";
        QTest::newRow("leading single quote") << "'x"
                                              << "\"'x\"";
        QTest::newRow("leading brace") << "{x"
                                       << "\"{x\"";
        QTest::newRow("blanks around") << " x "
                                       << "\" x \"";
        QTest::newRow("empty") << ""
                               << "";
    }
    void valueStaysOnePart() {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(connectionStringValue(value), written);
        // Splitting the string back must give three parts with the value unchanged, and
        // withoutPassword must remove the whole quoted part.
        const QList<ConnectionPart> parts =
            splitConnectionString(QStringLiteral("Provider=SQLOLEDB;Password=") + written +
                                  QStringLiteral(";User ID=sa"));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[1].value, value);
        QCOMPARE(withoutPassword(QStringLiteral("Provider=SQLOLEDB;Password=") + written +
                                 QStringLiteral(";User ID=sa")),
                 QStringLiteral("Provider=SQLOLEDB;User ID=sa"));
    }

    // Both drivers are needed by the ODBC and Access rows of mapping.
    void installedDrivers() {
        const QStringList drivers = installedOdbcDrivers();
        QVERIFY2(drivers.contains(QStringLiteral("FreeTDS")), qPrintable(drivers.join(',')));
        QVERIFY2(drivers.contains(QStringLiteral("MDBTools")), qPrintable(drivers.join(',')));
    }

    // maskSecrets replaces the value of every key holding Password, and of PWD, with ****, keeping
    // the key and its blanks as written. withoutPassword drops the part together with the
    // separator after it, or the separator before it when the part comes last.
    void passwords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QString>("withoutPassword");
        QTest::newRow("middle") << "Provider=SQLOLEDB;Password=secret;User ID=sa"
                                << "Provider=SQLOLEDB;Password=****;User ID=sa"
                                << "Provider=SQLOLEDB;User ID=sa";
        QTest::newRow("typed at the end") << "Provider=SQLOLEDB;User ID=sa;Password=x y;"
                                          << "Provider=SQLOLEDB;User ID=sa;Password=****;"
                                          << "Provider=SQLOLEDB;User ID=sa;";
        QTest::newRow("first, small letters, quoted") << "password = 'a;b';Provider=X"
                                                      << "password = ****;Provider=X"
                                                      << "Provider=X";
        QTest::newRow("ODBC braces") << "DSN=a;PWD={x}}y;z};UID=u"
                                     << "DSN=a;PWD=****;UID=u"
                                     << "DSN=a;UID=u";
        QTest::newRow("empty password") << "Provider=SQLOLEDB;Password=;"
                                        << "Provider=SQLOLEDB;Password=****;"
                                        << "Provider=SQLOLEDB;";
        QTest::newRow("twice") << "Password=a;PWD=b"
                               << "Password=****;PWD=****"
                               << "";
        // OldPassword holds a password too, so it is masked and dropped, while Pass is not.
        QTest::newRow("any key holding a password") << "OldPassword=x;Provider=Y"
                                                    << "OldPassword=****;Provider=Y"
                                                    << "Provider=Y";
        QTest::newRow("other keys untouched") << "Pass=x;Provider=Y"
                                              << "Pass=x;Provider=Y"
                                              << "Pass=x;Provider=Y";
        QTest::newRow("text after the closing brace") << "DSN=a;PWD={x}y;UID=u"
                                                      << "DSN=a;PWD=****;UID=u"
                                                      << "DSN=a;UID=u";
        // maskSecrets also masks a PWD= found inside another quoted value, while withoutPassword
        // removes only real parts and leaves that value as it is.
        QTest::newRow("password key inside another value, masked there too")
            << "A='x;PWD=\"';Password=\"se;cret\";B=1"
            << "A='x;PWD=****';Password=****;B=1"
            << "A='x;PWD=\"';B=1";
        // The ideographic blank before the key is skipped like an ordinary blank.
        QTest::newRow("ideographic blank before the key")
            << QStringLiteral("Provider=SQLOLEDB;\u3000Password=secret")
            << QStringLiteral("Provider=SQLOLEDB;\u3000Password=****")
            << QStringLiteral("Provider=SQLOLEDB");
        // A part without an equals sign stops neither function.
        QTest::newRow("malformed") << "garbage;Password=s"
                                   << "garbage;Password=****"
                                   << "garbage";
    }
    void passwords() {
        QFETCH(QString, text);
        QTEST(maskSecrets(text), "masked");
        QTEST(withoutPassword(text), "withoutPassword");
    }

private:
    // Lives for the whole run and holds the program folder and the DAT folder built in
    // initTestCase.
    QTemporaryDir folder;
};

QTEST_MAIN(ConnectionStringTest)
#include "tst_connectionstring.moc"

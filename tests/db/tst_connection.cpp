/*
 * Checks the shared database connection from start to finish. A Big5 settings file with a [PARAM]
 * section supplies GCNT, openSharedConnection opens it, and the globals DBType, DBNow and
 * DateQuote are set from the provider and the string. Failure paths are checked through the
 * recorded dialogs and the error log, which must name the failing routine and never show a
 * password. init resets those globals, removes the old error log and closes the shared connection,
 * so each test writes its settings before opening. The last tests run statements and read result
 * sets on a SQLite test database.
 */
#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The shared connection: opening by the settings file's string, the password prompt, the
// failure box, the database kind, and the client operations the program relies on.
class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    // The globals and the shared connection outlive each test, so they are put back to a known
    // state here: no kind, no current-time expression, a single quote around dates, and no old
    // error log.
    void init() {
        QVERIFY(folder.isValid());
        globals().ProgramFolder = folder.path();
        globals().IniFile = folder.filePath(QStringLiteral("ROZAV.INI"));
        globals().ErrFile = folder.filePath(QStringLiteral("ROZAV.ERR"));
        QFile::remove(globals().ErrFile);
        globals().DBType.clear();
        globals().DBNow.clear();
        globals().DateQuote = QStringLiteral("'");
        sharedConnection().close();
    }
    // Closing again after each test keeps a connection opened by one test from leaking into the
    // next.
    void cleanup() { sharedConnection().close(); }

    // Dialect::of looks at both the provider and the whole string; the rows below show the order
    // in which it chooses.
    void kindTable_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("dateQuote");
        QTest::newRow("SQL Server") << "SQLOLEDB.1"
                                    << "Provider=SQLOLEDB.1;Data Source=s"
                                    << "MS_SQL"
                                    << "getDate()"
                                    << "'";
        QTest::newRow("Oracle") << "MSDAORA.1"
                                << "Provider=MSDAORA.1;Data Source=o"
                                << "ORACLE"
                                << "SYSDATE"
                                << "TO_DATE";
        // Any ODBC bridge is taken as PostgreSQL, whatever it points at.
        QTest::newRow("ODBC to PostgreSQL")
            << "MSDASQL.1"
            << "Provider=MSDASQL.1;Driver={PostgreSQL Unicode};Server=h"
            << "PG_SQL"
            << "now()"
            << "'";
        QTest::newRow("ODBC to anything") << "MSDASQL.1"
                                          << "Provider=MSDASQL.1;DSN=POS"
                                          << "PG_SQL"
                                          << "now()"
                                          << "'";
        QTest::newRow("Jet") << "Microsoft.Jet.OLEDB.4.0"
                             << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"
                             << "ACCESS"
                             << "now()"
                             << "#";
        // A Microsoft provider other than Jet is also taken as Access, with # around dates.
        QTest::newRow("any Microsoft provider") << "Microsoft.ACE.OLEDB.12.0"
                                                << "Provider=Microsoft.ACE.OLEDB.12.0"
                                                << "ACCESS"
                                                << "now()"
                                                << "#";
        QTest::newRow("PostgreSQL provider") << "PostgreSQL OLE DB Provider"
                                             << "Provider=PostgreSQL OLE DB Provider"
                                             << "PG_SQL"
                                             << "now()"
                                             << "'";
        // PostgreSQL in the string is matched regardless of case, here as postgresql inside the
        // host name.
        QTest::newRow("PostgreSQL by name, small letters")
            << "PGNP.1"
            << "Provider=PGNP.1;Data Source=postgresql.local"
            << "PG_SQL"
            << "now()"
            << "'";
        // The string test comes first, so a SQL Server provider whose string mentions PostgreSQL
        // is still treated as PostgreSQL.
        QTest::newRow("string test wins over SQL Server")
            << "SQLOLEDB"
            << "Provider=SQLOLEDB;Initial Catalog=PostgreSQLCopy"
            << "PG_SQL"
            << "now()"
            << "'";
        // A match at position 0 is not counted, so this string falls through to the default.
        QTest::newRow("PostgreSQL at the very start does not count")
            << "IBMDADB2"
            << "PostgreSQL=1;Provider=IBMDADB2"
            << "SQL_DB"
            << "getDate()"
            << "'";
        QTest::newRow("SQLite") << "SQLite"
                                << "Provider=SQLite;Data Source=a.db"
                                << "SQLITE"
                                << "datetime('now','localtime')"
                                << "'";
        // An unrecognized provider, or none at all, falls back to SQL_DB with getDate() and single
        // quotes. This differs from the MS_SQL name that SQLOLEDB gets.
        QTest::newRow("other SQL Server client") << "SQLNCLI11"
                                                 << "Provider=SQLNCLI11"
                                                 << "SQL_DB"
                                                 << "getDate()"
                                                 << "'";
        QTest::newRow("no provider") << ""
                                     << ""
                                     << "SQL_DB"
                                     << "getDate()"
                                     << "'";
    }
    void kindTable() {
        QFETCH(QString, provider);
        QFETCH(QString, connectionString);
        const Dialect dialect = Dialect::of(provider, connectionString);
        QTEST(dialect.name(), "type");
        QTEST(dialect.now(), "now");
        QTEST(dialect.dateQuote(), "dateQuote");
    }

    // Running SELECT with the SQLite current-time expression must return one row, which shows the
    // expression is valid there.
    void startsOnSqlite() {
        TestDatabase db = TestDatabase::sqlite();
        writeSettings({QStringLiteral("GCNT=") + db.connectionString()});
        RecordingDialogs dialogs;
        QVERIFY(openSharedConnection());
        QVERIFY(sharedConnection().isOpen());
        QCOMPARE(sharedConnection().provider(), QStringLiteral("SQLite"));
        QCOMPARE(globals().DBType, QStringLiteral("SQLITE"));
        QCOMPARE(globals().DBNow, QStringLiteral("datetime('now','localtime')"));
        QCOMPARE(dialogs.calls, QStringList());
        QCOMPARE(
            sharedConnection().query(QStringLiteral("SELECT ") + globals().DBNow).recordCount(), 1);
    }

    void startsOnAccess() {
        // ROZAV_ACCESS_FIXTURES is a compile-time string joined to the file name. The Jet file
        // must open with no dialog and take Access date quoting.
        writeSettings({QStringLiteral("GCNT=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                       QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet4.mdb")});
        RecordingDialogs dialogs;
        QVERIFY(openSharedConnection());
        QCOMPARE(globals().DBType, QStringLiteral("ACCESS"));
        QCOMPARE(globals().DBNow, QStringLiteral("now()"));
        QCOMPARE(globals().DateQuote, QStringLiteral("#"));
        QCOMPARE(dialogs.calls, QStringList());
    }

    // A SQL Server string without a password asks once; the failure box and the error log show
    // the string with the password masked, and start-up goes on.
    void sqlServerPasswordPrompt_data() {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("typed");
        QTest::newRow("hint, typed") << "abcd" << true;
        QTest::newRow("no hint, typed") << "" << true;
        QTest::newRow("cancelled") << "abcd" << false;
    }
    // The hint is passed on as written, or empty when the settings have none. The expected box and
    // log text below are the same in every row, so cancelling must not change them.
    void sqlServerPasswordPrompt() {
        QFETCH(QString, hint);
        QFETCH(bool, typed);
        FakePlatform platform;
        // The string has no Password part, so opening asks for one. Nothing is expected to answer
        // on port 1, and the test requires the open to fail.
        const QString gcnt =
            QStringLiteral("Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;Initial Catalog=POS;"
                           "User ID=sa");
        QStringList settings{QStringLiteral("GCNT=") + gcnt};
        if (!hint.isEmpty())
            settings << QStringLiteral("GCNTPasswordHint=") + hint;
        writeSettings(settings);
        RecordingDialogs dialogs;
        const QString secret = QStringLiteral("s3cr;e\"t"); // quoted to stay one part
        // Queues the reply the next input box will return, built from the row's typed flag and the
        // secret.
        dialogs.inputBoxAnswers.enqueue({typed, secret, QString()});

        QVERIFY(!openSharedConnection());

        // Exactly one password box, carrying the prompt title, the string being opened and the
        // hint.
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("passwordBox")),
                 QStringList{QStringLiteral("passwordBox|資料庫連線密碼|%1|%2").arg(gcnt, hint)});
        // The password is appended as a Password part with a closing separator, and the box shows
        // it masked.
        const QString used = gcnt + QStringLiteral(";Password=****;");
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")),
                 QStringList{QStringLiteral("messageBox|%1|連線失敗!\r\n%2\r\n請檢查GCNT設定:%3")
                                 .arg(kProgramTitle, used, globals().IniFile)});
        const QString log = errorLog();
        QVERIFY2(log.contains(QStringLiteral("處理程序: (ConnectADO)")), qPrintable(log));
        // Not even the first part of the secret may reach the log.
        QVERIFY(!log.contains(QStringLiteral("s3cr")));
        QVERIFY(!sharedConnection().isOpen());
    }

    // The password key is found regardless of its case, so no prompt appears, and the mask keeps
    // the key's own spelling.
    void passwordInSmallLettersDoesNotAsk() {
        FakePlatform platform;
        writeSettings({QStringLiteral(
            "GCNT=Provider=SQLOLEDB;Data Source=127.0.0.1,1;User ID=sa;password=x")});
        RecordingDialogs dialogs;
        QVERIFY(!openSharedConnection());
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("passwordBox")), QStringList());
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        // With no password box shown, the first recorded call is the failure box.
        QVERIFY(dialogs.calls.first().contains(QStringLiteral("password=****")));
    }

    void emptySettingShowsTheFailureBox() {
        writeSettings({});
        RecordingDialogs dialogs;
        QVERIFY(!openSharedConnection());
        // With no GCNT, the string shown in the box is empty, which leaves the two line breaks
        // side by side.
        QCOMPARE(dialogs.calls,
                 QStringList{QStringLiteral("messageBox|%1|連線失敗!\r\n\r\n請檢查GCNT設定:%2")
                                 .arg(kProgramTitle, globals().IniFile)});
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (ConnectADO)")));
    }

    void unreachablePostgresServer() {
        writeSettings({QStringLiteral("GCNT=Provider=PostgreSQL OLE DB Provider;"
                                      "Data Source=127.0.0.1;Port=1;Location=POS;User ID=pos;"
                                      "Password=topsecret")});
        RecordingDialogs dialogs;
        QVERIFY(!openSharedConnection());
        QCOMPARE(dialogs.calls.size(), 1);
        QVERIFY(dialogs.calls.first().contains(QStringLiteral("Password=****")));
        QVERIFY(!dialogs.calls.first().contains(QStringLiteral("topsecret")));
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (ConnectADO)")));
        QVERIFY(!errorLog().contains(QStringLiteral("topsecret")));
        // init cleared the kind, and a failed open must leave it empty.
        QCOMPARE(globals().DBType, QString()); // no kind without a connection
    }

    // A Data Source naming no database file is a failed open whose entry names the file, and
    // nothing is created in its place.
    void missingSqliteFileIsAFailedOpen_data() {
        // Relative sources are resolved against the program folder. The last row names an existing
        // folder, which is not a database file either.
        QTest::addColumn<QString>("dataSource");
        QTest::newRow("beside the program") << "POS.DB";
        QTest::newRow("in a folder not there") << "..\\DAT\\POS.DB";
        QTest::newRow("absolute") << folder.filePath(QStringLiteral("gone/POS.DB"));
        QTest::newRow("a folder") << folder.path();
    }
    void missingSqliteFileIsAFailedOpen() {
        QFETCH(QString, dataSource);
        const QString gcnt = QStringLiteral("Provider=SQLite;Data Source=") + dataSource;
        // The resolved path is worked out the same way the connection will do it, so the log entry
        // can be matched exactly.
        const QString path = mapConnectionString(gcnt, 10).databaseName;
        // Taken before the settings file is written. The settings file and the error log are left
        // out of the listing, so any difference means a database file or folder was created.
        const QStringList before = entriesBesideTheSettings();
        writeSettings({QStringLiteral("GCNT=") + gcnt});
        RecordingDialogs dialogs;

        QVERIFY(!openSharedConnection());

        QVERIFY(!sharedConnection().isOpen());
        QVERIFY2(errorLog().contains(QStringLiteral("處理程序: (ConnectADO)")),
                 qPrintable(errorLog()));
        QVERIFY2(errorLog().contains(QStringLiteral("找不到資料庫檔案: ") + path),
                 qPrintable(errorLog()));
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QCOMPARE(entriesBesideTheSettings(), before);
        // Also covers paths outside the program folder, which the listing above cannot see.
        QVERIFY(!QFileInfo(path).isFile());
    }

    // The demo seeder alone asks for a new file, and gets an empty database it can fill.
    void sqliteFileCreatedOnlyWhenAsked() {
        const QString path = folder.filePath(QStringLiteral("new.db"));
        Connection db;
        // Only Purpose::CreateSqliteFile may create a missing file; the CREATE TABLE below reports
        // 0 rows affected.
        db.open(QStringLiteral("Provider=SQLite;Data Source=") + path, 10,
                Connection::Purpose::CreateSqliteFile);
        QCOMPARE(db.execute(QStringLiteral("CREATE TABLE t (n INTEGER)")), 0);
        db.close();
        QVERIFY(QFileInfo(path).isFile());
        // Removal succeeds only if the file was really created, and it leaves the folder empty for
        // later tests.
        QVERIFY(QFile::remove(path));
    }

    void failedOpenReleasesThePreviousConnection() {
        TestDatabase db = TestDatabase::sqlite();
        // Opens the shared connection directly, without a settings file.
        QVERIFY(ConnectADO(db.connectionString(), sharedConnection()));
        QVERIFY(sharedConnection().isOpen());
        // An unknown provider fails to map, and the connection that was open before must be
        // closed, not kept.
        QVERIFY(!ConnectADO(QStringLiteral("Provider=Nothing"), sharedConnection()));
        QVERIFY(!sharedConnection().isOpen());
        QVERIFY(errorLog().contains(QStringLiteral("不支援的資料庫提供者: Nothing")));
    }

    void kindOfAClosedConnectionIsAFailure() {
        FakePlatform platform;
        RecordingDialogs dialogs;
        // Preset so the test can see that a failed lookup keeps the old kind rather than clearing
        // it.
        globals().DBType = QStringLiteral("MS_SQL");
        // init closed the shared connection, so finding the kind fails, logs under
        // basADODB_SetDBType and shows one box.
        setDatabaseKind();
        QCOMPARE(globals().DBType, QStringLiteral("MS_SQL"));
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (basADODB_SetDBType)")));
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    void connectionStringReadBackHasNoPassword() {
        TestDatabase db = TestDatabase::sqlite();
        // The Password part given to open must be dropped from the string read back.
        sharedConnection().open(db.connectionString() + QStringLiteral("Password=x;"));
        QCOMPARE(sharedConnection().connectionString(), db.connectionString());
    }

    void resultSets() {
        TestDatabase db = TestDatabase::sqlite();
        db.openShared();
        // execute returns the number of rows affected, here the two inserted.
        QCOMPARE(sharedConnection().execute(QStringLiteral(
                     "INSERT INTO MENUITEM (itemname, itemcode, ctrlflag, price) VALUES "
                     "('禮券', 'VR1', 'VR', 100), ('點券', 'BE1', NULL, 2.5)")),
                 2);
        // The ordering puts BE1 first.
        ResultSet rst = sharedConnection().query(
            QStringLiteral("SELECT itemcode, ctrlflag, price FROM MENUITEM ORDER BY itemcode"));
        QVERIFY(rst.isOpen());
        QCOMPARE(rst.fieldCount(), 3);
        QCOMPARE(rst.fieldName(1), QStringLiteral("ctrlflag"));
        QCOMPARE(rst.recordCount(), 2);
        // Field names are matched regardless of case.
        QCOMPARE(rst.value(QStringLiteral("ITEMCODE")).toString(), QStringLiteral("BE1"));
        // A NULL column reads as a null value, not as an empty string.
        QVERIFY(rst.value(QStringLiteral("ctrlflag")).isNull());
        QCOMPARE(rst.value(2).toDouble(), 2.5);
        rst.moveNext();
        QCOMPARE(rst.value(1).toString(), QStringLiteral("VR"));
        rst.moveNext();
        QVERIFY(rst.eof());
        // Reading past the last row throws Failure instead of returning an empty value.
        QVERIFY_THROWS_EXCEPTION(Failure, rst.value(0));
        rst.close();
        QVERIFY(!rst.isOpen());
        // Only VR1 is priced above 50, so exactly one row is deleted.
        QCOMPARE(
            sharedConnection().execute(QStringLiteral("DELETE FROM MENUITEM WHERE price > 50")), 1);
    }

    void refusedStatementIsANegativeFailure() {
        TestDatabase db = TestDatabase::sqlite();
        db.openShared();
        // A statement the database refuses surfaces as a Failure with a negative number and the
        // database's own message, which here names the table.
        try {
            sharedConnection().query(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QVERIFY(failure.number < 0);
            QVERIFY2(failure.message.contains(QStringLiteral("NO_SUCH_TABLE")),
                     qPrintable(failure.message));
        }
    }

    // Runs only where a SQL Server is named: ROZAV_MSSQL_GCNT holds its ADO-style string.
    void liveSqlServer() {
        const QString gcnt = qEnvironmentVariable("ROZAV_MSSQL_GCNT");
        if (gcnt.isEmpty())
            QSKIP("no SQL Server named in ROZAV_MSSQL_GCNT");
        // Against a live server the kind must come out as MS_SQL, and SELECT with the current-time
        // expression must return one row.
        QVERIFY(ConnectADO(gcnt, sharedConnection()));
        setDatabaseKind();
        QCOMPARE(globals().DBType, QStringLiteral("MS_SQL"));
        QCOMPARE(
            sharedConnection().query(QStringLiteral("SELECT ") + globals().DBNow).recordCount(), 1);
    }

private:
    // Writes the given KEY=value lines under [PARAM], Big5-encoded with CRLF endings; an empty
    // list leaves only the section header. A failed QVERIFY here returns from this helper only,
    // though the test is still marked as failed.
    void writeSettings(const QStringList& keys) {
        QFile file(globals().IniFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Big5::fromUnicode(QStringLiteral("[PARAM]\r\n") +
                                     keys.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    // What the program folder holds besides the settings file and the error log.
    QStringList entriesBesideTheSettings() const {
        QStringList entries = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden);
        entries.removeOne(QStringLiteral("ROZAV.INI"));
        entries.removeOne(QStringLiteral("ROZAV.ERR"));
        return entries;
    }
    // Returns the Big5 log as text, or an empty string when nothing has been logged and the file
    // does not exist.
    QString errorLog() const {
        QFile file(globals().ErrFile);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

    // One folder serves every test; init points the program folder, the settings file and the
    // error log into it.
    QTemporaryDir folder;
};

QTEST_MAIN(ConnectionTest)
#include "tst_connection.moc"

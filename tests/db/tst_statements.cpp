/*
 * Checks the program's parameter and activity-log statements on a fresh database of each kind the
 * suite provides. Each check looks at the exact SQL a StatementRecorder captures and at the rows
 * left behind. init points the error log at a temporary file and closes the shared connection.
 * Tests that need a database call openDatabase, which replaces the previous one and opens
 * sharedConnection() on it; cleanup closes that connection before the database goes. errorLog
 * reads the log back, so each test can tell logged failures from silent ones.
 */
#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "db/aplog.h"
#include "db/dbclient.h"
#include "db/params.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"
#include "testdatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The statements on the suite's tables: parameters and the activity log, with their exact texts,
// on SQLite and on the PostgreSQL test server; and values that can never change a statement.
class StatementsTest : public QObject {
    Q_OBJECT
private slots:
    // Adds one global data row per database kind, so every test function below runs once for each
    // kind and init picks up that row's kind.
    void initTestCase_data() { addDatabaseKindRows(); }

    void init() {
        FETCH_DATABASE_KIND(kind);
        databaseKind = kind;
        // Each run starts with no error file, so an empty errorLog() means the test itself logged
        // nothing. UserID and LoginWS are what the log statements quote, 'U1' and 'PC1' in the
        // expected texts.
        QVERIFY(folder.isValid());
        globals().ErrFile = folder.filePath(QStringLiteral("ROZAV.ERR"));
        QFile::remove(globals().ErrFile);
        globals().UserID = QStringLiteral("U1");
        globals().LoginWS = QStringLiteral("PC1");
        // Closed so that tests which never call openDatabase run with no connection, which
        // sqlServerTexts and the WithoutConnection tests rely on.
        sharedConnection().close();
    }
    void cleanup() {
        // The connection is closed first so it never outlives the database it was opened on.
        sharedConnection().close();
        database.reset();
    }

    // The texts as SQL Server receives them (the statement is sent, then refused: no server).
    void sqlServerTexts() {
        FakePlatform platform;
        RecordingDialogs dialogs;
        // No database is open, so each call fails after its text is recorded; FakePlatform and
        // RecordingDialogs absorb the message box SetParamValue shows for that failure.
        globals().DBNow = QStringLiteral("getDate()");
        StatementRecorder recorder;
        QVERIFY(!SetParamValue(QStringLiteral("OPDATE"), QStringLiteral("2009/06/03")));
        WriteAPLog(QStringLiteral("QD35"), QStringLiteral("ROZAV"), QStringLiteral("票券上傳"));
        WriteAPLog(QStringLiteral("QD35"), QStringLiteral("ROZAV"), QStringLiteral("票券上傳"),
                   QStringLiteral("http://h/WB2HP"));
        // SetParamValue records only its Update here, because the failing first statement ends it.
        // Without a remark, WriteAPLog leaves the Remark column out of the INSERT entirely rather
        // than inserting NULL.
        QCOMPARE(recorder.statements,
                 QStringList({
                     "Update xxPARAM  Set ParamValue = '2009/06/03' , UpdDate = getDate() WHERE "
                     "ParamID = 'OPDATE'",
                     QStringLiteral("INSERT INTO xxAPLOG (  UserID,  LoginWS,  ProgID,  ActionID, "
                                    " LogMsg,  FileDate  ) VALUES ( 'U1', 'PC1', 'QD35', 'ROZAV', "
                                    "'票券上傳', getDate()) "),
                     QStringLiteral("INSERT INTO xxAPLOG (  UserID,  LoginWS,  ProgID,  ActionID, "
                                    " LogMsg,  Remark,  FileDate  ) VALUES ( 'U1', 'PC1', 'QD35', "
                                    "'ROZAV', '票券上傳', 'http://h/WB2HP', getDate()) "),
                 }));
    }

    void getParamValue() {
        TestDatabase& db = openDatabase();
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                               "('OPDATE', '2009/06/03'), ('EMPTY', ''), ('NOVALUE', NULL), "
                               "('O''K', 'yes')"));
        StatementRecorder recorder;
        // Preset to "N" so each case shows whether the call wrote to the place or left it alone.
        QString value = QStringLiteral("N");
        QVERIFY(::getParamValue(QStringLiteral("OPDATE"), value));
        QCOMPARE(value, QStringLiteral("2009/06/03"));
        QCOMPARE(recorder.statements.last(),
                 QStringLiteral("Select *  from xxPARAM WHERE ParamID = 'OPDATE'"));

        value = QStringLiteral("N");
        QVERIFY(!::getParamValue(QStringLiteral("MISSING"), value));
        QCOMPARE(value, QStringLiteral("N")); // absent: the place keeps what it held

        // A row whose value is empty or NULL returns false like a missing row, but unlike one it
        // clears the place to an empty string.
        for (const char* key : {"EMPTY", "NOVALUE"}) {
            value = QStringLiteral("N");
            QVERIFY(!::getParamValue(QString::fromLatin1(key), value));
            QCOMPARE(value, QString());
        }

        // The apostrophe in the key is doubled in the statement text, so 'O''K' matches the stored
        // key O'K.
        QVERIFY(::getParamValue(QStringLiteral("O'K"), value));
        QCOMPARE(value, QStringLiteral("yes"));
        QCOMPARE(recorder.statements.last(),
                 QStringLiteral("Select *  from xxPARAM WHERE ParamID = 'O''K'"));
        QCOMPARE(errorLog(), QString());
    }

    // A broken database is not an absent setting: the failure is logged and goes on to the caller.
    void getParamValueFailure() {
        TestDatabase& db = openDatabase();
        db.exec(QStringLiteral("DROP TABLE xxPARAM"));
        RecordingDialogs dialogs;
        QString value = QStringLiteral("N");
        // Unlike SetParamValue, getParamValue reports a failing query by throwing Failure after
        // logging it once, and it leaves value untouched.
        QVERIFY_THROWS_EXCEPTION(Failure, ::getParamValue(QStringLiteral("OPDATE"), value));
        QCOMPARE(value, QStringLiteral("N"));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (getParamValue)")), 1);
        QCOMPARE(dialogs.calls, QStringList()); // logged without a box
    }

    void getParamValueWithoutConnection() {
        RecordingDialogs dialogs;
        QString value;
        QVERIFY_THROWS_EXCEPTION(Failure, ::getParamValue(QStringLiteral("OPDATE"), value));
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (getParamValue)")));
        QCOMPARE(dialogs.calls, QStringList());
    }

    void setParamValueUpdates() {
        TestDatabase& db = openDatabase();
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamName, ParamValue, FileDate) "
                               "VALUES ('OPDATE', '營業日', '2009/06/02', '2001-01-01 00:00:00')"));
        StatementRecorder recorder;
        // The value's surrounding blanks are trimmed before it goes into the Update text.
        QVERIFY(SetParamValue(QStringLiteral("OPDATE"), QStringLiteral(" 2009/06/03 ")));
        QCOMPARE(recorder.statements,
                 QStringList{QStringLiteral("Update xxPARAM  Set ParamValue = '2009/06/03' , "
                                            "UpdDate = %1 WHERE ParamID = 'OPDATE'")
                                 .arg(globals().DBNow)});
        // Only ParamValue and UpdDate change: FileDate keeps its 2001 value and ParamName its
        // text, so the existing row is updated in place rather than replaced.
        const QVariantList row = db.rows(
            QStringLiteral("SELECT ParamValue, UpdDate, FileDate, ParamName FROM xxPARAM"))[0];
        QCOMPARE(row[0].toString(), QStringLiteral("2009/06/03"));
        QVERIFY(!row[1].isNull());
        QCOMPARE(QuotDate(row[2]), QStringLiteral("'2001/01/01 00:00:00'"));
        QCOMPARE(row[3].toString(), QStringLiteral("營業日"));
    }

    void setParamValueInserts() {
        TestDatabase& db = openDatabase();
        StatementRecorder recorder;
        QVERIFY(SetParamValue(QStringLiteral("OPDATE"), QStringLiteral("2009/06/03")));
        // With no row to update, SetParamValue issues a second statement, the INSERT. It sets only
        // ParamID, ParamValue and FileDate, so UpdDate, ParamName and Remark stay NULL.
        QCOMPARE(recorder.statements.size(), 2);
        QCOMPARE(recorder.statements[1],
                 QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue, FileDate)  VALUES ( "
                                "'OPDATE' , '2009/06/03' , %1)")
                     .arg(globals().DBNow));
        const QList<QVariantList> rows = db.rows(QStringLiteral(
            "SELECT ParamID, ParamValue, FileDate, UpdDate, ParamName, Remark FROM xxPARAM"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("OPDATE"));
        QCOMPARE(rows[0][1].toString(), QStringLiteral("2009/06/03"));
        QVERIFY(!rows[0][2].isNull());
        QVERIFY(rows[0][3].isNull() && rows[0][4].isNull() && rows[0][5].isNull());
    }

    void setParamValueFailure() {
        TestDatabase& db = openDatabase();
        db.exec(QStringLiteral("DROP TABLE xxPARAM"));
        FakePlatform platform;
        RecordingDialogs dialogs;
        // A failed write comes back as false, logged once under SetParamValue and shown in one
        // message box, unlike getParamValue's exception without a box.
        QVERIFY(!SetParamValue(QStringLiteral("OPDATE"), QStringLiteral("2009/06/03")));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (SetParamValue)")), 1);
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    void setParamValueWithoutConnection() {
        FakePlatform platform;
        RecordingDialogs dialogs;
        QVERIFY(!SetParamValue(QStringLiteral("OPDATE"), QStringLiteral("x")));
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (SetParamValue)")));
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    // Apostrophes, Chinese text and blanks around: stored trimmed, apostrophes intact.
    void valueRoundTrip() {
        TestDatabase& db = openDatabase();
        // Both key and value are trimmed on the way in, and reading with the trimmed key finds the
        // row.
        QVERIFY(SetParamValue(QStringLiteral(" HS_DBSource "),
                              QStringLiteral("  歐恩's '票券' 上傳  ")));
        QString value;
        QVERIFY(::getParamValue(QStringLiteral("HS_DBSource"), value));
        QCOMPARE(value, QStringLiteral("歐恩's '票券' 上傳"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT ParamID FROM xxPARAM")).toString(),
                 QStringLiteral("HS_DBSource"));
    }

    void writeAPLog_data() {
        QTest::addColumn<bool>("withRemark");
        QTest::newRow("remark") << true;
        QTest::newRow("no remark") << false;
    }
    void writeAPLog() {
        TestDatabase& db = openDatabase();
        QFETCH(bool, withRemark);
        // The blanks and apostrophe check that the log stores UserID trimmed with its apostrophe
        // intact, as row[0] shows.
        globals().UserID = QStringLiteral(" U'1 ");
        StatementRecorder recorder;
        const std::optional<QString> remark =
            withRemark ? std::optional(QStringLiteral("http://10.1.1.2/WB2HP?checkDate=2009/06/03"))
                       : std::nullopt;
        WriteAPLog(QStringLiteral("QD35"), QStringLiteral("ROZAV"), QStringLiteral("票券上傳"),
                   remark);
        QCOMPARE(recorder.statements.size(), 1);
        // The INSERT ends with the database's own time expression, so FileDate is filled in by the
        // server.
        QVERIFY(recorder.statements[0].endsWith(globals().DBNow + QStringLiteral(") ")));
        const QList<QVariantList> rows = db.rows(QStringLiteral(
            "SELECT UserID, LoginWS, ProgID, ActionID, LogMsg, Remark, FileDate FROM xxAPLOG"));
        QCOMPARE(rows.size(), 1);
        const QVariantList& row = rows[0];
        QCOMPARE(row[0].toString(), QStringLiteral("U'1"));
        QCOMPARE(row[1].toString(), QStringLiteral("PC1"));
        QCOMPARE(row[2].toString(), QStringLiteral("QD35"));
        QCOMPARE(row[3].toString(), QStringLiteral("ROZAV"));
        QCOMPARE(row[4].toString(), QStringLiteral("票券上傳"));
        // Without a remark the column is left NULL, not an empty string.
        QCOMPARE(row[5].isNull(), !withRemark);
        if (withRemark)
            QCOMPARE(row[5].toString(), *remark);
        QVERIFY(!row[6].isNull());
        QCOMPARE(errorLog(), QString());
    }

    void writeAPLogFailureIsOnlyLogged() {
        TestDatabase& db = openDatabase();
        db.exec(QStringLiteral("DROP TABLE xxAPLOG"));
        FakePlatform platform;
        RecordingDialogs dialogs;
        // A lost activity log never interrupts the user: the failure is logged once, with no
        // dialog and no beep.
        WriteAPLog(QStringLiteral("QD35"), QStringLiteral("ROZAV"), QStringLiteral("票券上傳"));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (WriteAPLog)")), 1);
        QCOMPARE(dialogs.calls, QStringList());
        QCOMPARE(platform.desktop->beeps, 0);
    }

    // Random texts of every kind of character go into a statement as a value and come back as
    // that value, trimmed: no text can end a literal, start a comment or split a statement.
    void anyTextStaysAValue() {
        TestDatabase& db = openDatabase();
        // A new seed each run. It goes into every failure message, so a failing sequence can be
        // replayed by fixing the seed.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QString context = QStringLiteral("seed %1").arg(seed);
        constexpr int count = 200;
        for (int i = 0; i < count; ++i) {
            // The "K<i> " prefix keeps the 200 keys distinct even after trimming. For example, "K1
            // " plus "2a" and "K12 " plus "a" become "K1 2a" and "K12 a". The final row count of
            // 200 depends on this.
            const QString key = QStringLiteral("K%1 ").arg(i) + randomText(random, 12);
            const QString value = randomText(random, 80);
            QVERIFY2(SetParamValue(key, value), qPrintable(context + ": " + errorLog()));
            QString read = QStringLiteral("untouched");
            const QString expected = trimBlanks(value);
            // getParamValue returns true only when the trimmed value is non-empty. A random text
            // of zero length, or of spaces only, is therefore expected to read back as false with
            // an empty string.
            QCOMPARE(::getParamValue(key, read), !expected.isEmpty());
            QVERIFY2(read == expected, qPrintable(context + QStringLiteral(", value %1").arg(i)));
            WriteAPLog(QStringLiteral("QD35"), QStringLiteral("ROZAV"), value, value);
        }
        // The counts show that each SetParamValue and WriteAPLog added exactly one row, and that
        // no text put anything into MENUITEM.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM xxPARAM")).toInt(), count);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM xxAPLOG")).toInt(), count);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MENUITEM")).toInt(), 0);
        QCOMPARE(errorLog(), QString());
    }

private:
    // A fresh database of the row's kind with sharedConnection() open on it, for this test
    // function.
    TestDatabase& openDatabase() {
        // Assigning the new database destroys any earlier one made in the same test function.
        database = std::make_unique<TestDatabase>(databaseKind);
        database->openShared();
        return *database;
    }

    // Drops only U+0020 at the ends, so tabs, newlines, U+00A0 and U+3000 there must come back
    // unchanged.
    static QString trimBlanks(QString text) {
        while (text.startsWith(QLatin1Char(' ')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }

    // Characters SQL treats specially, control characters, Chinese, characters outside Big5
    // (Korean, emoji, a character beyond the Basic Multilingual Plane) and blanks of all sorts.
    static QString randomText(QRandomGenerator& random, int maxLength) {
        static const QList<char32_t> special = {
            '\'',  '"',   '\\',  ';',   '-',   '/',     '*',     '%',   '_',    '?',
            ':',   '$',   '(',   ')',   '{',   '}',     '[',     ']',   '#',    '@',
            ' ',   '\t',  '\n',  '\r',  0x01,  0x1B,    0x7F,    0x85,  0x3000, 0x00A0,
            U'歐', U'恩', U'票', U'券', U'한', 0x1F600, 0x20000, 0xFFFD};
        QString text;
        // The length runs from 0 to maxLength inclusive, so the empty text is covered. Each
        // character has an even chance of coming from the special list, from printable ASCII 0x20
        // to 0x7E, or from the ideographs U+4E00 to U+9FA5; the upper bounds are exclusive.
        const int length = random.bounded(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            const int pick = random.bounded(3);
            const char32_t c = pick == 0   ? special[random.bounded(int(special.size()))]
                               : pick == 1 ? char32_t(random.bounded(0x20, 0x7F))
                                           : char32_t(random.bounded(0x4E00, 0x9FA6));
            // fromUcs4 turns characters above U+FFFF, such as 0x1F600, into a surrogate pair, so
            // the text can hold more QChars than characters chosen.
            text += QString::fromUcs4(&c, 1);
        }
        return text;
    }

    QString errorLog() const {
        QFile file(globals().ErrFile);
        // The log is read as Big5. A missing file reads as an empty string, the same as a log with
        // nothing in it.
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

    QTemporaryDir folder;
    // SQLite until init sets the current row's kind.
    TestDatabase::Kind databaseKind = TestDatabase::Kind::SQLite;
    std::unique_ptr<TestDatabase> database;
};

QTEST_MAIN(StatementsTest)
#include "tst_statements.moc"

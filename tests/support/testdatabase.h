#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class Connection;

// Fresh, real databases holding the POS tables of tests/fixtures/pos_schema.sql.
//
//   TestDatabase db = TestDatabase::sqlite();   // a new SQLite file in a temporary folder
//   db.openShared();                            // sharedConnection() opened on it,
//   DBType/DBNow/DateQuote set db.exec("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OUTLET',
//   '01')"); QCOMPARE(db.scalar("SELECT ParamValue FROM xxPARAM"), QVariant("01"));
//
// postgres() creates a uniquely named database on the test server (env ROZAV_PG_HOST,
// ROZAV_PG_PORT, ROZAV_PG_USER; the defaults are those of test.sh) and drops it again when the
// object goes away. Start a PostgreSQL test function with REQUIRE_POSTGRES(): it skips when no
// server was asked for, and fails when one was asked for (ROZAV_PG_HOST set, or CI=true) but
// cannot be reached, so a broken server never passes as a skip.
//
// exec(), scalar() and rows() use a private connection of their own, so they never show up in
// a StatementRecorder on sharedConnection(). Failures of these helpers throw Failure
// (base/failure.h).
class TestDatabase {
public:
    enum class Kind { SQLite, PostgreSQL };

    explicit TestDatabase(Kind kind);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    static TestDatabase sqlite() { return TestDatabase(Kind::SQLite); }
    static TestDatabase postgres() { return TestDatabase(Kind::PostgreSQL); }

    static bool postgresAvailable();         // the test server answers
    static bool postgresRequired();          // ROZAV_PG_HOST is set or CI=true
    static QString postgresConnectionInfo(); // host:port and user, for skip and fail messages

    Kind kind() const { return dbKind; }
    // The ADO-style string the program opens it by ("Provider=SQLite;Data Source=...").
    QString connectionString() const { return adoString; }

    // Opens sharedConnection() on this database and derives the kind, as start-up does.
    void openShared();

    // A trigger that refuses every change of an ORN_TK amount, as a host's may. The table must
    // exist.
    void refuseAmountChanges();
    // An after-insert trigger on ORN_TK writing a table INSERT_JOURNAL keyed from 1000, as a
    // host's own bookkeeping might.
    void keepInsertJournal();
    // Another program holding ORN_TK against every writer (and, on PostgreSQL, every reader)
    // until releaseLock().
    void lockVoucherTable();
    void releaseLock();
    // sharedConnection()'s waits for a lock cut to a second, so that a test of a time-out does not
    // take the minute a workstation waits.
    static void shortenSharedWaits();

    void exec(const QString& sql);
    QVariant scalar(const QString& sql);          // first field of the first row; null when none
    QList<QVariantList> rows(const QString& sql); // every row, every field

private:
    Kind dbKind;
    QString adoString;
    QString privateConnection;             // Qt connection name used by exec/scalar/rows
    QString serverDatabase;                // PostgreSQL: the database created for this object
    std::unique_ptr<QTemporaryDir> folder; // SQLite: holds the file
};

// Records the text of every statement sent on a connection while it lives.
class StatementRecorder {
public:
    explicit StatementRecorder(Connection& connection);
    StatementRecorder(); // on sharedConnection()
    ~StatementRecorder();
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    QStringList statements;

private:
    Connection& connection;
};

// Skips a test when no PostgreSQL server is configured; fails when one is required but down.
#define REQUIRE_POSTGRES()                                                                         \
    do {                                                                                           \
        if (!TestDatabase::postgresAvailable()) {                                                  \
            if (TestDatabase::postgresRequired())                                                  \
                QFAIL(qPrintable(QStringLiteral("PostgreSQL test server unreachable at ") +        \
                                 TestDatabase::postgresConnectionInfo()));                         \
            QSKIP("no PostgreSQL test server (set ROZAV_PG_HOST, or run ./test.sh)");              \
        }                                                                                          \
    } while (false)

// The global data of a test whose cases run on every real database kind, for its
// initTestCase_data(): a row "SQLite" and a row "PostgreSQL", with the column "kind". Its init()
// then reads the row's kind, requiring the server on the PostgreSQL row:
//
//   FETCH_DATABASE_KIND(kind);
//
// ctest runs such a program twice (tests/CMakeLists.txt), as tst_x with ROZAV_TEST_KINDS=SQLite
// and as tst_pg_x with ROZAV_TEST_KINDS=PostgreSQL, so that without a server the PostgreSQL
// half shows as skipped of its own. Run by hand without the variable, it covers both.
void addDatabaseKindRows();

// The kind of the current global row into `variable`; on the PostgreSQL row the server is
// required (REQUIRE_POSTGRES).
#define FETCH_DATABASE_KIND(variable)                                                              \
    QFETCH_GLOBAL(TestDatabase::Kind, variable);                                                   \
    if (variable == TestDatabase::Kind::PostgreSQL)                                                \
    REQUIRE_POSTGRES()

// Stores one ORN_TK row on the shared connection as it stands, PAY_REF taken as given (a row the
// workstation would never write included), the outlet "001". Throws Failure.
void storeVoucherRow(const QString& businessDate, const QString& bill, const QString& payCode,
                     const QString& payRef, const QString& amount, const QString& mark = {});

// Runs the demo seeder (tools/rozav_seed) with `arguments`: its exit
// code, -1 when it did not end normally within a minute.
int runSeeder(const QStringList& arguments);

Q_DECLARE_METATYPE(TestDatabase::Kind)

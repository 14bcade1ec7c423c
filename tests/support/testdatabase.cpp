/*
 * Creates throwaway databases for tests, along with helpers around them. SQLite gets a file in a
 * temporary folder. PostgreSQL gets a uniquely named database, created through a short-lived
 * connection to the server's postgres database and dropped in the destructor. Either way the
 * fixture schema is loaded over a private Qt connection that exec, scalar and rows reuse, while
 * openShared points the program's shared connection at the same database through the ADO-style
 * string. Free functions store voucher rows, run the seeder and add the database-kind test rows.
 */
#include "testdatabase.h"

#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "db/connection.h"
#include "db/dbclient.h"
#include "db/sqlscript.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

namespace {

struct ServerSettings {
    QString host;
    int port;
    QString user;
};

ServerSettings server() {
    const QString host = qEnvironmentVariable("ROZAV_PG_HOST", QStringLiteral("127.0.0.1"));
    const int port = qEnvironmentVariableIntValue("ROZAV_PG_PORT");
    const QString user = qEnvironmentVariable("ROZAV_PG_USER", QStringLiteral("postgres"));
    // A missing, zero or unparseable ROZAV_PG_PORT reads as 0 and falls back to 54329.
    return {host, port > 0 ? port : 54329, user};
}

QString uniqueName(const QString& prefix) {
    // Id128 gives 32 hex digits without braces or dashes, of which the first 16 are kept.
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// A QPSQL connection straight to the server, for creating and dropping test databases.
QSqlDatabase serverConnection(const QString& name, const QString& database) {
    const ServerSettings settings = server();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setDatabaseName(database);
    // The timeout, in seconds, bounds how long an unreachable server can stall a test.
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    return db;
}

void run(QSqlDatabase db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw Failure{-1, sql + QStringLiteral(": ") + query.lastError().text()};
}

// Runs a statement on the server's maintenance database.
void runOnServer(const QString& sql) {
    const QString name = uniqueName(QStringLiteral("server"));
    {
        QSqlDatabase db = serverConnection(name, QStringLiteral("postgres"));
        if (!db.open())
            throw Failure{-1, db.lastError().text()};
        run(db, sql);
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList schemaStatements() {
    QFile file(QStringLiteral(ROZAV_FIXTURES "/pos_schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{-1, QStringLiteral("cannot read ") + file.fileName()};
    return splitSqlScript(QString::fromUtf8(file.readAll()));
}

} // namespace

TestDatabase::TestDatabase(Kind kind)
    : dbKind(kind)
    , privateConnection(uniqueName(QStringLiteral("testdb"))) {
    QSqlDatabase db;
    if (kind == Kind::SQLite) {
        folder = std::make_unique<QTemporaryDir>();
        const QString path = folder->filePath(QStringLiteral("pos.db"));
        adoString = QStringLiteral("Provider=SQLite;Data Source=") + path + QLatin1Char(';');
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), privateConnection);
        db.setDatabaseName(path);
    } else {
        const ServerSettings settings = server();
        // The name is used unquoted in SQL, and PostgreSQL folds unquoted identifiers to lower
        // case, so lowering it keeps the created name and the dropped one the same.
        serverDatabase = uniqueName(QStringLiteral("rozav_test_")).toLower();
        runOnServer(QStringLiteral("CREATE DATABASE ") + serverDatabase);
        // Host, port, database and user are what sharedConnection().open reads from this string.
        adoString = QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Port=%2;"
                                   "Location=%3;User ID=%4;")
                        .arg(settings.host)
                        .arg(settings.port)
                        .arg(serverDatabase, settings.user);
        db = serverConnection(privateConnection, serverDatabase);
    }
    if (!db.open())
        throw Failure{-1, db.lastError().text()};
    // Each statement of the fixture script runs on its own, and the first failing one throws
    // Failure out of the constructor.
    for (const QString& statement : schemaStatements())
        run(db, statement);
}

TestDatabase::~TestDatabase() {
    // The shared connection is closed only when it is still on this database, judged by its
    // connection string, so a connection a test reopened elsewhere is left alone.
    if (sharedConnection().connectionString() == adoString)
        sharedConnection().close();
    // Passing false avoids reopening a closed connection just to close it.
    QSqlDatabase::database(privateConnection, false).close();
    QSqlDatabase::removeDatabase(privateConnection);
    if (!serverDatabase.isEmpty()) {
        try {
            // WITH (FORCE) ends other sessions still attached, such as the shared connection of a
            // test that failed midway, so the drop is not refused because of them.
            runOnServer(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase));
        } catch (const Failure& failure) {
            qWarning("could not drop %s: %s", qPrintable(serverDatabase),
                     qPrintable(failure.message));
        }
    }
}

bool TestDatabase::postgresAvailable() {
    const QString name = uniqueName(QStringLiteral("probe"));
    bool open = false;
    {
        QSqlDatabase db = serverConnection(name, QStringLiteral("postgres"));
        open = db.open();
    }
    QSqlDatabase::removeDatabase(name);
    return open;
}

bool TestDatabase::postgresRequired() {
    // CI is compared without regard to case, so CI=TRUE also requires the server.
    return qEnvironmentVariableIsSet("ROZAV_PG_HOST") ||
           qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString TestDatabase::postgresConnectionInfo() {
    const ServerSettings settings = server();
    return QStringLiteral("%1:%2 as %3").arg(settings.host).arg(settings.port).arg(settings.user);
}

void TestDatabase::openShared() {
    sharedConnection().open(adoString);
    // setDatabaseKind derives the dialect from the connection just opened, so it must come after
    // open.
    setDatabaseKind();
}

void TestDatabase::refuseAmountChanges() {
    if (dbKind == Kind::SQLite) {
        // RAISE(ABORT) stops the UPDATE statement before the row changes.
        exec(QStringLiteral("CREATE TRIGGER refuse_amount BEFORE UPDATE OF PAY_AMT ON ORN_TK "
                            "BEGIN SELECT RAISE(ABORT, 'amount refused'); END"));
        return;
    }
    // PostgreSQL triggers call a function, so the function is created first.
    exec(QStringLiteral("CREATE FUNCTION refuse_amount() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'amount refused'; END $$"));
    exec(QStringLiteral("CREATE TRIGGER refuse_amount BEFORE UPDATE OF PAY_AMT ON ORN_TK "
                        "FOR EACH ROW EXECUTE FUNCTION refuse_amount()"));
}

void TestDatabase::keepInsertJournal() {
    if (dbKind == Kind::SQLite) {
        exec(QStringLiteral("CREATE TABLE INSERT_JOURNAL (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "RNo INTEGER)"));
        // Inserting Id 1000 and deleting it leaves AUTOINCREMENT's high-water mark at 1000, so the
        // table starts empty and the first journal row gets Id 1001.
        exec(QStringLiteral("INSERT INTO INSERT_JOURNAL (Id, RNo) VALUES (1000, 0)"));
        exec(QStringLiteral("DELETE FROM INSERT_JOURNAL"));
        exec(QStringLiteral("CREATE TRIGGER journal_insert AFTER INSERT ON ORN_TK BEGIN INSERT "
                            "INTO INSERT_JOURNAL (RNo) VALUES (NEW.RNo); END"));
        return;
    }
    exec(QStringLiteral("CREATE TABLE INSERT_JOURNAL (Id integer GENERATED BY DEFAULT AS "
                        "IDENTITY (START WITH 1000) PRIMARY KEY, RNo integer)"));
    exec(QStringLiteral("CREATE FUNCTION journal_insert() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN INSERT INTO INSERT_JOURNAL (RNo) VALUES (NEW.RNo); RETURN NEW; "
                        "END $$"));
    exec(QStringLiteral("CREATE TRIGGER journal_insert AFTER INSERT ON ORN_TK FOR EACH ROW "
                        "EXECUTE FUNCTION journal_insert()"));
}

void TestDatabase::lockVoucherTable() {
    if (dbKind == Kind::SQLite) {
        // On SQLite the lock covers the whole database file, not just ORN_TK, and it lasts until
        // releaseLock.
        exec(QStringLiteral("BEGIN EXCLUSIVE"));
        return;
    }
    exec(QStringLiteral("BEGIN"));
    // ACCESS EXCLUSIVE, held until the transaction ends, also blocks plain SELECTs on ORN_TK.
    exec(QStringLiteral("LOCK TABLE ORN_TK IN ACCESS EXCLUSIVE MODE"));
}

void TestDatabase::releaseLock() {
    // Rolling back ends the transaction opened by lockVoucherTable, and with it the lock on either
    // kind.
    exec(QStringLiteral("ROLLBACK"));
}

void TestDatabase::shortenSharedWaits() {
    // The kind is read from the shared connection's own dialect rather than from a TestDatabase,
    // which is why the method can be static.
    if (sharedConnection().dialect().kind() == DatabaseKind::Sqlite)
        sharedConnection().execute(QStringLiteral("PRAGMA busy_timeout = 1000"));
    else
        sharedConnection().execute(QStringLiteral("SET lock_timeout = '1s'"));
}

void TestDatabase::exec(const QString& sql) {
    run(QSqlDatabase::database(privateConnection, false), sql);
}

QVariant TestDatabase::scalar(const QString& sql) {
    const QList<QVariantList> all = rows(sql);
    // A null QVariant when there is no row, or when the first row has no fields.
    return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
}

QList<QVariantList> TestDatabase::rows(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(privateConnection, false));
    // Forward-only lets the driver hand rows over without caching them for scrolling back.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw Failure{-1, sql + QStringLiteral(": ") + query.lastError().text()};
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        // The field count of the current record decides how many values each row list holds.
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        result << row;
    }
    return result;
}

StatementRecorder::StatementRecorder(Connection& observed)
    : connection(observed) {
    // The lambda captures this, so the observer must be cleared before the recorder goes; the
    // destructor does that.
    connection.setStatementObserver([this](const QString& sql) { statements << sql; });
}

StatementRecorder::StatementRecorder()
    : StatementRecorder(sharedConnection()) {}

StatementRecorder::~StatementRecorder() {
    connection.setStatementObserver({});
}

void storeVoucherRow(const QString& businessDate, const QString& bill, const QString& payCode,
                     const QString& payRef, const QString& amount, const QString& mark) {
    // Values are pasted into the SQL text. Strings go through SQLQuote and the date through
    // QuotDate, but amount goes in unquoted, so it must already be a numeric literal such as
    // 12.50. FileDate takes globals().DBNow, which openShared sets.
    sharedConnection().execute(
        QStringLiteral("INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, "
                       "PAY_AMT, ORNFlag, OUTLET, Remark, FileDate) VALUES (") +
        QuotDate(businessDate) + QLatin1Char(',') + SQLQuote(bill) + QLatin1Char(',') +
        SQLQuote(payCode) + QLatin1Char(',') + SQLQuote(payRef) + QLatin1Char(',') + amount +
        QLatin1Char(',') + SQLQuote(mark) + QStringLiteral(", '001', '', ") + globals().DBNow +
        QLatin1Char(')'));
}

int runSeeder(const QStringList& arguments) {
    QProcess seeder;
    seeder.start(QStringLiteral(ROZAV_SEEDER), arguments);
    // A seeder that fails to start, or has not finished within 60000 ms, gives -1.
    if (!seeder.waitForFinished(60000))
        return -1;
    // A crash counts as -1 even though some exit code could be read.
    return seeder.exitStatus() == QProcess::NormalExit ? seeder.exitCode() : -1;
}

void addDatabaseKindRows() {
    QTest::addColumn<TestDatabase::Kind>("kind");
    const QString only = qEnvironmentVariable("ROZAV_TEST_KINDS");
    const auto add = [&only](const char* name, TestDatabase::Kind kind) {
        // With ROZAV_TEST_KINDS unset or empty both rows are added. Otherwise only an exact,
        // case-sensitive name match is added, so sqlite in lower case adds no row.
        if (only.isEmpty() || only == QLatin1String(name))
            QTest::newRow(name) << kind;
    };
    add("SQLite", TestDatabase::Kind::SQLite);
    add("PostgreSQL", TestDatabase::Kind::PostgreSQL);
}

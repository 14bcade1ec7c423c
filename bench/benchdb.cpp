/*
 * Builds and fills the benchmark databases through a private Qt SQL connection kept apart from the
 * program's shared one. The static factories sqlite and postgres register a named QSqlDatabase
 * connection and compose the connection string the program later opens. The destructor closes and
 * unregisters that connection, and the move constructor empties the source's name so only one
 * object does so. Seeding goes through insertRows, which batches rows into multi-row INSERT
 * statements inside one transaction; on PostgreSQL the seeders then refresh planner statistics.
 * Any failure goes through benchFail, which ends the process.
 */
#include "benchdb.h"

#include "base/literals.h"
#include "db/sqlscript.h"

#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Rows per seeding statement: many rows a statement keeps seeding quick on a server.
constexpr int kRowsPerInsert = 500;

// Runs one statement and ends the process on failure; only the first 300 characters of the SQL go
// into the message, so a statement carrying hundreds of rows still yields a short error.
void run(QSqlDatabase db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        benchFail(query.lastError().text() + QStringLiteral("\n  in: ") + sql.left(300));
}

// Reads the schema from the Qt resource system (the ':' prefix) and splits it with splitSqlScript,
// so each statement can be passed to exec on its own.
QStringList schemaStatements() {
    QFile file(QStringLiteral(":/bench/pos_schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        benchFail(QStringLiteral("the embedded POS schema is missing"));
    return splitSqlScript(QString::fromUtf8(file.readAll()));
}

struct Server {
    QString host;
    int port;
    QString user;
};

// Exactly three colon-separated parts are required, so a host containing colons or a missing user
// fails the run; a non-numeric port becomes 0 through toInt, e.g. 'localhost:abc:bench' gives port
// 0.
Server parseServer(const QString& server) {
    const QStringList parts = server.split(QLatin1Char(':'));
    if (parts.size() != 3)
        benchFail(QStringLiteral("a server is host:port:user, not ") + server);
    return {parts[0], parts[1].toInt(), parts[2]};
}

// Opens a QPSQL connection under connectionName with host, port, user and database but no
// password, so the server must accept the user without one.
QSqlDatabase serverConnection(const QString& connectionName, const Server& server,
                              const QString& database) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setDatabaseName(database);
    if (!db.open())
        benchFail(QStringLiteral("cannot reach PostgreSQL at %1:%2: %3")
                      .arg(server.host)
                      .arg(server.port)
                      .arg(db.lastError().text()));
    return db;
}

// Steps a yyyy/MM/dd date back one day through QDate, so month and year ends are crossed
// correctly, e.g. 2024/03/01 gives 2024/02/29; an unparsable input gives an invalid QDate and thus
// an empty string.
QString dayBefore(const QString& businessDate) {
    return QDate::fromString(businessDate, QStringLiteral("yyyy/MM/dd"))
        .addDays(-1)
        .toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

// Never returns: std::exit(1) ends the process without unwinding the stack, so local objects such
// as BenchDatabase are not destroyed.
void benchFail(const QString& message) {
    std::fprintf(stderr, "rozav_bench: %s\n", qPrintable(message));
    std::fflush(stderr);
    std::exit(1);
}

// Built once on the first call and returned by reference; callers pick a kind with n % size, so
// with three kinds n = 4 picks the second entry.
const QList<VoucherKind>& voucherKinds() {
    static const QList<VoucherKind> kinds = {
        {QStringLiteral("禮券500元"), QStringLiteral("GV500"), 500},
        {QStringLiteral("禮券1000元"), QStringLiteral("GV1000"), 1000},
        {QStringLiteral("百貨禮券300"), QStringLiteral("GV300"), 300},
    };
    return kinds;
}

// Pads n with zeros to nine digits after 'B', e.g. 42 gives B000000042; numbers above 999999999
// are not cut and come out longer.
QString billNumber(int n) {
    return QStringLiteral("B%1").arg(n, 9, 10, QLatin1Char('0'));
}

BenchDatabase::BenchDatabase(Kind kind, const QString& connectionName)
    : dbKind(kind)
    , name(connectionName) {}

// Takes over the connection name and leaves the source's name empty, so the moved-from object's
// destructor skips the connection now owned here.
BenchDatabase::BenchDatabase(BenchDatabase&& other) noexcept
    : dbKind(other.dbKind)
    , name(std::exchange(other.name, QString()))
    , adoString(other.adoString) {}

// An empty name marks a moved-from object, which owns nothing; database(name, false) fetches the
// handle without opening it before it is closed and unregistered.
BenchDatabase::~BenchDatabase() {
    if (name.isEmpty())
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// With Start::Fresh the file and its -wal and -shm companions are deleted first, so no leftover
// journal files sit beside the new database; Start::Existing opens whatever is at path.
BenchDatabase BenchDatabase::sqlite(const QString& path, Start start) {
    if (start == Start::Fresh)
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
    BenchDatabase db(Kind::SQLite, QStringLiteral("bench-sqlite"));
    // This string is what the program's own connection opens; the private driver below uses the
    // path directly.
    db.adoString = QStringLiteral("Provider=SQLite;Data Source=") + path + QLatin1Char(';');
    QSqlDatabase driver = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db.name);
    driver.setDatabaseName(path);
    if (!driver.open())
        benchFail(driver.lastError().text());
    return db;
}

// Connects as the user to the postgres maintenance database, drops the named database (WITH
// (FORCE) ends other sessions on it) and creates it anew, then opens the private connection on it.
// The admin handle lives in an inner block so it is gone before removeDatabase unregisters that
// connection; client_min_messages = warning hides the notice DROP ... IF EXISTS gives for a
// missing database.
BenchDatabase BenchDatabase::postgres(const QString& serverText, const QString& database) {
    const Server server = parseServer(serverText);
    {
        QSqlDatabase admin =
            serverConnection(QStringLiteral("bench-admin"), server, QStringLiteral("postgres"));
        run(admin, QStringLiteral("SET client_min_messages = warning"));
        run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        run(admin, QStringLiteral("CREATE DATABASE %1").arg(database));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    BenchDatabase db(Kind::PostgreSQL, QStringLiteral("bench-postgres"));
    db.adoString = QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=%1;Port=%2;"
                                  "Location=%3;User ID=%4;")
                       .arg(server.host)
                       .arg(server.port)
                       .arg(database, server.user);
    // The returned handle is dropped; the connection stays registered under db.name and is reached
    // later through driver().
    serverConnection(db.name, server, database);
    return db;
}

QString BenchDatabase::kindName() const {
    return dbKind == Kind::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

QSqlDatabase BenchDatabase::driver() const {
    return QSqlDatabase::database(name, false);
}

void BenchDatabase::exec(const QString& sql) {
    run(driver(), sql);
}

// Returns the first column of the first row; an error and an empty result both end the run, so it
// suits SELECT count(*).
long long BenchDatabase::count(const QString& sql) {
    QSqlQuery query(driver());
    if (!query.exec(sql) || !query.next())
        benchFail(query.lastError().text() + QStringLiteral("\n  in: ") + sql);
    return query.value(0).toLongLong();
}

// Runs the schema's statements in file order on the private connection.
void BenchDatabase::createPosTables() {
    for (const QString& statement : schemaStatements())
        exec(statement);
}

// Cuts the rows into chunks of kRowsPerInsert, each appended to head as a comma-separated VALUES
// list, all inside one transaction; e.g. 1,100 rows make three statements of 500, 500 and 100
// rows. An empty list sends no statement.
void BenchDatabase::insertRows(const QString& head, const QStringList& rows) {
    driver().transaction();
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerInsert)
        exec(head + rows.mid(first, kRowsPerInsert).join(QStringLiteral(", ")));
    driver().commit();
}

// Fills MENUITEM with one VR item per voucher kind, whose ctrlflag is the kind's reference, plus
// three items with an empty flag, then writes two ORDERI lines per bill.
void BenchDatabase::seedOpenBills(int groups) {
    QStringList menu;
    for (const VoucherKind& kind : voucherKinds())
        menu << QStringLiteral("(%1, 'VR', %2, %3)")
                    .arg(SQLQuote(kind.name), SQLQuote(kind.reference))
                    .arg(kind.price);
    menu << QStringLiteral("('牛肉麵', 'F01', '', 180)")
         << QStringLiteral("('商業午餐', 'F03', '', 400)")
         << QStringLiteral("('員工點券', 'BE', '', 100)");
    insertRows(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag, price) VALUES "),
               menu);

    // Stamped on the closed bills; open bills get a NULL opdate.
    const QString closedDay = QStringLiteral("'2000-01-01 00:00:00'");
    QStringList items;
    // Both lines use the bill number as checkno and refcheckno, seq 1 and 2; for bill 4 the kind
    // is 4 % 3 = 1, the 1000 voucher, so the dish line is 1080 and the voucher line -1000.
    auto addBill = [&items](const QString& bill, int kind, const QString& opdate) {
        const VoucherKind& voucher = voucherKinds().at(kind % voucherKinds().size());
        items << QStringLiteral("('%1', 1, '%1', '商業午餐', 'F03', %2, '', %3)")
                     .arg(bill)
                     .arg(voucher.price + 80)
                     .arg(opdate)
              << QStringLiteral("('%1', 2, '%1', %2, 'VR', %3, '', %4)")
                     .arg(bill, SQLQuote(voucher.name))
                     .arg(-voucher.price)
                     .arg(opdate);
    };
    // Bills 1..groups are open, e.g. bills 1..1000 for groups = 1000.
    for (int n = 1; n <= groups; ++n)
        addBill(billNumber(n), n, QStringLiteral("NULL"));
    // Then groups / 10 more bills numbered on from groups + 1 carry closedDay: bills 1001..1100
    // for groups = 1000, and none for groups under 10.
    for (int n = groups + 1; n <= groups + groups / 10; ++n)
        addBill(billNumber(n), n, closedDay);
    insertRows(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, "
                              "amt, remark, opdate) VALUES "),
               items);
    analyze();
}

// Writes records rows for the business date and as many for the day before in one insertRows call,
// reusing bill numbers 1..records on each day; FileDate is each engine's current local time
// expression.
void BenchDatabase::seedDayRecords(const QString& businessDate, int records) {
    QStringList rows;
    const QString now = dbKind == Kind::SQLite ? QStringLiteral("datetime('now','localtime')")
                                               : QStringLiteral("now()");
    for (const QString& day : {businessDate, dayBefore(businessDate)}) {
        for (int n = 1; n <= records; ++n) {
            const VoucherKind& voucher = voucherKinds().at(n % voucherKinds().size());
            // Every tenth record (n = 10, 20, ...) is a staff coupon with code BE and amount 100;
            // the rest are VR with their kind's reference and price.
            const bool staffCoupon = n % 10 == 0;
            // The coupon reference repeats n modulo one million twice, six digits each, e.g. n =
            // 30 gives ORN1000030000030.
            const QString reference = staffCoupon ? QStringLiteral("ORN1%1%2")
                                                        .arg(n % 1000000, 6, 10, QLatin1Char('0'))
                                                        .arg(n % 1000000, 6, 10, QLatin1Char('0'))
                                                  : voucher.reference;
            // QuotDate(day) goes in without surrounding quotes, so it must yield a complete SQL
            // date literal.
            rows << QStringLiteral("(%1, '%2', '%3', '%4', %5, '', '001', '', %6)")
                        .arg(QuotDate(day), billNumber(n),
                             staffCoupon ? QStringLiteral("BE") : QStringLiteral("VR"), reference)
                        .arg(staffCoupon ? 100 : voucher.price)
                        .arg(now);
        }
    }
    insertRows(QStringLiteral("INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, "
                              "PAY_AMT, ORNFlag, OUTLET, Remark, FileDate) VALUES "),
               rows);
    analyze();
}

// Walks back from the business date one day at a time, one insertRows transaction per day; bill
// numbers 1..perDay repeat each day, while record numbers run on across days as d × perDay + n.
void BenchDatabase::seedHistory(const QString& businessDate, int days, int perDay) {
    const QString now = dbKind == Kind::SQLite ? QStringLiteral("datetime('now','localtime')")
                                               : QStringLiteral("now()");
    // Two thirds of the staff-coupon count, at least 1: 100 days × 10,000 per day gives 1,000,000
    // / 10 × 2 / 3 = 66,666 numbers for 100,000 staff coupons, so some coupon numbers recur.
    const int coupons = qMax(1, days * perDay / 10 * 2 / 3); // distinct coupon numbers
    QString day = businessDate;
    for (int d = 0; d < days; ++d, day = dayBefore(day)) {
        QStringList rows;
        for (int n = 1; n <= perDay; ++n) {
            const int record = d * perDay + n;
            const bool staffCoupon = n % 10 == 0;
            const VoucherKind& voucher = voucherKinds().at(n % voucherKinds().size());
            // The last six digits are record / 10 % coupons, so they repeat: with coupons =
            // 66,666, records 10 and 666,670 (both staff coupons) both end in 000001.
            const QString reference = staffCoupon
                                          ? QStringLiteral("ORN1%1%2")
                                                .arg(record % 1000000, 6, 10, QLatin1Char('0'))
                                                .arg(record / 10 % coupons, 6, 10, QLatin1Char('0'))
                                          : voucher.reference;
            // Only days before the business date (d > 0) get ORNFlag 'Y', on records whose n ends
            // in 3; the business date stays unmarked.
            const bool marked = d > 0 && n % 10 == 3;
            // Gift voucher amounts get a .5 fraction, e.g. 500.5, while staff coupons stay 100.
            rows << QStringLiteral("(%1, '%2', '%3', '%4', %5, '%6', '001', '', %7)")
                        .arg(QuotDate(day), billNumber(n),
                             staffCoupon ? QStringLiteral("BE") : QStringLiteral("VR"), reference)
                        .arg(staffCoupon ? QStringLiteral("100")
                                         : QStringLiteral("%1.5").arg(voucher.price))
                        .arg(marked ? QStringLiteral("Y") : QString())
                        .arg(now);
        }
        insertRows(QStringLiteral("INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, "
                                  "PAY_AMT, ORNFlag, OUTLET, Remark, FileDate) VALUES "),
                   rows);
    }
    analyze();
}

// SQLite has no TRUNCATE, so every row is deleted instead.
void BenchDatabase::clearVouchers() {
    exec(dbKind == Kind::SQLite ? QStringLiteral("DELETE FROM ORN_TK")
                                : QStringLiteral("TRUNCATE ORN_TK"));
}

// Only PostgreSQL gets ANALYZE, so its planner sees the freshly seeded row counts; on SQLite
// nothing is run.
void BenchDatabase::analyze() {
    if (dbKind == Kind::PostgreSQL)
        exec(QStringLiteral("ANALYZE"));
}

#pragma once

#include <QSqlDatabase>
#include <QString>

// The databases the benchmarks run on: a fresh SQLite file, or a fresh database on a PostgreSQL
// server over loopback, holding the POS tables of tests/fixtures/pos_schema.sql. The program
// reaches it through sharedConnection() by connectionString(); the benchmark's own seeding and
// checks use a private driver connection, so they never pass through the program's code.
//
// The day the benchmarks work on: `groups` open bills, each paid with one gift voucher of one of
// three voucher kinds (three menu items, three references), beside a dish, and a tenth as many
// bills of the day before, already closed. Every bill number differs in its first ten
// characters, so each bill makes one voucher record.
class BenchDatabase {
public:
    enum class Kind { SQLite, PostgreSQL };

    // A new SQLite file (an old one of that name is removed), or the file as it is.
    enum class Start { Fresh, Existing };
    static BenchDatabase sqlite(const QString& path, Start start = Start::Fresh);
    // A new database `name` on the server (dropped first when present). `server` is
    // host:port:user.
    static BenchDatabase postgres(const QString& server, const QString& name);

    BenchDatabase(BenchDatabase&& other) noexcept;
    ~BenchDatabase();

    Kind kind() const { return dbKind; }
    QString kindName() const;
    QString connectionString() const { return adoString; }
    QSqlDatabase driver() const; // the private connection

    void createPosTables();
    void seedOpenBills(int groups);
    // `records` voucher records of the business date (every tenth a staff coupon) and as many
    // of the day before, stored straight into ORN_TK, which must exist.
    void seedDayRecords(const QString& businessDate, int records);
    // A history of `days` days up to the business date, `perDay` records each (every tenth a
    // staff coupon; about one coupon in three is presented on two days), stored straight into
    // ORN_TK, which must exist; a tenth of the records of the days before are marked uploaded.
    void seedHistory(const QString& businessDate, int days, int perDay);
    void clearVouchers(); // empties ORN_TK
    void analyze();       // fresh planner statistics (PostgreSQL)
    long long count(const QString& sql);

    void exec(const QString& sql);

private:
    BenchDatabase(Kind kind, const QString& connectionName);
    void insertRows(const QString& head, const QStringList& rows);

    Kind dbKind;
    QString name; // of the private Qt connection
    QString adoString;
};

// The voucher kinds of the benchmark's menu: item name, control flag (the reference), price.
struct VoucherKind {
    QString name;
    QString reference;
    int price;
};
const QList<VoucherKind>& voucherKinds();
// Bill number n, ten characters.
QString billNumber(int n);

// Stops the run with a message on stderr: a benchmark never measures a failed run.
[[noreturn]] void benchFail(const QString& message);

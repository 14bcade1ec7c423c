/*
 * Times two program operations against the bare driver work they come down to, both on the
 * program's shared connection. read and listing take turns between program and bound within each
 * round and gather both timings into a Timing. Every timed program run is then checked against the
 * table or the grids, and a mismatch ends the process through benchFail. The program side runs
 * through the fmROZAV window's DayVouchers and its EditingGrid models, while setup and counting go
 * through BenchDatabase's private connection.
 */
#include "orderbench.h"

#include "benchdb.h"

#include "base/globals.h"
#include "base/literals.h"
#include "db/dbclient.h"
#include "vouchers/voucherstore.h"
#include "widgets/editinggrid.h"
#include "workstation/fmrozav.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The listing's columns.
constexpr int kListedFields = 7;

// Milliseconds with fractions, from the timer's nanosecond count.
double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// What the read stores for bill n, as one plain insert without fetching the new key.
QString boundInsert(int n) {
    // Picks the kind seedOpenBills gives bill n (n % 3), so reference and price match that bill;
    // the date and FileDate come from the program's QuotDate and globals().DBNow.
    const VoucherKind& voucher = voucherKinds().at(n % voucherKinds().size());
    return QStringLiteral("INSERT INTO ORN_TK ( CheckDate, CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, "
                          "ORNFlag, OUTLET, Remark, FileDate ) VALUES ( %1, '%2', 'VR', '%3', "
                          "%4, '', '001', '', %5) ")
        .arg(QuotDate(kBenchBusinessDate), billNumber(n), voucher.reference)
        .arg(voucher.price)
        .arg(globals().DBNow);
}

} // namespace

// Sorts its own copy and returns the middle value, or the mean of the two middle values for an
// even count, e.g. {3, 1, 4, 2} gives 2.5; an empty list gives 0.
double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

OrderBench::OrderBench(BenchDatabase& db, fmROZAV& window)
    : db(db)
    , window(window) {}

// With runs = 3 the order is bound then program, program then bound, bound then program.
Timing OrderBench::read(int groups, int runs) {
    Timing timing;
    for (int run = 0; run < runs; ++run) {
        // Turns alternate, so neither side always meets the table or the caches first.
        if (run % 2 == 0) {
            timing.boundMs << timeInserts(groups);
            timing.programMs << timeRead(groups);
        } else {
            timing.programMs << timeRead(groups);
            timing.boundMs << timeInserts(groups);
        }
    }
    return timing;
}

// ORN_TK and the in-memory gift vouchers are emptied so every run starts from nothing; only
// readDay is timed. Afterwards table and grid must both hold exactly groups rows, so the groups /
// 10 closed bills of the day before add none.
double OrderBench::timeRead(int groups) {
    db.clearVouchers();
    const EditingGrid& vr = window.giftVouchers();
    DayVouchers& day = window.vouchers();
    day.giftVouchers.clear();
    // Matches the OUTLET that the seeded rows carry.
    day.outletCode = QStringLiteral("001");

    QElapsedTimer timer;
    timer.start();
    day.readDay(QStringLiteral("bench"));
    const double ms = elapsedMs(timer);

    const long long stored = db.count(QStringLiteral("SELECT count(*) FROM ORN_TK"));
    const int shown = vr.model()->rowCount();
    if (stored != groups || shown != groups)
        benchFail(QStringLiteral("the read left %1 records and %2 grid rows for %3 groups")
                      .arg(stored)
                      .arg(shown)
                      .arg(groups));
    return ms;
}

// All statements are built before the timer starts, so only sending them is measured; BEGIN and
// COMMIT go as plain statements on the shared connection.
double OrderBench::timeInserts(int groups) {
    db.clearVouchers();
    QStringList statements;
    statements.reserve(groups);
    for (int n = 1; n <= groups; ++n)
        statements << boundInsert(n);

    // The read writes as one transaction; so does its bound.
    QSqlQuery query(sharedConnection().database());
    QElapsedTimer timer;
    timer.start();
    if (!query.exec(QStringLiteral("BEGIN")))
        benchFail(query.lastError().text());
    for (const QString& sql : std::as_const(statements))
        if (!query.exec(sql))
            benchFail(query.lastError().text());
    if (!query.exec(QStringLiteral("COMMIT")))
        benchFail(query.lastError().text());
    const double ms = elapsedMs(timer);

    if (db.count(QStringLiteral("SELECT count(*) FROM ORN_TK")) != groups)
        benchFail(QStringLiteral("the bound's inserts did not all arrive"));
    return ms;
}

// Each question must return a non-null ctrlflag, so MENUITEM must already hold the voucher items
// from seedOpenBills; the result is a single timing, not a median.
double OrderBench::controlFlagQueries(int groups) {
    QStringList statements;
    for (int n = 1; n <= groups; ++n)
        statements << QStringLiteral(" select ctrlflag from menuitem ") +
                          QStringLiteral(" where itemname = ") +
                          SQLQuote(voucherKinds().at(n % voucherKinds().size()).name) +
                          QStringLiteral(" and itemcode = ") + SQLQuote(QStringLiteral("VR"));
    QSqlQuery query(sharedConnection().database());
    query.setForwardOnly(true);
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : std::as_const(statements))
        if (!query.exec(sql) || !query.next() || query.value(0).isNull())
            benchFail(QStringLiteral("a control flag was not found: ") + sql);
    return elapsedMs(timer);
}

// Refills ORN_TK with records rows for the business date and as many for the day before; only the
// business date is listed, so records rows are expected.
Timing OrderBench::listing(int records, int runs) {
    db.clearVouchers();
    db.seedDayRecords(kBenchBusinessDate, records);
    return listingOfStoredDay(records, runs);
}

Timing OrderBench::listingOfStoredDay(int records, int runs) {
    Timing timing;
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            timing.boundMs << timeFetch(records);
            timing.programMs << timeListing(records);
        } else {
            timing.programMs << timeListing(records);
            timing.boundMs << timeFetch(records);
        }
    }
    return timing;
}

// Both in-memory lists are cleared, then listDay and fitting the columns of both grids are timed
// together; the two grids together must show records rows.
double OrderBench::timeListing(int records) {
    EditingGrid& vr = window.giftVouchers();
    EditingGrid& be = window.staffCoupons();
    DayVouchers& day = window.vouchers();
    day.giftVouchers.clear();
    day.staffCoupons.clear();

    QElapsedTimer timer;
    timer.start();
    day.listDay();
    vr.fitColumns();
    be.fitColumns();
    const double ms = elapsedMs(timer);

    const int shown = vr.model()->rowCount() + be.model()->rowCount();
    if (shown != records)
        benchFail(
            QStringLiteral("the listing showed %1 rows of %2 records").arg(shown).arg(records));
    return ms;
}

// Runs the program's own listing SQL forward-only and reads all seven columns of every row, so
// every value is fetched; the row count must equal records.
double OrderBench::timeFetch(int records) {
    QSqlQuery query(sharedConnection().database());
    query.setForwardOnly(true);
    const QString sql = VoucherStore::dayListingSql(kBenchBusinessDate);

    QElapsedTimer timer;
    timer.start();
    if (!query.exec(sql))
        benchFail(query.lastError().text());
    int rows = 0;
    long long values = 0; // every value is taken from the driver and looked at
    while (query.next()) {
        ++rows;
        for (int field = 0; field < kListedFields; ++field)
            values += query.value(field).isNull() ? 0 : 1;
    }
    const double ms = elapsedMs(timer);

    if (rows != records || values == 0)
        benchFail(QStringLiteral("the fetch found %1 of %2 records").arg(rows).arg(records));
    return ms;
}

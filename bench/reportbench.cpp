/*
 * Times buildDayReport against running the statements it is built from, both on the program's
 * shared connection, taking turns on which goes first in each round. Every report run is checked
 * for consistent counts and for at least one repeated coupon. expectedRecords keeps the first
 * run's record count so that later runs must match it.
 */
#include "reportbench.h"

#include "benchdb.h"

#include "db/dbclient.h"
#include "vouchers/dayreport.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

ReportBench::ReportBench(BenchDatabase& db)
    : db(db) {}

// Run 0 times the statements first, run 1 the report first, and so on.
Timing ReportBench::report(int runs) {
    Timing timing;
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            timing.boundMs << timeStatements();
            timing.programMs << timeReport();
        } else {
            timing.programMs << timeReport();
            timing.boundMs << timeStatements();
        }
    }
    return timing;
}

// Every marked or open record must be counted as either a gift voucher or a staff coupon; a zero
// total fails, as does a history without a repeated coupon.
double ReportBench::timeReport() {
    QElapsedTimer timer;
    timer.start();
    const DayReport report = buildDayReport(sharedConnection(), kBenchBusinessDate,
                                            {QStringLiteral("bench"), QStringLiteral("ws"), {}},
                                            QDateTime::currentDateTime());
    const double ms = elapsedMs(timer);

    const int records = report.markedRecords + report.openRecords;
    if (records == 0 || report.giftVoucherCount + report.staffCouponCount != records)
        benchFail(QStringLiteral("the report counted %1 vouchers of %2 records")
                      .arg(report.giftVoucherCount + report.staffCouponCount)
                      .arg(records));
    if (report.repeatedCoupons.isEmpty())
        benchFail(QStringLiteral("the report found no repeated coupon in the history"));
    if (expectedRecords >= 0 && records != expectedRecords)
        benchFail(QStringLiteral("the report's records changed between runs"));
    // Set by the first run; every later run is held to it.
    expectedRecords = records;
    return ms;
}

// The statement list is built before the timer; each statement runs on its own forward-only query
// and every field of every row is read. If no value at all is non-null, the run fails.
double ReportBench::timeStatements() {
    const QStringList statements =
        dayReportStatements(sharedConnection().dialect(), kBenchBusinessDate);
    QElapsedTimer timer;
    timer.start();
    long long values = 0; // every value is taken from the driver and looked at
    for (const QString& sql : statements) {
        QSqlQuery query(sharedConnection().database());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            benchFail(query.lastError().text());
        const int fields = query.record().count();
        while (query.next()) {
            for (int field = 0; field < fields; ++field)
                values += query.value(field).isNull() ? 0 : 1;
        }
    }
    const double ms = elapsedMs(timer);
    if (values == 0)
        benchFail(QStringLiteral("the report's statements returned nothing"));
    return ms;
}

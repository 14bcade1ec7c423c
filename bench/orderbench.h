#pragma once

#include <QList>
#include <QString>

class BenchDatabase;
class fmROZAV;

// The read of the day's orders and the listing of the business date, each timed beside its
// bound on the same connection in the same run:
//   read     fmROZAV_GetOrder on the window's real grids (the window not shown), against the
//            same number of single-row inserts into ORN_TK sent straight through the driver,
//            one statement each;
//   listing  fmROZAV_GetORNData into the real grids, against fetching the same rows through the
//            driver with no grid.
// Runs of the program and of the bound take turns; every run of the program is checked for
// the rows it must leave behind.
struct Timing {
    QList<double> programMs;
    QList<double> boundMs;
};

class OrderBench {
public:
    OrderBench(BenchDatabase& db, fmROZAV& window);

    Timing read(int groups, int runs);
    Timing listing(int records, int runs);
    // The listing of a business date already stored with `records` records, among others.
    Timing listingOfStoredDay(int records, int runs);
    // What asking each group's control flag anew would cost: as many menu-item questions as
    // groups, sent through the driver.
    double controlFlagQueries(int groups);

private:
    double timeRead(int groups);
    double timeInserts(int groups);
    double timeListing(int records);
    double timeFetch(int records);

    BenchDatabase& db;
    fmROZAV& window;
};

// The business date every benchmark works on.
inline const QString kBenchBusinessDate = QStringLiteral("2024/05/17");

double median(QList<double> values);

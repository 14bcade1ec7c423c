#pragma once

#include "orderbench.h"

class BenchDatabase;

// The end-of-day report and the listing of one business date over a long history of voucher
// records, each timed beside its bound on the same connection in the same run:
//   report   buildDayReport, against the same statements sent bare through the driver with
//            every value of every row taken;
//   listing  fmROZAV_GetORNData into the real grids, against fetching its rows through the
//            driver (OrderBench's listing, on a day among the whole history).
class ReportBench {
public:
    explicit ReportBench(BenchDatabase& db);

    Timing report(int runs);

private:
    double timeReport();
    double timeStatements();

    BenchDatabase& db;
    int expectedRecords = -1; // the day's records, as the first report counted them
};

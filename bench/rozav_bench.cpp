// rozav_bench: the benchmarks of bench/run.sh, each beside its bound in the same run.
//
//   rozav_bench orders --sqlite FOLDER | --postgres HOST:PORT:USER [--sizes 1000,10000,100000]
//                      [--runs 5,3,1] [--cases read,listing]
//       the read and the listing for each size, on a fresh database per size
//   rozav_bench report --sqlite FOLDER | --postgres HOST:PORT:USER [--records 1000000]
//                      [--day 10000] [--runs 3]
//       the end-of-day report and the listing of one day among a history of --records records
//   rozav_bench startup --program PROBE [--argument A] --minimal MINIMAL [--runs 10]
//                       [--label NAME]
//       the program's start to its window shown, against a minimal Qt widgets program
//   rozav_bench fill-day --sqlite FILE --records N
//       stores N voucher records of the database's business date (the demo outlet's OPDATE)
//   rozav_bench memory --program PROBE --records N
//       peak memory of a start whose listing at load shows the N records of fill-day
//
// Every line that carries a result begins with "result", so run.sh can gather them; "info"
// lines carry figures that explain them.
#include "benchdb.h"
#include "orderbench.h"
#include "reportbench.h"
#include "startbench.h"

#include "base/globals.h"
#include "db/connection.h"
#include "db/dbclient.h"
#include "platform/desktopservices.h"
#include "platform/platform.h"
#include "ports/dialogsport.h"
#include "pos/qd3.h"
#include "vouchers/voucherstore.h"
#include "widgets/fonts.h"
#include "workstation/fmrozav.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <cstdio>

namespace {

// A box or a question in the middle of a benchmark means a failure: the run stops and says
// what the program wanted to show.
class FailingDialogs : public DialogsPort {
public:
    // Each override ends the process through benchFail, which never returns, so the bool overrides
    // need no return; only beep is allowed and does nothing.
    void notice(const QString& text) override {
        benchFail(QStringLiteral("the program showed a message: ") + text);
    }
    bool confirm(const QString& text) override {
        benchFail(QStringLiteral("the program asked: ") + text);
    }
    bool numKeyInput(QString&, const QString& header, const QString&) override {
        benchFail(QStringLiteral("the program asked: ") + header);
    }
    bool alphaKeyInput(QString&, const QString& header, const QString&) override {
        benchFail(QStringLiteral("the program asked: ") + header);
    }
    bool pickRst(ResultSet&, const QString& head1, const QString&, QString&, QString&) override {
        benchFail(QStringLiteral("the program asked: ") + head1);
    }
    void messageBox(const QString& text, Icon, const QString&) override {
        benchFail(QStringLiteral("the program showed a box: ") + text);
    }
    bool question(const QString& text, const QString&) override {
        benchFail(QStringLiteral("the program asked: ") + text);
    }
    bool inputBox(const QString& prompt, const QString&, const QString&, QString&) override {
        benchFail(QStringLiteral("the program asked: ") + prompt);
    }
    bool passwordBox(const QString& prompt, const QString&, const QString&, QString&) override {
        benchFail(QStringLiteral("the program asked: ") + prompt);
    }
    void beep() override {}
};

// Flushes after each line, so each result reaches the pipe as soon as it is printed.
void print(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Empty parts are skipped and a non-number becomes 0, e.g. '1000,,x' gives {1000, 0}.
QList<int> numbers(const QString& list) {
    QList<int> values;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << part.toInt();
    return values;
}

// result <case> <database> <size> <program ms> <bound ms> <ratio>
void printTiming(const QString& what, const QString& database, int size, const Timing& timing) {
    // The ratio is program over bound, e.g. 120 ms against 40 ms prints 3.00.
    const double program = median(timing.programMs);
    const double bound = median(timing.boundMs);
    print(QStringLiteral("result %1 %2 %3 %4 %5 %6 runs=%7")
              .arg(what, database)
              .arg(size)
              .arg(program, 0, 'f', 1)
              .arg(bound, 0, 'f', 1)
              .arg(program / bound, 0, 'f', 2)
              .arg(timing.programMs.size()));
}

// The program's connection as start-up opens it, on the given database.
void openProgramConnection(const QString& connectionString) {
    sharedConnection().open(connectionString);
    setDatabaseKind();
}

void describeSqlite() {
    QSqlQuery query(sharedConnection().database());
    QStringList settings;
    for (const char* pragma : {"journal_mode", "synchronous"})
        if (query.exec(QStringLiteral("PRAGMA ") + QLatin1String(pragma)) && query.next())
            settings << QLatin1String(pragma) + QLatin1Char('=') + query.value(0).toString();
    print(QStringLiteral("# SQLite as the program opens it: ") + settings.join(QLatin1Char(' ')));
}

// For each size: a fresh database seeded with size open bills, the program's connection, ORN_TK
// created by the program's VoucherStore, a hidden window, then the chosen cases. runs pairs with
// sizes by position, and extra sizes take its last entry: sizes 1000,10000,100000,200000 with runs
// 5,3,1 give 5, 3, 1, 1, and an empty runs list gives 1.
int runOrders(const QCommandLineParser& args) {
    const QList<int> sizes = numbers(args.value(QStringLiteral("sizes")));
    const QList<int> runs = numbers(args.value(QStringLiteral("runs")));
    const QStringList cases = args.value(QStringLiteral("cases")).split(QLatin1Char(','));
    const bool onSqlite = args.isSet(QStringLiteral("sqlite"));
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        const int times = runs.value(i, runs.isEmpty() ? 1 : runs.last());
        // Each size gets its own file orders-<size>.db in the folder, or its own database
        // rozav_bench_<size>.
        BenchDatabase db =
            onSqlite ? BenchDatabase::sqlite(
                           QDir(args.value(QStringLiteral("sqlite")))
                               .absoluteFilePath(QStringLiteral("orders-%1.db").arg(size)))
                     : BenchDatabase::postgres(args.value(QStringLiteral("postgres")),
                                               QStringLiteral("rozav_bench_%1").arg(size));
        db.createPosTables();
        db.seedOpenBills(size);
        openProgramConnection(db.connectionString());
        // The settings are printed once, for the first size.
        if (onSqlite && i == 0)
            describeSqlite();
        if (!VoucherStore(sharedConnection()).createTable())
            benchFail(QStringLiteral("the program could not create ORN_TK"));

        fmROZAV window; // never shown
        OrderBench bench(db, window);
        const QString database = db.kindName();
        if (cases.contains(QLatin1String("read"))) {
            printTiming(QStringLiteral("read"), database, size, bench.read(size, times));
            print(QStringLiteral("info flag-queries %1 %2 %3")
                      .arg(database)
                      .arg(size)
                      .arg(bench.controlFlagQueries(size), 0, 'f', 1));
        }
        if (cases.contains(QLatin1String("listing")))
            printTiming(QStringLiteral("listing"), database, size, bench.listing(size, times));
        // Closes the program's connection before db, window and bench go out of scope at the end
        // of this iteration.
        sharedConnection().close();
    }
    return 0;
}

// The history is records / perDay days of perDay records each, e.g. 1,000,000 and 10,000 give 100
// days; records below perDay give 0 days, and the first report run then fails on zero records.
int runReport(const QCommandLineParser& args) {
    const int records = args.value(QStringLiteral("records")).toInt();
    const int perDay = args.value(QStringLiteral("day")).toInt();
    const int runs = qMax(1, args.value(QStringLiteral("runs")).toInt());
    if (records <= 0 || perDay <= 0)
        benchFail(QStringLiteral("report needs --records and --day"));
    const bool onSqlite = args.isSet(QStringLiteral("sqlite"));
    BenchDatabase db =
        onSqlite ? BenchDatabase::sqlite(
                       QDir(args.value(QStringLiteral("sqlite")))
                           .absoluteFilePath(QStringLiteral("report-%1.db").arg(records)))
                 : BenchDatabase::postgres(args.value(QStringLiteral("postgres")),
                                           QStringLiteral("rozav_report_%1").arg(records));
    db.createPosTables();
    db.seedOpenBills(perDay);
    openProgramConnection(db.connectionString());
    if (!VoucherStore(sharedConnection()).createTable())
        benchFail(QStringLiteral("the program could not create ORN_TK"));
    // Only after the program has created ORN_TK, which seedHistory writes into.
    db.seedHistory(kBenchBusinessDate, records / perDay, perDay);

    const QString database = db.kindName();
    ReportBench reports(db);
    printTiming(QStringLiteral("report"), database, records, reports.report(runs));
    // Lists the business date among the whole history, expecting the perDay records of that day.
    fmROZAV window; // never shown
    OrderBench orders(db, window);
    printTiming(QStringLiteral("listing-history"), database, records,
                orders.listingOfStoredDay(perDay, runs));
    sharedConnection().close();
    return 0;
}

// One untimed start of each program comes first; then each run starts the program and the minimal
// program in turn. withoutBoxesMs subtracts the time boxes were up, e.g. 900 ms shown with 300 ms
// of boxes gives 600 ms.
int runStartup(const QCommandLineParser& args) {
    const QString program = args.value(QStringLiteral("program"));
    const QStringList arguments = args.values(QStringLiteral("argument"));
    const QString minimal = args.value(QStringLiteral("minimal"));
    const int runs = qMax(1, args.value(QStringLiteral("runs")).toInt());
    startOnce(program, arguments); // the first start of an outlet creates ORN_TK; caches warm up
    startOnce(minimal);
    QList<double> programMs;
    QList<double> minimalMs;
    QList<double> withoutBoxesMs;
    // Only the last run's peak memory and box count are printed.
    StartResult last;
    for (int run = 0; run < runs; ++run) {
        last = startOnce(program, arguments);
        programMs << last.shownMs;
        withoutBoxesMs << last.shownMs - last.boxMs;
        minimalMs << startOnce(minimal).shownMs;
    }
    const double programMedian = median(programMs);
    const double minimalMedian = median(minimalMs);
    // The database field is demo and the size 0; the bound is the minimal program, and the ratio
    // is program median over minimal median.
    print(QStringLiteral("result %1 demo 0 %2 %3 %4 runs=%5 maxrss_kb=%6 boxes=%7")
              .arg(args.value(QStringLiteral("label")))
              .arg(programMedian, 0, 'f', 1)
              .arg(minimalMedian, 0, 'f', 1)
              .arg(programMedian / minimalMedian, 0, 'f', 2)
              .arg(runs)
              .arg(last.maxRssKb)
              .arg(last.boxes));
    // Printed only when the last run showed boxes.
    if (last.boxes > 0)
        print(QStringLiteral("info %1-without-boxes %2 ms, %3 x the minimal program")
                  .arg(args.value(QStringLiteral("label")))
                  .arg(median(withoutBoxesMs), 0, 'f', 1)
                  .arg(median(withoutBoxesMs) / minimalMedian, 0, 'f', 2));
    return 0;
}

// Reads OPDATE through the private connection; a missing row or failed query ends the run.
QString businessDateOf(BenchDatabase& db) {
    QSqlQuery query(db.driver());
    if (!query.exec(QStringLiteral("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'OPDATE'")) ||
        !query.next())
        benchFail(QStringLiteral("the database has no business date (xxPARAM OPDATE)"));
    return query.value(0).toString();
}

// Opens the SQLite file as it is, has the program create ORN_TK only when it is absent, and adds
// records rows for the stored business date and as many for the day before.
int runFillDay(const QCommandLineParser& args) {
    const QString file = QFileInfo(args.value(QStringLiteral("sqlite"))).absoluteFilePath();
    BenchDatabase db = BenchDatabase::sqlite(file, BenchDatabase::Start::Existing);
    openProgramConnection(db.connectionString());
    if (!VoucherStore(sharedConnection()).tableExists() &&
        !VoucherStore(sharedConnection()).createTable())
        benchFail(QStringLiteral("the program could not create ORN_TK"));
    db.seedDayRecords(businessDateOf(db), args.value(QStringLiteral("records")).toInt());
    sharedConnection().close();
    return 0;
}

// A single start; the line reuses the result format, with the records count as size, the shown
// time as the program figure and zeros for bound and ratio.
int runMemory(const QCommandLineParser& args) {
    const StartResult started = startOnce(args.value(QStringLiteral("program")));
    print(QStringLiteral("result memory SQLite %1 %2 0 0 runs=1 maxrss_kb=%3 boxes=%4")
              .arg(args.value(QStringLiteral("records")))
              .arg(started.shownMs, 0, 'f', 1)
              .arg(started.maxRssKb)
              .arg(started.boxes));
    return 0;
}

} // namespace

// Falls back to Qt's offscreen platform unless QT_QPA_PLATFORM is set, so no display is needed; it
// has to be set before QApplication is constructed.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesktopServices(platform());
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"),
                                 QStringLiteral("orders, report, startup, fill-day or memory"));
    parser.addOptions({
        {QStringLiteral("sqlite"), QStringLiteral("SQLite folder (orders) or file (fill-day)."),
         QStringLiteral("path")},
        {QStringLiteral("postgres"), QStringLiteral("PostgreSQL server."),
         QStringLiteral("host:port:user")},
        {QStringLiteral("sizes"), QStringLiteral("Sizes."), QStringLiteral("list"),
         QStringLiteral("1000,10000,100000")},
        {QStringLiteral("runs"), QStringLiteral("Runs of each size, or of the start-up."),
         QStringLiteral("list"), QStringLiteral("5,3,1")},
        {QStringLiteral("cases"), QStringLiteral("Cases of orders."), QStringLiteral("list"),
         QStringLiteral("read,listing")},
        {QStringLiteral("program"), QStringLiteral("Start-up probe of the program."),
         QStringLiteral("file")},
        {QStringLiteral("argument"), QStringLiteral("Argument of the program (startup)."),
         QStringLiteral("text")},
        {QStringLiteral("minimal"), QStringLiteral("Minimal window program."),
         QStringLiteral("file")},
        {QStringLiteral("label"), QStringLiteral("Name of the start-up case."),
         QStringLiteral("name"), QStringLiteral("startup")},
        {QStringLiteral("records"),
         QStringLiteral("Records of the business date (fill-day, memory), or of the history "
                        "(report)."),
         QStringLiteral("count")},
        {QStringLiteral("day"), QStringLiteral("Records of each day of the history (report)."),
         QStringLiteral("count"), QStringLiteral("10000")},
    });
    // Exits with a message on an unknown option, and with help for --help.
    parser.process(app);

    // The program's logs of a benchmark run stay in the working folder.
    globals().ErrFile = QDir::current().absoluteFilePath(QStringLiteral("ROZAV.ERR"));
    globals().LogFile = QDir::current().absoluteFilePath(QStringLiteral("ROZAV.LOG"));
    // The program's business date is the one orders and report seed their records on.
    posSettings().BusinessDate = kBenchBusinessDate;
    registerFontSubstitutions(); // the grids measure their texts in the program's fonts
    // Installed for the whole run; failing lives in main's frame, which outlasts every mode.
    FailingDialogs failing;
    setDialogs(&failing);

    const QString mode = parser.positionalArguments().value(0);
    if (mode == QLatin1String("orders"))
        return runOrders(parser);
    if (mode == QLatin1String("report"))
        return runReport(parser);
    if (mode == QLatin1String("startup"))
        return runStartup(parser);
    if (mode == QLatin1String("fill-day"))
        return runFillDay(parser);
    if (mode == QLatin1String("memory"))
        return runMemory(parser);
    // A missing or unknown mode prints the help and exits with code 2.
    parser.showHelp(2);
}

// The program run from the command line, as a scheduler or an outlet's IT person runs it: a copy
// of the built program in a folder of its own, started with no display at all, against a real
// database and a host the test runs itself. Checked are the exit code, the summary line, the
// error log, what the host was asked and the settings file's bytes.
#include "base/big5.h"
#include "base/settings.h"
#include "db/dialect.h"
#include "fullfolder.h"
#include "loopbackhost.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "vouchers/voucherstore.h"

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include <sys/stat.h>

namespace {

// The business date of the database, and its encoded form for UploadCodeOffset=3.
const QString kBusinessDate = QStringLiteral("2024/05/06");
const QString kQuery = QStringLiteral("/WB2HP/WB2HPD020.jsp?checkDate=5351535551565157");

// How long a run may take before the test gives up on it: far beyond any time-out it sets.
constexpr int kRunLimitMs = 20000;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// A program folder with a copy of ROZAV, its settings file and a database of its own.
class Workstation {
public:
    explicit Workstation(TestDatabase::Kind kind = TestDatabase::Kind::SQLite)
        : db(kind) {
        QFile::copy(QStringLiteral(ROZAV_EXECUTABLE), programFile());
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OPDATE', '") +
                kBusinessDate + QStringLiteral("')"));
    }

    QString programFile() const { return programFolder.filePath(QStringLiteral("ROZAV")); }

    // The settings file naming this database, unless `connection` names another.
    void writeSettings(const QString& extraLines, const QString& connection = QString()) {
        writeFile(iniFile(),
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\nGCNT=") +
                                    (connection.isEmpty() ? db.connectionString() : connection) +
                                    QStringLiteral("\r\nUploadCodeOffset=3\r\n") + extraLines));
    }

    // The demo outlet of the seeder, in place of this test's database.
    void seedDemoOutlet() {
        QCOMPARE(runSeeder({QStringLiteral("--sqlite"), programFolder.filePath("demo.db"),
                            QStringLiteral("--ini"), iniFile()}),
                 0);
    }

    QString iniFile() const { return programFolder.filePath(QStringLiteral("ROZAV.INI")); }

    QByteArray settingsBytes() const {
        QFile ini(iniFile());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

    // What the host page check needs besides the host: the outlet.
    void setOutlet() {
        db.exec(
            QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OUTLET', 'A01')"));
    }

    void setHost(const QString& host) {
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                               "('HS_DBSource', '") +
                host + QStringLiteral("')"));
    }

    // No display of any kind: what cron or a systemd service gives a program.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("cfg")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.path());
        return environment;
    }

    // Runs the program with `arguments` and waits with the event loop running, so that a host
    // in this process can answer it meanwhile.
    Run run(const QStringList& arguments) { return run(arguments, environment()); }

    // `program` is this folder's copy unless another copy is named.
    Run run(const QStringList& arguments, const QProcessEnvironment& environment,
            const QString& program = QString()) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        process.start(program.isEmpty() ? programFile() : program, arguments);
        if (!process.waitForStarted() ||
            !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                             kRunLimitMs)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString errorLog() const { return readText(QStringLiteral("ROZAV.ERR")); }
    QString traceLog() const { return readText(QStringLiteral("ROZAV.LOG")); }

    QTemporaryDir programFolder;
    QTemporaryDir home;    // working folder and per-user settings, elsewhere on purpose
    QTemporaryDir session; // the runtime folder that holds the single-copy lock
    TestDatabase db;

private:
    QString readText(const QString& name) const {
        QFile file(programFolder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }
};

// The text pdftotext finds in a PDF, its blanks between columns made single.
QString pdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(kRunLimitMs) || pdftotext.exitCode() != 0)
        return QString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// The voucher table with a gift voucher and a staff coupon of the business date, a staff coupon
// of an earlier day under the same company and number, and a bill of the orders whose coupon
// was never stored.
void storeVouchers(TestDatabase& db) {
    db.exec(VoucherStore::createTableStatements(Dialect(DatabaseKind::Sqlite)).constFirst());
    db.exec(QStringLiteral(
        "INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, ORNFlag) VALUES "
        "('2024/05/06 00:00:00', 'B000000001', 'VR', 'V500', 1234.5, ''), "
        "('2024/05/06 00:00:00', 'B000000002', 'BE', 'A01 123456C00001', 150, ''), "
        "('2024/04/30 00:00:00', 'B000000077', 'BE', 'A01 654321C00001', 150, 'Y')"));
    db.exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt, "
                           "remark, opdate) VALUES ('X', 1, 'B000000055', 'n', 'BE', -88, "
                           "'C00009', NULL)"));
}

// Records of earlier business dates, some of them never handed over: what a closing-time upload
// that failed, or one nobody ran, leaves behind.
struct EarlierRecord {
    const char* date;
    const char* payCode;
    const char* amount;
    const char* mark; // nullptr: the column left null
};

const EarlierRecord kEarlierRecords[] = {
    {"2024/04/20", "VR", "77", ""}, // open, but before the window of 7 days
    {"2024/05/01", "VR", "30.5", ""},   {"2024/05/01", "BE", "-10", nullptr},
    {"2024/05/03", "VR", "40", "Y"}, // taken by the host
    {"2024/05/05", "VR", "100.25", ""}, {"2024/05/05", "VR", "50", "Y"},
    {"2024/05/05", "BE", "150", ""},    {"2024/05/05", "BE", "0.1", ""},
};
const QStringList kOpenDatesInWindow{QStringLiteral("2024/05/01"), QStringLiteral("2024/05/05")};

void storeEarlierRecords(TestDatabase& db) {
    db.exec(VoucherStore::createTableStatements(Dialect(DatabaseKind::Sqlite)).constFirst());
    for (const EarlierRecord& record : kEarlierRecords)
        db.exec(QStringLiteral("INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, "
                               "PAY_AMT, ORNFlag) VALUES ('%1 00:00:00', 'B000000001', '%2', "
                               "'A01 123456C00001', %3, %4)")
                    .arg(QLatin1String(record.date), QLatin1String(record.payCode),
                         QLatin1String(record.amount),
                         record.mark ? "'" + QLatin1String(record.mark) + "'"
                                     : QStringLiteral("NULL")));
}

// "2024/05/01，禮券 1 筆 共 30.5 元，員工點券 1 筆 共 -10 元", counted from the records above.
QString openDayFigures(const QString& date) {
    int counts[2] = {0, 0};
    Money totals[2];
    for (const EarlierRecord& record : kEarlierRecords) {
        if (QLatin1String(record.date) != date || (record.mark && *record.mark))
            continue;
        const int kind = QLatin1String(record.payCode) == QLatin1String("VR") ? 0 : 1;
        ++counts[kind];
        totals[kind] += *Money::parse(QLatin1String(record.amount));
    }
    return QStringLiteral("%1，禮券 %2 筆 共 %3 元，員工點券 %4 筆 共 %5 元")
        .arg(date)
        .arg(counts[0])
        .arg(totals[0].toString())
        .arg(counts[1])
        .arg(totals[1].toString());
}

// The request line of the upload of `date` ("YYYY/MM/DD") with UploadCodeOffset=3: each digit
// of YYYYMMDD as its character code plus 3.
QString uploadRequestLine(const QString& date) {
    QString digits = date;
    digits.remove(QLatin1Char('/'));
    QString encoded;
    for (const QChar digit : std::as_const(digits))
        encoded += QString::number(digit.unicode() + 3);
    return QStringLiteral("GET /WB2HP/WB2HPD020.jsp?checkDate=") + encoded +
           QStringLiteral(" HTTP/1.1");
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a text the standard output holds
        QTest::addColumn<QString>("err"); // a text the standard error holds
        QTest::newRow("help") << QStringList{"--help"} << 0 << "結束代碼"
                              << "";
        QTest::newRow("help, short") << QStringList{"-h"} << 0 << "--upload"
                                     << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "V1.0.0"
                                 << "";
        QTest::newRow("unknown option") << QStringList{"--uplaod"} << 2 << ""
                                        << "uplaod";
        QTest::newRow("version, as GNU tools ask") << QStringList{"-V"} << 0 << "V1.0.0"
                                                   << "";
        QTest::newRow("help and unknown") << QStringList{"--help", "--x"} << 2 << ""
                                          << "不明的選項: --x";
        QTest::newRow("unknown, one dash") << QStringList{"-Z=1"} << 2 << ""
                                           << "不明的選項: -Z\n";
        // A window needs a display; without one the program says where to look instead.
        QTest::newRow("no display")
            << QStringList{} << 2 << ""
            << "沒有顯示器 (未設定 DISPLAY)，無法開啟作業視窗\n請執行 ROZAV --help";
        QTest::newRow("no display, a data folder") << QStringList{"--data-folder", "."} << 2 << ""
                                                   << "無法開啟作業視窗";
        QTest::newRow("extra argument") << QStringList{"--upload", "today"} << 2 << ""
                                        << "today";
        QTest::newRow("nothing to do") << QStringList{"--"} << 2 << ""
                                       << "--help";
        QTest::newRow("help names the check") << QStringList{"--help"} << 0 << "--set KEY VALUE"
                                              << "";
        QTest::newRow("set without its value") << QStringList{"--set", "CustName"} << 2 << ""
                                               << "KEY 與 VALUE";
        QTest::newRow("set with a third argument")
            << QStringList{"--set", "CustName", "x", "y"} << 2 << ""
            << "多餘的引數: y";
        QTest::newRow("online without check") << QStringList{"--online", "--upload"} << 2 << ""
                                              << "--online 只能與 --check";
        QTest::newRow("pending without upload") << QStringList{"--pending", "--read"} << 2 << ""
                                                << "--pending 只能與 --upload";
        QTest::newRow("date without report")
            << QStringList{"--date", "2024/05/05", "--upload"} << 2 << ""
            << "--date 只能與 --report";
        QTest::newRow("date that is no date")
            << QStringList{"--report", "day.pdf", "--date", "yesterday"} << 2 << ""
            << "--date 不是日期: yesterday";
        QTest::newRow("date past the month's end")
            << QStringList{"--report", "day.pdf", "--date", "2024/02/30"} << 2 << ""
            << "--date 不是日期: 2024/02/30";
    }

    // Usage is settled before the settings file or the database is touched.
    void usage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, err);
        Workstation workstation;
        const Run run = workstation.run(arguments);
        QTEST(run.exitCode, "exitCode");
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        QCOMPARE(workstation.errorLog(), QString());
        QVERIFY(!QFile::exists(workstation.programFolder.filePath(QStringLiteral("ROZAV.LOG"))));
    }

    void unusableWorkstation_data() {
        QTest::addColumn<QString>("connection"); // null: no settings file; empty: the database's
        QTest::addColumn<QString>("sql");        // run on the database first
        QTest::newRow("no settings file") << QString() << QString();
        QTest::newRow("no database")
            << "Provider=SQLite;Data Source=/nonexistent/pos.db" << QString();
        // The POS settings cannot load, so there is no business date.
        QTest::newRow("no parameter table") << ""
                                            << "DROP TABLE xxPARAM";
    }

    void unusableWorkstation() {
        QFETCH(QString, connection);
        QFETCH(QString, sql);
        LoopbackHost host;
        Workstation workstation;
        workstation.setHost(host.address());
        if (!sql.isEmpty())
            workstation.db.exec(sql);
        if (!connection.isNull())
            workstation.writeSettings(QString(), connection);

        const Run run = workstation.run({QStringLiteral("--upload")});

        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.outLines().size(), 1);
        QVERIFY2(run.out.startsWith(QStringLiteral("啟動: 失敗")), qPrintable(run.out));
        QVERIFY(host.requestLines.isEmpty());
    }

    // A data folder that is not there (a typing error, a share not mounted) ends the start with
    // its line and code, and nothing is made in its place.
    void missingDataFolder() {
        Workstation workstation;
        workstation.writeSettings(QString());
        const Run run = workstation.run(
            {QStringLiteral("--data-folder"), QStringLiteral("nowhere"), QStringLiteral("--read")});
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.outLines(),
                 QStringList{QStringLiteral("啟動: 失敗，找不到路徑: ") +
                             QDir(workstation.home.path()).filePath(QStringLiteral("nowhere"))});
        QVERIFY(!QFileInfo::exists(workstation.home.filePath(QStringLiteral("nowhere"))));
        QCOMPARE(QDir(workstation.programFolder.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("ROZAV"), QStringLiteral("ROZAV.INI")}));
    }

    void upload_data() {
        QTest::addColumn<QString>("host"); // "loopback": the test's host; else HS_DBSource
        QTest::addColumn<int>("status");   // the host's answer; 0: it never answers
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("entry"); // what the error entry says; empty: no entry
        // The settings ask for the browser; the command line asks the host all the same.
        QTest::newRow("host accepts") << "loopback" << 200 << 0 << "";
        QTest::newRow("host fails") << "loopback" << 500 << 5 << "500 Internal Server Error";
        QTest::newRow("host never answers") << "loopback" << 0 << 5 << "沒有在時限內回應";
        QTest::newRow("nothing listens") << "closed" << 0 << 5 << "無法連上歐恩系統主機";
        QTest::newRow("no host set") << "" << 0 << 5 << "未設定歐恩系統主機IP";
        QTest::newRow("host with a path") << "evil.example/x?" << 0 << 5 << "位址格式錯誤";
    }

    // One line on standard output tells the outcome, the exit code says it, a failure leaves
    // its error entry (and its text on standard error), and the host is asked only with a
    // usable address, for the business date.
    void upload() {
        QFETCH(QString, host);
        QFETCH(int, status);
        QFETCH(QString, entry);
        LoopbackHost loopback;
        if (status == 0)
            loopback.neverAnswer();
        else
            loopback.answer(status, status == 200 ? "OK" : "Internal Server Error");
        Workstation workstation;
        workstation.writeSettings(QStringLiteral("UploadMode=browser\r\nUploadTimeout=3\r\n"));
        QString closed;
        if (host == QLatin1String("closed")) {
            LoopbackHost gone;
            closed = gone.address();
        }
        workstation.setHost(host == QLatin1String("loopback") ? loopback.address()
                            : host == QLatin1String("closed") ? closed
                                                              : host);

        const Run run = workstation.run({QStringLiteral("--upload")});

        QTEST(run.exitCode, "exitCode");
        QCOMPARE(run.outLines().size(), 1);
        const QString line = run.outLines().constFirst();
        QVERIFY2(line.startsWith(entry.isEmpty() ? QStringLiteral("上傳: 完成，營業日 ")
                                                 : QStringLiteral("上傳: 失敗，營業日 ")),
                 qPrintable(line));
        QVERIFY(line.contains(kBusinessDate));
        QCOMPARE(loopback.requestLines, host == QLatin1String("loopback")
                                            ? QStringList{"GET " + kQuery + " HTTP/1.1"}
                                            : QStringList());
        const QString errors = workstation.errorLog();
        if (entry.isEmpty()) {
            QVERIFY2(line.contains(QStringLiteral("200 OK")), qPrintable(line));
            QCOMPARE(errors, QString());
            QVERIFY(workstation.traceLog().contains(loopback.address() + kQuery +
                                                    QStringLiteral(" 上傳完成: ")));
        } else {
            QCOMPARE(errors.count(QStringLiteral("(CommandLine_Upload)")), 1);
            QVERIFY2(errors.contains(entry), qPrintable(errors));
            QVERIFY(!errors.contains(QStringLiteral("<html>")));
            QVERIFY2(run.err.contains(entry), qPrintable(run.err));
        }
    }

    void uploadPending_data() {
        QTest::addColumn<QString>("settings");  // lines added to the settings file
        QTest::addColumn<QString>("host");      // how the host answers
        QTest::addColumn<QStringList>("dates"); // the dates the host is asked for, in order
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("entry"); // what the error entry says; empty: no entry
        const QStringList all = kOpenDatesInWindow + QStringList{kBusinessDate};
        const QStringList first{kOpenDatesInWindow.constFirst()};
        QTest::newRow("host takes every day") << ""
                                              << "accepts" << all << 0 << "";
        QTest::newRow("window of 4 days")
            << "UploadPendingDays=4\r\n"
            << "accepts" << QStringList{kOpenDatesInWindow.constLast(), kBusinessDate} << 0 << "";
        QTest::newRow("window switched off") << "UploadPendingDays=0\r\n"
                                             << "accepts" << QStringList{kBusinessDate} << 0 << "";
        QTest::newRow("host fails the first day") << ""
                                                  << "fails" << first << 5 << "500 ";
        QTest::newRow("host never answers") << ""
                                            << "silent" << first << 5 << "沒有在時限內回應";
        QTest::newRow("host sends it elsewhere") << ""
                                                 << "elsewhere" << first << 5 << "轉往其他主機";
        QTest::newRow("window of -1 days")
            << "UploadPendingDays=-1\r\n"
            << "accepts" << QStringList() << 5 << "UploadPendingDays=0 到 365";
        QTest::newRow("window of 10,000 days")
            << "UploadPendingDays=10000\r\n"
            << "accepts" << QStringList() << 5 << "UploadPendingDays=0 到 365";
    }

    // --upload --pending hands over the earlier days of the window that hold open records,
    // oldest first, one request each, then the business date; the first failure ends the run,
    // so the host takes the days in their order. ORN_TK stays as it was: only the host marks.
    void uploadPending() {
        QFETCH(QString, settings);
        QFETCH(QString, host);
        QFETCH(QStringList, dates);
        QFETCH(int, exitCode);
        QFETCH(QString, entry);
        LoopbackHost loopback;
        if (host == QLatin1String("accepts"))
            loopback.answer(200, "OK");
        else if (host == QLatin1String("fails"))
            loopback.answer(500, "Internal Server Error");
        else if (host == QLatin1String("silent"))
            loopback.neverAnswer();
        else
            loopback.redirectTo(QStringLiteral("http://192.0.2.1/WB2HP/WB2HPD020.jsp"));
        Workstation workstation;
        workstation.writeSettings(QStringLiteral("UploadTimeout=2\r\n") + settings);
        workstation.setHost(loopback.address());
        storeEarlierRecords(workstation.db);
        const QString table = QStringLiteral("SELECT * FROM ORN_TK ORDER BY RNo");
        const QList<QVariantList> before = workstation.db.rows(table);

        const Run run = workstation.run({QStringLiteral("--upload"), QStringLiteral("--pending")});

        QTEST(run.exitCode, "exitCode");
        QStringList requests;
        for (const QString& date : dates)
            requests << uploadRequestLine(date);
        QCOMPARE(loopback.requestLines, requests);
        QStringList lines;
        for (const QString& date : dates)
            lines << (date == dates.constLast() && exitCode != 0
                          ? QStringLiteral("上傳: 失敗，營業日 ")
                          : QStringLiteral("上傳: 完成，營業日 ")) +
                         date;
        if (dates.isEmpty())
            lines << QStringLiteral("上傳: 失敗，營業日 ") + kBusinessDate;
        QCOMPARE(run.outLines().size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(run.outLines().at(i).startsWith(lines.at(i) + QStringLiteral("，")),
                     qPrintable(run.out));
        const QString errors = workstation.errorLog();
        if (entry.isEmpty()) {
            QCOMPARE(errors, QString());
        } else {
            QCOMPARE(errors.count(QStringLiteral("(CommandLine_Upload)")), 1);
            QVERIFY2(errors.contains(entry), qPrintable(errors));
            QVERIFY2(run.out.contains(entry), qPrintable(run.out));
        }
        QCOMPARE(workstation.db.rows(table), before);
    }

    // --check names each earlier day of the window that holds open records, with its counts and
    // totals by kind, as a note: the day's work goes on.
    void checkNamesOpenDays() {
        Workstation workstation;
        workstation.writeSettings(QString());
        workstation.setOutlet();
        workstation.setHost(QStringLiteral("10.0.0.5"));
        storeEarlierRecords(workstation.db);

        const Run run = workstation.run({QStringLiteral("--check")});

        QCOMPARE(run.exitCode, 0);
        QStringList expected;
        for (const QString& date : kOpenDatesInWindow)
            expected << QStringLiteral("[注意] 未上傳的營業日: ") + openDayFigures(date);
        QStringList found;
        for (const QString& line : run.outLines())
            if (line.contains(QStringLiteral("未上傳的營業日")))
                found << line;
        QCOMPARE(found, expected);
    }

    // The report of an earlier day from its records, marked and open; the open bills of the
    // orders, which belong to the business date, are not set against it.
    void reportOfEarlierDay() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is missing: run scripts/install-deps.sh");
        Workstation workstation;
        workstation.writeSettings(QString());
        storeEarlierRecords(workstation.db);
        const QString day = QStringLiteral("2024/05/05");
        const QString path = workstation.home.filePath(QStringLiteral("earlier.pdf"));

        const Run run =
            workstation.run({QStringLiteral("--report"), path, QStringLiteral("--date"), day});

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outLines(), QStringList{QStringLiteral("日報表: 完成，營業日 ") + day +
                                             QStringLiteral("，") + path});
        int counts[2] = {0, 0};
        Money totals[2];
        int marked = 0;
        int open = 0;
        for (const EarlierRecord& record : kEarlierRecords) {
            if (QLatin1String(record.date) != day)
                continue;
            const int kind = QLatin1String(record.payCode) == QLatin1String("VR") ? 0 : 1;
            ++counts[kind];
            totals[kind] += *Money::parse(QLatin1String(record.amount));
            (record.mark && *record.mark ? marked : open)++;
        }
        const QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("營業日 ") + day), qPrintable(text));
        QVERIFY2(text.contains(
                     QStringLiteral("禮券合計 %1 %2").arg(counts[0]).arg(totals[0].toString())),
                 qPrintable(text));
        QVERIFY2(text.contains(
                     QStringLiteral("員工點券合計 %1 %2").arg(counts[1]).arg(totals[1].toString())),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("已上傳 %1 筆，未上傳 %2 筆").arg(marked).arg(open)),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("點單金額")), qPrintable(text));
        QCOMPARE(workstation.errorLog(), QString());
    }

    void readThenUpload_data() {
        QTest::addColumn<QString>("reference"); // the control flag of the menu item 禮券五百
        QTest::addColumn<int>("exitCode");
        QTest::newRow("read and uploaded") << "GV500" << 0;
        // Longer than PAY_REF holds: those vouchers are refused, the read fails, no upload.
        QTest::newRow("a voucher the table refuses") << "GV-1234567890-ABC" << 4;
    }

    // --read --upload, as the closing-time service runs it: the day's gift vouchers of the open
    // bills stored anew, one line each step, the upload only after a whole read.
    void readThenUpload() {
        QFETCH(QString, reference);
        QFETCH(int, exitCode);
        LoopbackHost loopback;
        loopback.answer(200, "OK");
        Workstation workstation;
        workstation.writeSettings(QString());
        workstation.setOutlet();
        workstation.setHost(loopback.address());
        TestDatabase& db = workstation.db;
        db.exec(VoucherStore::createTableStatements(Dialect(DatabaseKind::Sqlite)).constFirst());
        db.exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES "
                               "('禮券五百', 'VR', '") +
                reference + QStringLiteral("'), ('百貨禮券', 'VR', 'GV300')"));
        // Two items of one bill and flag, a second flag, an item without a menu item, a bill
        // already closed, and a gift voucher of the day stored before: the read replaces it.
        db.exec(QStringLiteral(
            "INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt, opdate) VALUES "
            "('1', 1, 'B000000001', '禮券五百', 'VR', -500, NULL), "
            "('1', 2, 'B000000001', '禮券五百', 'VR', -500.5, NULL), "
            "('1', 3, 'B000000001', '百貨禮券', 'VR', -300, NULL), "
            "('2', 1, 'B000000002', '舊版禮券', 'VR', -100, NULL), "
            "('3', 1, 'B000000003', '禮券五百', 'VR', -500, '2024/05/06')"));
        db.exec(QStringLiteral("INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, "
                               "PAY_AMT) VALUES ('2024/05/06 00:00:00', 'H000000001', 'VR', "
                               "'GV500', 77)"));

        const Run run = workstation.run({QStringLiteral("--read"), QStringLiteral("--upload")});

        QTEST(run.exitCode, "exitCode");
        const QStringList lines = run.outLines();
        const QList<QVariantList> stored = db.rows(QStringLiteral(
            "SELECT CheckSeq, PAY_REF, PAY_AMT FROM ORN_TK ORDER BY CheckSeq, PAY_REF"));
        if (exitCode == 0) {
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], QStringLiteral("讀取點單: 完成，營業日 2024/05/06，禮券 3 筆 共 "
                                              "1400.5 元，員工點券 0 筆 共 0 元"));
            QVERIFY2(lines[1].startsWith(QStringLiteral("上傳: 完成")), qPrintable(lines[1]));
            QCOMPARE(loopback.requestLines, QStringList{"GET " + kQuery + " HTTP/1.1"});
            QCOMPARE(stored.size(), 3);
            const QList<QStringList> expected = {{"B000000001", "GV300", "300"},
                                                 {"B000000001", "GV500", "1000.5"},
                                                 {"B000000002", "", "100"}};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(stored[i].value(0).toString(), expected[i][0]);
                QCOMPARE(stored[i].value(1).toString(), expected[i][1]);
                QCOMPARE(Money::fromDatabase(stored[i].value(2)), Money::parse(expected[i][2]));
            }
            QCOMPARE(workstation.errorLog(), QString());
        } else {
            // Only what was stored is counted.
            QCOMPARE(lines, (QStringList{"讀取點單: 失敗，營業日 2024/05/06，禮券 2 筆 共 400 元，"
                                         "員工點券 0 筆 共 0 元",
                                         "上傳: 未執行"}));
            QVERIFY(loopback.requestLines.isEmpty());
            QCOMPARE(workstation.errorLog().count(QStringLiteral("(ADD_ORN_TK)")), 1);
            QCOMPARE(stored.size(), 2); // what the read could store is kept
        }
    }

    // A read the database stops midway, and one whose sums the money column cannot hold: the
    // summary counts exactly the rows of the read that ORN_TK holds, and says the read failed.
    void readSummaryTellsTheTable_data() {
        QTest::addColumn<TestDatabase::Kind>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("stored");
        QTest::newRow("amount change refused, PostgreSQL")
            << TestDatabase::Kind::PostgreSQL << "trigger" << 150;
        QTest::newRow("amount change refused, SQLite")
            << TestDatabase::Kind::SQLite << "trigger" << 150;
        QTest::newRow("sums beyond the money column")
            << TestDatabase::Kind::SQLite << "sums" << 198;
    }
    void readSummaryTellsTheTable() {
        QFETCH(TestDatabase::Kind, kind);
        QFETCH(QString, fault);
        QFETCH(int, stored);
        if (kind == TestDatabase::Kind::PostgreSQL)
            REQUIRE_POSTGRES();
        Workstation workstation(kind);
        workstation.writeSettings(QString());
        workstation.setOutlet();
        TestDatabase& db = workstation.db;
        db.exec(VoucherStore::createTableStatements(Dialect(kind == TestDatabase::Kind::SQLite
                                                                ? DatabaseKind::Sqlite
                                                                : DatabaseKind::PostgreSql))
                    .constFirst());
        db.exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES "
                               "('禮券五百', 'VR', 'GV500'), ('五百元禮券', 'VR', 'GV500')"));
        QStringList items;
        for (int bill = 1; bill <= 200; ++bill)
            items << QStringLiteral("('X', %1, 'B%2', '禮券五百', 'VR', -500, NULL)")
                         .arg(bill)
                         .arg(bill, 9, 10, QLatin1Char('0'));
        if (fault == QLatin1String("trigger")) {
            db.refuseAmountChanges();
            items << QStringLiteral("('X', 201, 'B000000150', '五百元禮券', 'VR', -500, NULL)");
        } else {
            items << QStringLiteral("('X', 201, 'B000000077', '五百元禮券', 'VR', -1e20, NULL)")
                  << QStringLiteral("('X', 202, 'B000000078', '五百元禮券', 'VR', 1e15, NULL)");
            items[76].replace(QLatin1String("-500"), QLatin1String("-1e20"));
            items[77].replace(QLatin1String("-500"), QLatin1String("1e15"));
        }
        db.exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, "
                               "amt, opdate) VALUES ") +
                items.join(QStringLiteral(", ")));

        const Run run = workstation.run({QStringLiteral("--read")});

        QCOMPARE(run.exitCode, 4);
        const int rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ORN_TK")).toInt();
        QCOMPARE(rows, stored);
        const std::optional<Money> total =
            Money::fromDatabase(db.scalar(QStringLiteral("SELECT SUM(PAY_AMT) FROM ORN_TK")));
        QCOMPARE(run.outLines(),
                 QStringList{QStringLiteral("讀取點單: 失敗，營業日 2024/05/06，禮券 %1 筆 共 %2 "
                                            "元，員工點券 0 筆 共 0 元")
                                 .arg(rows)
                                 .arg(total->toString())});
    }

    // The report of the business date as a PDF, without any display: its date, the gift-voucher
    // total, the coupon bill of the orders not stored, and a coupon stored on two days with both
    // bills.
    void reportAsPdf() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is missing: run scripts/install-deps.sh");
        Workstation workstation;
        workstation.writeSettings(QString());
        storeVouchers(workstation.db);
        const QString path = workstation.home.filePath(QStringLiteral("day.pdf"));

        const Run run = workstation.run({QStringLiteral("--report"), path});

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outLines(), QStringList{QStringLiteral("日報表: 完成，營業日 ") +
                                             kBusinessDate + QStringLiteral("，") + path});
        const QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("營業日 2024/05/06")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("禮券合計 1 1234.5")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("B000000055 C00009 88")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("A01 C00001 2024/04/30 B000000077 654321 150")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("A01 C00001 2024/05/06 B000000002 123456 150")),
                 qPrintable(text));
        QCOMPARE(workstation.errorLog(), QString());
    }

    void dataFolderApart_data() {
        QTest::addColumn<QString>("option");   // the --data-folder given; none when null
        QTest::addColumn<QString>("variable"); // ROZAV_DATA_FOLDER; none when null
        QTest::newRow("option") << "data" << QString();
        QTest::newRow("option, absolute") << "<home>/data" << QString();
        QTest::newRow("environment") << QString() << "data";
        QTest::newRow("option before environment") << "data"
                                                   << "elsewhere";
    }

    // An installation whose programs lie where only the administrator writes keeps the outlet's
    // files in a data folder of their own. The day's work on it, as the closing-time service
    // runs it (no runtime folder, an open umask): every file written there, shared with the
    // group and nobody else, nothing beside the program, a report named relative to the
    // working folder written there under its full path, and not a word on standard error.
    void dataFolderApart() {
        QFETCH(QString, option);
        QFETCH(QString, variable);
        LoopbackHost loopback;
        loopback.answer(200, "OK");
        Workstation workstation;
        workstation.writeSettings(QString());
        workstation.setOutlet();
        workstation.setHost(loopback.address());
        storeVouchers(workstation.db);
        const QDir home(workstation.home.path());
        QVERIFY(home.mkdir(QStringLiteral("data")));
        const QDir data(home.filePath(QStringLiteral("data")));
        QVERIFY(QFile::rename(workstation.iniFile(), data.filePath(QStringLiteral("ROZAV.INI"))));
        QProcessEnvironment environment = workstation.environment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!variable.isNull())
            environment.insert(QStringLiteral("ROZAV_DATA_FOLDER"), variable);
        QStringList arguments{QStringLiteral("--read"), QStringLiteral("--report"),
                              QStringLiteral("day.pdf"), QStringLiteral("--upload")};
        if (!option.isNull())
            arguments << QStringLiteral("--data-folder")
                      << QString(option).replace(QStringLiteral("<home>"), home.path());

        const mode_t previous = ::umask(0022);
        const Run run = workstation.run(arguments, environment);
        ::umask(previous);

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QStringList lines = run.outLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1], QStringLiteral("日報表: 完成，營業日 ") + kBusinessDate +
                               QStringLiteral("，") + home.filePath(QStringLiteral("day.pdf")));
        QCOMPARE(QDir(workstation.programFolder.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("ROZAV")});
        for (const QString& file : {data.filePath(QStringLiteral("ROZAV.LOG")),
                                    home.filePath(QStringLiteral("day.pdf"))}) {
            const QFileDevice::Permissions permissions = QFileInfo(file).permissions();
            QVERIFY2(permissions.testFlag(QFileDevice::WriteGroup), qPrintable(file));
            QVERIFY2(!(permissions & (QFileDevice::ReadOther | QFileDevice::WriteOther)),
                     qPrintable(file));
        }
        QVERIFY(QFile::exists(data.filePath(QStringLiteral("ROZAV.LOG"))));
    }

    // A run that cannot make the report says why and leaves no file: the settings or the
    // database unusable (3), the file not writable (6).
    void reportRefused_data() {
        QTest::addColumn<QString>("settings"); // "none", "usable", "no table"
        QTest::addColumn<QString>("file");     // under the working folder
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no settings file") << "none"
                                          << "day.pdf" << 3;
        QTest::newRow("no voucher table") << "no table"
                                          << "day.pdf" << 3;
        QTest::newRow("missing folder") << "usable"
                                        << "no/such/day.pdf" << 6;
        QTest::newRow("a folder by that name") << "usable"
                                               << "taken" << 6;
    }
    void reportRefused() {
        QFETCH(QString, settings);
        QFETCH(QString, file);
        Workstation workstation;
        if (settings != QLatin1String("none"))
            workstation.writeSettings(QString());
        if (settings == QLatin1String("usable"))
            storeVouchers(workstation.db);
        QVERIFY(QDir(workstation.home.path()).mkdir(QStringLiteral("taken")));
        const QString path = workstation.home.filePath(file);

        const Run run = workstation.run({QStringLiteral("--report"), path});

        QTEST(run.exitCode, "exitCode");
        QCOMPARE(run.outLines().size(), 1);
        QVERIFY2(run.out.contains(QStringLiteral(": 失敗")), qPrintable(run.out));
        QVERIFY(!QFileInfo(path).isFile());
        QCOMPARE(QDir(workstation.home.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // --check looks at the installation as it is: one line an item, a closing line, 0 when
    // nothing blocks and 3 otherwise, and nothing changed, not even a log.
    void check_data() {
        QTest::addColumn<QString>("outlet"); // "demo": the seeder's; else how the test's is broken
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line"); // a line the output holds
        QTest::newRow("demo outlet") << "demo" << 0 << "[正常] 資料庫: 已連線，種類 SQLITE";
        QTest::newRow("settings saved as UTF-8") << "utf8" << 3 << "是以 UTF-8 儲存的";
        QTest::newRow("database refuses") << "refusing" << 3 << "[錯誤] 資料庫: 連線失敗: ";
        QTest::newRow("no settings file") << "none" << 3 << "[錯誤] 設定檔: 找不到設定檔";
    }
    void check() {
        QFETCH(QString, outlet);
        QFETCH(QString, line);
        Workstation workstation;
        const QString settings =
            QStringLiteral("[PARAM]\r\nCustName=歐恩示範門市\r\nUploadCodeOffset=3\r\nGCNT=");
        if (outlet == QLatin1String("demo"))
            workstation.seedDemoOutlet();
        else if (outlet == QLatin1String("utf8"))
            writeFile(workstation.iniFile(),
                      (settings + workstation.db.connectionString()).toUtf8());
        else if (outlet == QLatin1String("refusing"))
            // A port nothing listens on: the first one, reserved and never served here.
            workstation.writeSettings(QString(), QStringLiteral("Provider=PostgreSQL OLE DB "
                                                                "Provider;Data Source=127.0.0.1;"
                                                                "Port=1;Location=pos;User ID=pos;"
                                                                "Password=s3cret-pw"));
        const QStringList filesBefore = QDir(workstation.programFolder.path()).entryList();

        const Run run = workstation.run({QStringLiteral("--check")});

        QTEST(run.exitCode, "exitCode");
        QVERIFY2(run.out.contains(line), qPrintable(run.out));
        const QStringList lines = run.outLines();
        QVERIFY(lines.size() > 2);
        for (const QString& item : lines.mid(0, lines.size() - 1))
            QVERIFY2(QRegularExpression(QStringLiteral("^\\[(正常|注意|錯誤)\\] \\S"))
                         .match(item)
                         .hasMatch(),
                     qPrintable(item));
        QVERIFY(lines.constLast().startsWith(run.exitCode == 0
                                                 ? QStringLiteral("檢查完成: 沒有妨礙作業的問題")
                                                 : QStringLiteral("檢查完成: ")));
        QCOMPARE(run.out.contains(QStringLiteral("[錯誤]")), run.exitCode != 0);
        QVERIFY(!run.out.contains(QStringLiteral("s3cret-pw")));
        QCOMPARE(QDir(workstation.programFolder.path()).entryList(), filesBefore);
        if (outlet == QLatin1String("demo")) // the check made no voucher table
            QVERIFY2(workstation.run({QStringLiteral("--check")})
                         .out.contains(QStringLiteral("[注意] 資料表 ORN_TK: 不存在")),
                     qPrintable(run.out));
    }

    // The check only looks: a SQLite file kept in rollback-journal mode stays so, and gets no
    // write-ahead log beside it.
    void checkLeavesTheJournalMode() {
        Workstation workstation;
        workstation.writeSettings(QString());
        workstation.db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        const QStringList filesBefore = QDir(workstation.programFolder.path()).entryList();

        const Run run = workstation.run({QStringLiteral("--check")});

        QVERIFY2(run.out.contains(QStringLiteral("[正常] 資料庫: 已連線")), qPrintable(run.out));
        QCOMPARE(workstation.db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("delete"));
        const QString file = workstation.db.connectionString()
                                 .section(QStringLiteral("Data Source="), 1)
                                 .section(QLatin1Char(';'), 0, 0);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        QCOMPARE(QDir(workstation.programFolder.path()).entryList(), filesBefore);
    }

    // --check --online asks the host's upload page without a date, within UploadTimeout, and
    // adds the host's answer as one more line.
    void checkOnline_data() {
        QTest::addColumn<int>(
            "status"); // the host's answer; 0: it never answers, -1: nobody listens
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::newRow("host answers") << 200 << 0 << "[正常] 主機連線: ";
        QTest::newRow("host refuses a request without a date") << 500 << 0 << "[注意] 主機連線: ";
        QTest::newRow("no upload page there") << 404 << 3 << "[錯誤] 主機連線: ";
        QTest::newRow("host down") << -1 << 3 << "無法連上歐恩系統主機";
        QTest::newRow("host never answers") << 0 << 3 << "沒有在時限內回應 (2 秒)";
    }
    void checkOnline() {
        QFETCH(int, status);
        QFETCH(QString, line);
        LoopbackHost host;
        if (status == 0)
            host.neverAnswer();
        else if (status > 0)
            host.answer(status, "Reason");
        Workstation workstation;
        workstation.writeSettings(QStringLiteral("UploadTimeout=2\r\n"));
        workstation.setOutlet();
        QString address = host.address();
        if (status < 0) {
            LoopbackHost gone;
            address = gone.address();
        }
        workstation.setHost(address);
        QElapsedTimer clock;
        clock.start();

        const Run run = workstation.run({QStringLiteral("--check"), QStringLiteral("--online")});

        QTEST(run.exitCode, "exitCode");
        QVERIFY2(clock.elapsed() < kRunLimitMs / 2, "the time-out was not kept");
        const QStringList hostLines = run.outLines().filter(QStringLiteral("主機連線: "));
        QCOMPARE(hostLines.size(), 1);
        QVERIFY2(hostLines.constFirst().contains(line), qPrintable(hostLines.constFirst()));
        QVERIFY(hostLines.constFirst().contains(QStringLiteral("http://") + address +
                                                QStringLiteral("/WB2HP/WB2HPD020.jsp")));
        QCOMPARE(host.requestLines,
                 status < 0 ? QStringList() : QStringList{"GET /WB2HP/WB2HPD020.jsp HTTP/1.1"});
        // Without --online the host is not asked.
        const Run offline = workstation.run({QStringLiteral("--check")});
        QVERIFY(!offline.out.contains(QStringLiteral("主機連線")));
        QCOMPARE(host.requestLines.size(), status < 0 ? 0 : 1);
    }

    // --settings shows the file as the program reads it, its secrets masked.
    void showSettings() {
        Workstation workstation;
        writeFile(
            workstation.iniFile(),
            Big5::fromUnicode(QStringLiteral(
                "; 歐恩示範門市\r\n[PARAM]\r\nCustName=許久也\r\n"
                "GCNT=Provider=PostgreSQL OLE DB Provider;Data Source=db;Password=s3cret-pw\r\n"
                "BatchKeyCode=WJOV\r\nGCNTPasswordHint=hint-pw\r\n")));

        const Run run = workstation.run({QStringLiteral("--settings")});

        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.outLines(),
                 QStringList({"; 歐恩示範門市", "[PARAM]", "CustName=許久也",
                              "GCNT=Provider=PostgreSQL OLE DB Provider;Data Source=db;"
                              "Password=****",
                              "BatchKeyCode=****", "GCNTPasswordHint=****"}));

        QVERIFY(QFile::remove(workstation.iniFile()));
        const Run missing = workstation.run({QStringLiteral("--settings")});
        QCOMPARE(missing.exitCode, 3);
        QVERIFY2(missing.err.contains(QStringLiteral("找不到設定檔")), qPrintable(missing.err));
    }

    // --set writes one key in Big5 and leaves every other byte; a value whose Big5 bytes hold
    // a backslash or a bracket comes back as it was given, through the program's own reading.
    void setSetting_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line"); // the key's line as the file holds it after
        QTest::newRow("backslash and brackets as second bytes")
            << "CustName"
            << "許久也" << QByteArray("CustName=\xB3\x5C\xA4\x5B\xA4\x5D\r\n");
        QTest::newRow("ending in a backslash byte") << "CustName"
                                                    << "許" << QByteArray("CustName=\xB3\x5C\r\n");
        QTest::newRow("a value that looks like an option")
            << "UploadCodeOffset"
            << "-5" << QByteArray("UploadCodeOffset=-5\r\n");
        QTest::newRow("a new key") << "UploadMode"
                                   << "direct" << QByteArray("UploadMode=direct\r\n");
    }
    void setSetting() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        Workstation workstation;
        const QByteArray before = Big5::fromUnicode(
            QStringLiteral("; 門市設定\r\n[PARAM]\r\nCustName=歐恩\r\nUploadCodeOffset=3\r\n"
                           "[OTHER]\r\nUploadMode=x\r\n"));
        writeFile(workstation.iniFile(), before);

        const Run run = workstation.run({QStringLiteral("--set"), key, value});

        QCOMPARE(run.exitCode, 0);
        const QByteArray after = workstation.settingsBytes();
        QVERIFY2(after.contains(line), after.toHex(' ').constData());
        // Every other line as it was: the file less the key's line is the old file less its own.
        const auto withoutKey = [&key](const QByteArray& content) {
            QList<QByteArray> lines = content.split('\n');
            lines.removeIf(
                [&key](const QByteArray& l) { return l.startsWith(key.toLatin1() + '='); });
            return lines;
        };
        QCOMPARE(withoutKey(after), withoutKey(before));
        const Run shown = workstation.run({QStringLiteral("--settings")});
        QVERIFY2(shown.outLines().contains(key + QLatin1Char('=') + value), qPrintable(shown.out));
    }

    // A value that cannot be written leaves the file as it was, byte for byte.
    void setRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason"); // what standard error names
        QTest::newRow("no Big5 character") << "CustName"
                                           << "歐恩😀"
                                           << "Big5";
        QTest::newRow("simplified character") << "CustName"
                                              << "欧恩"
                                              << "Big5";
        QTest::newRow("no key name") << "Cust Name"
                                     << "x"
                                     << "設定檔未變更";
    }
    void setRefused() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        Workstation workstation;
        const QByteArray before =
            Big5::fromUnicode(QStringLiteral("[PARAM]\r\nCustName=歐恩\r\nUploadCodeOffset=3\r\n"));
        writeFile(workstation.iniFile(), before);
        const QStringList filesBefore = QDir(workstation.programFolder.path()).entryList();

        const Run run = workstation.run({QStringLiteral("--set"), key, value});

        QCOMPARE(run.exitCode, 7);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QCOMPARE(workstation.settingsBytes(), before);
        QCOMPARE(QDir(workstation.programFolder.path()).entryList(), filesBefore);
    }

    // Two --set of different keys at once, thirty times over: the second waits for the first to
    // rename its file, then reads that file, so both values land every time.
    void setAtOnce() {
        Workstation workstation;
        writeFile(workstation.iniFile(),
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\nCustName=歐恩\r\n")));
        for (int round = 1; round <= 30; ++round) {
            const QString value = QString::number(round);
            QProcess first;
            QProcess second;
            for (QProcess* process : {&first, &second})
                process->setProcessEnvironment(workstation.environment());
            first.start(workstation.programFile(), {QStringLiteral("--set"), "PairA", value});
            second.start(workstation.programFile(), {QStringLiteral("--set"), "PairB", value});
            QVERIFY(first.waitForFinished(kRunLimitMs) && second.waitForFinished(kRunLimitMs));
            QCOMPARE(first.exitCode(), 0);
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(ReadIni(workstation.iniFile(), "PARAM", "PairA"), value);
            QCOMPARE(ReadIni(workstation.iniFile(), "PARAM", "PairB"), value);
        }
        QCOMPARE(ReadIni(workstation.iniFile(), "PARAM", "CustName"), QStringLiteral("歐恩"));
        QVERIFY(!QFile::exists(workstation.iniFile() + QStringLiteral(".lock")));
    }

    // On a full disk (a small file system filled to its last block, or with 16 KB left, holding
    // a copy of the program, its settings file and yesterday's report) --set and --report end
    // with their exit codes and failure texts, and both files stay whole.
    void fullDisk_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on standard output or error
        QTest::newRow("--set, full")
            << "--set" << qint64(0) << 7 << "設定檔寫入失敗 (磁碟已滿或無法存取)";
        QTest::newRow("--report, full") << "--report" << qint64(0) << 6 << "日報表: 失敗";
        QTest::newRow("--report, 16 KB free")
            << "--report" << qint64(16 * 1024) << 6 << "日報表: 失敗";
    }
    void fullDisk() {
        QFETCH(QString, command);
        QFETCH(qint64, room);
        QFETCH(QString, said);
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        Workstation workstation;
        workstation.writeSettings(QString());
        storeVouchers(workstation.db);
        const QByteArray settings = workstation.settingsBytes();
        const QByteArray report = "%PDF-1.4 yesterday " + QByteArray(8000, 'x');
        FullFolder full(
            {{QStringLiteral("ROZAV.INI"), settings}, {QStringLiteral("day.pdf"), report}},
            {{QStringLiteral("ROZAV"), workstation.programFile()}}, room);
        if (!full.isMounted())
            QSKIP("no small file system could be mounted here");
        const QStringList arguments =
            command == QLatin1String("--set")
                ? QStringList{command, QStringLiteral("CustName"), QStringLiteral("歐恩信義店")}
                : QStringList{command, full.filePath(QStringLiteral("day.pdf"))};

        const Run run = workstation.run(arguments, workstation.environment(),
                                        full.filePath(QStringLiteral("ROZAV")));

        QTEST(run.exitCode, "exitCode");
        QVERIFY2((run.out + run.err).contains(said), qPrintable(run.out + run.err));
        QFile settingsFile(full.filePath(QStringLiteral("ROZAV.INI")));
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QCOMPARE(settingsFile.readAll(), settings);
        QFile reportFile(full.filePath(QStringLiteral("day.pdf")));
        QVERIFY(reportFile.open(QIODevice::ReadOnly));
        QCOMPARE(reportFile.readAll(), report);
    }

    // The window holds the single-copy lock of the session; the command line takes none.
    void besideAnOpenWindow() {
        LoopbackHost host;
        host.answer(200, "OK");
        Workstation workstation;
        workstation.writeSettings(QString());
        workstation.setHost(host.address());
        QProcess window;
        QProcessEnvironment environment = workstation.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        window.setProcessEnvironment(environment);
        window.start(workstation.programFile(), {});
        const QString lock =
            QDir(workstation.session.path()).filePath(QStringLiteral("ROZAV.lock"));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(lock); }, kRunLimitMs));

        const Run run = workstation.run({QStringLiteral("--upload")});

        QCOMPARE(window.state(), QProcess::Running);
        window.kill();
        window.waitForFinished();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(host.requestLines.size(), 1);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"

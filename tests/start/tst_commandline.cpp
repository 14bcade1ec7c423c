// The program run from the command line, as a scheduler runs it: a copy of the built program in
// a folder of its own, started with no display at all, against a real database and a host the
// test runs itself. Checked are the exit code, the summary line, the error log and what the
// host was asked.
#include "base/big5.h"
#include "loopbackhost.h"
#include "testdatabase.h"
#include "vouchers/voucherstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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
    Workstation() {
        QFile::copy(QStringLiteral(ROZAV_EXECUTABLE), programFile());
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OPDATE', '") +
                kBusinessDate + QStringLiteral("')"));
    }

    QString programFile() const { return programFolder.filePath(QStringLiteral("ROZAV")); }

    // The settings file naming this database, unless `connection` names another.
    void writeSettings(const QString& extraLines, const QString& connection = QString()) {
        QFile ini(programFolder.filePath(QStringLiteral("ROZAV.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(Big5::fromUnicode(QStringLiteral("[PARAM]\r\nGCNT=") +
                                    (connection.isEmpty() ? db.connectionString() : connection) +
                                    QStringLiteral("\r\nUploadCodeOffset=3\r\n") + extraLines));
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
    Run run(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(home.path());
        process.start(programFile(), arguments);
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
    TestDatabase db = TestDatabase::sqlite();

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
    db.exec(VoucherStore::createTableStatements(QStringLiteral("SQLITE")).constFirst());
    db.exec(QStringLiteral(
        "INSERT INTO ORN_TK (CheckDate, CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, ORNFlag) VALUES "
        "('2024/05/06 00:00:00', 'B000000001', 'VR', 'V500', 1234.5, ''), "
        "('2024/05/06 00:00:00', 'B000000002', 'BE', 'A01 123456C00001', 150, ''), "
        "('2024/04/30 00:00:00', 'B000000077', 'BE', 'A01 654321C00001', 150, 'Y')"));
    db.exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, itemcode, amt, "
                           "remark, opdate) VALUES ('X', 1, 'B000000055', 'n', 'BE', -88, "
                           "'C00009', NULL)"));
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
        QTest::newRow("help and unknown") << QStringList{"--help", "--x"} << 2 << ""
                                          << "不明的選項: x";
        QTest::newRow("extra argument") << QStringList{"--upload", "today"} << 2 << ""
                                        << "today";
        QTest::newRow("nothing to do") << QStringList{"--"} << 2 << ""
                                       << "--help";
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

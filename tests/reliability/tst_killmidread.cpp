// The read of the day's orders as the program runs it, in a process of its own, on a SQLite file
// and on the PostgreSQL test server: killed (SIGKILL) at several moments of the read, ORN_TK is
// at once as it was before the read or as the whole read leaves it, never a part of the day; two
// copies reading at once leave exactly the rows of one read.
//
// The program runs as a process of its own: this test's executable started again with
// kProgramFolderVariable set runs the whole start-up (StartIn) for that folder, with the
// automatic read ticked in the per-user store under XDG_CONFIG_HOME, and ends once the window
// is shown, so once the read is over. The real ROZAV executable cannot be used: without a
// message catalogue its start-up waits on a box no one can answer here. The dialogs port
// answers every box at once and prints what it was asked.
#include "base/big5.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "recordingdialogs.h"
#include "start/bmrozav.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "vouchers/voucherstore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cstdio>
#include <memory>

namespace {

const char kProgramFolderVariable[] = "ROZAV_TEST_PROGRAM_FOLDER";

// The program's start-up in this process, for the folder the environment names.
int runProgram(const QString& programFolder) {
    RecordingDialogs dialogs;
    globals() = Globals();
    const bool shown = StartIn(programFolder);
    for (const QString& call : dialogs.calls)
        std::printf("%s\n", call.toUtf8().constData());
    return shown ? 0 : 1;
}

// Bills read, each one gift-voucher group; every 7th bill has a second voucher item of the same
// control flag (stored, then summed), every 11th one an item without a menu item (a second group).
// Enough for the read to last while the test watches it.
constexpr int kBills = 8000;
constexpr int kGroups = kBills + kBills / 11;

// One outlet: its database with the day's orders, the program's folder and settings, and
// the program running on them.
class Outlet {
public:
    explicit Outlet(TestDatabase::Kind kind)
        : db(kind) {
        seed();
        writeFile(programFolder.filePath(QStringLiteral("ROZAV.INI")),
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\nGCNT=") + db.connectionString() +
                                    QStringLiteral("\r\nUploadCodeOffset=3\r\n")));
        QDir(userSettings.path()).mkpath(QStringLiteral("POS"));
        writeFile(userSettings.filePath(QStringLiteral("POS/QD35.ini")),
                  "[ROZAV]\nchkAutoRead=Y\n");
    }
    ~Outlet() { kill(); }

    // The program started on this outlet; `copy` 1 is a second workstation beside the first.
    void start(int copy = 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), userSettings.path());
        environment.insert(QLatin1String(kProgramFolderVariable), programFolder.path());
        QProcess& program = copies[copy];
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(), {});
    }

    // True when the copy ended on its own, its window shown, so its read over.
    bool waitToEnd(int copy = 0) {
        QProcess& program = copies[copy];
        const bool ended = program.waitForFinished(240000) &&
                           program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
        if (!ended)
            qWarning("%s", qPrintable(output(copy)));
        return ended;
    }

    bool runToEnd() {
        start();
        return waitToEnd();
    }

    void kill() {
        for (QProcess& program : copies) {
            program.kill(); // SIGKILL: nothing of the program runs any more
            program.waitForFinished();
        }
    }

    // Every stored row but its record number and insert time.
    QList<QStringList> storedRows() {
        QList<QStringList> result;
        for (const QVariantList& row :
             db.rows(QStringLiteral("SELECT CheckDate, CheckSeq, PAY_CODE, PAY_REF, PAY_AMT, "
                                    "ORNFlag, OUTLET FROM ORN_TK ORDER BY CheckDate, "
                                    "CheckSeq, PAY_CODE, PAY_REF")))
            result << QStringList{row.value(0).toString(),
                                  row.value(1).toString(),
                                  row.value(2).toString(),
                                  row.value(3).toString(),
                                  QString::number(row.value(4).toDouble()),
                                  row.value(5).toString(),
                                  row.value(6).toString()};
        return result;
    }

    QString output(int copy) {
        const QString errors = QString::fromUtf8(copies[copy].readAll());
        QFile log(programFolder.filePath(QStringLiteral("ROZAV.ERR")));
        return errors +
               (log.open(QIODevice::ReadOnly) ? Big5::toUnicode(log.readAll()) : QString());
    }

private:
    // The day's orders and the records already in ORN_TK: a staff coupon entered by hand
    // on the business date and a gift voucher of the day before, which the read leaves.
    void seed() {
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                               "('OPDATE', '2024/05/06'), ('OUTLET', '001'), "
                               "('HS_DBSource', '10.1.2.3')"));
        db.exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES "
                               "('禮券五百', 'VR', 'GV500'), ('百貨禮券', 'VR', 'GV500')"));
        QStringList items;
        for (int bill = 1; bill <= kBills; ++bill) {
            items << orderItem(bill, 1, QStringLiteral("禮券五百"), 500);
            if (bill % 7 == 0)
                items << orderItem(bill, 2, QStringLiteral("百貨禮券"), 300);
            if (bill % 11 == 0)
                items << orderItem(bill, 3, QStringLiteral("舊版禮券"), 100);
            if (items.size() >= 200 || bill == kBills) {
                db.exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, "
                                       "itemname, itemcode, amt) VALUES ") +
                        items.join(QLatin1Char(',')));
                items.clear();
            }
        }
        db.openShared();
        QVERIFY(VoucherStore(sharedConnection()).createTable());
        storeRecord(QStringLiteral("2024/05/06"), QStringLiteral("H000000001"),
                    QStringLiteral("BE"), QStringLiteral("OA  E12345C00001"));
        storeRecord(QStringLiteral("2024/05/05"), QStringLiteral("H000000002"),
                    QStringLiteral("VR"), QStringLiteral("GV999"));
        sharedConnection().close();
    }

    static QString orderItem(int bill, int seq, const QString& item, int amount) {
        return QStringLiteral("('B%1', %2, 'B%1', '%3', 'VR', -%4)")
            .arg(bill, 9, 10, QLatin1Char('0'))
            .arg(seq)
            .arg(item)
            .arg(amount);
    }

    static void storeRecord(const QString& day, const QString& bill, const QString& payCode,
                            const QString& payRef) {
        storeVoucherRow(day, bill, payCode, payRef, QStringLiteral("200"));
    }

    TestDatabase db;
    QTemporaryDir programFolder;
    QTemporaryDir userSettings;
    std::array<QProcess, 2> copies;
};

} // namespace

class KillMidReadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { addDatabaseKindRows(); }

    void init() {
        FETCH_DATABASE_KIND(kind);
        databaseKind = kind;
    }

    // The kill comes at a share of the time an undisturbed read takes, start-up included.
    void killedReadLeavesTheDayWhole_data() {
        QTest::addColumn<double>("share");
        for (double share : {0.2, 0.4, 0.6, 0.8, 0.95})
            QTest::addRow("at %d%% of the read", int(share * 100)) << share;
    }

    void killedReadLeavesTheDayWhole() {
        QFETCH(double, share);
        Outlet undisturbed(databaseKind);
        const QList<QStringList> before = undisturbed.storedRows();
        QCOMPARE(before.size(), 2); // the hand-entered staff coupon and yesterday's voucher
        QElapsedTimer clock;
        clock.start();
        QVERIFY(undisturbed.runToEnd());
        const qint64 readMs = clock.elapsed();
        const QList<QStringList> after = undisturbed.storedRows();
        QCOMPARE(after.size(), kGroups + 2);

        Outlet killed(databaseKind);
        killed.start();
        QTest::qWait(int(readMs * share));
        killed.kill();
        const QList<QStringList> left = killed.storedRows();
        QVERIFY2(left == before || left == after,
                 qPrintable(QStringLiteral("%1 rows after the kill").arg(left.size())));

        QVERIFY(killed.runToEnd()); // and the next read makes the day whole
        QCOMPARE(killed.storedRows(), after);
    }

    // Two workstations started together with the automatic read: the second read waits for the
    // first and reads the orders afresh, so every voucher is stored once.
    void twoReadsAtOnceStoreEachVoucherOnce() {
        Outlet reference(databaseKind);
        QVERIFY(reference.runToEnd());
        const QList<QStringList> oneRead = reference.storedRows();

        Outlet shared(databaseKind);
        shared.start(0);
        shared.start(1);
        QVERIFY(shared.waitToEnd(0));
        QVERIFY(shared.waitToEnd(1));
        const QList<QStringList> rows = shared.storedRows();
        QCOMPARE(rows.size(), oneRead.size());
        QCOMPARE(rows, oneRead);
    }

private:
    TestDatabase::Kind databaseKind = TestDatabase::Kind::SQLite;
};

// The test's main, which is also the program's when the environment names a program folder.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kProgramFolderVariable))
        return runProgram(qEnvironmentVariable(kProgramFolderVariable));
    KillMidReadTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killmidread.moc"

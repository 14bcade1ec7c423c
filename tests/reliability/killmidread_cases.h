#pragma once

// The program killed (SIGKILL) in the middle of the read of the day's orders, started again and
// left to read to its end: ORN_TK then holds exactly the rows of one undisturbed read of the same
// orders, none twice, and the day's hand-entered staff coupon once. Run by tst_killmidread
// (SQLite file) and tst_pg_killmidread (PostgreSQL) alike.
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
#include "workstation/orntk.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <memory>

inline const char kProgramFolderVariable[] = "ROZAV_TEST_PROGRAM_FOLDER";

// The program's start-up in this process, for the folder the environment names.
inline int runProgram(const QString& programFolder) {
    RecordingDialogs dialogs;
    globals() = Globals();
    const bool shown = StartIn(programFolder);
    for (const QString& call : dialogs.calls)
        std::printf("%s\n", call.toUtf8().constData());
    return shown ? 0 : 1;
}

// The test's main, which is also the program's when the environment names a program folder.
#define KILL_MID_READ_MAIN(TestClass)                                                              \
    int main(int argc, char* argv[]) {                                                             \
        QApplication app(argc, argv);                                                              \
        if (qEnvironmentVariableIsSet(kProgramFolderVariable))                                     \
            return runProgram(qEnvironmentVariable(kProgramFolderVariable));                       \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

class KillMidReadCases {
public:
    explicit KillMidReadCases(TestDatabase::Kind kind)
        : kind(kind) {}

    // Bills read, each one gift-voucher group; every 7th bill has a second voucher item of the
    // same control flag (stored, then summed), every 11th one an item without a menu item (a
    // second group). Enough for the read to last while the test watches it.
    static constexpr int kBills = 8000;
    static constexpr int kGroups = kBills + kBills / 11;

    void readKilledAndRepeated_data() {
        QTest::addColumn<int>("storedBeforeKill"); // gift vouchers stored when the kill comes
        QTest::newRow("first vouchers stored") << 1;
        QTest::newRow("half the vouchers stored") << kGroups / 2;
    }

    void readKilledAndRepeated() {
        QFETCH(int, storedBeforeKill);
        Outlet undisturbed(kind);
        QVERIFY(undisturbed.runToEnd());
        const QList<QStringList> oneRead = undisturbed.storedRows();
        QCOMPARE(oneRead.size(), kGroups + 2); // and the two hand-entered rows

        Outlet killed(kind);
        killed.start();
        QVERIFY2(killed.waitForGiftVouchers(storedBeforeKill), qPrintable(killed.output()));
        killed.kill();
        const int left = killed.giftVouchers();
        QVERIFY2(left >= storedBeforeKill && left < kGroups, "the kill came after the read");

        QVERIFY(killed.runToEnd());
        const QList<QStringList> rows = killed.storedRows();
        QCOMPARE(rows.size(), oneRead.size());
        QCOMPARE(rows, oneRead);
        QCOMPARE(QSet<QStringList>(rows.cbegin(), rows.cend()).size(), rows.size());
    }

private:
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

        void start() {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), userSettings.path());
            environment.insert(QLatin1String(kProgramFolderVariable), programFolder.path());
            program.setProcessEnvironment(environment);
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QCoreApplication::applicationFilePath(), {});
        }

        bool runToEnd() {
            start();
            const bool ended = program.waitForFinished(240000) &&
                               program.exitStatus() == QProcess::NormalExit &&
                               program.exitCode() == 0;
            if (!ended)
                qWarning("%s", qPrintable(output()));
            return ended;
        }

        void kill() {
            program.kill(); // SIGKILL: nothing of the program runs any more
            program.waitForFinished();
        }

        // Watches the table while the program reads; false when the read never stored that many.
        bool waitForGiftVouchers(int count) {
            const QDeadlineTimer deadline(120000);
            while (program.state() != QProcess::NotRunning && !deadline.hasExpired()) {
                if (giftVouchers() >= count)
                    return true;
                QThread::msleep(2);
            }
            return false;
        }

        int giftVouchers() {
            return db
                .scalar(QStringLiteral("SELECT COUNT(*) FROM ORN_TK WHERE PAY_CODE = 'VR' AND "
                                       "CheckSeq LIKE 'B%'"))
                .toInt();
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

        QString output() {
            const QString errors = QString::fromUtf8(program.readAll());
            QFile log(programFolder.filePath(QStringLiteral("ROZAV.ERR")));
            return errors +
                   (log.open(QIODevice::ReadOnly) ? Big5::toUnicode(log.readAll()) : QString());
        }

    private:
        static void writeFile(const QString& path, const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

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
            QVERIFY(fmROZAV_CreateTable());
            storeRecord(QStringLiteral("2024/05/06"), QStringLiteral("H000000001"),
                        QStringLiteral("BE"), QStringLiteral("OA  E12345C00001"));
            storeRecord(QStringLiteral("2024/05/05"), QStringLiteral("H000000002"),
                        QStringLiteral("VR"), QStringLiteral("GV999"));
            gCNT().close();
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
            ORN_TK_Rec rec;
            rec.CheckDate = day;
            rec.CheckSeq = bill;
            rec.PAY_CODE = payCode;
            rec.PAY_REF = payRef;
            rec.PAY_AMT = 200;
            rec.ORNFlag = QString();
            rec.OUTLET = QStringLiteral("001");
            QVERIFY(ADD_ORN_TK(rec, gCNT()));
        }

        TestDatabase db;
        QTemporaryDir programFolder;
        QTemporaryDir userSettings;
        QProcess program;
    };

    TestDatabase::Kind kind;
};

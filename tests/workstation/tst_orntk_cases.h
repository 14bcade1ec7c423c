/*
 * Holds the ORN_TK cases as plain methods with no test slots of their own, and ORN_TK_CASE_SLOTS
 * turns each method into a slot of the same name. The slots must run init before each case and
 * cleanup after it. init gives each case a new temporary folder for the error and log files, a new
 * TestDatabase of the stored kind opened as the shared connection, and a new RecordingDialogs.
 * Each case writes through ADD_ORN_TK and UPD_ORN_TK over gCNT(). It then checks the result
 * through the helper database's scalar and rows reads, the StatementRecorder, the Big5 error file
 * and the recorded dialog calls.
 */
#pragma once

// The voucher store's cases on a real database, run by tst_orntk (SQLite) and tst_pg_orntk
// (PostgreSQL) alike: each test file calls them from its own slots.
#include "base/big5.h"
#include "base/globals.h"
#include "base/literals.h"
#include "db/dbclient.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "workstation/orntk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class OrnTkCases {
public:
    // Only stores the kind; nothing is opened until init, and the kind later picks both the
    // TestDatabase made there and the catalogue query in indexCount.
    explicit OrnTkCases(TestDatabase::Kind kind)
        : kind(kind) {}

    // The error and log paths point into a folder made new for this case, so errorLog() sees only
    // entries written during the case and reads as empty text while the file does not exist yet.
    void init() {
        folder = std::make_unique<QTemporaryDir>();
        globals().ErrFile = folder->filePath(QStringLiteral("ROZAV.ERR"));
        globals().LogFile = folder->filePath(QStringLiteral("ROZAV.LOG"));
        db = std::make_unique<TestDatabase>(kind);
        db->openShared();
        dialogs = std::make_unique<RecordingDialogs>();
    }

    // Released in the reverse order of init, so the folder that globals() still names as the home
    // of the error and log files is removed last.
    void cleanup() {
        dialogs.reset();
        db.reset();
        folder.reset();
    }

    // Walks the whole create path on an empty database: the check reports the table missing, the
    // create sends exactly the statements createTableStatements gives for the current DBType, and
    // then the check succeeds.
    void tableCreatedWhenMissing() {
        QVERIFY(!fmROZAV_CheckTable());
        // Recording starts after the existence check, so only the create's own statements are
        // compared.
        StatementRecorder recorder;
        QVERIFY(fmROZAV_CreateTable());
        QCOMPARE(recorder.statements, createTableStatements(globals().DBType));
        QVERIFY(fmROZAV_CheckTable());
        // Counted by name prefix in the catalogue of the kind in use, through indexCount.
        QCOMPARE(indexCount(), 3);
        QVERIFY(!fmROZAV_CreateTable()); // it exists: nothing is created twice
        QVERIFY(errorLog().isEmpty());   // neither routine logs
    }

    // Two inserts must each leave in RNo the number the database itself gave the row: it must
    // match the row found by the bill, be positive, and grow from the first insert to the second.
    void insertGivesTheDatabasesNumber() {
        QVERIFY(fmROZAV_CreateTable());
        ORN_TK_Rec first = giftVoucher(QStringLiteral("A0001"), 500);
        ORN_TK_Rec second = giftVoucher(QStringLiteral("A0002"), 300);
        StatementRecorder recorder;
        QVERIFY(ADD_ORN_TK(first, gCNT()));
        QVERIFY(ADD_ORN_TK(second, gCNT()));

        QCOMPARE(recorder.statements.size(), 2); // the number comes back with each insert
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 2);
        QCOMPARE(first.RNo.toLongLong(),
                 db->scalar("SELECT RNo FROM ORN_TK WHERE CheckSeq = 'A0001'").toLongLong());
        QCOMPARE(second.RNo.toLongLong(),
                 db->scalar("SELECT RNo FROM ORN_TK WHERE CheckSeq = 'A0002'").toLongLong());
        QVERIFY(first.RNo.toLongLong() > 0);
        QVERIFY(second.RNo.toLongLong() > first.RNo.toLongLong());

        // rows() gives one list per row and value(0) takes the first; if no row matched, that is
        // an empty list, and every column check below then fails on an empty value.
        const QVariantList row =
            db->rows(QStringLiteral("SELECT CheckDate, PAY_CODE, PAY_REF, PAY_AMT, ORNFlag, "
                                    "OUTLET, Remark, FileDate "
                                    "FROM ORN_TK WHERE RNo = %1")
                         .arg(first.RNo.toLongLong()))
                .value(0);
        // CheckDate went in as the text 2024/05/06 and must read back as midnight of that day,
        // whichever form the kind returns; dateOf handles both forms.
        QCOMPARE(dateOf(row.value(0)), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        QCOMPARE(row.value(1).toString(), QStringLiteral("VR"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("GV500"));
        QCOMPARE(row.value(3).toDouble(), 500.0);
        // ORNFlag and Remark were given as empty QStrings; toString also turns a null column into
        // empty text, so either form passes.
        QCOMPARE(row.value(4).toString(), QString());
        QCOMPARE(row.value(5).toString(), QStringLiteral("001"));
        QCOMPARE(row.value(6).toString(), QString());
        QVERIFY(!row.value(7).isNull()); // stamped by the server
    }

    // FileDate is forced by hand to a known past stamp before the update. UPD_ORN_TK then changes
    // the bill, the amount and the flag, and the stamp must come back unchanged, because the
    // update text sets FileDate to itself.
    void updateKeepsFileDate() {
        QVERIFY(fmROZAV_CreateTable());
        ORN_TK_Rec rec = giftVoucher(QStringLiteral("A0001"), 500);
        QVERIFY(ADD_ORN_TK(rec, gCNT()));
        // Kept as one text so the forced stamp, the update and the read-back all address the same
        // record.
        const QString where = QStringLiteral(" WHERE RNo = %1").arg(rec.RNo.toLongLong());
        db->exec(QStringLiteral("UPDATE ORN_TK SET FileDate = '2001-02-03 04:05:06'") + where);

        rec.CheckSeq = QStringLiteral("B0002");
        rec.PAY_AMT = QStringLiteral("750");
        rec.ORNFlag = QStringLiteral("Y");
        QVERIFY(UPD_ORN_TK(rec, gCNT()));

        const QVariantList row =
            db->rows(QStringLiteral("SELECT CheckSeq, PAY_AMT, ORNFlag, FileDate FROM ORN_TK") +
                     where)
                .value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("B0002"));
        QCOMPARE(row.value(1).toDouble(), 750.0);
        QCOMPARE(row.value(2).toString(), QStringLiteral("Y"));
        QCOMPARE(dateOf(row.value(3)), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    }

    // Single quotes and Chinese characters must survive being placed in the statement text. The
    // bill's outer blanks are dropped on the way in, since the expected bill has none.
    void textsRoundTrip() {
        QVERIFY(fmROZAV_CreateTable());
        ORN_TK_Rec rec = giftVoucher(QStringLiteral(" O'Neil的單 "), 500);
        rec.PAY_REF = QStringLiteral("禮券'五百'元");
        rec.Remark = QStringLiteral("it's 歐恩");
        QVERIFY(ADD_ORN_TK(rec, gCNT()));
        const QVariantList row =
            db->rows(QStringLiteral("SELECT CheckSeq, PAY_REF, Remark FROM ORN_TK WHERE RNo = %1")
                         .arg(rec.RNo.toLongLong()))
                .value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("O'Neil的單"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("禮券'五百'元"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("it's 歐恩"));
    }

    // Each row puts a value one character longer than its column in the SQL Server create text:
    // OUTLET 4 against 3, PAY_REF 17 against 16, CheckSeq 13 against 12, PAY_CODE 3 against 2. The
    // last row gives OUTLET four Chinese characters.
    void overLongValueFails_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");

        QTest::newRow("outlet of four") << "OUTLET"
                                        << "0012";
        QTest::newRow("reference of 17") << "PAY_REF"
                                         << "GV-1234567890-ABC";
        QTest::newRow("bill number of 13") << "CheckSeq"
                                           << "A000000000001";
        QTest::newRow("pay code of 3") << "PAY_CODE"
                                       << "VRX";
        QTest::newRow("Chinese outlet of four") << "OUTLET"
                                                << "台北一店";
    }

    // A failed insert must leave no trace beyond its report: RNo stays null, the table stays
    // empty, the error file names ADD_ORN_TK exactly once, and exactly one message box is shown.
    void overLongValueFails() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QVERIFY(fmROZAV_CreateTable());
        ORN_TK_Rec rec = giftVoucher(QStringLiteral("A0001"), 500);
        // Maps each column name of the data rows to the record field it fills, so one test body
        // can overfill any of the four.
        const QHash<QString, QVariant*> fields = {{QStringLiteral("OUTLET"), &rec.OUTLET},
                                                  {QStringLiteral("PAY_REF"), &rec.PAY_REF},
                                                  {QStringLiteral("CheckSeq"), &rec.CheckSeq},
                                                  {QStringLiteral("PAY_CODE"), &rec.PAY_CODE}};
        *fields.value(column) = value;

        QVERIFY(!ADD_ORN_TK(rec, gCNT()));

        QVERIFY(rec.RNo.isNull());
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 0);
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (ADD_ORN_TK)")), 1);
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    // PAY_AMT is stored as the number the value starts with. For example, 12.5abc gives 12.5, abc
    // and an empty variant give 0, and a leading minus is kept, so -300 stays -300.
    void amountIsTheLeadingNumber_data() {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<double>("stored");

        QTest::newRow("number") << QVariant(500) << 500.0;
        QTest::newRow("fraction") << QVariant(12.5) << 12.5;
        QTest::newRow("text with tail") << QVariant("12.5abc") << 12.5;
        QTest::newRow("no number") << QVariant("abc") << 0.0;
        QTest::newRow("empty") << QVariant() << 0.0;
        QTest::newRow("negative") << QVariant("-300") << -300.0;
    }

    // The record starts with amount 0 and PAY_AMT is then replaced by the raw variant of the row,
    // so text, numbers and a null variant all reach the insert unchanged.
    void amountIsTheLeadingNumber() {
        QFETCH(QVariant, amount);
        QFETCH(double, stored);
        QVERIFY(fmROZAV_CreateTable());
        ORN_TK_Rec rec = giftVoucher(QStringLiteral("A0001"), 0);
        rec.PAY_AMT = amount;
        QVERIFY(ADD_ORN_TK(rec, gCNT()));
        QCOMPARE(db->scalar("SELECT PAY_AMT FROM ORN_TK").toDouble(), stored);
    }

    // An update whose RNo matches no row still returns true and logs nothing. The number used is
    // the stored one plus 100; the stored row keeps its bill A0001.
    void updateOfMissingRecordSucceeds() {
        QVERIFY(fmROZAV_CreateTable());
        ORN_TK_Rec stored = giftVoucher(QStringLiteral("A0001"), 500);
        QVERIFY(ADD_ORN_TK(stored, gCNT()));
        ORN_TK_Rec missing = giftVoucher(QStringLiteral("Z9999"), 1);
        missing.RNo = stored.RNo.toLongLong() + 100;
        QVERIFY(UPD_ORN_TK(missing, gCNT()));
        QCOMPARE(db->scalar("SELECT CheckSeq FROM ORN_TK").toString(), QStringLiteral("A0001"));
        QVERIFY(errorLog().isEmpty());
    }

    // An OUTLET of four characters makes the update fail. UPD_ORN_TK then returns false and logs
    // once under its name, and the stored row keeps outlet 001.
    void failingUpdateIsReported() {
        QVERIFY(fmROZAV_CreateTable());
        ORN_TK_Rec rec = giftVoucher(QStringLiteral("A0001"), 500);
        QVERIFY(ADD_ORN_TK(rec, gCNT()));
        rec.OUTLET = QStringLiteral("0012");
        QVERIFY(!UPD_ORN_TK(rec, gCNT()));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (UPD_ORN_TK)")), 1);
        QCOMPARE(db->scalar("SELECT OUTLET FROM ORN_TK").toString(), QStringLiteral("001"));
    }

    // The day listing, the gift-voucher clearing, the amount update and the record delete, run as
    // built on the records of two days.
    void dayStatements() {
        QVERIFY(fmROZAV_CreateTable());
        // Three records fall on 2024/05/06: a staff coupon BE for bill A0002 and two gift vouchers
        // VR for bills A0002 and A0001. One more VR record falls on 2024/05/05.
        ORN_TK_Rec coupon = giftVoucher(QStringLiteral("A0002"), 200);
        coupon.PAY_CODE = QStringLiteral("BE");
        coupon.PAY_REF = QStringLiteral("ORN1S00001000123");
        ORN_TK_Rec laterVoucher = giftVoucher(QStringLiteral("A0002"), 300);
        ORN_TK_Rec earlyVoucher = giftVoucher(QStringLiteral("A0001"), 500);
        ORN_TK_Rec otherDay = giftVoucher(QStringLiteral("A0000"), 100);
        otherDay.CheckDate = QStringLiteral("2024/05/05");
        for (ORN_TK_Rec* rec : {&coupon, &laterVoucher, &earlyVoucher, &otherDay})
            QVERIFY(ADD_ORN_TK(*rec, gCNT()));

        // The listing orders by bill, then by pay code: A0001 comes first, then the BE coupon of
        // A0002 before its VR voucher. The record of the other day is absent.
        QCOMPARE(listedNumbers(),
                 (QList<qlonglong>{earlyVoucher.RNo.toLongLong(), coupon.RNo.toLongLong(),
                                   laterVoucher.RNo.toLongLong()}));

        // execute returns the number of rows the statement touched: one row, the coupon's.
        QCOMPARE(gCNT().execute(amountUpdateSql(QStringLiteral("1250.5"), coupon.RNo)), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT PAY_AMT FROM ORN_TK WHERE RNo = %1")
                                .arg(coupon.RNo.toLongLong()))
                     .toDouble(),
                 1250.5);

        // The clearing removes only VR records of the given day: the two vouchers of 2024/05/06.
        // The coupon and the record of 2024/05/05 are left.
        QCOMPARE(gCNT().execute(giftVoucherClearingSql(QStringLiteral("2024/05/06"))), 2);
        QCOMPARE(listedNumbers(), QList<qlonglong>{coupon.RNo.toLongLong()});
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 2); // the other day stays

        // Deleting the coupon by its number leaves the day with no listed records.
        QCOMPARE(gCNT().execute(recordDeleteSql(coupon.RNo)), 1);
        QVERIFY(listedNumbers().isEmpty());
    }

private:
    // Fixed at construction; decides which database init creates each time.
    TestDatabase::Kind kind;
    // Made anew in init and released in cleanup, so no case sees the files, rows or dialog calls
    // of another.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<RecordingDialogs> dialogs;

    // A VR record dated 2024/05/06 for outlet 001, with an empty flag and remark. RNo is left
    // unset, so the insert is what fills it.
    static ORN_TK_Rec giftVoucher(const QString& bill, double amount) {
        ORN_TK_Rec rec;
        rec.CheckDate = QStringLiteral("2024/05/06");
        rec.CheckSeq = bill;
        rec.PAY_CODE = QStringLiteral("VR");
        rec.PAY_REF = QStringLiteral("GV500");
        rec.PAY_AMT = amount;
        rec.ORNFlag = QString();
        rec.OUTLET = QStringLiteral("001");
        rec.Remark = QString();
        return rec;
    }

    // RNo of each row the day listing for 2024/05/06 returns, in the listing's own order, read
    // through gCNT() as the program reads it.
    QList<qlonglong> listedNumbers() {
        QList<qlonglong> numbers;
        for (ResultSet rst = gCNT().query(dayListingSql(QStringLiteral("2024/05/06"))); !rst.eof();
             rst.moveNext())
            numbers << rst.value(QStringLiteral("RNo")).toLongLong();
        return numbers;
    }

    // PostgreSQL keeps unquoted names in lower case, so its catalogue is searched with the
    // lower-case prefix.
    int indexCount() {
        const QString sql =
            kind == TestDatabase::Kind::SQLite
                ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                 "name LIKE 'IDX_ORN_TK_%'")
                : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE "
                                 "'idx_orn_tk_%'");
        return db->scalar(sql).toInt();
    }

    // SQLite gives dates back as the text they were written as, PostgreSQL as dates.
    static QDateTime dateOf(const QVariant& value) {
        // A null or unparsable value gives a null QDateTime, which fails any comparison with a
        // real date.
        QDateTime result;
        return parseDateText(value, result) ? result : QDateTime();
    }

    // The error file is read as Big5 and decoded, so the Chinese procedure names can be counted in
    // it; a file that cannot be opened reads as empty text.
    static QString errorLog() {
        QFile file(globals().ErrFile);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }
};

// The slots every test file declares, each calling the case of the same name.
#define ORN_TK_CASE_SLOTS(cases)                                                                   \
    void init() {                                                                                  \
        cases.init();                                                                              \
    }                                                                                              \
    void cleanup() {                                                                               \
        cases.cleanup();                                                                           \
    }                                                                                              \
    void tableCreatedWhenMissing() {                                                               \
        cases.tableCreatedWhenMissing();                                                           \
    }                                                                                              \
    void insertGivesTheDatabasesNumber() {                                                         \
        cases.insertGivesTheDatabasesNumber();                                                     \
    }                                                                                              \
    void updateKeepsFileDate() {                                                                   \
        cases.updateKeepsFileDate();                                                               \
    }                                                                                              \
    void textsRoundTrip() {                                                                        \
        cases.textsRoundTrip();                                                                    \
    }                                                                                              \
    void overLongValueFails_data() {                                                               \
        cases.overLongValueFails_data();                                                           \
    }                                                                                              \
    void overLongValueFails() {                                                                    \
        cases.overLongValueFails();                                                                \
    }                                                                                              \
    void amountIsTheLeadingNumber_data() {                                                         \
        cases.amountIsTheLeadingNumber_data();                                                     \
    }                                                                                              \
    void amountIsTheLeadingNumber() {                                                              \
        cases.amountIsTheLeadingNumber();                                                          \
    }                                                                                              \
    void updateOfMissingRecordSucceeds() {                                                         \
        cases.updateOfMissingRecordSucceeds();                                                     \
    }                                                                                              \
    void failingUpdateIsReported() {                                                               \
        cases.failingUpdateIsReported();                                                           \
    }                                                                                              \
    void dayStatements() {                                                                         \
        cases.dayStatements();                                                                     \
    }

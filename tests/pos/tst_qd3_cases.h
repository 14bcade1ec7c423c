/*
 * Shared fixture and cases for the POS settings load (fdQD3_InitQD3), run against whichever
 * database kind the deriving test passes in. Before each case, init builds a fresh temporary
 * program folder, points the globals at it, and pins the clock. It also opens the test database,
 * fakes the platform and records dialogs, then seeds a valid OPDATE row and a POSID setting. The
 * cases record every statement the load sends and every dialog it raises, then compare these with
 * exact SQL text and with the rows left in the table. cleanup drops everything in reverse order;
 * QD3_CASE_SLOTS forwards Qt's per-test slots to these methods.
 */
#pragma once

// The fixture of the POS settings load and its cases that run on every real database kind:
// tst_qd3 (SQLite) and tst_pg_qd3 (PostgreSQL) derive from it and declare its slots.
#include "base/big5.h"
#include "base/clock.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Fixed date the clock returns, at 09:30, so the fallback to today is predictable; it equals the
// OPDATE seeded in init.
inline const QDate kToday(2024, 5, 6);

// Exact text of one parameter lookup, two spaces after the star included, because the recorder
// compares statements as strings.
inline QString paramQuery(const QString& key) {
    return QStringLiteral("Select *  from xxPARAM WHERE ParamID = '%1'").arg(key);
}

class Qd3Cases {
public:
    explicit Qd3Cases(TestDatabase::Kind kind)
        : kind(kind) {}

    void init() {
        folder = std::make_unique<QTemporaryDir>();
        globals().ProgramFolder = folder->path();
        globals().IniFile = folder->filePath(QStringLiteral("ROZAV.INI"));
        globals().LogFile = folder->filePath(QStringLiteral("ROZAV.LOG"));
        globals().ErrFile = folder->filePath(QStringLiteral("ROZAV.ERR"));
        globals().CustName = QStringLiteral("台北店");
        globals().CorpName = QStringLiteral("歐恩集團");
        globals().LogoPath = QStringLiteral("logo.bmp");
        Clock::setSource([] { return QDateTime(kToday, QTime(9, 30)); });
        db = std::make_unique<TestDatabase>(kind);
        db->openShared();
        fakes = std::make_unique<FakePlatform>();
        dialogs = std::make_unique<RecordingDialogs>();
        // A valid business date here keeps the load from warning or writing in cases that are not
        // about OPDATE.
        setParam(QStringLiteral("OPDATE"), QStringLiteral("2024/05/06"));
        fakes->settings->setValue("QD3", "SYS", "POSID", "WS02");
    }

    // Torn down in the reverse order of init, and the empty clock source drops the fixed time so
    // it does not outlive the case.
    void cleanup() {
        dialogs.reset();
        fakes.reset();
        db.reset();
        folder.reset();
        Clock::setSource({});
    }

    // Pins the order and text of every lookup in the load: 24 xxPARAM queries, the xxCode pay-type
    // query, then 26 more, 51 statements in all. With OPDATE valid, nothing else may appear among
    // them and no dialog is raised.
    void parameterQueriesGoOutInOrder() {
        StatementRecorder recorder;
        fdQD3_InitQD3();

        QStringList expected;
        for (const char* key :
             {"VIPPointRate",   "ICPointRate",  "KPPrintPrice",     "ReturnPassword",
              "CheckLOITEM",    "InvAdjustIA",  "SetOrderItemCode", "PrintCheckSort",
              "OpenTableFirst", "HideTimeMark", "CasherNeedCard",   "CalcCashDrawerAmt",
              "OPDATE",         "StoreID",      "InputCustCount",   "ShowTableTime",
              "SlipRemark",     "ImgFilePath",  "LogoFile",         "PrintRptSum",
              "ProdAPP",        "KTVAPP",       "KPSplitS1item",    "KPSplitS2item"})
            expected << paramQuery(QLatin1String(key));
        expected << QStringLiteral(
            " Select * From xxCode Where CodeType = 'PayType'  And Dscp = '悠遊卡' ");
        for (const char* key : {"UseNatecCard",       "CustCheckType",    "CheckTblTime",
                                "InputServID",        "S2ItemDeductAmt",  "InputCardType",
                                "InputCardNo",        "PrintOrderNoAmt",  "KPPrintMenuRemark",
                                "CashDrawerPassword", "InputSignID",      "InputCustCheck",
                                "KPFontSize",         "TakeOutPriceType", "BatchKey",
                                "TakeOutNS",          "TakeOutND",        "UseXPay",
                                "InvNoPrintS2",       "CheckSetS2",       "CheckLastOrderTime",
                                "UseItemReturn",      "CalcWeekDayNS",    "CustApp",
                                "AutoAddS2item",      "AutoSet"})
            expected << paramQuery(QLatin1String(key));
        // Comparing whole lists means any extra statement, such as a write, or any reordering
        // fails the case.
        QCOMPARE(recorder.statements, expected);
        QVERIFY(dialogs->calls.isEmpty());
    }

    // Unreadable stored values (missing, null, empty, not a date) fall back to today, warn, and
    // are written back. Readable ones are only normalised in memory: "2009/6/3" gives BusinessDate
    // "2009/06/03" while the row keeps "2009/6/3".
    void businessDate_data() {
        QTest::addColumn<QVariant>("stored"); // an invalid QVariant: no row at all
        QTest::addColumn<QString>("businessDate");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<bool>("warned");

        const QString today = kToday.toString(QStringLiteral("yyyy/MM/dd"));
        const QString yesterday = kToday.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"));
        QTest::newRow("missing") << QVariant() << today << today << true;
        // A QString-typed variant with no value is valid but null, so setParam stores SQL NULL,
        // unlike "missing", which leaves no row.
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << today << today << true;
        QTest::newRow("empty") << QVariant(QString("")) << today << today << true;
        QTest::newRow("not a date") << QVariant(QString("ABC")) << today << today << true;
        QTest::newRow("short form kept") << QVariant(QString("2009/6/3")) << "2009/06/03"
                                         << "2009/6/3" << false;
        QTest::newRow("dashes") << QVariant(QString("2009-06-03")) << "2009/06/03"
                                << "2009-06-03" << false;
        QTest::newRow("yesterday") << QVariant(yesterday) << yesterday << yesterday << false;
    }

    void businessDate() {
        QFETCH(QVariant, stored);
        QFETCH(QString, businessDate);
        QFETCH(QString, storedAfter);
        QFETCH(bool, warned);
        // Cleared first so the "missing" row really has no OPDATE row; every other row inserts its
        // value again.
        db->exec(QStringLiteral("DELETE FROM xxPARAM WHERE ParamID = 'OPDATE'"));
        if (stored.isValid())
            setParam(QStringLiteral("OPDATE"), stored);

        StatementRecorder recorder;
        fdQD3_InitQD3();

        QCOMPARE(posSettings().BusinessDate, businessDate);
        // The digits form is the business date without slashes, e.g. "2024/05/06" gives
        // "20240506".
        QCOMPARE(posSettings().BusinessDateDigits, QString(businessDate).remove('/'));
        QCOMPARE(db->scalar("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'OPDATE'").toString(),
                 storedAfter);
        // Exactly one row afterwards: the insert that follows the update for a missing row must
        // not leave a duplicate.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM xxPARAM WHERE ParamID = 'OPDATE'").toInt(), 1);
        const QStringList boxes = dialogs->callsStartingWith(QStringLiteral("messageBox"));
        if (warned) {
            QCOMPARE(boxes,
                     QStringList{QStringLiteral("messageBox|歐恩票券上傳作業|營業日期設定錯誤\r\n"
                                                "重設為: ") +
                                 businessDate});
            // Update first; a missing row is then inserted.
            QStringList writes = {
                QStringLiteral("Update xxPARAM  Set ParamValue = '%1' , UpdDate = "
                               "%2 WHERE ParamID = 'OPDATE'")
                    .arg(businessDate, globals().DBNow)};
            // Only a missing row needs the insert, since the update alone already rewrites an
            // existing null, empty or unreadable value.
            if (!stored.isValid())
                writes << QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue, FileDate)  "
                                         "VALUES ( 'OPDATE' , '%1' , %2)")
                              .arg(businessDate, globals().DBNow);
            // The writes must come right after the OPDATE query and be followed at once by the
            // StoreID query. For "missing" that is at+1 and at+2, then StoreID at at+3.
            const qsizetype at = recorder.statements.indexOf(paramQuery("OPDATE"));
            QCOMPARE(recorder.statements.mid(at + 1, writes.size()), writes);
            QCOMPARE(recorder.statements.value(at + writes.size() + 1), paramQuery("StoreID"));
        } else {
            QVERIFY(boxes.isEmpty());
            // An accepted stored date must not be rewritten, not even to its normalised form.
            QVERIFY(!recorder.statements.join('\n').contains(QLatin1String("Update xxPARAM")));
        }
    }

protected:
    // Set once at construction; the owned objects below are recreated by init for every case.
    TestDatabase::Kind kind;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;

    // Replaces any existing row for the key. A null variant becomes SQL NULL; any other value is
    // stored as a quoted string.
    void setParam(const QString& key, const QVariant& value) {
        db->exec(QStringLiteral("DELETE FROM xxPARAM WHERE ParamID = '%1'").arg(key));
        const QString literal =
            value.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + value.toString() + '\'';
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('%1', %2)")
                     .arg(key, literal));
    }

    // Writes a [PARAM] section with CRLF line ends in Big5 to the ini path, replacing the file; on
    // a failed open, QVERIFY records the failure and returns.
    void writeIni(const QStringList& lines) {
        QFile file(globals().IniFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Big5::fromUnicode(QStringLiteral("[PARAM]\r\n") + lines.join("\r\n") + "\r\n"));
    }

    // Decodes the file from Big5; an empty string when it cannot be opened, e.g. when no log was
    // written.
    static QString readBig5(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
    }

    QString traceLog() const { return readBig5(globals().LogFile); }
    QString errorLog() const { return readBig5(globals().ErrFile); }
};

// The slots of the shared cases, for the test class deriving from Qd3Cases.
#define QD3_CASE_SLOTS                                                                             \
    void init() {                                                                                  \
        Qd3Cases::init();                                                                          \
    }                                                                                              \
    void cleanup() {                                                                               \
        Qd3Cases::cleanup();                                                                       \
    }                                                                                              \
    void parameterQueriesGoOutInOrder() {                                                          \
        Qd3Cases::parameterQueriesGoOutInOrder();                                                  \
    }                                                                                              \
    void businessDate_data() {                                                                     \
        Qd3Cases::businessDate_data();                                                             \
    }                                                                                              \
    void businessDate() {                                                                          \
        Qd3Cases::businessDate();                                                                  \
    }

// The voucher table on a real database, SQLite and PostgreSQL: creating it, storing, changing and
// deleting vouchers under the host's mark, listing a day, and the read's write as one.
#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/literals.h"
#include "db/dbclient.h"
#include "recordingdialogs.h"
#include "testdatabase.h"
#include "vouchers/voucherstore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const VoucherStore::Day kDay{QStringLiteral("2024/05/06"), QStringLiteral("001")};

Voucher giftVoucher(const QString& bill, const char* amount) {
    Voucher voucher;
    voucher.bill = bill;
    voucher.reference = QStringLiteral("GV500");
    voucher.amount = Money::parse(QString::fromLatin1(amount)).value();
    return voucher;
}

Voucher staffCoupon(const QString& bill, const QString& coupon, const char* amount) {
    Voucher voucher = giftVoucher(bill, amount);
    voucher.payCode = PayCode::StaffCoupon;
    voucher.reference.clear();
    voucher.company = QStringLiteral("OA");
    voucher.staff = QStringLiteral("E12345");
    voucher.coupon = coupon;
    return voucher;
}

QDateTime dateOf(const QVariant& value) {
    QDateTime result;
    return parseDateText(value, result) ? result : QDateTime();
}

QString errorLog() {
    QFile file(globals().ErrFile);
    return file.open(QIODevice::ReadOnly) ? Big5::toUnicode(file.readAll()) : QString();
}

} // namespace

class VoucherStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { addDatabaseKindRows(); }

    void init() {
        FETCH_DATABASE_KIND(kind);
        databaseKind = kind;
        folder = std::make_unique<QTemporaryDir>();
        globals().ErrFile = folder->filePath(QStringLiteral("ROZAV.ERR"));
        globals().LogFile = folder->filePath(QStringLiteral("ROZAV.LOG"));
        db = std::make_unique<TestDatabase>(kind);
        db->openShared();
        dialogs = std::make_unique<RecordingDialogs>();
        store = std::make_unique<VoucherStore>(sharedConnection());
    }

    void cleanup() {
        store.reset();
        dialogs.reset();
        db.reset();
        folder.reset();
    }

    void tableCreatedWhenMissing() {
        QVERIFY(!store->tableExists());
        StatementRecorder recorder;
        QVERIFY(store->createTable());
        QCOMPARE(recorder.statements,
                 VoucherStore::createTableStatements(sharedConnection().dialect()));
        QVERIFY(store->tableExists());
        QCOMPARE(indexNames().size(), indexCount());
        QVERIFY(!store->createTable()); // it exists: nothing is created twice
        QVERIFY(errorLog().isEmpty());  // neither routine logs
    }

    // A table an older program made has three indexes; the missing ones are added once.
    void missingIndexesAdded() {
        const QStringList statements =
            VoucherStore::createTableStatements(sharedConnection().dialect());
        for (int i = 0; i < 4; ++i)
            sharedConnection().execute(statements.at(i));
        QCOMPARE(indexNames().size(), 3);
        store->addMissingIndexes();
        QCOMPARE(indexNames().size(), indexCount());
        store->addMissingIndexes(); // already there: nothing happens, nothing is logged
        QCOMPARE(indexNames().size(), indexCount());
        QVERIFY(errorLog().isEmpty());
    }

    void insertGivesTheDatabasesNumber() {
        QVERIFY(store->createTable());
        Voucher first = giftVoucher(QStringLiteral("A0001"), "-12.5");
        Voucher second = staffCoupon(QStringLiteral("A0002"), QStringLiteral("C00001"), "0.0001");
        StatementRecorder recorder;
        QVERIFY(store->insert(first, kDay));
        QVERIFY(store->insert(second, kDay));

        QCOMPARE(recorder.statements.size(), 2); // the number comes back with each insert
        QVERIFY(first.rno && second.rno);
        QVERIFY(*second.rno > *first.rno);
        const QVariantList row =
            db->rows(QStringLiteral("SELECT CheckDate, PAY_CODE, PAY_REF, PAY_AMT, ORNFlag, "
                                    "OUTLET, FileDate FROM ORN_TK WHERE RNo = %1")
                         .arg(*second.rno))
                .value(0);
        QCOMPARE(dateOf(row.value(0)), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        QCOMPARE(row.value(1).toString(), QStringLiteral("BE"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("OA  E12345C00001"));
        QCOMPARE(Money::fromDatabase(row.value(3)), Money::fromMinorUnits(1));
        QCOMPARE(row.value(4).toString(), QString());
        QCOMPARE(row.value(5).toString(), QStringLiteral("001"));
        QVERIFY(!row.value(6).isNull()); // stamped by the server
    }

    // A host may keep a trigger on ORN_TK that writes a keyed table of its own: the number an
    // insert gives back is still that of its own row.
    void insertNumberIsItsOwnRowsUnderATrigger() {
        QVERIFY(store->createTable());
        db->keepInsertJournal();
        Voucher first = giftVoucher(QStringLiteral("A0001"), "100");
        Voucher second = giftVoucher(QStringLiteral("A0002"), "200");
        QVERIFY(store->insert(first, kDay));
        QVERIFY(store->insert(second, kDay));
        for (const Voucher& voucher : {first, second})
            QCOMPARE(db->scalar(QStringLiteral("SELECT RNo FROM ORN_TK WHERE CheckSeq = '%1'")
                                    .arg(voucher.bill))
                         .toLongLong(),
                     *voucher.rno);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM INSERT_JOURNAL").toInt(), 2);
    }

    // The day's listing gives typed vouchers back exactly as they were stored.
    void listingGivesTypedVouchers() {
        QVERIFY(store->createTable());
        Voucher coupon = staffCoupon(QStringLiteral("A0002"), QStringLiteral("C00001"), "150");
        Voucher voucher = giftVoucher(QStringLiteral("A0001"), "-1234567.8765");
        Voucher otherDay = giftVoucher(QStringLiteral("A0000"), "1");
        QVERIFY(store->insert(coupon, kDay));
        QVERIFY(store->insert(voucher, kDay));
        QVERIFY(store->insert(otherDay, {QStringLiteral("2024/05/05"), kDay.outlet}));
        db->exec(QStringLiteral("UPDATE ORN_TK SET ORNFlag = 'Y' WHERE RNo = %1").arg(*coupon.rno));

        const QList<Voucher> listed = store->listDay(kDay.businessDate);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].rno, voucher.rno);
        QCOMPARE(listed[0].payCode, PayCode::GiftVoucher);
        QCOMPARE(listed[0].reference, QStringLiteral("GV500"));
        QCOMPARE(listed[0].amount, voucher.amount);
        QCOMPARE(listed[1].rno, coupon.rno);
        QCOMPARE(listed[1].payCode, PayCode::StaffCoupon);
        QCOMPARE(listed[1].key(), QStringLiteral("A0002_C00001"));
        QCOMPARE(listed[1].company, QStringLiteral("OA  "));
        QCOMPARE(listed[1].staff, QStringLiteral("E12345"));
        QCOMPARE(listed[1].amount, Money::fromWhole(150));
        QCOMPARE(listed[1].mark, QStringLiteral("Y"));
    }

    void updateKeepsFileDate() {
        QVERIFY(store->createTable());
        Voucher voucher = giftVoucher(QStringLiteral("A0001"), "500");
        QVERIFY(store->insert(voucher, kDay));
        const QString where = QStringLiteral(" WHERE RNo = %1").arg(*voucher.rno);
        db->exec(QStringLiteral("UPDATE ORN_TK SET FileDate = '2001-02-03 04:05:06'") + where);

        voucher.bill = QStringLiteral("B0002");
        voucher.amount = Money::parse(QStringLiteral("750.25")).value();
        QCOMPARE(store->update(voucher, kDay), VoucherStore::Change::Done);

        const QVariantList row =
            db->rows(QStringLiteral("SELECT CheckSeq, PAY_AMT, FileDate FROM ORN_TK") + where)
                .value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("B0002"));
        QCOMPARE(Money::fromDatabase(row.value(1)), voucher.amount);
        QCOMPARE(dateOf(row.value(2)), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    }

    void textsRoundTrip() {
        QVERIFY(store->createTable());
        Voucher voucher = giftVoucher(QStringLiteral(" O'Neil的單 "), "500");
        voucher.reference = QStringLiteral("禮券'五百'元\\");
        QVERIFY(store->insert(voucher, kDay));
        const QVariantList row =
            db->rows(QStringLiteral("SELECT CheckSeq, PAY_REF FROM ORN_TK WHERE RNo = %1")
                         .arg(*voucher.rno))
                .value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("O'Neil的單"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("禮券'五百'元\\"));
    }

    void overLongValueFails_data() {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("outlet");
        QTest::addColumn<QString>("reference");

        QTest::newRow("outlet of four") << "A0001"
                                        << "0012"
                                        << "GV500";
        QTest::newRow("Chinese outlet of four") << "A0001"
                                                << "台北一店"
                                                << "GV500";
        QTest::newRow("reference of 17") << "A0001"
                                         << "001"
                                         << "GV-1234567890-ABC";
        QTest::newRow("bill number of 13") << "A000000000001"
                                           << "001"
                                           << "GV500";
    }

    void overLongValueFails() {
        QFETCH(QString, bill);
        QFETCH(QString, outlet);
        QFETCH(QString, reference);
        QVERIFY(store->createTable());
        Voucher voucher = giftVoucher(bill, "500");
        voucher.reference = reference;

        QVERIFY(!store->insert(voucher, {kDay.businessDate, outlet}));

        QVERIFY(!voucher.isStored());
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 0);
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (ADD_ORN_TK)")), 1);
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    void failingUpdateIsReported() {
        QVERIFY(store->createTable());
        Voucher voucher = giftVoucher(QStringLiteral("A0001"), "500");
        QVERIFY(store->insert(voucher, kDay));
        QCOMPARE(store->update(voucher, {kDay.businessDate, QStringLiteral("0012")}),
                 VoucherStore::Change::Failed);
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (UPD_ORN_TK)")), 1);
        QCOMPARE(db->scalar("SELECT OUTLET FROM ORN_TK").toString(), QStringLiteral("001"));
    }

    // A row the host has marked since it was listed, or one that is gone, is neither changed nor
    // deleted, and the caller learns so; an unmarked row (mark null or empty) is.
    void changesOnlyUnmarkedRows_data() {
        QTest::addColumn<QString>("markSql"); // how the row stands when the change comes
        QTest::addColumn<bool>("changes");

        QTest::newRow("mark empty") << "UPDATE ORN_TK SET ORNFlag = ''" << true;
        QTest::newRow("mark null") << "UPDATE ORN_TK SET ORNFlag = NULL" << true;
        QTest::newRow("marked by the host") << "UPDATE ORN_TK SET ORNFlag = 'Y'" << false;
        QTest::newRow("row gone") << "DELETE FROM ORN_TK" << false;
    }

    void changesOnlyUnmarkedRows() {
        QFETCH(QString, markSql);
        QFETCH(bool, changes);
        QVERIFY(store->createTable());
        Voucher listed = giftVoucher(QStringLiteral("A0001"), "500");
        QVERIFY(store->insert(listed, kDay));
        const int before = db->scalar("SELECT COUNT(*) FROM ORN_TK WHERE PAY_AMT = 500").toInt();
        db->exec(markSql);
        const VoucherStore::Change expected =
            changes ? VoucherStore::Change::Done : VoucherStore::Change::RowGone;

        Voucher edited = listed;
        edited.amount = Money::fromWhole(900);
        QCOMPARE(store->update(edited, kDay), expected);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK WHERE PAY_AMT = 900").toInt(),
                 changes ? 1 : 0);
        if (!changes)
            QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK WHERE PAY_AMT = 500").toInt(),
                     markSql.startsWith(QLatin1String("DELETE")) ? 0 : before);

        QCOMPARE(store->remove(listed), expected);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(),
                 changes || markSql.startsWith(QLatin1String("DELETE")) ? 0 : 1);
        QVERIFY(errorLog().isEmpty());
    }

    // What the read writes is seen by others only once it has ended, all of it at once; a read
    // that stops early keeps what it stored.
    void dayWriteIsSeenWhole() {
        QVERIFY(store->createTable());
        Voucher handEntered = giftVoucher(QStringLiteral("A0000"), "5");
        QVERIFY(store->insert(handEntered, kDay));
        {
            DayWrite write(*store);
            QCOMPARE(store->clearGiftVouchers(kDay.businessDate), 1);
            Voucher first = giftVoucher(QStringLiteral("A0001"), "100");
            Voucher second = giftVoucher(QStringLiteral("A0002"), "200");
            QVERIFY(store->insert(first, kDay));
            QVERIFY(store->insert(second, kDay));
            store->updateAmount(*second.rno, Money::fromWhole(250));
            // Another connection still sees the day as it was before the read.
            QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 1);
            QCOMPARE(db->scalar("SELECT CheckSeq FROM ORN_TK").toString(), QStringLiteral("A0000"));
        } // ended without commit(): what was stored is kept
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 2);
        QCOMPARE(Money::fromDatabase(db->scalar("SELECT SUM(PAY_AMT) FROM ORN_TK")),
                 Money::fromWhole(350));
    }

    // One voucher the table refuses costs that voucher alone: the read goes on and keeps the
    // others (PostgreSQL would otherwise abort the whole write at the first failure).
    void failedInsertWithinDayWriteKeepsTheOthers() {
        QVERIFY(store->createTable());
        {
            DayWrite write(*store);
            Voucher refused = giftVoucher(QStringLiteral("A000000000001"), "1");
            Voucher kept = giftVoucher(QStringLiteral("A0002"), "2");
            QVERIFY(!store->insert(refused, kDay));
            QVERIFY(store->insert(kept, kDay));
            write.commit();
        }
        QCOMPARE(db->scalar("SELECT CheckSeq FROM ORN_TK").toString(), QStringLiteral("A0002"));
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (ADD_ORN_TK)")), 1);
        // The connection is back outside any transaction: a change stands on its own at once.
        Voucher later = giftVoucher(QStringLiteral("A0003"), "3");
        QVERIFY(store->insert(later, kDay));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 2);
    }

    // A statement the database refuses within the read undoes itself alone: what was stored
    // before and after it is committed (on PostgreSQL the refusal would otherwise abort the
    // whole write, and its commit quietly roll everything back).
    void refusedStatementWithinDayWriteUndoesItselfAlone() {
        QVERIFY(store->createTable());
        db->refuseAmountChanges();
        Voucher first = giftVoucher(QStringLiteral("A0001"), "100");
        Voucher second = giftVoucher(QStringLiteral("A0002"), "200");
        Voucher third = giftVoucher(QStringLiteral("A0003"), "300");
        {
            DayWrite write(*store);
            QVERIFY(store->insert(first, kDay));
            QVERIFY(store->insert(second, kDay));
            QVERIFY_THROWS_EXCEPTION(Failure,
                                     store->updateAmount(*second.rno, Money::fromWhole(250)));
            QVERIFY(store->insert(third, kDay));
            write.commit();
        }
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 3);
        QCOMPARE(Money::fromDatabase(db->scalar("SELECT SUM(PAY_AMT) FROM ORN_TK")),
                 Money::fromWhole(600));
    }

    // A commit that does not go through is a failure, never a quiet loss of the read's rows.
    void commitThatFailsIsAFailure() {
        if (databaseKind != TestDatabase::Kind::PostgreSQL)
            QSKIP("the server going away at the commit");
        QVERIFY(store->createTable());
        const QVariant backend =
            sharedConnection().query(QStringLiteral("SELECT pg_backend_pid()")).value(0);
        DayWrite write(*store);
        Voucher voucher = giftVoucher(QStringLiteral("A0001"), "100");
        QVERIFY(store->insert(voucher, kDay));
        db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend.toInt()));

        QVERIFY_THROWS_EXCEPTION(Failure, write.commit());
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM ORN_TK").toInt(), 0);
    }

    // The read's amount update leaves a row the host has marked as it is, and says so.
    void amountUpdateLeavesAMarkedRow() {
        QVERIFY(store->createTable());
        Voucher coupon = staffCoupon(QStringLiteral("A0001"), QStringLiteral("C00001"), "50");
        QVERIFY(store->insert(coupon, kDay));
        db->exec(QStringLiteral("UPDATE ORN_TK SET ORNFlag = 'UPLOADED'"));

        QCOMPARE(store->updateAmount(*coupon.rno, Money::fromWhole(100)),
                 VoucherStore::Change::RowGone);
        QCOMPARE(Money::fromDatabase(db->scalar("SELECT PAY_AMT FROM ORN_TK")),
                 Money::fromWhole(50));
    }

    // A Chinese staff code is laid in and listed by Big5 bytes: the listing gives the staff code
    // and coupon number as they were entered.
    void chineseStaffCodeRoundTrips() {
        QVERIFY(store->createTable());
        Voucher coupon = staffCoupon(QStringLiteral("A0001"), QStringLiteral("C00001"), "50");
        coupon.staff = QStringLiteral("王小明");
        QVERIFY(store->insert(coupon, kDay));
        QCOMPARE(db->scalar("SELECT PAY_REF FROM ORN_TK").toString(),
                 QStringLiteral("OA  王小明C00001"));

        const QList<Voucher> listed = store->listDay(kDay.businessDate);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].staff, QStringLiteral("王小明"));
        QCOMPARE(listed[0].coupon, QStringLiteral("C00001"));
        QCOMPARE(listed[0].key(), QStringLiteral("A0001_C00001"));
        QCOMPARE(listed[0].payRef(), coupon.payRef());
    }

    // A database where the table cannot be made tells why in the error log: a user who may not
    // create tables (on PostgreSQL 15 only the database's owner may, in its public schema).
    void creationFailureIsLogged() {
        if (databaseKind != TestDatabase::Kind::PostgreSQL)
            QSKIP("a user without the right to create tables");
        db->exec(QStringLiteral("DO $$ BEGIN CREATE ROLE rozav_clerk LOGIN; EXCEPTION WHEN "
                                "duplicate_object THEN NULL; END $$"));
        db->exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        sharedConnection().open(
            db->connectionString().replace(QRegularExpression(QStringLiteral("User ID=[^;]*")),
                                           QStringLiteral("User ID=rozav_clerk")));
        QVERIFY(!VoucherStore(sharedConnection()).ensureTable());
        const QString log = errorLog();
        QCOMPARE(log.count(QStringLiteral("處理程序: (fmROZAV_CreateTable)")), 1);
        QVERIFY2(log.contains(QStringLiteral("permission denied")), qPrintable(log));
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("messageBox")).size(), 0);
    }

    // ORN_TK locked by another program: the listing and an edit each end within their time-out,
    // with a failure that says what waited.
    void lockedTableEndsInATimeOut() {
        QVERIFY(store->createTable());
        Voucher voucher = giftVoucher(QStringLiteral("A0001"), "100");
        QVERIFY(store->insert(voucher, kDay));
        TestDatabase::shortenSharedWaits();
        db->lockVoucherTable();
        QElapsedTimer waited;
        waited.start();
        if (databaseKind == TestDatabase::Kind::PostgreSQL) {
            try {
                store->listDay(kDay.businessDate);
                QFAIL("the listing did not wait");
            } catch (const Failure& failure) {
                QVERIFY2(failure.message.contains(QStringLiteral("等候資料庫逾時")),
                         qPrintable(failure.message));
                QVERIFY(failure.message.contains(QStringLiteral("select rno")));
            }
        } else {
            QCOMPARE(store->listDay(kDay.businessDate).size(), 1); // readers never wait here
        }
        voucher.amount = Money::fromWhole(900);
        QCOMPARE(store->update(voucher, kDay), VoucherStore::Change::Failed);
        db->releaseLock();
        QVERIFY2(waited.elapsed() < 10000, qPrintable(QString::number(waited.elapsed())));
        const QString log = errorLog();
        QCOMPARE(log.count(QStringLiteral("處理程序: (UPD_ORN_TK)")), 1);
        QVERIFY2(log.contains(QStringLiteral("等候資料庫逾時")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("UPDATE ORN_TK SET")));
    }

    // The earlier days that still hold records without the host's mark, oldest first, counted
    // and summed exactly by kind; the business date itself, later days, days outside the window
    // and marked records stay out.
    void openDaysBefore() {
        QVERIFY(store->createTable());
        struct Stored {
            const char* date;
            PayCode kind;
            const char* amount;
            const char* mark; // nullptr: the column left null
        };
        const Stored stored[] = {
            {"2024/04/28", PayCode::GiftVoucher, "9", ""},  // a day before the window
            {"2024/04/29", PayCode::StaffCoupon, "20", ""}, // its first day
            {"2024/05/01", PayCode::GiftVoucher, "0.1", ""},
            {"2024/05/01", PayCode::GiftVoucher, "0.1", nullptr},
            {"2024/05/01", PayCode::GiftVoucher, "0.1", ""},
            {"2024/05/03", PayCode::GiftVoucher, "70", "Y"}, // handed over
            {"2024/05/05", PayCode::GiftVoucher, "100.25", ""},
            {"2024/05/05", PayCode::GiftVoucher, "50", "OK"},
            {"2024/05/05", PayCode::StaffCoupon, "150", ""},
            {"2024/05/05", PayCode::StaffCoupon, "-10.5", nullptr},
            {"2024/05/06", PayCode::GiftVoucher, "500", ""}, // the business date
            {"2024/05/07", PayCode::StaffCoupon, "60", ""},
        };
        const QDate businessDate(2024, 5, 6);
        const int window = 7;
        QMap<QDate, OpenDay> expected;
        for (const Stored& record : stored) {
            Voucher voucher =
                record.kind == PayCode::GiftVoucher
                    ? giftVoucher(QStringLiteral("B1"), record.amount)
                    : staffCoupon(QStringLiteral("B1"), QStringLiteral("C1"), record.amount);
            voucher.mark = QString::fromLatin1(record.mark);
            QVERIFY(store->insert(voucher, {QString::fromLatin1(record.date), kDay.outlet}));
            if (!record.mark)
                db->exec(QStringLiteral("UPDATE ORN_TK SET ORNFlag = NULL WHERE RNo = %1")
                             .arg(*voucher.rno));
            const QDate date =
                QDate::fromString(QString::fromLatin1(record.date), QStringLiteral("yyyy/MM/dd"));
            if (voucher.mark.isEmpty() && date >= businessDate.addDays(-window) &&
                date < businessDate) {
                OpenDay& day = expected[date];
                day.date = date;
                (voucher.payCode == PayCode::GiftVoucher ? day.giftVouchers : day.staffCoupons)++;
                (voucher.payCode == PayCode::GiftVoucher ? day.giftTotal : day.staffTotal) +=
                    voucher.amount;
            }
        }

        const QList<OpenDay> open = store->openDaysBefore(businessDate, window);

        const QList<OpenDay> wanted = expected.values();
        QCOMPARE(open.size(), wanted.size());
        for (qsizetype i = 0; i < open.size(); ++i) {
            const OpenDay& want = wanted.at(i);
            QCOMPARE(open[i].date, want.date);
            QCOMPARE(open[i].giftVouchers, want.giftVouchers);
            QCOMPARE(open[i].giftTotal, want.giftTotal);
            QCOMPARE(open[i].staffCoupons, want.staffCoupons);
            QCOMPARE(open[i].staffTotal, want.staffTotal);
        }
        QVERIFY(store->openDaysBefore(businessDate, 0).isEmpty());
        QVERIFY(errorLog().isEmpty());
    }

private:
    QStringList indexNames() {
        const QString sql =
            databaseKind == TestDatabase::Kind::SQLite
                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                 "name LIKE 'IDX_ORN_TK_%'")
                : QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname LIKE "
                                 "'idx_orn_tk_%'");
        QStringList names;
        for (const QVariantList& row : db->rows(sql))
            names << row.value(0).toString();
        return names;
    }

    // Six indexes on both kinds, and on SQLite one for the day's staff coupons.
    int indexCount() const { return databaseKind == TestDatabase::Kind::SQLite ? 7 : 6; }

    TestDatabase::Kind databaseKind = TestDatabase::Kind::SQLite;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<RecordingDialogs> dialogs;
    std::unique_ptr<VoucherStore> store;
};

QTEST_MAIN(VoucherStoreTest)
#include "tst_voucherstore.moc"

// The voucher store's statement texts, piece by piece, for every database kind.
#include "base/globals.h"
#include "db/dbclient.h"
#include "vouchers/voucherstore.h"

#include <QTest>

namespace {

// A voucher with row number 7, bill A001, reference GV500 and 500 whole units; its pay code is
// left at its default, which the expected texts below write as 'VR'.
Voucher sampleVoucher() {
    Voucher voucher;
    voucher.rno = 7;
    voucher.bill = QStringLiteral("A001");
    voucher.reference = QStringLiteral("GV500");
    voucher.amount = Money::fromWhole(500);
    return voucher;
}

// The business date and outlet every statement here is built for: the date comes out as
// '2009/06/03 00:00:00' and the outlet as '01'.
const VoucherStore::Day kDay{QStringLiteral("2009/06/03"), QStringLiteral("01")};

// Shared by every database kind's insert, so each data row differs from another only in what comes
// before or after this text.
const QString kInsertColumns = QStringLiteral(
    "INSERT INTO ORN_TK (  CheckDate,  CheckSeq,  PAY_CODE,  PAY_REF,  PAY_AMT,  ORNFlag,  OUTLET, "
    " Remark,  FileDate  )");
// An empty mark and remark are written as '' rather than NULL, and FileDate takes the server's
// clock through the text initTestCase sets.
const QString kInsertValues = QStringLiteral(
    " VALUES ( '2009/06/03 00:00:00', 'A001', 'VR', 'GV500', 500, '', '01', '', getDate()) ");

} // namespace

class VoucherStatementsTest : public QObject {
    Q_OBJECT

private slots:
    // The builders read the date quote and the server-clock text from globals(); every expected
    // string below assumes these two values, and initTestCase runs before any other slot.
    void initTestCase() {
        globals().DateQuote = QStringLiteral("'");
        globals().DBNow = QStringLiteral("getDate()");
    }

    // Four kinds, Access and Oracle among them, are expected to get the very same SQL Server-style
    // texts.
    void createStatementOfSqlServerKinds_data() {
        QTest::addColumn<QString>("dbType");
        for (const char* kind : {"MS_SQL", "SQL_DB", "ACCESS", "ORACLE"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // QCOMPARE on QStringList also checks order: the table comes first, then the five indexes, so
    // each index is made on a table that already exists.
    void createStatementOfSqlServerKinds() {
        QFETCH(QString, dbType);
        const QStringList expected = {
            QStringLiteral(
                "CREATE TABLE ORN_TK ( RNo int IDENTITY (1, 1) NOT NULL , CheckDate "
                "datetime NULL , CheckSeq nvarchar (12)  NULL , PAY_CODE nvarchar (2)  "
                "NULL , PAY_REF nvarchar (16)  NULL , PAY_AMT money NULL , ORNFlag "
                "nvarchar (20)  NULL , OUTLET nvarchar (3)  NULL , Remark nvarchar (40)  "
                "NULL , FileDate datetime NULL , CONSTRAINT [PKeyORN_TK] PRIMARY KEY "
                "([RNo]))"),
            QStringLiteral(" CREATE  INDEX IDX_ORN_TK_CHEKCNO ON dbo.ORN_TK(CheckSeq) "),
            QStringLiteral(" CREATE  INDEX IDX_ORN_TK_OPDATE ON dbo.ORN_TK(CheckDate) "),
            QStringLiteral(" CREATE  INDEX IDX_ORN_TK_PAY_CODE ON dbo.ORN_TK(PAY_CODE) "),
            QStringLiteral(
                " CREATE  INDEX IDX_ORN_TK_DAY ON dbo.ORN_TK(CheckDate, CheckSeq, PAY_CODE) "),
            QStringLiteral(" CREATE  INDEX IDX_ORN_TK_PAY_REF ON dbo.ORN_TK(PAY_CODE, PAY_REF) ")};
        QCOMPARE(VoucherStore::createTableStatements(dbType), expected);
    }

    // Access and Oracle get the bare insert, while SQL Server and the other server get the number
    // back in the same batch; PostgreSQL and SQLite append RETURNING.
    void insertStatement_data() {
        QTest::addColumn<QString>("dbType");
        QTest::addColumn<QString>("expected");

        QTest::newRow("Access as sent before") << "ACCESS" << kInsertColumns + kInsertValues;
        QTest::newRow("Oracle as sent before") << "ORACLE" << kInsertColumns + kInsertValues;
        // One batch: SQL Server refuses OUTPUT without INTO on a table with a trigger, and
        // @@IDENTITY would give the number a trigger's own insert made.
        const QString sqlServer = "SET NOCOUNT ON; " + kInsertColumns + kInsertValues +
                                  "; SELECT SCOPE_IDENTITY() AS NewRNo";
        QTest::newRow("SQL Server") << "MS_SQL" << sqlServer;
        QTest::newRow("other server") << "SQL_DB" << sqlServer;
        // No space is added before RETURNING: the values text already ends in one.
        QTest::newRow("PostgreSQL") << "PG_SQL" << kInsertColumns + kInsertValues + "RETURNING RNo";
        QTest::newRow("SQLite") << "SQLITE" << kInsertColumns + kInsertValues + "RETURNING RNo";
    }

    // Every row, whatever its kind, is also checked for the two ways of getting the new number
    // that the comment in insertStatement_data rules out.
    void insertStatement() {
        QFETCH(QString, dbType);
        const QString built = VoucherStore::insertSql(sampleVoucher(), kDay, dbType);
        QTEST(built, "expected");
        QVERIFY(!built.contains(QLatin1String("@@IDENTITY")));
        QVERIFY(!built.contains(QLatin1String("OUTPUT")));
    }

    // Every session bounds its waits where its kind lets it; a time-out is then a failure.
    void sessionLimits_data() {
        QTest::addColumn<QString>("dbType");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("PostgreSQL")
            << "PG_SQL"
            << QStringList{"SET lock_timeout = '60s'", "SET statement_timeout = '300s'"};
        QTest::newRow("SQLite") << "SQLITE" << QStringList{"PRAGMA busy_timeout = 60000"};
        // SQL Server counts in milliseconds, so 60000 here is the same 60 seconds PostgreSQL is
        // given as '60s'.
        QTest::newRow("SQL Server") << "MS_SQL" << QStringList{"SET LOCK_TIMEOUT 60000"};
        QTest::newRow("other server") << "SQL_DB" << QStringList{"SET LOCK_TIMEOUT 60000"};
        // Access gets no statements at all, so its waits stay unbounded.
        QTest::newRow("Access") << "ACCESS" << QStringList{};
    }
    void sessionLimits() {
        QFETCH(QString, dbType);
        QTEST(Connection::sessionLimitStatements(dbType), "expected");
    }

    // Each text is built while the rows are made, so statementTexts only compares the two strings.
    void statementTexts_data() {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");

        Voucher coupon = sampleVoucher();
        // The pay code becomes 'BE' and the reference is built from company, staff and coupon: "
        // ORN1", "S00001" and "123" come out as 'ORN1S00001123', with the leading space dropped.
        coupon.payCode = PayCode::StaffCoupon;
        coupon.company = QStringLiteral(" ORN1");
        coupon.staff = QStringLiteral("S00001");
        coupon.coupon = QStringLiteral("123");
        coupon.amount = Money::parse(QStringLiteral("-12.5")).value();
        // The apostrophe is doubled in the text ('it''s'), so the mark stays one string literal.
        coupon.mark = QStringLiteral("it's");

        // 1 <> 1 matches no row, so the query can only fail when the table itself is missing.
        QTest::newRow("existence check")
            << VoucherStore::checkTableSql() << "Select * from ORN_TK Where 1 <> 1 ";
        // Update and delete touch a row only while the host has not marked it.
        QTest::newRow("update")
            << VoucherStore::updateSql(sampleVoucher(), kDay)
            << "UPDATE ORN_TK SET  CheckDate = '2009/06/03 00:00:00',  CheckSeq = 'A001',  "
               "PAY_CODE = 'VR',  PAY_REF = 'GV500',  PAY_AMT = 500,  ORNFlag = '',  OUTLET = "
               "'01',  Remark = '',  FileDate =  FileDate  WHERE RNo = 7 and (ORNFlag is null or "
               "ORNFlag = '') ";
        QTest::newRow("update of a staff coupon")
            << VoucherStore::updateSql(coupon, kDay)
            << "UPDATE ORN_TK SET  CheckDate = '2009/06/03 00:00:00',  CheckSeq = 'A001',  "
               "PAY_CODE = 'BE',  PAY_REF = 'ORN1S00001123',  PAY_AMT = -12.5,  ORNFlag = "
               "'it''s',  OUTLET = '01',  Remark = '',  FileDate =  FileDate  WHERE RNo = 7 and "
               "(ORNFlag is null or ORNFlag = '') ";
        QTest::newRow("day listing")
            << VoucherStore::dayListingSql("2009/06/03")
            << " select rno , checkdate, checkseq, pay_code ,pay_ref, pay_amt , ORNFlag from "
               "orn_tk  where checkdate = '2009/06/03 00:00:00' order by checkseq , pay_code ";
        // Only gift vouchers ('VR') of that date are deleted, and the text has no condition on
        // ORNFlag, so marked rows of the day go too.
        QTest::newRow("gift-voucher clearing")
            << VoucherStore::giftVoucherClearingSql("2009/06/03")
            << "Delete from ORN_TK  Where CheckDate = '2009/06/03 00:00:00'   and Pay_code = 'VR' ";
        // The read's amount update, like update and delete, leaves a marked row alone.
        QTest::newRow("amount update")
            << VoucherStore::amountUpdateSql(Money::parse("1250.5").value(), 7)
            << "update orn_tk set pay_amt = 1250.5 Where rno = 7 and (ORNFlag is null or ORNFlag "
               "= '') ";
        // The amount is printed in plain decimals with all four places kept: no exponent and no
        // rounding to cents.
        QTest::newRow("negative amount, four decimals")
            << VoucherStore::amountUpdateSql(Money::parse("-0.0001").value(), 12)
            << "update orn_tk set pay_amt = -0.0001 Where rno = 12 and (ORNFlag is null or "
               "ORNFlag = '') ";
        // 9223372036854775807 is the largest signed 64-bit value; read with four decimals it is
        // written out exactly, with no loss to floating point.
        QTest::newRow("large amount")
            << VoucherStore::amountUpdateSql(Money::parse("922337203685477.5807").value(), 3)
            << "update orn_tk set pay_amt = 922337203685477.5807 Where rno = 3 and (ORNFlag is "
               "null or ORNFlag = '') ";
        // A delete needs only the row number; the mark condition is added by the builder itself.
        QTest::newRow("record delete")
            << VoucherStore::deleteSql(7)
            << "Delete from orn_tk  Where RNO = 7 and (ORNFlag is null or ORNFlag = '') ";
    }

    void statementTexts() {
        QFETCH(QString, built);
        QTEST(built, "expected");
    }
};

QTEST_MAIN(VoucherStatementsTest)
#include "tst_voucherstatements.moc"

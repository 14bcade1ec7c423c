// The voucher store's statement texts, piece by piece, for every database kind.
#include "base/globals.h"
#include "workstation/orntk.h"

#include <QTest>

namespace {

// Fixed values, RNo 7 among them, so every statement built from this record can be compared
// character for character.
ORN_TK_Rec sampleRecord() {
    ORN_TK_Rec rec;
    rec.RNo = 7;
    rec.CheckDate = QStringLiteral("2009/06/03");
    rec.CheckSeq = QStringLiteral("A001");
    rec.PAY_CODE = QStringLiteral("VR");
    rec.PAY_REF = QStringLiteral("GV500");
    rec.PAY_AMT = QStringLiteral("500");
    rec.ORNFlag = QString();
    rec.OUTLET = QStringLiteral("01");
    rec.Remark = QString();
    return rec;
}

// The column list and the values part are kept apart because the SQL Server kinds put OUTPUT
// INSERTED.RNo between them, while PostgreSQL and SQLite append RETURNING RNo after the values.
const QString kInsertColumns = QStringLiteral(
    "INSERT INTO ORN_TK (  CheckDate,  CheckSeq,  PAY_CODE,  PAY_REF,  PAY_AMT,  ORNFlag,  OUTLET, "
    " Remark,  FileDate  )");
// The date gains a midnight time, PAY_AMT goes in unquoted as a number, and FileDate takes the
// DBNow text that initTestCase sets.
const QString kInsertValues = QStringLiteral(
    " VALUES ( '2009/06/03 00:00:00', 'A001', 'VR', 'GV500', 500, '', '01', '', getDate()) ");

} // namespace

class OrnTkStatementsTest : public QObject {
    Q_OBJECT

private slots:
    // The quote and the server-clock text set here appear in every expected statement;
    // initTestCase runs before any data function builds one.
    void initTestCase() {
        globals().DateQuote = QStringLiteral("'");
        globals().DBNow = QStringLiteral("getDate()");
    }

    // The four kinds share a single create text with SQL Server types and dbo-qualified indexes.
    void createStatementOfSqlServerKinds_data() {
        QTest::addColumn<QString>("dbType");
        for (const char* kind : {"MS_SQL", "SQL_DB", "ACCESS", "ORACLE"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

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
            QStringLiteral(" CREATE  INDEX IDX_ORN_TK_PAY_CODE ON dbo.ORN_TK(PAY_CODE) ")};
        QCOMPARE(createTableStatements(dbType), expected);
    }

    // Access and Oracle get neither OUTPUT nor RETURNING: their number comes from a separate
    // SELECT @@IDENTITY, as tst_orntk records.
    void insertStatement_data() {
        QTest::addColumn<QString>("dbType");
        QTest::addColumn<QString>("expected");

        QTest::newRow("Access as sent before") << "ACCESS" << kInsertColumns + kInsertValues;
        QTest::newRow("Oracle as sent before") << "ORACLE" << kInsertColumns + kInsertValues;
        QTest::newRow("SQL Server")
            << "MS_SQL" << kInsertColumns + " OUTPUT INSERTED.RNo" + kInsertValues;
        QTest::newRow("other server")
            << "SQL_DB" << kInsertColumns + " OUTPUT INSERTED.RNo" + kInsertValues;
        QTest::newRow("PostgreSQL") << "PG_SQL" << kInsertColumns + kInsertValues + "RETURNING RNo";
        QTest::newRow("SQLite") << "SQLITE" << kInsertColumns + kInsertValues + "RETURNING RNo";
    }

    void insertStatement() {
        QFETCH(QString, dbType);
        QTEST(insertSql(sampleRecord(), dbType), "expected");
    }

    // Each text is built inside the data function, so each row already carries the finished
    // statement and statementTexts only compares.
    void statementTexts_data() {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");

        // The condition 1 <> 1 matches no row, so the select can only succeed or fail, on whether
        // the table exists.
        QTest::newRow("existence check") << checkTableSql() << "Select * from ORN_TK Where 1 <> 1 ";
        QTest::newRow("update")
            << updateSql(sampleRecord())
            << "UPDATE ORN_TK SET  CheckDate = '2009/06/03 00:00:00',  CheckSeq = 'A001',  "
               "PAY_CODE = 'VR',  PAY_REF = 'GV500',  PAY_AMT = 500,  ORNFlag = '',  OUTLET = "
               "'01',  Remark = '',  FileDate =  FileDate  WHERE RNo = 7";
        // The listing is ordered by bill and then by pay code, and the date is widened to midnight
        // of the given day.
        QTest::newRow("day listing")
            << dayListingSql("2009/06/03")
            << " select rno , checkdate, checkseq, pay_code ,pay_ref, pay_amt , ORNFlag from "
               "orn_tk  where checkdate = '2009/06/03 00:00:00' order by checkseq , pay_code ";
        QTest::newRow("gift-voucher clearing")
            << giftVoucherClearingSql("2009/06/03")
            << "Delete from ORN_TK  Where CheckDate = '2009/06/03 00:00:00'   and Pay_code = 'VR' ";
        QTest::newRow("amount update")
            << amountUpdateSql(1250.5, 7) << "update orn_tk set pay_amt = 1250.5 Where rno = 7";
        // Both arguments are reduced to their leading number: -1000元 gives -1000 and 12號 gives 12.
        // A null amount and the text x both give 0.
        QTest::newRow("amount update, texts") << amountUpdateSql("-1000元", "12號")
                                              << "update orn_tk set pay_amt = -1000 Where rno = 12";
        QTest::newRow("amount update, no numbers")
            << amountUpdateSql(QVariant(), "x") << "update orn_tk set pay_amt = 0 Where rno = 0";
        // A large amount is written in full, not in exponent form.
        QTest::newRow("large amount") << amountUpdateSql(1234567.25, 3)
                                      << "update orn_tk set pay_amt = 1234567.25 Where rno = 3";
        QTest::newRow("record delete") << recordDeleteSql(7) << "Delete from orn_tk  Where RNO = 7";
    }

    void statementTexts() {
        QFETCH(QString, built);
        QTEST(built, "expected");
    }
};

QTEST_MAIN(OrnTkStatementsTest)
#include "tst_orntk_statements.moc"

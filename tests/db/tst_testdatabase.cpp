/*
 * Checks the test database helper itself. A fresh SQLite database already holds the POS tables,
 * empty. openShared points sharedConnection() at it and sets DBType to SQLITE. A StatementRecorder
 * captures statements sent through the shared connection but not those from the helper's own exec.
 */
#include "base/globals.h"
#include "db/dbclient.h"
#include "testdatabase.h"

#include <QTest>

// The test database helper itself: fresh POS tables, the shared connection and the recorder.
class TestDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void sqliteHasThePosTables() {
        TestDatabase db = TestDatabase::sqlite();
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('A', '1')"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'A'")),
                 QVariant(QStringLiteral("1")));
        // ORDERI is queried only to show that the table exists and starts empty.
        QCOMPARE(db.rows(QStringLiteral("SELECT * FROM ORDERI")).size(), 0);
    }

    void openSharedSetsTheKindAndRecordsStatements() {
        TestDatabase db = TestDatabase::sqlite();
        db.openShared();
        QCOMPARE(globals().DBType, QStringLiteral("SQLITE"));
        StatementRecorder recorder;
        sharedConnection().execute(QStringLiteral("DELETE FROM xxCODE"));
        db.exec(QStringLiteral("DELETE FROM xxAPLOG")); // private connection: not recorded
        QCOMPARE(recorder.statements, QStringList{QStringLiteral("DELETE FROM xxCODE")});
    }
};

QTEST_MAIN(TestDatabaseTest)
#include "tst_testdatabase.moc"

// The voucher store on a real SQLite database.
#include "tst_orntk_cases.h"

class OrnTkTest : public QObject {
    Q_OBJECT

    OrnTkCases cases{TestDatabase::Kind::SQLite};

private slots:
    ORN_TK_CASE_SLOTS(cases)

    // Access and Oracle still ask for the number with a statement of its own after the insert.
    void separateNumberQueryOfAccess() {
        QVERIFY(fmROZAV_CreateTable());
        globals().DBType = QStringLiteral("ACCESS");
        ORN_TK_Rec rec;
        rec.CheckSeq = QStringLiteral("A001");
        StatementRecorder recorder;
        ADD_ORN_TK(rec, gCNT()); // SQLite knows no @@IDENTITY: the outcome itself is not the point
        QCOMPARE(recorder.statements.size(), 2);
        QVERIFY(recorder.statements.at(0).startsWith(QLatin1String("INSERT INTO ORN_TK (")));
        QVERIFY(!recorder.statements.at(0).contains(QLatin1String("RETURNING")));
        QCOMPARE(recorder.statements.at(1), QStringLiteral("SELECT @@IDENTITY AS 'NewRNo' "));
    }
};

QTEST_MAIN(OrnTkTest)
#include "tst_orntk.moc"

// The voucher store on a real PostgreSQL server.
#include "tst_orntk_cases.h"

class PgOrnTkTest : public QObject {
    Q_OBJECT

    OrnTkCases cases{TestDatabase::Kind::PostgreSQL};

private slots:
    void initTestCase() { REQUIRE_POSTGRES(); }

    ORN_TK_CASE_SLOTS(cases)
};

QTEST_MAIN(PgOrnTkTest)
#include "tst_pg_orntk.moc"

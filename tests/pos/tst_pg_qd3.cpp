// The POS settings load on a real PostgreSQL server: the order of its parameter queries and the
// business date with its repair and write-back.
#include "tst_qd3_cases.h"

class PgQd3Test : public QObject, public Qd3Cases {
    Q_OBJECT

public:
    PgQd3Test()
        : Qd3Cases(TestDatabase::Kind::PostgreSQL) {}

private slots:
    void initTestCase() { REQUIRE_POSTGRES(); }

    QD3_CASE_SLOTS
};

QTEST_MAIN(PgQd3Test)
#include "tst_pg_qd3.moc"

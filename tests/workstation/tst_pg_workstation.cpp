// The workstation's flows on the real window over a real PostgreSQL server.
#include "tst_workstation_cases.h"

class PgWorkstationTest : public QObject {
    Q_OBJECT

    WorkstationCases cases{TestDatabase::Kind::PostgreSQL};

private slots:
    void initTestCase() { REQUIRE_POSTGRES(); }

    WORKSTATION_SLOTS(cases)
};

QTEST_MAIN(PgWorkstationTest)
#include "tst_pg_workstation.moc"

// The read of the day's orders killed midway and repeated, on the PostgreSQL test server.
#include "killmidread_cases.h"

class PgKillMidReadTest : public QObject {
    Q_OBJECT

    KillMidReadCases cases{TestDatabase::Kind::PostgreSQL};

private slots:
    void initTestCase() { REQUIRE_POSTGRES(); }
    void readKilledAndRepeated_data() { cases.readKilledAndRepeated_data(); }
    void readKilledAndRepeated() { cases.readKilledAndRepeated(); }
};

KILL_MID_READ_MAIN(PgKillMidReadTest)
#include "tst_pg_killmidread.moc"

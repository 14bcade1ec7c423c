// The read of the day's orders killed midway and repeated, on a SQLite file database.
#include "killmidread_cases.h"

class KillMidReadTest : public QObject {
    Q_OBJECT

    KillMidReadCases cases{TestDatabase::Kind::SQLite};

private slots:
    void readKilledAndRepeated_data() { cases.readKilledAndRepeated_data(); }
    void readKilledAndRepeated() { cases.readKilledAndRepeated(); }
};

KILL_MID_READ_MAIN(KillMidReadTest)
#include "tst_killmidread.moc"

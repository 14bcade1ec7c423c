// The workstation's flows on the real window over a real SQLite database.
#include "tst_workstation_cases.h"

class WorkstationTest : public QObject {
    Q_OBJECT

    WorkstationCases cases{TestDatabase::Kind::SQLite};

private slots:
    WORKSTATION_SLOTS(cases)
};

QTEST_MAIN(WorkstationTest)
#include "tst_workstation.moc"

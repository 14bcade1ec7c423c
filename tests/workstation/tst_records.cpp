// Adding, changing and deleting voucher records on the real window over a real SQLite database.
#include "tst_records_cases.h"

class RecordsTest : public QObject {
    Q_OBJECT

    RecordCases cases{TestDatabase::Kind::SQLite};

private slots:
    RECORD_SLOTS(cases)
};

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"

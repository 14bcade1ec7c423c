// Adding, changing and deleting voucher records on the real window over a real PostgreSQL server.
#include "tst_records_cases.h"

class PgRecordsTest : public QObject {
    Q_OBJECT

    RecordCases cases{TestDatabase::Kind::PostgreSQL};

private slots:
    void initTestCase() { REQUIRE_POSTGRES(); }

    RECORD_SLOTS(cases)
};

QTEST_MAIN(PgRecordsTest)
#include "tst_pg_records.moc"

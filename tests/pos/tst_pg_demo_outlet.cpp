// The demo outlet seeder filling a PostgreSQL database: the same day as in a SQLite file.
#include "db/dbclient.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The columns the program reads, in a form both databases give alike.
const char* const kContents[] = {
    "SELECT ParamID, ParamValue FROM xxPARAM ORDER BY ParamID",
    "SELECT CodeType, Code, Dscp, progCode FROM xxCODE ORDER BY CodeType, Code",
    "SELECT itemname, itemcode, ctrlflag, price FROM MENUITEM ORDER BY itemname",
    "SELECT checkno, seq, refcheckno, itemname, itemcode, amt, remark, opdate IS NULL "
    "FROM ORDERI ORDER BY checkno, seq",
};

// Opens a connection of its own on the given string, not the shared one. It runs each query in
// kContents and turns each row into one line, with the fields joined by '|'. Boolean fields become
// numbers, so the "opdate IS NULL" column reads the same whether the database returns a boolean or
// an integer (true becomes "1"). Every query sorts its rows, so the two databases' lines can be
// compared one by one.
QStringList contents(const QString& connectionString) {
    Connection db;
    db.open(connectionString);
    QStringList lines;
    for (const char* sql : kContents)
        for (ResultSet rst = db.query(QLatin1String(sql)); !rst.eof(); rst.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rst.fieldCount(); ++i) {
                const QVariant field = rst.value(i);
                fields << (field.typeId() == QMetaType::Bool ? QString::number(field.toInt())
                                                             : field.toString());
            }
            lines << fields.join(QLatin1Char('|'));
        }
    return lines;
}

} // namespace

class PgDemoOutletTest : public QObject {
    Q_OBJECT

private slots:
    void sameDayAsInSqlite() {
        REQUIRE_POSTGRES();
        TestDatabase server = TestDatabase::postgres();
        // The tables are dropped first so the seeder finds an empty database.
        // tablesPresentAreLeftAlone shows it refuses to run when a table already has rows.
        for (const char* table : {"xxPARAM", "xxCODE", "xxAPLOG", "MENUITEM", "ORDERI"})
            server.exec(QStringLiteral("DROP TABLE ") + QLatin1String(table));
        QCOMPARE(runSeeder({QStringLiteral("--postgres"), server.connectionString()}), 0);

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("demo.db"));
        // The same day, seeded into a temporary SQLite file with no settings file written.
        QCOMPARE(runSeeder({QStringLiteral("--sqlite"), file}), 0);

        const QStringList onServer = contents(server.connectionString());
        // A lower bound on the line count, so two empty databases cannot pass as equal.
        QVERIFY(onServer.size() > 20);
        QCOMPARE(onServer, contents(QStringLiteral("Provider=SQLite;Data Source=") + file));
    }

    void tablesPresentAreLeftAlone() {
        REQUIRE_POSTGRES();
        TestDatabase server = TestDatabase::postgres();
        // One row is left in a table the seeder would fill. The seeder must then exit with 1 and
        // leave that row as the table's only content.
        server.exec(
            QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OUTLET', '9')"));
        QCOMPARE(runSeeder({QStringLiteral("--postgres"), server.connectionString()}), 1);
        QCOMPARE(server.rows(QStringLiteral("SELECT ParamValue FROM xxPARAM")),
                 (QList<QVariantList>{{QVariant(QStringLiteral("9"))}}));
    }
};

QTEST_MAIN(PgDemoOutletTest)
#include "tst_pg_demo_outlet.moc"

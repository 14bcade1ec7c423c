// Text literals on a PostgreSQL server configured to read backslashes inside '...' as escapes
// (standard_conforming_strings off, as servers before 9.1 did by default): the program's
// connection reads them the standard way, so a name holding a backslash and an apostrophe is
// matched as it is written.
#include "base/literals.h"
#include "db/dbclient.h"
#include "testdatabase.h"

#include <QTest>

class StandardStringsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_POSTGRES(); }

    void init() {
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::PostgreSQL);
        // New sessions of this database start with escapes read in literals.
        db->exec(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET "
                                "standard_conforming_strings = off', current_database()); END $$"));
        db->exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES "
                                "('禮券\\', 'VR', 'A'), ('禮券\\'' or ''1''=''1', 'VR', 'B'), "
                                "('C:\\禮券''五百\\', 'VR', 'C')"));
        db->openShared();
    }
    void cleanup() {
        sharedConnection().close();
        db.reset();
    }

    void sessionReadsLiteralsTheStandardWay() {
        ResultSet setting =
            sharedConnection().query(QStringLiteral("SHOW standard_conforming_strings"));
        QCOMPARE(setting.value(0).toString(), QStringLiteral("on"));
    }

    // The lookup the read makes for a voucher's menu item, by its name.
    void menuItemFoundByItsName_data() {
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("reference");
        QTest::newRow("ends in a backslash") << "禮券\\"
                                             << "A";
        QTest::newRow("backslash before an apostrophe") << "禮券\\' or '1'='1"
                                                        << "B";
        QTest::newRow("path with an apostrophe") << "C:\\禮券'五百\\"
                                                 << "C";
        QTest::newRow("no such item") << "禮券"
                                      << "";
    }
    void menuItemFoundByItsName() {
        QFETCH(QString, itemName);
        ResultSet rst =
            sharedConnection().query(QStringLiteral(" select ctrlflag from menuitem ") +
                                     QStringLiteral(" where itemname = ") + SQLQuote(itemName) +
                                     QStringLiteral(" and itemcode = ") + SQLQuote("VR"));
        QTEST(rst.eof() ? QString() : rst.value(0).toString(), "reference");
        QVERIFY(rst.recordCount() <= 1);
    }

    // A value written through the program's literals is stored exactly as it was given.
    void valueStoredAsWritten() {
        const QString name = QStringLiteral("\\\\'\\n'\\");
        QCOMPARE(sharedConnection().execute(
                     QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode) VALUES (") +
                     SQLQuote(name) + QStringLiteral(", 'VR')")),
                 1);
        QCOMPARE(db->rows(QStringLiteral("SELECT itemname FROM MENUITEM WHERE ctrlflag IS NULL")),
                 QList<QVariantList>{{name}});
    }

private:
    std::unique_ptr<TestDatabase> db;
};

QTEST_MAIN(StandardStringsTest)
#include "tst_pg_standardstrings.moc"

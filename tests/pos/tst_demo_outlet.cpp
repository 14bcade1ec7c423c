// The demo outlet seeder, run as built: the settings file it writes, the business day it puts
// into a SQLite file, and the program's POS settings load on it.
#include "base/clock.h"
#include "base/globals.h"
#include "base/msgcatalogue.h"
#include "base/settings.h"
#include "db/connection.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the query on the shared connection and copies each row into a list of its field values, in
// the order the result set walks them. The copies outlive the cursor, so a test can count them or
// look at fields. No rows gives an empty list. The shared connection must be open when this is
// called: initTestCase opens it, and seedingAgainReplacesTheFile reopens it after its own close.
QList<QVariantList> rows(const QString& sql) {
    QList<QVariantList> result;
    ResultSet rst = sharedConnection().query(sql);
    for (; !rst.eof(); rst.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rst.fieldCount(); ++i)
            row << rst.value(i);
        result << row;
    }
    return result;
}

// The whole file as bytes. A file that cannot be opened gives an empty array, so a missing file
// and an empty file compare equal.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The slots share one seeded folder and one shared connection. initTestCase opens that connection
// on the seeded database and cleanupTestCase closes it. QTest runs the slots in the order they are
// declared, so seedingAgainReplacesTheFile runs before catalogueOpensWithoutABox opens the
// catalogue.
class DemoOutletTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // The settings file the seeder writes and the program reads. It lives in the temporary folder,
    // so it goes when the folder is removed.
    QString iniPath() const { return folder.filePath(QStringLiteral("ROZAV.INI")); }

private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        // Qt SQL's connection list must outlive the shared connection, which closes itself when
        // the program ends: start that list before the shared connection exists.
        QSqlDatabase::connectionNames();
        // The seeder's exit code: 0 when it seeded, and 1 when it refused, as wrongUseIsRefused
        // expects.
        QCOMPARE(runSeeder({QStringLiteral("--sqlite"), folder.filePath(QStringLiteral("demo.db")),
                            QStringLiteral("--ini"), iniPath()}),
                 0);
        // The program's folder and its settings, log and error files all point into the temporary
        // folder, so nothing outside it is read or written.
        globals().ProgramFolder = folder.path();
        globals().IniFile = iniPath();
        globals().LogFile = folder.filePath(QStringLiteral("ROZAV.LOG"));
        globals().ErrFile = folder.filePath(QStringLiteral("ROZAV.ERR"));
        // The connection string is the GCNT value the seeder wrote, so this open also checks the
        // written settings.
        sharedConnection().open(
            ReadIni(iniPath(), QStringLiteral("PARAM"), QStringLiteral("GCNT")));
        setDatabaseKind();
    }

    void settingsFile_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");

        // Only the file name is expected here, even though the seeder was given the full path to
        // demo.db.
        QTest::newRow("database beside the program") << "GCNT"
                                                     << "Provider=SQLite;Data Source=demo.db";
        QTest::newRow("catalogue") << "IDMSG"
                                   << "IDMSG.DB";
        QTest::newRow("batch key decoding") << "BatchKeyCode"
                                            << "WJOV";
        QTest::newRow("host code offset") << "UploadCodeOffset"
                                          << "3";
        QTest::newRow("outlet name in Big5") << "CustName"
                                             << "歐恩示範門市";
    }

    void settingsFile() {
        QFETCH(QString, key);
        // ReadIni reads the key from the PARAM section, and QTEST compares the result with the
        // row's value column.
        QTEST(ReadIni(iniPath(), QStringLiteral("PARAM"), key), "value");
    }

    // Before the catalogue is held open: Windows lets no file in use be replaced.
    void seedingAgainReplacesTheFile() {
        // The row count before reseeding. The connection is closed so the seeder can replace the
        // file, then it is reopened from GCNT. An equal count afterwards shows that a second run
        // does not add the day's rows on top of the first.
        const int before = rows(QStringLiteral("SELECT * FROM ORDERI")).size();
        sharedConnection().close();
        QCOMPARE(runSeeder({QStringLiteral("--sqlite"), folder.filePath(QStringLiteral("demo.db")),
                            QStringLiteral("--ini"), iniPath()}),
                 0);
        sharedConnection().open(
            ReadIni(iniPath(), QStringLiteral("PARAM"), QStringLiteral("GCNT")));
        QCOMPARE(rows(QStringLiteral("SELECT * FROM ORDERI")).size(), before);
    }

    // The first start on the demo outlet shows no box: its catalogue opens, read-only, and stays
    // as the seeder left it (no log or journal made beside it).
    void catalogueOpensWithoutABox() {
        const QString path = folder.filePath(QStringLiteral("IDMSG.DB"));
        // The catalogue's bytes and the folder listing are taken before the open. A changed byte,
        // or a new journal or log file beside it, then fails one of the last two checks.
        const QByteArray before = contents(path);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QVERIFY(files.contains(QStringLiteral("IDMSG.DB")));
        // Records every dialog call while it is alive. An empty record after InitMsgDB means no
        // box was shown.
        RecordingDialogs dialogs;
        QVERIFY(InitMsgDB());
        QVERIFY(dialogs.calls.isEmpty());
        QCOMPARE(contents(path), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), files);
    }

    void posSettingsLoadOnTheDemoDay() {
        // The fakes and the recorder stay alive for the whole load.
        FakePlatform fakes;
        RecordingDialogs dialogs;
        loadPosSettings();
        // The seeded business day is the current date in the load's yyyy/MM/dd form.
        QCOMPARE(posSettings().BusinessDate, Clock::today().toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(posSettings().EasyCardPayType, QStringLiteral("07"));
        QVERIFY(dialogs.calls.isEmpty()); // no repair, no failure
    }

    void parametersOfTheWorkstation() {
        const QList<QVariantList> params = rows(QStringLiteral(
            "SELECT ParamID, ParamValue FROM xxPARAM WHERE ParamID IN ('OUTLET', 'HS_DBSource')"));
        // Both parameters must be present. OUTLET is kept to at most three characters, and
        // HS_DBSource names the local host followed by a port.
        QCOMPARE(params.size(), 2);
        for (const QVariantList& param : params) {
            if (param.at(0) == QStringLiteral("OUTLET"))
                QVERIFY(param.at(1).toString().size() <= 3); // fits ORN_TK.OUTLET
            else
                QVERIFY(param.at(1).toString().startsWith(QLatin1String("127.0.0.1:")));
        }
    }

    // The open bills hold what the read of the day's orders has to handle.
    void openBillsOfTheDay() {
        const QList<QVariantList> items =
            rows(QStringLiteral("SELECT refcheckno, itemcode, remark, itemname FROM ORDERI "
                                "WHERE opdate IS NULL"));
        // Items are counted per bill number. VR items count as vouchers, and BE items count as
        // coupons, each of which must carry a remark.
        QMap<QString, int> itemsPerBill;
        QSet<QString> billPrefixes;
        int vouchers = 0;
        int coupons = 0;
        for (const QVariantList& item : items) {
            itemsPerBill[item.at(0).toString()] += 1;
            // The comparison adds 1 for each VR item and 0 for any other item.
            vouchers += item.at(1) == QStringLiteral("VR");
            if (item.at(1) == QStringLiteral("BE")) {
                ++coupons;
                QVERIFY(!item.at(2).toString().isEmpty()); // the coupon number
            }
        }
        for (const QString& bill : itemsPerBill.keys()) {
            QVERIFY2(itemsPerBill.value(bill) > 1, qPrintable(bill));
            // Two bill numbers equal in their first ten characters give one prefix for two keys.
            // That leaves the set smaller than the map, which the check below needs.
            billPrefixes << bill.left(10);
        }
        QVERIFY(billPrefixes.size() < itemsPerBill.size()); // two bills share ten characters
        QVERIFY(vouchers > 1);
        QVERIFY(coupons > 1);

        // At least one voucher item has a name that no menu item has. There is also at least one
        // closed item, and at least one VR menu item with a control flag.
        QVERIFY(!rows(QStringLiteral("SELECT o.itemname FROM ORDERI o WHERE o.itemcode = 'VR' "
                                     "AND NOT EXISTS (SELECT 1 FROM MENUITEM m WHERE "
                                     "m.itemname = o.itemname)"))
                     .isEmpty());
        QVERIFY(!rows(QStringLiteral("SELECT * FROM ORDERI WHERE opdate IS NOT NULL")).isEmpty());
        QVERIFY(!rows(QStringLiteral("SELECT * FROM MENUITEM WHERE itemcode = 'VR' AND "
                                     "ctrlflag <> ''"))
                     .isEmpty());
    }

    void companiesFitTheCouponReference() {
        const QList<QVariantList> companies =
            rows(QStringLiteral("SELECT code, progCode FROM xxCODE WHERE CodeType = 'ORNGroup'"));
        // There are several ORNGroup companies, each with a code of at most four characters and a
        // non-empty progCode.
        QVERIFY(companies.size() > 1);
        for (const QVariantList& company : companies) {
            QVERIFY(company.at(0).toString().size() <= 4);
            QVERIFY(!company.at(1).toString().isEmpty());
        }
    }

    void wrongUseIsRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        // Each row must be refused with exit code 1: no database option, both database options at
        // once, and a PostgreSQL server on a port that takes no connection.
        QTest::newRow("no database") << QStringList{"--ini", "x.ini"};
        QTest::newRow("two databases")
            << QStringList{"--sqlite", "a.db", "--postgres", "Provider=PostgreSQL"};
        QTest::newRow("unreachable server")
            << QStringList{"--postgres", "Provider=PostgreSQL OLE DB Provider;Data "
                                         "Source=127.0.0.1;Port=1;Location=none;User ID=nobody;"};
    }

    void wrongUseIsRefused() {
        QFETCH(QStringList, arguments);
        QCOMPARE(runSeeder(arguments), 1);
    }

    // Closed here, before the program ends, so the Qt SQL connection list started in initTestCase
    // is still there.
    void cleanupTestCase() { sharedConnection().close(); }
};

QTEST_MAIN(DemoOutletTest)
#include "tst_demo_outlet.moc"

// The self-check of an installation: one item per thing the start-up needs, in its order, with a
// verdict; a settings file saved as UTF-8, a database that refuses, a host address that leads
// elsewhere each block, and the check itself changes nothing: no table, no repaired date, no POS
// identifier, no port set, no log.
#include "base/big5.h"
#include "base/globals.h"
#include "base/settingsfile.h"
#include "db/connectionstring.h"
#include "db/dialect.h"
#include "fakeplatform.h"
#include "start/selfcheck.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "vouchers/voucherstore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// POSIX systems read Access files through libmdb, linked in; Windows through an ODBC driver of
// the Access Database Engine, which Wine does not have.
bool accessReadable() {
#ifdef Q_OS_WIN
    return !installedOdbcDrivers().filter(QStringLiteral("Microsoft Access Driver")).isEmpty();
#else
    return true;
#endif
}

// A loopback port nothing listens on: the first one, reserved and never served here.
constexpr int kClosedPort = 1;

// Linear search by item name where the first match wins. Null means the check did not report that
// item at all, which some tests assert on purpose, such as no business date after a refused
// database. The pointer points into the caller's list and lives only as long as it.
const CheckItem* findItem(const QList<CheckItem>& items, const QString& name) {
    for (const CheckItem& item : items)
        if (item.item == name)
            return &item;
    return nullptr;
}

// Renders every item through checkLine, one per line, so failure messages and the masking
// assertions see the same per-item text the check produces.
QString allLines(const QList<CheckItem>& items) {
    QStringList lines;
    for (const CheckItem& item : items)
        lines << checkLine(item);
    return lines.join('\n');
}

} // namespace

// Every test slot gets a fresh temporary data folder, fake platform and SQLite test database from
// init(), released again by cleanup(). The check then reads the settings file in that folder and
// the database its GCNT key names.
class SelfCheckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<TestDatabase> db;
    // Saved in init() and restored in cleanup(), so a working-directory change during one check
    // does not carry into the next test.
    QString currentFolder;

    // check() points the self-check at this folder, so the settings file must sit here under this
    // name.
    QString iniFile() const { return folder->filePath(QStringLiteral("ROZAV.INI")); }

    // The settings of a working outlet on the test database, as the program writes them.
    QString settings() const {
        return QStringLiteral("; 歐恩示範門市\r\n[PARAM]\r\nCustName=歐恩示範門市許\r\n") +
               QStringLiteral("GCNT=") + db->connectionString() +
               QStringLiteral(";Password=s3cret-pw\r\nBatchKeyCode=WJOV\r\n"
                              "GCNTPasswordHint=hint-pw\r\nUploadCodeOffset=3\r\n");
    }
    // Settings are encoded as Big5 here; the utf8 row of badSettingsFileBlocks bypasses this to
    // write raw UTF-8 instead.
    void writeSettings(const QString& text) { writeFile(iniFile(), Big5::fromUnicode(text)); }

    // Runs the real self-check on the temporary folder. online defaults to false, and then no host
    // connection item is reported at all, as onlineWithoutHostAsksNobody confirms.
    QList<CheckItem> check(bool online = false) {
        CheckOptions options;
        options.dataFolder = folder->path();
        options.online = online;
        return runSelfCheck(options);
    }

    // A missing item returns Ok after a warning, so a comparison against Note or Blocking still
    // fails while the warning lists every reported line.
    Verdict verdictOf(const QList<CheckItem>& items, const QString& name) {
        const CheckItem* item = findItem(items, name);
        if (!item)
            qWarning() << "no item" << name << "in" << allLines(items);
        return item ? item->verdict : Verdict::Ok;
    }

private slots:
    // The database must exist before writeSettings, because settings() embeds
    // db->connectionString().
    void init() {
        currentFolder = QDir::currentPath();
        folder = std::make_unique<QTemporaryDir>();
        fakes = std::make_unique<FakePlatform>();
        fakes->printers->name = QStringLiteral("HP LaserJet 4");
        // Resets the process-wide globals so values read during one test's check cannot leak into
        // the next.
        globals() = Globals();
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::SQLite);
        // Stored without zero padding; workingOutletPasses expects the check to report it as
        // 2024/05/06, and OUTLET 'a01' as A01.
        db->exec("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OPDATE', '2024/5/6')");
        db->exec("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('OUTLET', 'a01')");
        db->exec(
            "INSERT INTO xxPARAM (ParamID, ParamValue) VALUES ('HS_DBSource', '10.0.0.5:8080')");
        // Only the first of the voucher store's create statements is run, giving the voucher table
        // the check looks for and checkChangesNothing drops.
        db->exec(VoucherStore::createTableStatements(Dialect(DatabaseKind::Sqlite)).constFirst());
        writeSettings(settings());
    }
    // Releases in reverse order of creation, then returns to the working directory saved in
    // init().
    void cleanup() {
        db.reset();
        fakes.reset();
        folder.reset();
        QDir::setCurrent(currentFolder);
    }

    void workingOutletPasses();
    void secretsAreMasked();
    void badSettingsFileBlocks_data();
    void badSettingsFileBlocks();
    void checkChangesNothing();
    void refusingDatabaseBlocks();
    void malformedHostBlocks();
    void onlineWithoutHostAsksNobody();
    void printerAndDisplayAreNotes();
    void catalogueNamesItsKind_data();
    void catalogueNamesItsKind();
};

// printSelfCheck returns true when nothing blocks, and the text it printed becomes the failure
// message.
void SelfCheckTest::workingOutletPasses() {
    const QList<CheckItem> items = check();
    QString output;
    QTextStream out(&output);
    QVERIFY2(printSelfCheck(items, out), qPrintable(output));

    // In the start-up's order, each with what it found.
    QStringList names;
    for (const CheckItem& item : items)
        names << item.item;
    const QStringList order{"資料夾",
                            "設定檔",
                            "設定 CustName",
                            "訊息檔",
                            "寫入權限",
                            "資料庫",
                            "資料表 ORN_TK",
                            "營業日期 (xxPARAM.OPDATE)",
                            "未上傳的營業日",
                            "店家代碼 (xxPARAM.OUTLET)",
                            "主機位址 (xxPARAM.HS_DBSource)",
                            "預設印表機",
                            "客戶顯示器"};
    // Each expected name must sit at a later index than the one before it. A missing name gives
    // indexOf -1, which fails even for the first name, since last starts at -1. Other items may
    // appear in between.
    qsizetype last = -1;
    for (const QString& name : order) {
        const qsizetype at = names.indexOf(name);
        QVERIFY2(at > last, qPrintable(name + " out of order in\n" + output));
        last = at;
    }
    QCOMPARE(findItem(items, "設定 CustName")->found, QStringLiteral("歐恩示範門市許"));
    QVERIFY(findItem(items, "資料庫")->found.contains("SQLITE"));
    QCOMPARE(findItem(items, "營業日期 (xxPARAM.OPDATE)")->found, QStringLiteral("2024/05/06"));
    QCOMPARE(findItem(items, "店家代碼 (xxPARAM.OUTLET)")->found, QStringLiteral("A01"));
    QVERIFY(findItem(items, "主機位址 (xxPARAM.HS_DBSource)")
                ->found.contains("http://10.0.0.5:8080/WB2HP/WB2HPD020.jsp"));
    // The settings line names the file's path and the encoding it was read as.
    QVERIFY(output.contains(QStringLiteral("[正常] 設定檔: ") + iniFile() + "，Big5"));
    // No message catalogue beside the program: worth a note, no reason to stop.
    QCOMPARE(verdictOf(items, "訊息檔"), Verdict::Note);
}

// Masked values appear as four asterisks, both inside the GCNT connection string and for the
// BatchKeyCode key.
void SelfCheckTest::secretsAreMasked() {
    const QString output = allLines(check());
    for (const char* secret : {"s3cret-pw", "WJOV", "hint-pw"})
        QVERIFY2(!output.contains(secret), secret);
    QVERIFY(output.contains("Password=****"));
    QVERIFY(output.contains(QStringLiteral("[正常] 設定 BatchKeyCode: ****")));
}

// Each row names how to spoil the settings file, the item that must then block, and a fragment its
// reason must contain.
void SelfCheckTest::badSettingsFileBlocks_data() {
    QTest::addColumn<QString>("fileKind");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("reason");
    QTest::newRow("saved as UTF-8") << "utf8"
                                    << "設定檔"
                                    << "UTF-8";
    QTest::newRow("cut inside a character") << "cut"
                                            << "設定檔"
                                            << "截斷";
    QTest::newRow("binary") << "binary"
                            << "設定檔"
                            << "不是設定檔";
    // Appending kMaxSettingsBytes semicolons to valid content exceeds the limit by exactly the
    // size of that content.
    QTest::newRow("huge") << "huge"
                          << "設定檔"
                          << "過大";
    QTest::newRow("missing") << "missing"
                             << "設定檔"
                             << "找不到設定檔";
    QTest::newRow("key given twice") << "twice"
                                     << "設定 UploadCodeOffset"
                                     << "出現 2 次 (第 3、8 行)，程式只讀第一個: 7";
    QTest::newRow("offset no whole number") << "offset"
                                            << "設定 UploadCodeOffset"
                                            << "不是整數";
    // Both -1 and 10000 fall outside the accepted 0 to 365.
    QTest::newRow("no window of open days") << "days -1"
                                            << "設定 UploadPendingDays"
                                            << "不是 0 到 365 的整數";
    QTest::newRow("window of open days too wide") << "days 10000"
                                                  << "設定 UploadPendingDays"
                                                  << "不是 0 到 365 的整數";
}

void SelfCheckTest::badSettingsFileBlocks() {
    QFETCH(QString, fileKind);
    QFETCH(QString, item);
    QFETCH(QString, reason);
    // Each branch below starts from the valid settings, so a row differs from a passing file in
    // only one fault.
    const QString good = settings();
    // For "cut", a Big5 character takes two bytes, so dropping the last byte leaves a lone lead
    // byte at the end of the file. "binary" appends 16 NUL bytes after valid content.
    if (fileKind == "utf8")
        writeFile(iniFile(), good.toUtf8());
    else if (fileKind == "cut")
        writeFile(iniFile(), Big5::fromUnicode(good + "CorpName=歐").chopped(1));
    else if (fileKind == "binary")
        writeFile(iniFile(), Big5::fromUnicode(good) + QByteArray(16, '\0'));
    else if (fileKind == "huge")
        writeFile(iniFile(), Big5::fromUnicode(good) + QByteArray(kMaxSettingsBytes, ';'));
    else if (fileKind == "missing")
        QFile::remove(iniFile());
    else if (fileKind == "twice")
        writeSettings(QString(good).replace("[PARAM]\r\n", "[PARAM]\r\nUploadCodeOffset=7\r\n"));
    else if (fileKind == "offset")
        writeSettings(QString(good).replace("UploadCodeOffset=3", "UploadCodeOffset=三"));
    else if (fileKind.startsWith("days "))
        writeSettings(good + "UploadPendingDays=" + fileKind.mid(5) + "\r\n");

    const QList<CheckItem> items = check();
    const CheckItem* found = findItem(items, item);
    QVERIFY2(found, qPrintable(allLines(items)));
    QCOMPARE(found->verdict, Verdict::Blocking);
    QVERIFY2(found->found.contains(reason), qPrintable(found->found));
    QString output;
    QTextStream out(&output);
    // One blocking item is enough to make the printed check fail.
    QVERIFY(!printSelfCheck(items, out));
    if (fileKind == "utf8") // the keys show as the program reads them: garbled
        QVERIFY(findItem(items, "設定 CustName")->found != QStringLiteral("歐恩示範門市許"));
}

// A database without the voucher table and with a broken business date, a workstation without a
// POS identifier and with a display on a port: the check reports them and leaves them so.
void SelfCheckTest::checkChangesNothing() {
    // The check must report a missing voucher table and an unreadable date only as notes, not
    // repair them.
    db->exec("DROP TABLE ORN_TK");
    db->exec("UPDATE xxPARAM SET ParamValue = 'ABC' WHERE ParamID = 'OPDATE'");
    // A display on COM3, which the fake reports as openable, lets the check open the port so the
    // test can see it does not configure it.
    fakes->settings->setValue("QD3", "CD", "CDtype", "LCD");
    fakes->settings->setValue("QD3", "CD", "CDport", "COM3");
    fakes->serialPorts->openable << "COM3";
    // Snapshot of the data folder's files, compared after the check to prove nothing was written
    // there.
    const QStringList filesBefore = QDir(folder->path()).entryList(QDir::Files);

    const QList<CheckItem> items = check();

    QCOMPARE(verdictOf(items, "資料表 ORN_TK"), Verdict::Note);
    QCOMPARE(verdictOf(items, "營業日期 (xxPARAM.OPDATE)"), Verdict::Note);
    QVERIFY(findItem(items, "營業日期 (xxPARAM.OPDATE)")->found.contains("「ABC」不是日期"));
    // Zero rows in sqlite_master means the voucher table was not recreated.
    QCOMPARE(db->scalar("SELECT count(*) FROM sqlite_master WHERE name = 'ORN_TK'").toInt(), 0);
    QCOMPARE(db->scalar("SELECT ParamValue FROM xxPARAM WHERE ParamID = 'OPDATE'"),
             QVariant("ABC"));
    // No POS identifier is written to the workstation settings.
    QVERIFY(!fakes->settings->values.contains("QD3/SYS/POSID"));
    QVERIFY(fakes->processes->commands.isEmpty()); // the port is opened, never set
    // The port is opened exactly once.
    QCOMPARE(fakes->serialPorts->tried, QStringList{"COM3"});
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), filesBefore); // no log written
}

// The test database's connection string is swapped for a PostgreSQL one on loopback port
// kClosedPort. The ";Password=s3cret-pw" that settings() appends stays, so the report of the
// refused connection must still mask it.
void SelfCheckTest::refusingDatabaseBlocks() {
    writeSettings(
        QString(settings())
            .replace(
                db->connectionString(),
                QStringLiteral("Provider=PostgreSQL OLE DB Provider;Data Source=127.0.0.1;Port=%1;"
                               "Location=pos;User ID=pos")
                    .arg(kClosedPort)));
    const QList<CheckItem> items = check();
    const CheckItem* database = findItem(items, "資料庫");
    QVERIFY(database);
    QCOMPARE(database->verdict, Verdict::Blocking);
    QVERIFY2(database->found.startsWith(QStringLiteral("連線失敗: ")), qPrintable(database->found));
    QVERIFY(database->found.contains("Password=****"));
    QVERIFY(!allLines(items).contains("s3cret-pw"));
    // Nothing is read from a database that is not there.
    QVERIFY(!findItem(items, "營業日期 (xxPARAM.OPDATE)"));
    QVERIFY(findItem(items, "客戶顯示器")); // the items after the database are still looked at
    // A failed connection leaves no error or log file in the data folder.
    QVERIFY(QDir(folder->path()).entryList({"*.ERR", "*.LOG"}).isEmpty());
}

void SelfCheckTest::malformedHostBlocks() {
    // A value carrying a path and query instead of host and port blocks, and a missing row blocks
    // as well.
    db->exec("UPDATE xxPARAM SET ParamValue = 'evil.example/x?' WHERE ParamID = 'HS_DBSource'");
    QCOMPARE(verdictOf(check(), "主機位址 (xxPARAM.HS_DBSource)"), Verdict::Blocking);
    db->exec("DELETE FROM xxPARAM WHERE ParamID = 'HS_DBSource'");
    QCOMPARE(verdictOf(check(), "主機位址 (xxPARAM.HS_DBSource)"), Verdict::Blocking);
}

// Without a usable address there is nobody to ask: the address blocks, the host's line says it
// was not asked, and the check does not count the same fault twice.
void SelfCheckTest::onlineWithoutHostAsksNobody() {
    db->exec("DELETE FROM xxPARAM WHERE ParamID = 'HS_DBSource'");
    const QList<CheckItem> items = check(true);
    QCOMPARE(verdictOf(items, "主機位址 (xxPARAM.HS_DBSource)"), Verdict::Blocking);
    QCOMPARE(verdictOf(items, "主機連線"), Verdict::Note);
    QVERIFY(findItem(items, "主機連線")->found.startsWith(QStringLiteral("未詢問")));
    // Offline, the host connection item is absent rather than reported as not asked.
    QVERIFY(!findItem(check(false), "主機連線"));
}

void SelfCheckTest::printerAndDisplayAreNotes() {
    // The default printer is set to P3 here, and COM3 is not added to the openable ports, unlike
    // in checkChangesNothing.
    fakes->printers->name = QStringLiteral("P3");
    fakes->settings->setValue("QD3", "CD", "CDtype", "LCD");
    fakes->settings->setValue("QD3", "CD", "CDport", "COM3");
    const QList<CheckItem> items = check();
    QCOMPARE(verdictOf(items, "預設印表機"), Verdict::Note);
    QCOMPARE(verdictOf(items, "客戶顯示器"), Verdict::Note);
    QVERIFY(findItem(items, "客戶顯示器")->found.contains("COM3 無法開啟"));
    QString output;
    QTextStream out(&output);
    // Both items are notes, so the printed check still passes.
    QVERIFY(printSelfCheck(items, out)); // neither stops the day's work
}

// Each row builds IDMSG.MDB from a source: SQL run into a new SQLite file, an Access fixture
// copied in, or an empty source meaning a short text file.
void SelfCheckTest::catalogueNamesItsKind_data() {
    QTest::addColumn<QString>("source"); // what IDMSG.MDB is made of
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("found");
    QTest::newRow("SQLite with Msg") << "CREATE TABLE Msg (MsgID varchar(30), MsgText text)"
                                     << Verdict::Ok << "，SQLite 資料庫，有資料表 Msg，可開啟";
    QTest::newRow("SQLite without Msg") << "CREATE TABLE Other (MsgID varchar(30))" << Verdict::Note
                                        << "，SQLite 資料庫，沒有可查詢的資料表 Msg: ";
    // The expected text depends on whether this platform can read Access files at all.
    QTest::newRow("Access without Msg")
        << ROZAV_ACCESS_FIXTURES "/sample-jet4.mdb" << Verdict::Note
        << (accessReadable() ? "，Access 資料庫，沒有可查詢的資料表 Msg: "
                             : " 無法開啟: 未安裝 Access 的 ODBC 驅動程式");
    QTest::newRow("text file") << "" << Verdict::Note << " 無法開啟: 訊息檔不是 Access 或 SQLite";
}

void SelfCheckTest::catalogueNamesItsKind() {
    QFETCH(QString, source);
    const QString path = folder->filePath(QStringLiteral("IDMSG.MDB"));
    if (source.startsWith(QLatin1String("CREATE"))) {
        {
            // The connection is named after the path. The inner scope ends this handle before
            // removeDatabase, which Qt otherwise warns about as a connection still in use.
            QSqlDatabase made = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
            made.setDatabaseName(path);
            QVERIFY(made.open());
            QVERIFY(QSqlQuery(made).exec(source));
            made.close();
        }
        QSqlDatabase::removeDatabase(path);
    } else if (source.isEmpty()) {
        // A short CSV-like text file that is neither Access nor SQLite.
        writeFile(path, "Msg,MsgID\r\n");
    } else {
        QVERIFY(QFile::copy(source, path));
    }

    const QList<CheckItem> items = check();
    const CheckItem* item = findItem(items, "訊息檔");
    QVERIFY(item);
    QTEST(item->verdict, "verdict");
    QFETCH(QString, found);
    // The reported text begins with the file's path, followed by the kind-specific part from the
    // data row.
    QVERIFY2(item->found.startsWith(path + found), qPrintable(item->found));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(SelfCheckTest)
#include "tst_selfcheck.moc"

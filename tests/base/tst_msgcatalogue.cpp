/*
 * Exercises InitMsgDB, which looks for the message catalogue in the program folder under IDMSG.MDB
 * or the IDMSG setting, and the AccessFile and MessageCatalogue classes that open it and prepare
 * the lookup. Access fixtures are copied in, while SQLite catalogues are built on the fly by
 * sqliteBytes through Qt's own driver. Failing cases expect one message box and an error entry
 * naming InitMsgDB; a missing file leaves no error file at all. stateOf snapshots taken before and
 * after prove the catalogue and its folder stay untouched.
 */
#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/msgcatalogue.h"
#include "fakeplatform.h"
#include "readonlyfolder.h"
#include "recordingdialogs.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// What a catalogue file and its folder are, to see that opening it changed nothing.
struct FileState {
    // Whole contents, empty when the file cannot be read.
    QByteArray bytes;
    // Catches a write that puts back the same bytes.
    QDateTime modified;
    // Names of the files in the same folder, hidden ones included, so any file made beside the
    // catalogue changes the state.
    QStringList folder;
    // Defaulted C++20 comparison: equal only when all three fields match.
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& path) {
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return {bytes, QFileInfo(path).lastModified(),
            QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden)};
}

// A SQLite file made by the library itself from `statements`, as its bytes.
QByteArray sqliteBytes(const QStringList& statements) {
    // The folder and the made file are deleted on return, after the bytes are read, so callers get
    // only a byte array.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("made.db"));
    // A fresh connection name per call, so Qt's connection registry never hands back one from an
    // earlier call.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Failures only warn. The caller then gets whatever bytes exist, possibly none, and the
        // test using them fails later.
        if (!db.open())
            qWarning("cannot make %s", qPrintable(path));
        QSqlQuery query(db);
        for (const QString& statement : statements)
            if (!query.exec(statement))
                qWarning("%s failed", qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shape InitMsgDB accepts: table Msg with a text MsgID key.
const QString kMsgTable =
    QStringLiteral("CREATE TABLE Msg (MsgID varchar(30) PRIMARY KEY, MsgText varchar(255))");

// A catalogue of many pages: the table's rows lie well past the schema on the first page.
QByteArray largeSqliteCatalogue() {
    // 300 rows of 100 three-byte UTF-8 characters come to about 90 KB, so halving the file or
    // keeping only its first 16 bytes cuts into the data. BEGIN and COMMIT make all inserts one
    // transaction.
    QStringList statements{kMsgTable, QStringLiteral("BEGIN")};
    for (int i = 0; i < 300; ++i)
        statements << QStringLiteral("INSERT INTO Msg VALUES ('M%1', '%2')")
                          .arg(i)
                          .arg(QString(100, QChar(0x8A0A))); // 訊
    return sqliteBytes(statements << QStringLiteral("COMMIT"));
}

} // namespace

// The message catalogue: found beside the program, told Access or SQLite by its first bytes,
// opened read-only (libmdb, Qt's SQLite driver), its lookup table checked.
class MsgCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(folder.isValid());
        // Each case gets a ROZAV subfolder of the one temporary folder. That folder outlives the
        // cases, so leftovers are cleared here.
        globals().ProgramFolder = folder.filePath(QStringLiteral("ROZAV"));
        QDir(globals().ProgramFolder).removeRecursively(); // no catalogue of an earlier case
        QVERIFY(QDir().mkpath(globals().ProgramFolder));
        globals().IniFile = folder.filePath(QStringLiteral("ROZAV.INI"));
        globals().ErrFile = folder.filePath(QStringLiteral("ROZAV.ERR"));
        // No settings file means the default catalogue name, and no error file lets each case
        // count only its own entries.
        QFile::remove(globals().IniFile);
        QFile::remove(globals().ErrFile);
    }

    // With no IDMSG setting the name IDMSG.MDB is used. A relative setting has its backslashes
    // turned into slashes and is appended to the program folder after a slash, so the box reads
    // Error Open MSGDB: followed by the folder and /../DAT/IDMSG.MDB.
    void missingFileShowsTheInformationBox_data() {
        QTest::addColumn<QString>("setting"); // IDMSG in the settings file
        QTest::addColumn<QString>("path");    // under the program's folder
        QTest::newRow("default name") << ""
                                      << "/IDMSG.MDB";
        QTest::newRow("relative with backslashes") << "..\\DAT\\IDMSG.MDB"
                                                   << "/../DAT/IDMSG.MDB";
    }
    void missingFileShowsTheInformationBox() {
        QFETCH(QString, setting);
        QFETCH(QString, path);
        if (!setting.isEmpty())
            writeSettings(QStringLiteral("IDMSG=") + setting);
        RecordingDialogs dialogs;
        QVERIFY(!InitMsgDB());
        QCOMPARE(dialogs.calls,
                 QStringList{QStringLiteral("messageBox|%1|Error Open MSGDB:%2%3")
                                 .arg(kProgramTitle, globals().ProgramFolder, path)});
        // A missing file is reported by the box alone; no error entry is written.
        QVERIFY(!QFile::exists(globals().ErrFile));
    }

    // A readable Access file without the table Msg: the lookup cannot be prepared.
    void catalogueWithoutMsgTable() {
        copyToCatalogue(QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet4.mdb"));
        FakePlatform platform;
        RecordingDialogs dialogs;
        QVERIFY(!InitMsgDB());
        // The entry names the failing routine and the missing table.
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (InitMsgDB)")));
        QVERIFY(errorLog().contains(QStringLiteral("Msg")));
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    void damagedCatalogue_data() {
        QTest::addColumn<int>("keep"); // bytes of the real file kept; the rest is garbage
        QTest::newRow("header destroyed") << 0;
        QTest::newRow("cut after the first page") << 4096;
    }
    void damagedCatalogue() {
        QFETCH(int, keep);
        QFile source(QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet4.mdb"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        // A keep of 0 overwrites the first 64 bytes, where the kind is read; 4096 keeps the first
        // page and drops the rest.
        if (keep == 0)
            bytes.replace(0, 64, QByteArray(64, 'x'));
        else
            bytes.truncate(keep);
        writeFile(globals().ProgramFolder + QStringLiteral("/IDMSG.MDB"), bytes);

        FakePlatform platform;
        RecordingDialogs dialogs;
        QVERIFY(!InitMsgDB());
        // A damaged file gives exactly one entry and one box.
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (InitMsgDB)")), 1);
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    // The lookup itself, on a file that has a table keyed by a text column.
    void lookupOnATextKey() {
        // AccessFile used directly, without InitMsgDB; Table1 in the jet3 fixture has a text
        // column A.
        AccessFile file;
        file.open(QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet3.mdb"));
        QVERIFY(file.isOpen());
        file.prepareLookup(QStringLiteral("Table1"), QStringLiteral("A"));
        QVERIFY(file.isLookupPrepared());
    }

    void lookupNeedsATextKey_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("no such table") << "Msg"
                                       << "MsgID";
        QTest::newRow("no such column") << "Table1"
                                        << "MsgID";
        QTest::newRow("number column") << "Table3"
                                       << "a";
    }
    // Each bad table or column makes prepareLookup throw Failure and leaves the file without a
    // prepared lookup; Table3.a is a number column.
    void lookupNeedsATextKey() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        AccessFile file;
        file.open(QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet3.mdb"));
        QVERIFY_THROWS_EXCEPTION(Failure, file.prepareLookup(table, column));
        QVERIFY(!file.isLookupPrepared());
    }

    void fileIsNeverWritten() {
        const QString path =
            copyToCatalogue(QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet3.mdb"));
        // Comparing the bytes afterwards proves that open and prepareLookup only read, even from a
        // file that cannot be written.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner)); // read-only, as on a CD or share
        const QByteArray before = contents(path);
        AccessFile file;
        file.open(path);
        file.prepareLookup(QStringLiteral("Table1"), QStringLiteral("A"));
        QCOMPARE(contents(path), before);
    }

    // A SQLite catalogue, as a terminal without Access tools has it, whatever its name says:
    // opened and prepared, and left as it was, byte for byte, with nothing made beside it.
    void sqliteCatalogueOpens_data() {
        // One row stores SQLite bytes under the Access name, so the kind has to come from the
        // content, not the name.
        QTest::addColumn<QString>("setting"); // IDMSG
        QTest::addColumn<QString>("name");    // the file beside the program
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("named by IDMSG") << "IDMSG.DB"
                                        << "IDMSG.DB" << false;
        QTest::newRow("under the Access name") << ""
                                               << "IDMSG.MDB" << false;
        QTest::newRow("on a read-only share") << "IDMSG.DB"
                                              << "IDMSG.DB" << true;
    }
    void sqliteCatalogueOpens() {
        QFETCH(QString, setting);
        QFETCH(QString, name);
        QFETCH(bool, readOnlyFolder);
        if (!setting.isEmpty())
            writeSettings(QStringLiteral("IDMSG=") + setting);
        const QByteArray bytes =
            sqliteBytes({kMsgTable, QStringLiteral("INSERT INTO Msg VALUES ('A1', '上傳完成')")});
        // Owns the read-only folder until the case ends. ProgramFolder points into it meanwhile,
        // and init resets ProgramFolder for the next case.
        std::unique_ptr<ReadOnlyFolder> share;
        if (readOnlyFolder) {
            share = std::make_unique<ReadOnlyFolder>(QMap<QString, QByteArray>{{name, bytes}});
            QVERIFY(share->isReadOnly());
            globals().ProgramFolder = share->path();
        } else {
            writeFile(QDir(globals().ProgramFolder).filePath(name), bytes);
        }
        const QString path = QDir(globals().ProgramFolder).filePath(name);
        // Taken after the file is placed and before InitMsgDB, then compared after InitMsgDB and
        // again after the direct open, prepare and close.
        const FileState before = stateOf(path);
        RecordingDialogs dialogs;
        QVERIFY(InitMsgDB());
        QVERIFY(dialogs.calls.isEmpty());
        QVERIFY(!QFile::exists(globals().ErrFile));
        QVERIFY(stateOf(path) == before);

        // The same file through MessageCatalogue directly, in the order open, kind, prepareLookup,
        // close.
        MessageCatalogue catalogue;
        catalogue.open(path);
        QCOMPARE(catalogue.kind(), MessageCatalogue::Kind::Sqlite);
        catalogue.prepareLookup();
        QVERIFY(catalogue.isLookupPrepared());
        catalogue.close();
        QVERIFY(stateOf(path) == before);
    }

    // Files that are no usable catalogue: one error entry with its warning box, no hang, and the
    // file left as it was.
    void unusableCatalogue_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("locked");    // a writer holds the file meanwhile
        QTest::addColumn<QString>("reason"); // in the error entry

        // Built once and reused by three rows: the zip row prefixes it, the cut row halves it and
        // the garbage row keeps its first 16 bytes.
        const QByteArray good = largeSqliteCatalogue();
        QTest::newRow("SQLite without Msg")
            << sqliteBytes({QStringLiteral("CREATE TABLE Messages (MsgID varchar(30))")}) << false
            << "no such table: Msg";
        QTest::newRow("SQLite Msg without MsgID")
            << sqliteBytes({QStringLiteral("CREATE TABLE Msg (ID varchar(30), MsgText text)")})
            << false << "no such column: MsgID";
        QTest::newRow("text file")
            << QByteArray("[PARAM]\r\nIDMSG=IDMSG.MDB\r\n") << false << "不是 Access 或 SQLite";
        QTest::newRow("empty file") << QByteArray() << false << "不是 Access 或 SQLite";
        // A valid SQLite file behind eight foreign leading bytes is still refused, since the first
        // bytes decide the kind.
        QTest::newRow("zip archive") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + good << false
                                     << "不是 Access 或 SQLite";
        QTest::newRow("SQLite cut short") << good.left(good.size() / 2) << false << "malformed";
        QTest::newRow("SQLite header, then garbage")
            << good.left(16) + QByteArray(8192, '\x5a') << false << "not a database";
        // An intact file held by a writer: the reason must say locked, not malformed.
        QTest::newRow("SQLite locked by a writer") << good << true << "locked";
    }
    void unusableCatalogue() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, locked);
        QFETCH(QString, reason);
        const QString path =
            writeFile(QDir(globals().ProgramFolder).filePath(QStringLiteral("IDMSG.MDB")), bytes);
        // A unique name, so the writer's connection cannot collide with any other in Qt's
        // registry.
        const QString lockName = QUuid::createUuid().toString();
        if (locked) {
            QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
            writer.setDatabaseName(path);
            QVERIFY(writer.open());
            // The exclusive transaction holds the writer's lock until the connection is closed at
            // the end, so InitMsgDB meets it.
            QVERIFY(QSqlQuery(writer).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        // Taken after the lock, so whatever the writer leaves beside the file belongs to the
        // baseline and only InitMsgDB's effects count.
        const FileState before = stateOf(path);

        FakePlatform platform;
        RecordingDialogs dialogs;
        QVERIFY(!InitMsgDB());
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (InitMsgDB)")), 1);
        QVERIFY2(errorLog().contains(reason), qPrintable(errorLog()));
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
        QVERIFY(stateOf(path) == before);

        if (locked) {
            // database() with open set to false fetches the connection without reopening it, and
            // closing it ends the exclusive transaction. writer is already out of scope, so
            // removeDatabase can drop the connection.
            QSqlDatabase::database(lockName, false).close();
            QSqlDatabase::removeDatabase(lockName);
        }
    }

private:
    // The old file is removed first because QFile::copy does not overwrite; a failed copy only
    // warns.
    QString copyToCatalogue(const QString& source) {
        const QString path = globals().ProgramFolder + QStringLiteral("/IDMSG.MDB");
        QFile::remove(path);
        if (!QFile::copy(source, path))
            qWarning("cannot copy %s", qPrintable(source));
        return path;
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Settings are written as a Big5 [PARAM] section with CRLF line ends.
    void writeSettings(const QString& line) {
        writeFile(globals().IniFile,
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\n") + line + QStringLiteral("\r\n")));
    }
    // The error file is read as Big5. A missing file gives an empty string, so contains() and
    // count() then find nothing.
    QString errorLog() const { return Big5::toUnicode(contents(globals().ErrFile)); }

    // One temporary folder for the whole test object, deleted with it; init checks that it was
    // made.
    QTemporaryDir folder;
};

QTEST_MAIN(MsgCatalogueTest)
#include "tst_msgcatalogue.moc"

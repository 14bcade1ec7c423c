#include "base/big5.h"
#include "base/failure.h"
#include "base/globals.h"
#include "base/msgcatalogue.h"
#include "fakeplatform.h"
#include "recordingdialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The message catalogue: found beside the program, opened read-only through libmdb, its lookup
// table checked.
class MsgCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(folder.isValid());
        globals().ProgramFolder = folder.filePath(QStringLiteral("ROZAV"));
        QVERIFY(QDir().mkpath(globals().ProgramFolder));
        globals().IniFile = folder.filePath(QStringLiteral("ROZAV.INI"));
        globals().ErrFile = folder.filePath(QStringLiteral("ROZAV.ERR"));
        QFile::remove(globals().IniFile);
        QFile::remove(globals().ErrFile);
    }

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
        QVERIFY(!QFile::exists(globals().ErrFile));
    }

    // A readable Access file without the table Msg: the lookup cannot be prepared.
    void catalogueWithoutMsgTable() {
        copyToCatalogue(QStringLiteral(ROZAV_ACCESS_FIXTURES "/sample-jet4.mdb"));
        FakePlatform platform;
        RecordingDialogs dialogs;
        QVERIFY(!InitMsgDB());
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
        if (keep == 0)
            bytes.replace(0, 64, QByteArray(64, 'x'));
        else
            bytes.truncate(keep);
        QFile damaged(globals().ProgramFolder + QStringLiteral("/IDMSG.MDB"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        damaged.close();

        FakePlatform platform;
        RecordingDialogs dialogs;
        QVERIFY(!InitMsgDB());
        QCOMPARE(errorLog().count(QStringLiteral("處理程序: (InitMsgDB)")), 1);
        QCOMPARE(dialogs.callsStartingWith(QStringLiteral("messageBox")).size(), 1);
    }

    // The lookup itself, on a file that has a table keyed by a text column.
    void lookupOnATextKey() {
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
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner)); // read-only, as on a CD or share
        const QByteArray before = contents(path);
        AccessFile file;
        file.open(path);
        file.prepareLookup(QStringLiteral("Table1"), QStringLiteral("A"));
        QCOMPARE(contents(path), before);
    }

private:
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
    void writeSettings(const QString& line) {
        QFile file(globals().IniFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            Big5::fromUnicode(QStringLiteral("[PARAM]\r\n") + line + QStringLiteral("\r\n")));
    }
    QString errorLog() const { return Big5::toUnicode(contents(globals().ErrFile)); }

    QTemporaryDir folder;
};

QTEST_MAIN(MsgCatalogueTest)
#include "tst_msgcatalogue.moc"

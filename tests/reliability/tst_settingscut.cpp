// A settings file cut short in the middle of a Big5 character, as a copy broken off or a full
// disk leaves it: its last byte is the lead byte of a character whose second byte never came.
// Every complete key is read, the cut value as far as its characters are whole, and the whole
// start-up still opens the window.
#include "base/big5.h"
#include "base/globals.h"
#include "base/settings.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "recordingdialogs.h"
#include "start/bmrozav.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The lead bytes a cut can leave: the ends of the code page's lead-byte range, the first and
// last of the standard Big5 characters, and the user-defined ranges below and above them.
void addLeadBytes() {
    QTest::addColumn<QByteArray>("lead");
    for (const char* hex : {"81", "a0", "a4", "f9", "fa", "fe"})
        QTest::newRow(hex) << QByteArray::fromHex(hex);
}

} // namespace

class SettingsCutTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    QString currentFolder;

    QString iniFile() const { return folder.filePath(QStringLiteral("ROZAV.INI")); }

private slots:
    void init() {
        currentFolder = QDir::currentPath();
        globals() = Globals();
    }
    void cleanup() {
        QDir::setCurrent(currentFolder);
        QFile::remove(iniFile());
        globals() = Globals();
        posSettings() = PosSettings();
    }

    // Where the cut falls: in a value, right after "=", or in a key's name. The keys before it
    // are read whole; the cut key gives what it holds of whole characters.
    void everyCompleteKeyIsRead_data() {
        QTest::addColumn<QByteArray>("lastLine");
        QTest::addColumn<QString>("corpName");
        const QList<QByteArray> leads = {QByteArray::fromHex("81"), QByteArray::fromHex("a4"),
                                         QByteArray::fromHex("fe")};
        for (const QByteArray& lead : leads) {
            const QByteArray hex = lead.toHex();
            QTest::addRow("in the value, %s", hex.constData())
                << Big5::fromUnicode(QStringLiteral("CorpName=歐恩餐飲")) + lead
                << QStringLiteral("歐恩餐飲");
            QTest::addRow("after the equals sign, %s", hex.constData())
                << QByteArray("CorpName=") + lead << QString();
            QTest::addRow("in the key, %s", hex.constData())
                << QByteArray("CorpName") + lead << QString();
        }
    }

    void everyCompleteKeyIsRead() {
        QFETCH(QByteArray, lastLine);
        QFETCH(QString, corpName);
        writeFile(iniFile(),
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\nCustName=歐恩餐廳\r\n"
                                                   "DefUserID=C01\r\nCalendar=YYYY/MM/DD\r\n")) +
                      lastLine);

        QCOMPARE(ReadIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("CorpName")), corpName);
        QCOMPARE(ReadIni(iniFile(), QStringLiteral("PARAM"), QStringLiteral("CustName")),
                 QStringLiteral("歐恩餐廳"));

        FakePlatform fakes;
        RecordingDialogs dialogs;
        globals().ProgramFolder = folder.path();
        InitGlobal(QStringLiteral("ROZAV.INI"), folder.path());
        QCOMPARE(globals().CustName, QStringLiteral("歐恩餐廳"));
        QCOMPARE(globals().UserID, QStringLiteral("C01"));
        QCOMPARE(globals().Calendar, QStringLiteral("YYYY/MM/DD"));
        QCOMPARE(globals().CorpName, corpName);
        QVERIFY(dialogs.calls.isEmpty());
    }

    // The whole start-up on a settings file whose last value is cut: the database named before
    // it is opened, the window opens on its business date, and only the missing catalogue is
    // reported.
    void startUpOpensTheWindow_data() { addLeadBytes(); }
    void startUpOpensTheWindow() {
        QFETCH(QByteArray, lead);
        TestDatabase db = TestDatabase::sqlite();
        db.exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                               "('OPDATE', '2024/05/06'), ('OUTLET', '001'), "
                               "('HS_DBSource', '10.1.2.3')"));
        writeFile(iniFile(),
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\nGCNT=") + db.connectionString() +
                                    QStringLiteral("\r\nUploadCodeOffset=3\r\n"
                                                   "CustName=歐恩示範門市")) +
                      lead);
        FakePlatform fakes;
        RecordingDialogs dialogs;

        QVERIFY(StartIn(folder.path()));

        fmROZAV* window = shownWorkstation();
        QVERIFY(window);
        QCOMPARE(globals().CustName, QStringLiteral("歐恩示範門市"));
        QVERIFY(sharedConnection().isOpen());
        QCOMPARE(posSettings().BusinessDate, QStringLiteral("2024/05/06"));
        QCOMPARE(window->outletCode(), QStringLiteral("001"));
        QCOMPARE(dialogs.calls,
                 QStringList{QStringLiteral("messageBox|歐恩票券上傳作業|Error Open MSGDB:") +
                             QDir(folder.path()).filePath(QStringLiteral("IDMSG.MDB"))});
        delete window;
        sharedConnection().close();
    }
};

QTEST_MAIN(SettingsCutTest)
#include "tst_settingscut.moc"

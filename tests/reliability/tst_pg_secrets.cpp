// Passwords never leave the program: the database password of the settings file or typed at
// start, and the outlet's passwords and batch key that the POS settings hold, appear in no log,
// no activity row and no text shown to the user, after a start-up, a read, an upload and a
// failing action, nor after a refused or failed connection. Each secret is looked for as text
// and as its Big5 and UTF-8 bytes. The server is a private one of this test, where one user
// must give its password.
#include "base/big5.h"
#include "base/globals.h"
#include "db/dbclient.h"
#include "fakeplatform.h"
#include "pos/qd3.h"
#include "privatepgserver.h"
#include "recordingdialogs.h"
#include "start/bmrozav.h"
#include "testdatabase.h"
#include "testfiles.h"
#include "workstation/fmrozav.h"
#include "workstationfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kUser = QStringLiteral("clerk");
const QString kDatabasePassword = QStringLiteral("庫密碼Zq81x");
const QString kWrongPassword = QStringLiteral("錯密碼Wx42q");
const QString kTypedPassword = QStringLiteral("打的密碼Kp93z;");
const QString kReturnPassword = QStringLiteral("退貨密碼Rt55x");
const QString kCashDrawerPassword = QStringLiteral("錢櫃密碼Cd66y");
const QString kBatchKey = QStringLiteral("BkQ8zR3v");
const QString kBatchKeyCode = QStringLiteral("KeyCodeQ7");

const QStringList kSecrets = {kDatabasePassword,   kWrongPassword, kTypedPassword, kReturnPassword,
                              kCashDrawerPassword, kBatchKey,      kBatchKeyCode};

// The batch key as the parameter keeps it: scrambled with the key code, in hexadecimal.
QString storedBatchKey() {
    QString hex;
    for (int i = 0; i < kBatchKey.size(); ++i)
        hex += QStringLiteral("%1").arg(kBatchKey.at(i).unicode() ^
                                            kBatchKeyCode.at(i % kBatchKeyCode.size()).unicode(),
                                        2, 16, QLatin1Char('0'));
    return hex;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SecretsTest : public QObject {
    Q_OBJECT

    PrivatePgServer server;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FakePlatform> fakes;
    std::unique_ptr<RecordingDialogs> dialogs;
    QString currentFolder;

    QString filePath(const QString& name) const { return QDir(folder->path()).filePath(name); }

    // The settings file: the connection string, and the key that decodes the batch key.
    void writeSettings(const QString& connectionString) {
        QVERIFY(Big5::fromUnicode(connectionString).size() <= 127);
        writeFile(filePath(QStringLiteral("ROZAV.INI")),
                  Big5::fromUnicode(QStringLiteral("[PARAM]\r\nGCNT=") + connectionString +
                                    QStringLiteral("\r\nDefUserID=C01\r\nUploadCodeOffset=3\r\n"
                                                   "BatchKeyCode=") +
                                    kBatchKeyCode + QStringLiteral("\r\n")));
    }

    // Short enough for the 127 bytes a settings value holds.
    QString serverString(const QString& password) const {
        const QString location = db->connectionString()
                                     .section(QStringLiteral("Location="), 1)
                                     .section(QLatin1Char(';'), 0, 0);
        return QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:%1;Location=%2;"
                              "User ID=%3;Password=%4;")
            .arg(server.port())
            .arg(location, kUser, password);
    }

    // Everything the run wrote or showed.
    QByteArray outputs() {
        QByteArray all = fileBytes(filePath(QStringLiteral("ROZAV.ERR"))) +
                         fileBytes(filePath(QStringLiteral("ROZAV.LOG")));
        for (const QVariantList& row : db->rows(QStringLiteral("SELECT * FROM xxAPLOG")))
            for (const QVariant& value : row)
                all += value.toString().toUtf8() + '\n';
        return all + dialogs->calls.join(QLatin1Char('\n')).toUtf8();
    }

    void verifyNoSecretIn(const QByteArray& outputs) {
        const QString text = Big5::toUnicode(outputs) + QString::fromUtf8(outputs);
        for (const QString& secret : kSecrets) {
            QVERIFY2(!text.contains(secret), qPrintable(secret));
            QVERIFY2(!outputs.contains(Big5::fromUnicode(secret)), qPrintable(secret));
            QVERIFY2(!outputs.contains(secret.toUtf8()), qPrintable(secret));
        }
    }

    QString errorLog() { return Big5::toUnicode(fileBytes(filePath(QStringLiteral("ROZAV.ERR")))); }

private slots:
    void initTestCase() {
        START_PRIVATE_SERVER(server);
        QString error;
        QVERIFY2(server.execute({QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2'")
                                     .arg(kUser, kDatabasePassword)},
                                &error),
                 qPrintable(error));
        // The clerk must give a password; every other user is let in as before.
        QFile access(server.hostAccessFile());
        QVERIFY(access.open(QIODevice::ReadOnly));
        const QByteArray rules = access.readAll();
        access.close();
        QVERIFY(access.open(QIODevice::WriteOnly | QIODevice::Truncate));
        access.write("host all " + kUser.toUtf8() + " 127.0.0.1/32 scram-sha-256\n" + rules);
        access.close();
        QVERIFY2(server.execute({QStringLiteral("SELECT pg_reload_conf()")}, &error),
                 qPrintable(error));
        server.nameInEnvironment();
    }

    void init() {
        currentFolder = QDir::currentPath();
        db = std::make_unique<TestDatabase>(TestDatabase::Kind::PostgreSQL);
        db->exec(QStringLiteral("INSERT INTO xxPARAM (ParamID, ParamValue) VALUES "
                                "('OPDATE', '2024/05/06'), ('OUTLET', '001'), "
                                "('HS_DBSource', '10.1.2.3'), ('UseNatecCard', 'FLM'), "
                                "('ReturnPassword', '%1'), ('CashDrawerPassword', '%2'), "
                                "('BatchKey', '%3')")
                     .arg(kReturnPassword, kCashDrawerPassword, storedBatchKey()));
        db->exec(QStringLiteral("INSERT INTO MENUITEM (itemname, itemcode, ctrlflag) VALUES "
                                "('禮券五百', 'VR', 'GV500')"));
        db->exec(QStringLiteral("INSERT INTO ORDERI (checkno, seq, refcheckno, itemname, "
                                "itemcode, amt) VALUES ('B000000001', 1, 'B000000001', "
                                "'禮券五百', 'VR', -500)"));
        folder = std::make_unique<QTemporaryDir>();
        fakes = std::make_unique<FakePlatform>();
        dialogs = std::make_unique<RecordingDialogs>();
        globals() = Globals();
    }

    void cleanup() {
        delete shownWorkstation();
        sharedConnection().close();
        dialogs.reset();
        fakes.reset();
        folder.reset();
        db.reset();
        globals() = Globals();
        posSettings() = PosSettings();
    }

    // The right password: start-up with the automatic read, an upload, and a read that fails
    // because the server ended the session.
    void workingDayKeepsSecrets() {
        writeSettings(serverString(kDatabasePassword));
        fakes->settings->setValue("QD35", "ROZAV", "chkAutoRead", "Y");

        QVERIFY(StartIn(folder->path()));
        fmROZAV* window = shownWorkstation();
        QVERIFY(window);
        QCOMPARE(posSettings().ReturnPassword, kReturnPassword);
        QCOMPARE(posSettings().CashDrawerPassword, kCashDrawerPassword);
        QCOMPARE(posSettings().BatchKey, kBatchKey);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ORN_TK")).toInt(), 1);

        window->findChild<QPushButton*>(QStringLiteral("cmdUpLoad"))->click();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM xxAPLOG")).toInt(), 1);
        QCOMPARE(fakes->desktop->openedUrls.size(), 1);

        QVERIFY(server.execute({QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                               "pg_stat_activity WHERE usename = '%1'")
                                    .arg(kUser)}));
        window->findChild<QPushButton*>(QStringLiteral("cmdReadOrder"))->click();
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (fmROZAV_cmdReadOrder_Click)")));

        verifyNoSecretIn(outputs());
    }

    // A wrong password: the server refuses it, the failure box and the error log say so.
    void refusedPasswordKeepsSecrets() {
        writeSettings(serverString(kWrongPassword));

        StartIn(folder->path());
        QVERIFY(!sharedConnection().isOpen());
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (ConnectADO)")));
        QVERIFY(errorLog().contains(QStringLiteral("password authentication failed")));
        const QStringList failures = dialogs->callsStartingWith(QStringLiteral("messageBox"));
        QVERIFY(!failures.filter(QStringLiteral("連線失敗!")).isEmpty());
        QVERIFY(!failures.filter(QStringLiteral("Password=****")).isEmpty());

        verifyNoSecretIn(outputs());
    }

    // A SQL Server string without its password: the password is typed at start, and the
    // connection fails (no SQL Server listens here).
    void typedPasswordKeepsSecrets() {
        writeSettings(QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;"
                                     "Initial Catalog=POS;User ID=sa")
                          .arg(PrivatePgServer::freePort()));
        dialogs->inputBoxAnswers.enqueue({true, kTypedPassword, {}});

        StartIn(folder->path());
        QVERIFY(!sharedConnection().isOpen());
        QCOMPARE(dialogs->callsStartingWith(QStringLiteral("passwordBox")).size(), 1);
        QVERIFY(dialogs->inputBoxAnswers.isEmpty());
        QVERIFY(errorLog().contains(QStringLiteral("處理程序: (ConnectADO)")));
        const QStringList failures = dialogs->callsStartingWith(QStringLiteral("messageBox"));
        QVERIFY(!failures.filter(QStringLiteral("連線失敗!")).isEmpty());
        QVERIFY(!failures.filter(QStringLiteral("Password=****")).isEmpty());

        verifyNoSecretIn(outputs());
    }
};

QTEST_MAIN(SecretsTest)
#include "tst_pg_secrets.moc"

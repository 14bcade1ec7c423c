// The real platform services on Windows: the per-user store in the registry key the suite's
// other programs read and write, the single-copy lock, the command runner, the session names
// and the serial and parallel ports. The registry is read and written beside the program by the
// system's own reg command.
#include "base/failure.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kSuiteKey = QStringLiteral("HKCU\\Software\\VB and VBA Program Settings");

// Runs the system's reg command; its output, or a failed check when it did not succeed.
QString reg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("reg"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("reg %1 failed: %2")
            .arg(arguments.join(QLatin1Char(' ')),
                 QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

class WindowsPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingsStoreIsTheSuitesRegistryKey();
    void settingsStoreShowsWhatOthersWrote();
    void instanceLockOnePerSession();
    void processExitCode_data();
    void processExitCode();
    void processStartFailure();
    void sessionNames();
    void absentPorts_data();
    void absentPorts();
    void executableSuffix();

private:
    std::unique_ptr<Platform> real;
};

void WindowsPlatformTest::initTestCase() {
    real = makeRealPlatform();
    // An application key of this test's own, so nothing of a real program is touched.
    reg({"delete", kSuiteKey + "\\ROZAVTEST", "/f"});
}

void WindowsPlatformTest::cleanupTestCase() {
    reg({"delete", kSuiteKey + "\\ROZAVTEST", "/f"});
}

// What the program writes lands as a string value under application\section, where the
// suite's other programs look.
void WindowsPlatformTest::settingsStoreIsTheSuitesRegistryKey() {
    SettingsStore& store = *real->settings;
    QCOMPARE(store.value("ROZAVTEST", "ROZAV", "chkAutoRead"), QString());
    store.setValue("ROZAVTEST", "ROZAV", "chkAutoRead", "Y");
    store.setValue("ROZAVTEST", "ROZAV", "chkNoReadBE", "N");
    const QString listed = reg({"query", kSuiteKey + "\\ROZAVTEST\\ROZAV"});
    QVERIFY2(listed.contains(QRegularExpression("chkAutoRead\\s+REG_SZ\\s+Y\\b")),
             qPrintable(listed));
    QVERIFY2(listed.contains(QRegularExpression("chkNoReadBE\\s+REG_SZ\\s+N\\b")),
             qPrintable(listed));
    // A second service object (the next start) sees what the first saved.
    QCOMPARE(makeRealPlatform()->settings->value("ROZAVTEST", "ROZAV", "chkAutoRead"),
             QStringLiteral("Y"));
}

// The workstation id another program of the suite put in the registry, Chinese included.
void WindowsPlatformTest::settingsStoreShowsWhatOthersWrote() {
    const QString posId = QStringLiteral("收銀台一");
    reg({"add", kSuiteKey + "\\ROZAVTEST\\SYS", "/v", "POSID", "/t", "REG_SZ", "/d", posId, "/f"});
    QCOMPARE(real->settings->value("ROZAVTEST", "SYS", "POSID"), posId);
    QCOMPARE(real->settings->value("ROZAVTEST", "SYS", "OTHER"), QString());
    QCOMPARE(real->settings->value("ROZAVTEST", "ROZAV", "POSID"), QString());
}

void WindowsPlatformTest::instanceLockOnePerSession() {
    auto first = makeRealPlatform();
    auto second = makeRealPlatform();
    QVERIFY(first->instanceLock->acquire("LOCKTEST"));
    QVERIFY(!second->instanceLock->acquire("LOCKTEST"));
    QVERIFY(second->instanceLock->acquire("OTHERPROGRAM"));
    first.reset(); // the first copy ends
    QVERIFY(makeRealPlatform()->instanceLock->acquire("LOCKTEST"));
}

void WindowsPlatformTest::processExitCode_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::newRow("exit 3") << "cmd /c exit 3" << 3;
    QTest::newRow("success") << "cmd /c exit 0" << 0;
}

void WindowsPlatformTest::processExitCode() {
    QFETCH(QString, command);
    QTEST(real->processes->runAndWait(command, 6), "code");
}

void WindowsPlatformTest::processStartFailure() {
    try {
        real->processes->runAndWait("no-such-program-rozav /C MODE", 6);
        QFAIL("the command should not have started");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number, 53);
    }
}

void WindowsPlatformTest::sessionNames() {
    QVERIFY(!real->session->computerName().isEmpty());
    QVERIFY(!real->session->userName().isEmpty());
}

// Ports that no device stands behind neither open nor take a line.
void WindowsPlatformTest::absentPorts_data() {
    QTest::addColumn<QString>("device");
    QTest::newRow("serial") << "COM99";
    QTest::newRow("parallel") << "LPT9";
    QTest::newRow("not a port") << "XYZ1";
}

void WindowsPlatformTest::absentPorts() {
    QFETCH(QString, device);
    QVERIFY(!real->serialPorts->canOpen(device));
    QVERIFY(!real->serialPorts->setLine(device, 9600));
}

void WindowsPlatformTest::executableSuffix() {
    QCOMPARE(::executableSuffix(), QStringLiteral(".exe"));
}

QTEST_GUILESS_MAIN(WindowsPlatformTest)
#include "tst_platform_windows.moc"

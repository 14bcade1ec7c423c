// The real platform services on Linux: the per-user settings store, the single-copy lock, the
// command runner, the session names, the screen in twips, the mouse pointer, and the serial and
// parallel ports (a pseudo-terminal stands in for the customer display's serial port).
#include "base/failure.h"
#include "base/utils.h"
#include "platform/desktopservices.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QSerialPort>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal: its second end is a serial device as far as a program can tell.
class PseudoTerminal {
public:
    PseudoTerminal() {
        controller = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (controller >= 0 && ::grantpt(controller) == 0 && ::unlockpt(controller) == 0)
            device = QString::fromLocal8Bit(::ptsname(controller));
        if (!device.isEmpty())
            terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (terminal >= 0)
            ::close(terminal);
        if (controller >= 0)
            ::close(controller);
    }
    bool isValid() const { return terminal >= 0; }
    QString path() const { return device; }
    termios line() const {
        termios settings{};
        ::tcgetattr(terminal, &settings);
        return settings;
    }
    speed_t speed() const {
        const termios settings = line();
        return ::cfgetospeed(&settings);
    }
    bool setLine(const termios& settings) { return ::tcsetattr(terminal, TCSANOW, &settings) == 0; }

private:
    int controller = -1;
    int terminal = -1;
    QString device;
};

// The real serial ports with every port name leading to one device.
std::unique_ptr<SerialPorts> portsOn(const QString& path) {
    return makeSerialPorts([path](const QString&) { return path; });
}

} // namespace

class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void settingsStoreKeepsValues();
    void settingsStoreFile();
    void instanceLockOnePerSession();
    void processExitCode_data();
    void processExitCode();
    void processStartFailure_data();
    void processStartFailure();
    void processWaitHandlesEvents();
    void sessionNames();
    void screenInTwips();
    void busyCursor();
    void withoutWindowsNothingAnswers();
    void serialPortNames_data();
    void serialPortNames();
    void serialLineIsSetAndStays();
    void serialPortHeldElsewhere();
    void devicesThatAreNoSerialPort_data();
    void devicesThatAreNoSerialPort();
    void parallelPort_data();
    void parallelPort();
    void executableSuffix();

private:
    QTemporaryDir home; // configuration and runtime folders of this test's "user"
    std::unique_ptr<Platform> real;
};

void PlatformTest::initTestCase() {
    QVERIFY(home.isValid());
    // Set before the first settings object reads them, so nothing touches the real user's files.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    QVERIFY(QDir(home.path()).mkdir("runtime"));
    QVERIFY(QFile::setPermissions(home.filePath("runtime"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));
    QFile plain(home.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    real = makeRealPlatform();
    installDesktopServices(*real);
}

void PlatformTest::settingsStoreKeepsValues() {
    SettingsStore& store = *real->settings;
    QCOMPARE(store.value("QD35", "ROZAV", "chkAutoRead"), QString());
    store.setValue("QD35", "ROZAV", "chkAutoRead", "Y");
    store.setValue("QD3", "SYS", "POSID", QStringLiteral("收銀台一"));
    QCOMPARE(store.value("QD35", "ROZAV", "chkAutoRead"), QStringLiteral("Y"));
    QCOMPARE(store.value("QD3", "SYS", "POSID"), QStringLiteral("收銀台一"));
    QCOMPARE(store.value("QD35", "OTHER", "chkAutoRead"), QString());
    QCOMPARE(store.value("QD3", "ROZAV", "chkAutoRead"), QString());
    // A second service object (the next start) sees what the first saved.
    QCOMPARE(makeRealPlatform()->settings->value("QD35", "ROZAV", "chkAutoRead"),
             QStringLiteral("Y"));
}

void PlatformTest::settingsStoreFile() {
    real->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "N");
    QFile file(home.filePath("config/POS/QD35.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("[ROZAV]"));
    QVERIFY(content.contains("chkNoReadBE=N"));

    // The same value again leaves the file alone (a save would put a new file in its place);
    // another value is saved.
    const auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(file.fileName()).constData(), &info) == 0 ? info.st_ino
                                                                                  : ino_t(0);
    };
    const ino_t before = inode();
    real->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "N");
    QCOMPARE(inode(), before);
    real->settings->setValue("QD35", "ROZAV", "chkNoReadBE", "Y");
    QCOMPARE(real->settings->value("QD35", "ROZAV", "chkNoReadBE"), QStringLiteral("Y"));
}

void PlatformTest::instanceLockOnePerSession() {
    auto first = makeRealPlatform();
    auto second = makeRealPlatform();
    QVERIFY(first->instanceLock->acquire("LOCKTEST"));
    QVERIFY(QFile::exists(home.filePath("runtime/LOCKTEST.lock")));
    QVERIFY(!second->instanceLock->acquire("LOCKTEST"));
    QVERIFY(second->instanceLock->acquire("OTHERPROGRAM"));
    first.reset(); // the first copy ends
    QVERIFY(makeRealPlatform()->instanceLock->acquire("LOCKTEST"));
}

void PlatformTest::processExitCode_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::newRow("exit 3") << "sh -c \"exit 3\"" << 3;
    QTest::newRow("success") << "true" << 0;
    QTest::newRow("arguments are passed") << "test 9600,n,8,1 = 9600,n,8,1" << 0;
    QTest::newRow("killed by a signal") << "sh -c \"kill -KILL $$\"" << 128 + 9;
}

void PlatformTest::processExitCode() {
    QFETCH(QString, command);
    QTEST(real->processes->runAndWait(command, 6), "code");
}

void PlatformTest::processStartFailure_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("number");
    QTest::newRow("missing program") << "no-such-program-rozav /C MODE" << 53;
    QTest::newRow("empty command line") << "" << 5;
    QTest::newRow("not executable") << home.filePath("plain.txt") << 70;
}

void PlatformTest::processStartFailure() {
    QFETCH(QString, command);
    QFETCH(int, number);
    try {
        real->processes->runAndWait(command, 6);
        QFAIL("the command should not have started");
    } catch (const Failure& failure) {
        QCOMPARE(failure.number, number);
        QVERIFY(!failure.message.isEmpty());
    }
}

void PlatformTest::processWaitHandlesEvents() {
    bool fired = false;
    QTimer::singleShot(0, this, [&] { fired = true; });
    QCOMPARE(real->processes->runAndWait("sleep 0.3", 6), 0);
    QVERIFY(fired);
}

void PlatformTest::sessionNames() {
    QCOMPARE(real->session->computerName(), QSysInfo::machineHostName());
    QVERIFY(!real->session->userName().isEmpty());
}

void PlatformTest::screenInTwips() {
    const QSize pixels = QGuiApplication::primaryScreen()->size();
    QCOMPARE(real->desktop->screenSizeTwips(), pixels * kTwipsPerPixel);
}

void PlatformTest::busyCursor() {
    real->desktop->setBusyCursor(true);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor); // set twice by nested actions
    real->desktop->restoreDefaultCursor();
    QVERIFY(!QApplication::overrideCursor());
    real->desktop->setBusyCursor(true);
    real->desktop->setBusyCursor(false);
    QVERIFY(!QApplication::overrideCursor());
}

// The services of a run without the window layer: no screen, browser or printer, and the
// pointer is left alone even where a GUI application exists.
void PlatformTest::withoutWindowsNothingAnswers() {
    const auto headless = makeRealPlatform();
    QCOMPARE(headless->desktop->screenSizeTwips(), QSize());
    QVERIFY(!headless->desktop->openUrl("http://127.0.0.1:9/"));
    QCOMPARE(headless->printers->defaultPrinterName(), QString());
    headless->desktop->setBusyCursor(true);
    QVERIFY(!QApplication::overrideCursor());
    // The window layer's services, put in the same place, do answer.
    installDesktopServices(*headless);
    QVERIFY(!headless->desktop->screenSizeTwips().isEmpty());
    headless->desktop->setBusyCursor(true);
    QVERIFY(QApplication::overrideCursor());
    headless->desktop->restoreDefaultCursor();
}

void PlatformTest::serialPortNames_data() {
    QTest::addColumn<QString>("device");
    QTest::newRow("not a port") << "XYZ1";
    QTest::newRow("port 0") << "COM0";
    QTest::newRow("no number") << "COM";
    QTest::newRow("absent device") << "LPT99";
}

void PlatformTest::serialPortNames() {
    QFETCH(QString, device);
    QVERIFY(!real->serialPorts->canOpen(device));
}

// The display's line is set on the device and stays once the port is closed again; nothing else
// is needed to open the port.
void PlatformTest::serialLineIsSetAndStays() {
    PseudoTerminal display;
    QVERIFY(display.isValid());
    termios other = display.line();
    QVERIFY(::cfsetspeed(&other, B38400) == 0);
    other.c_cflag |= CSTOPB;
    QVERIFY(display.setLine(other));
    QCOMPARE(display.speed(), speed_t(B38400));

    auto ports = portsOn(display.path());
    QVERIFY(ports->canOpen("COM1"));
    QCOMPARE(display.speed(), speed_t(B38400)); // a check changes nothing
    QVERIFY(ports->setLine("COM1", 9600));

    const termios line = display.line();
    QCOMPARE(::cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(::cfgetispeed(&line), speed_t(B9600));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (CSTOPB | PARENB), tcflag_t(0));
}

// A port that another program has open counts as taken, and is left alone.
void PlatformTest::serialPortHeldElsewhere() {
    PseudoTerminal display;
    QVERIFY(display.isValid());
    QSerialPort holder(display.path());
    QVERIFY(holder.open(QIODevice::ReadWrite));
    QVERIFY(holder.setBaudRate(4800));
    auto ports = portsOn(display.path());
    QVERIFY(!ports->canOpen("COM2"));
    QVERIFY(!ports->setLine("COM2", 9600));
    QCOMPARE(display.speed(), speed_t(B4800));
}

void PlatformTest::devicesThatAreNoSerialPort_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("no terminal") << "/dev/null";
    QTest::newRow("missing") << home.filePath("ttyS0");
    QTest::newRow("plain file") << home.filePath("plain.txt");
}

void PlatformTest::devicesThatAreNoSerialPort() {
    QFETCH(QString, path);
    auto ports = portsOn(path);
    QVERIFY(!ports->canOpen("COM1"));
    QVERIFY(!ports->setLine("COM1", 9600));
}

// A parallel port opens without waiting for a printer; a parallel port takes no line settings.
void PlatformTest::parallelPort_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("opens");
    QTest::newRow("present") << "/dev/null" << true;
    QTest::newRow("missing") << home.filePath("lp0") << false;
}

void PlatformTest::parallelPort() {
    QFETCH(QString, path);
    auto ports = portsOn(path);
    QTEST(ports->canOpen("LPT1"), "opens");
    QVERIFY(!ports->setLine("LPT1", 9600));
}

void PlatformTest::executableSuffix() {
    QCOMPARE(::executableSuffix(), QString());
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"

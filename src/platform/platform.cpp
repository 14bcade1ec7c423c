#include "platform/platform.h"

#include "base/failure.h"
#include "platform/platformos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

// The suite's per-user store: one store per application, the section a group, the key a value
// in it. Where it lives is the system's matter (os::suiteSettings).
class QtSettingsStore final : public SettingsStore {
public:
    QString value(const QString& app, const QString& section, const QString& key) override {
        return os::suiteSettings(app)->value(section + QLatin1Char('/') + key).toString();
    }
    void setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value) override {
        auto settings = os::suiteSettings(app);
        const QString path = section + QLatin1Char('/') + key;
        // Writing the file waits twice for the disk; the window's load saves its switches again
        // at every start, mostly with the values they already have.
        if (settings->contains(path) && settings->value(path).toString() == value)
            return;
        settings->setValue(path, value);
        settings->sync();
    }
};

// A lock file in a place of the user's session (os::instanceLockPath). The lock is held while
// this process lives; the lock of a copy that died is stale and taken over.
class LockFileInstanceLock final : public InstanceLock {
public:
    bool acquire(const QString& name) override {
        lock = std::make_unique<QLockFile>(os::instanceLockPath(name));
        lock->setStaleLockTime(0); // never stale by age, only when its holder is gone
        return lock->tryLock(0);
    }

private:
    std::unique_ptr<QLockFile> lock;
};

class QProcessRunner final : public ProcessRunner {
public:
    int runAndWait(const QString& commandLine, int windowStyle) override {
        QStringList arguments = QProcess::splitCommand(commandLine);
        if (arguments.isEmpty())
            throw Failure{5, QStringLiteral("程序呼叫或引數不正確")};
        const QString program = arguments.takeFirst();
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        os::setWindowStyle(process, windowStyle);
        process.start(program, arguments);
        if (!process.waitForStarted())
            throw startFailure(program);
        // Window events go on while the command runs, so the program stays responsive.
        while (!process.waitForFinished(100))
            QCoreApplication::processEvents();
        // A command killed by a signal reports it the way shells do.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                            : 128 + process.exitCode();
    }

private:
    static Failure startFailure(const QString& program) {
        const bool found = program.contains(QLatin1Char('/'))
                               ? QFileInfo::exists(program)
                               : !QStandardPaths::findExecutable(program).isEmpty();
        if (!found)
            return Failure{53, QStringLiteral("找不到檔案: ") + program};
        return Failure{70, QStringLiteral("沒有使用權限: ") + program};
    }
};

class SystemSessionInfo final : public SessionInfo {
public:
    QString computerName() override { return QSysInfo::machineHostName(); }
    QString userName() override { return os::logonUserName(); }
};

// Without the window layer there is no browser to hand an address to, no bell, no screen and
// no pointer: the command line and the headless tools answer "none". The window layer puts
// the real ones in place at start (platform/desktopservices.h).
class HeadlessDesktop final : public Desktop {
public:
    bool openUrl(const QString&) override { return false; }
    void beep() override {}
    QSize screenSizeTwips() override { return {}; }
    void setBusyCursor(bool) override {}
    void restoreDefaultCursor() override {}
};

class NoPrinters final : public Printers {
public:
    QString defaultPrinterName() override { return {}; }
};

// Qt Serial Port opens a serial device without waiting for its modem lines and refuses one that
// another program holds; a parallel port is opened the system's way, without waiting either.
class QtSerialPorts final : public SerialPorts {
public:
    explicit QtSerialPorts(std::function<QString(const QString&)> devicePath)
        : devicePath(std::move(devicePath)) {}

    bool canOpen(const QString& device) override {
        const QString name = portName(device);
        if (name.startsWith(QLatin1String("COM"))) {
            QSerialPort port(devicePath(name));
            return port.open(QIODevice::ReadWrite);
        }
        return !name.isEmpty() && os::canOpenParallel(devicePath(name));
    }

    bool setLine(const QString& device, int baudRate) override {
        const QString name = portName(device);
        if (!name.startsWith(QLatin1String("COM")))
            return false;
        QSerialPort port(devicePath(name));
        const bool set = port.open(QIODevice::ReadWrite) && port.setBaudRate(baudRate) &&
                         port.setDataBits(QSerialPort::Data8) &&
                         port.setParity(QSerialPort::NoParity) &&
                         port.setStopBits(QSerialPort::OneStop);
        return set && os::closeKeepingLine(port);
    }

private:
    // "COMn" or "LPTn" in capitals, n from 1; empty for any other name.
    static QString portName(const QString& device) {
        const QString upper = device.trimmed().toUpper();
        bool ok = false;
        const int number = upper.mid(3).toInt(&ok);
        const bool port =
            upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"));
        return port && ok && number >= 1 ? upper.left(3) + QString::number(number) : QString();
    }

    std::function<QString(const QString&)> devicePath;
};

} // namespace

Platform& platform() {
    static std::unique_ptr<Platform> services = makeRealPlatform();
    return *services;
}

std::unique_ptr<SerialPorts>
makeSerialPorts(std::function<QString(const QString& device)> devicePath) {
    return std::make_unique<QtSerialPorts>(std::move(devicePath));
}

std::unique_ptr<Platform> makeRealPlatform() {
    auto services = std::make_unique<Platform>();
    services->settings = std::make_unique<QtSettingsStore>();
    services->instanceLock = std::make_unique<LockFileInstanceLock>();
    services->processes = std::make_unique<QProcessRunner>();
    services->session = std::make_unique<SystemSessionInfo>();
    services->desktop = std::make_unique<HeadlessDesktop>();
    services->printers = std::make_unique<NoPrinters>();
    services->serialPorts = makeSerialPorts(os::devicePath);
    return services;
}

#include "platform/platform.h"

#include "base/failure.h"
#include "base/utils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {

// The suite's per-user store: one INI file per application in the user's configuration folder
// (~/.config/POS/<application>.ini), the section a group, the key a value in it. On Windows
// the native format puts the values where the suite's other programs keep them in the
// registry (HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>).
class QtSettingsStore final : public SettingsStore {
public:
    QString value(const QString& app, const QString& section, const QString& key) override {
        return store(app)->value(section + QLatin1Char('/') + key).toString();
    }
    void setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value) override {
        auto settings = store(app);
        const QString path = section + QLatin1Char('/') + key;
        // Writing the file waits twice for the disk; the window's load saves its switches again
        // at every start, mostly with the values they already have.
        if (settings->contains(path) && settings->value(path).toString() == value)
            return;
        settings->setValue(path, value);
        settings->sync();
    }

private:
    static std::unique_ptr<QSettings> store(const QString& app) {
#ifdef Q_OS_WIN
        return std::make_unique<QSettings>(QStringLiteral("VB and VBA Program Settings"), app);
#else
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("POS"), app);
#endif
    }
};

// A lock file in the user's runtime folder ($XDG_RUNTIME_DIR), which belongs to the user's
// session; without one, a file of the user's own in the temporary folder. The lock is held
// while this process lives; the lock of a copy that died is stale and taken over.
class LockFileInstanceLock final : public InstanceLock {
public:
    bool acquire(const QString& name) override {
        lock = std::make_unique<QLockFile>(lockPath(name));
        lock->setStaleLockTime(0); // never stale by age, only when its holder is gone
        return lock->tryLock(0);
    }

private:
    static QString lockPath(const QString& name) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
            return QDir(runtime).filePath(name + QStringLiteral(".lock"));
        return QDir::temp().filePath(QStringLiteral("%1-%2.lock").arg(name).arg(geteuid()));
    }

    std::unique_ptr<QLockFile> lock;
};

class QProcessRunner final : public ProcessRunner {
public:
    // Linux windows have no show mode to pass on; the style only matters on Windows.
    int runAndWait(const QString& commandLine, int) override {
        QStringList arguments = QProcess::splitCommand(commandLine);
        if (arguments.isEmpty())
            throw Failure{5, QStringLiteral("程序呼叫或引數不正確")};
        const QString program = arguments.takeFirst();
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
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
    QString userName() override {
        if (const passwd* entry = getpwuid(geteuid()))
            return QString::fromLocal8Bit(entry->pw_name);
        return qEnvironmentVariable("USER");
    }
};

class QtDesktop final : public Desktop {
public:
    bool openUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
    void beep() override { QApplication::beep(); }
    QSize screenSizeTwips() override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return {};
        const QSize pixels = screen->size();
        return QSize(int(pixelsToTwips(pixels.width())), int(pixelsToTwips(pixels.height())));
    }
    void setBusyCursor(bool busy) override {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            restoreDefaultCursor();
    }
    void restoreDefaultCursor() override {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

class QtPrinters final : public Printers {
public:
    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }
};

// COMn is the serial device of that number, LPTn the parallel one.
class DeviceSerialPorts final : public SerialPorts {
public:
    bool canOpen(const QString& device) override {
        const QString path = devicePath(device);
        if (path.isEmpty())
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return false;
        file.close();
        return true;
    }

private:
    static QString devicePath(const QString& device) {
        const QString upper = device.trimmed().toUpper();
        bool ok = false;
        const int number = upper.mid(3).toInt(&ok);
        if (!ok || number < 1)
            return {};
        if (upper.startsWith(QLatin1String("COM")))
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
        if (upper.startsWith(QLatin1String("LPT")))
            return QStringLiteral("/dev/lp%1").arg(number - 1);
        return {};
    }
};

} // namespace

std::unique_ptr<Platform> makeRealPlatform() {
    auto services = std::make_unique<Platform>();
    services->settings = std::make_unique<QtSettingsStore>();
    services->instanceLock = std::make_unique<LockFileInstanceLock>();
    services->processes = std::make_unique<QProcessRunner>();
    services->session = std::make_unique<SystemSessionInfo>();
    services->desktop = std::make_unique<QtDesktop>();
    services->printers = std::make_unique<QtPrinters>();
    services->serialPorts = std::make_unique<DeviceSerialPorts>();
    return services;
}

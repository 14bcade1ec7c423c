#include "platform/platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QUrl>

namespace {

// The registry store of the suite as an INI file per user (QSettings, user scope); the
// application is the file, the section a group. On Windows QSettings' native format would
// put the same values into the registry.
class QtSettingsStore final : public SettingsStore {
public:
    QString value(const QString& app, const QString& section, const QString& key) override
    {
        return store(app).value(section + QLatin1Char('/') + key).toString();
    }
    void setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value) override
    {
        QSettings settings = store(app);
        settings.setValue(section + QLatin1Char('/') + key, value);
        settings.sync();
    }

private:
    static QSettings store(const QString& app)
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ROZAV"), app);
    }
};

class LockFileInstanceLock final : public InstanceLock {
public:
    bool acquire(const QString& name) override
    {
        lock = std::make_unique<QLockFile>(QDir::temp().filePath(name + QStringLiteral(".lock")));
        lock->setStaleLockTime(0); // held while the process lives; a dead holder's lock is stale
        return lock->tryLock(0);
    }

private:
    std::unique_ptr<QLockFile> lock;
};

class QProcessRunner final : public ProcessRunner {
public:
    int runAndWait(const QString& commandLine) override
    {
        QStringList arguments = QProcess::splitCommand(commandLine);
        if (arguments.isEmpty())
            return kNotStarted;
        const QString program = arguments.takeFirst();
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted())
            return kNotStarted;
        // Window events go on while the command runs, so the program stays responsive.
        while (!process.waitForFinished(100))
            QCoreApplication::processEvents();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : kNotStarted;
    }

private:
    // "File not found" (53) in the form the Windows process start reports it.
    static constexpr int kNotStarted = 53 - 2147221504;
};

class QtDesktop final : public Desktop {
public:
    bool openUrl(const QString& url) override
    {
        return QDesktopServices::openUrl(QUrl(url));
    }
    void beep() override { QApplication::beep(); }
    QSize screenSizeTwips() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return {};
        const QSize pixels = screen->size();
        const qreal twipsPerPixel = 1440.0 / screen->logicalDotsPerInch();
        return QSize(qRound(pixels.width() * twipsPerPixel), qRound(pixels.height() * twipsPerPixel));
    }
    void setBusyCursor(bool busy) override
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            restoreDefaultCursor();
    }
    void restoreDefaultCursor() override
    {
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
    bool canOpen(const QString& device) override
    {
        QFile file(devicePath(device));
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return false;
        file.close();
        return true;
    }

private:
    static QString devicePath(const QString& device)
    {
        const QString upper = device.toUpper();
        bool ok = false;
        const int number = upper.mid(3).toInt(&ok);
        if (!ok || number < 1)
            return QStringLiteral("/dev/null/none");
        if (upper.startsWith(QLatin1String("COM")))
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
        return QStringLiteral("/dev/lp%1").arg(number - 1);
    }
};

} // namespace

std::unique_ptr<Platform> makeRealPlatform()
{
    auto services = std::make_unique<Platform>();
    services->settings = std::make_unique<QtSettingsStore>();
    services->instanceLock = std::make_unique<LockFileInstanceLock>();
    services->processes = std::make_unique<QProcessRunner>();
    services->desktop = std::make_unique<QtDesktop>();
    services->printers = std::make_unique<QtPrinters>();
    services->serialPorts = std::make_unique<DeviceSerialPorts>();
    return services;
}

// The parts of the real platform services that are the POSIX system's own (see platformos.h).
#include "platform/platform.h"
#include "platform/platformos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace os {

// One INI file per application in the user's configuration folder
// (~/.config/POS/<application>.ini).
std::unique_ptr<QSettings> suiteSettings(const QString& app) {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("POS"), app);
}

// The user's runtime folder ($XDG_RUNTIME_DIR) belongs to the user's session; without one, a
// file of the user's own in the temporary folder.
QString instanceLockPath(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name + QStringLiteral(".lock"));
    return QDir::temp().filePath(QStringLiteral("%1-%2.lock").arg(name).arg(geteuid()));
}

QString logonUserName() {
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// Windows alone has show modes for a command's window.
void setWindowStyle(QProcess&, int) {}

// COMn is the serial device ttyS(n-1), LPTn the parallel one lp(n-1).
QString devicePath(const QString& device) {
    const int number = device.mid(3).toInt();
    if (device.startsWith(QLatin1String("COM")))
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    return QStringLiteral("/dev/lp%1").arg(number - 1);
}

bool canOpenParallel(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The line settings belong to the device, not to the descriptor: a second descriptor of the
// device, kept past Qt's closing, gives the device the settings again.
bool closeKeepingLine(QSerialPort& port) {
    termios line{};
    if (::tcgetattr(int(port.handle()), &line) != 0)
        return false;
    const int copy = ::dup(int(port.handle()));
    port.close();
    if (copy < 0)
        return false;
    const bool kept = ::tcsetattr(copy, TCSANOW, &line) == 0;
    ::close(copy);
    return kept;
}

} // namespace os

QString executableSuffix() {
    return {};
}

void shareNewFilesWithGroup() {
    ::umask(0007);
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

AppendOpening openForAppending(QFile& file) {
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == ELOOP ? AppendOpening::IsLink : AppendOpening::Failed;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return AppendOpening::Failed;
    }
    return AppendOpening::Opened;
}

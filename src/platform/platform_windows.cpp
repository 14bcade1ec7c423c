// The parts of the real platform services that are Windows' own (see platformos.h).
#include "platform/platform.h"
#include "platform/platformos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSettings>

#include <windows.h>

namespace os {

// Where the suite's other programs keep their values in the registry:
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
std::unique_ptr<QSettings> suiteSettings(const QString& app) {
    return std::make_unique<QSettings>(QStringLiteral("VB and VBA Program Settings"), app);
}

// The temporary folder is the user's own on Windows.
QString instanceLockPath(const QString& name) {
    return QDir::temp().filePath(name + QStringLiteral(".lock"));
}

QString logonUserName() {
    return qEnvironmentVariable("USERNAME");
}

void setWindowStyle(QProcess& process, int windowStyle) {
    process.setCreateProcessArgumentsModifier(
        [windowStyle](QProcess::CreateProcessArguments* arguments) {
            arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            arguments->startupInfo->wShowWindow = WORD(windowStyle);
        });
}

// Qt Serial Port takes COMn as it is; a parallel port is the device \\.\LPTn.
QString devicePath(const QString& device) {
    if (device.startsWith(QLatin1String("COM")))
        return device;
    return QStringLiteral("\\\\.\\") + device;
}

bool canOpenParallel(const QString& path) {
    QFile port(path);
    return port.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered);
}

// The device keeps its state while a second handle of it stays open past Qt's closing; that
// handle gives the device the settings again, as MODE COMn would.
bool closeKeepingLine(QSerialPort& port) {
    const HANDLE handle = HANDLE(port.handle());
    DCB line{};
    line.DCBlength = sizeof(DCB);
    if (!GetCommState(handle, &line))
        return false;
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return false;
    port.close();
    const bool kept = SetCommState(copy, &line);
    CloseHandle(copy);
    return kept;
}

} // namespace os

// Windows opens through a link with no flag to stop it: the name is looked at first.
AppendOpening openForAppending(QFile& file) {
    const QFileInfo info(file.fileName());
    if (info.isSymbolicLink() || info.isJunction())
        return AppendOpening::IsLink;
    return file.open(QIODevice::WriteOnly | QIODevice::Append) ? AppendOpening::Opened
                                                               : AppendOpening::Failed;
}

QString executableSuffix() {
    return QStringLiteral(".exe");
}

void shareNewFilesWithGroup() {}

bool hasDisplay() {
    return true;
}

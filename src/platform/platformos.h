#pragma once

// What the real platform services (platform.cpp) do differently on POSIX systems and on
// Windows. CMake builds exactly one of platform_posix.cpp and platform_windows.cpp, which gives
// these; nothing outside the platform layer includes this header.

#include <QByteArray>
#include <QString>
#include <memory>

class QProcess;
class QSerialPort;
class QSettings;

namespace os {

// The suite's per-user store of one application.
std::unique_ptr<QSettings> suiteSettings(const QString& app);

// Where the single-copy lock of the named program lives: a place of the user's session.
QString instanceLockPath(const QString& name);

// The name the user logged on with.
QString logonUserName();

// Gives the command's window the Windows show mode (0 to 6) before it starts.
void setWindowStyle(QProcess& process, int windowStyle);

// The device of a port name already checked to be COMn or LPTn (n from 1).
QString devicePath(const QString& device);

// Whether the parallel port's device opens, without waiting for the printer.
bool canOpenParallel(const QString& path);

// Closes an open serial port so that the line settings made on it stay: Qt Serial Port puts
// back the settings it found when it closes a port.
bool closeKeepingLine(QSerialPort& port);

// Code page 950 through the system's own conversion, as base/big5.h describes it.
QByteArray big5FromUnicode(const QString& text);
QString big5ToUnicode(const QByteArray& bytes);

} // namespace os

#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QFile;

// The thin layer standing in for the Windows services the program uses. Each service is a small
// interface with a real implementation and a fake in tests/support. The services that need no
// display are built on Qt Core (platform.cpp, with what differs between the systems in
// platform_posix.cpp or platform_windows.cpp); the desktop and the printers need Qt's GUI, so
// the window layer supplies them (platform/desktopservices.h) and a run without windows keeps
// stand-ins that answer "none".

// Per-user application settings, addressed by application, section and key (the suite's
// registry store). Absent values read as the empty text.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString& app, const QString& section, const QString& key) = 0;
    virtual void setValue(const QString& app, const QString& section, const QString& key,
                          const QString& value) = 0;
};

// One running copy per user session.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // True when this process is now the only copy; false when another copy holds the lock.
    virtual bool acquire(const QString& name) = 0;
};

// Starts a command line as a process of its own (no shell) and waits for it while window
// events go on. `windowStyle` is the Windows show mode (0 to 6) of the command's window.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Returns the exit code (128 + the signal's number for a command killed by a signal);
    // throws Failure with the start failure's number (53 when the program is not found) when
    // the command cannot be started.
    virtual int runAndWait(const QString& commandLine, int windowStyle) = 0;
};

// Who runs the program where.
class SessionInfo {
public:
    virtual ~SessionInfo() = default;
    virtual QString computerName() = 0;
    virtual QString userName() = 0;
};

// Desktop: browser, beep, screen, mouse pointer.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QString& url) = 0;
    virtual void beep() = 0;
    virtual QSize screenSizeTwips() = 0;
    virtual void setBusyCursor(bool busy) = 0; // the hourglass over the whole program
    virtual void restoreDefaultCursor() = 0;   // back to the arrow, whatever was set
};

class Printers {
public:
    virtual ~Printers() = default;
    virtual QString defaultPrinterName() = 0;
};

// The serial ports COMn (ttyS(n-1) on POSIX systems) and the parallel ports LPTn. Nothing here
// waits for a modem line or a printer, and a serial port another program holds counts as taken.
class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // True when the device (a COMn or LPTn name) can be opened and closed again.
    virtual bool canOpen(const QString& device) = 0;
    // Sets the serial port COMn to the given speed, 8 data bits, no parity and one stop bit, for
    // the program that opens it next. False when the port cannot be opened or takes no such line.
    virtual bool setLine(const QString& port, int baudRate) = 0;
};

struct Platform {
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<InstanceLock> instanceLock;
    std::unique_ptr<ProcessRunner> processes;
    std::unique_ptr<SessionInfo> session;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Printers> printers;
    std::unique_ptr<SerialPorts> serialPorts;
};

// The services in use; the real ones unless a test installed others.
Platform& platform();
// The real services, with the desktop and the printers of a run without windows: no browser,
// bell, screen, pointer or printer.
std::unique_ptr<Platform> makeRealPlatform();

// The real serial ports, with COMn and LPTn found where `devicePath` says (the system's own
// devices in makeRealPlatform(); tests put a pseudo-terminal there).
std::unique_ptr<SerialPorts>
makeSerialPorts(std::function<QString(const QString& device)> devicePath);

// The command line writes UTF-8 on both systems (as QTextStream does); a Windows console is
// told so, and shows the Chinese whatever its code page was.
void useUtf8Console();

// What a program file's name ends with: ".exe" on Windows, nothing elsewhere.
QString executableSuffix();

// New files and folders of this process are shared with the owner's group and hidden from
// everyone else: the workstation's users and the closing-time service are members of one group
// and write the same settings file, logs and database. Nothing on Windows, whose folders carry
// their own rights.
void shareNewFilesWithGroup();

// Whether a window can be shown at all: on a POSIX system a display (X11 or Wayland) or a Qt
// platform named in the environment; Windows always has its desktop.
bool hasDisplay();

// Opens the file for appending, creating it when missing, without following a symbolic link at
// its name: a log that is a link is not written through, so nobody who may put files beside the
// program can turn its writes onto a file of someone else's.
enum class AppendOpening { Opened, IsLink, Failed };
AppendOpening openForAppending(QFile& file);

/*
 * Fakes of each platform service that record what the code under test asks of them and answer with
 * values a test puts in their public fields. FakePlatform holds one pointer to each fake its
 * constructor installed. It keeps the services it replaced in a Platform to restore them, and
 * since it cannot be copied they are restored once.
 */
#pragma once

#include "base/failure.h"
#include "platform/platform.h"

#include <QMap>
#include <QStringList>

// Fakes of the platform services. A FakePlatform puts them in place while it lives and
// restores the services it replaced when it goes away.
struct FakeSettingsStore : SettingsStore {
    // App, section and key are joined with '/', so a lookup of anything never set returns an empty
    // string.
    QMap<QString, QString> values; // "app/section/key" -> value
    QString value(const QString& app, const QString& section, const QString& key) override {
        return values.value(app + '/' + section + '/' + key);
    }
    void setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value) override {
        values[app + '/' + section + '/' + key] = value;
    }
};

struct FakeInstanceLock : InstanceLock {
    bool othersRunning = false;
    // The name is ignored; acquire succeeds exactly when othersRunning is false.
    bool acquire(const QString&) override { return !othersRunning; }
};

struct FakeProcessRunner : ProcessRunner {
    QStringList commands;
    QList<int> windowStyles;
    int exitCode = 0;
    int startFailure = 0; // when not 0, the command "cannot be started" with this number
    // The command and style are recorded before startFailure is checked, so a start that fails
    // still shows up in commands.
    int runAndWait(const QString& commandLine, int windowStyle) override {
        commands << commandLine;
        windowStyles << windowStyle;
        if (startFailure != 0)
            throw Failure{startFailure, QStringLiteral("cannot start ") + commandLine};
        return exitCode;
    }
};

struct FakeSessionInfo : SessionInfo {
    QString computer = QStringLiteral("PC1");
    QString user = QStringLiteral("U1");
    QString computerName() override { return computer; }
    QString userName() override { return user; }
};

struct FakeDesktop : Desktop {
    QStringList openedUrls;
    bool browserOpens = true; // false: no browser can open an address
    int beeps = 0;
    // In twips, as screenSizeTwips returns it.
    QSize screen{15360, 11520};
    bool busy = false;
    int cursorRestores = 0;
    bool openUrl(const QString& url) override {
        openedUrls << url;
        return browserOpens;
    }
    void beep() override { ++beeps; }
    QSize screenSizeTwips() override { return screen; }
    void setBusyCursor(bool on) override { busy = on; }
    // Restores are counted apart from busy, so a test can tell a restore from
    // setBusyCursor(false).
    void restoreDefaultCursor() override {
        busy = false;
        ++cursorRestores;
    }
};

struct FakePrinters : Printers {
    QString name;
    QString defaultPrinterName() override { return name; }
};

struct FakeSerialPorts : SerialPorts {
    QStringList openable; // device names (upper case) that open
    QStringList tried;
    bool lineRefused = false; // setLine fails
    QStringList linesSet;     // "COM1 9600" for each setLine
    bool canOpen(const QString& device) override {
        tried << device;
        // The device is upper-cased before matching, so "com1" opens when openable holds "COM1",
        // while tried keeps each name in the case it was given.
        return openable.contains(device.toUpper());
    }
    bool setLine(const QString& port, int baudRate) override {
        // Recorded even when lineRefused makes the call fail.
        linesSet << port + QLatin1Char(' ') + QString::number(baudRate);
        return !lineRefused;
    }
};

class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeSettingsStore* settings;
    FakeInstanceLock* instanceLock;
    FakeProcessRunner* processes;
    FakeSessionInfo* session;
    FakeDesktop* desktop;
    FakePrinters* printers;
    FakeSerialPorts* serialPorts;

private:
    Platform saved;
};

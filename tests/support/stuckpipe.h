#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A named pipe with no writer: whatever opens it for reading waits until a writer comes. Tests
// of code that must never open such a path (a logo naming a pipe) give it this one. Should the
// code open it after all, a watchdog comes along as a writer and leaves at once, so the reader
// sees an empty pipe and the test fails on rescued() instead of hanging.
class StuckPipe {
public:
    explicit StuckPipe(const QString& path); // makes the pipe; created() tells whether it could
    ~StuckPipe();
    StuckPipe(const StuckPipe&) = delete;
    StuckPipe& operator=(const StuckPipe&) = delete;

    bool created() const { return made; }
    // True once a reader had to be released by the watchdog.
    bool rescued() const { return released.load(); }

private:
    QString path;
    bool made = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> released{false};
    std::thread watchdog;
};

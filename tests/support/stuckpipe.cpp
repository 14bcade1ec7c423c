/*
 * Creates an owner-only FIFO and, only if that worked, starts a thread that tries a non-blocking
 * open of the write end every 50 ms. That open succeeds only while a reader is waiting, so success
 * is recorded and the reader is released by closing at once.
 */
#include "stuckpipe.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StuckPipe::StuckPipe(const QString& pipePath)
    : path(pipePath) {
    const QByteArray name = QFile::encodeName(path);
    made = ::mkfifo(name.constData(), 0600) == 0;
    if (!made)
        return;
    watchdog = std::thread([this, name] {
        while (!stop.load()) {
            // Opening the writing end without waiting succeeds only while a reader is there.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released.store(true);
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

StuckPipe::~StuckPipe() {
    // The loop notices the flag within one sleep. The pipe is removed only after the join, and
    // only if this object made it.
    stop.store(true);
    if (watchdog.joinable())
        watchdog.join();
    if (made)
        QFile::remove(path);
}

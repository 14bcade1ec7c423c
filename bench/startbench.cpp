/*
 * Starts the probe as a child process with a launch stamp in its environment and waits up to two
 * minutes for it to exit. It then reads the probe's report line from standard output into a
 * StartResult. The single-copy lock is deleted after every run, and a timeout, a non-zero exit or
 * a missing report stops the benchmark.
 */
#include "startbench.h"

#include "benchdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <ctime>

namespace {

constexpr int kStartTimeoutMs = 120000;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole nanoseconds: 3 s and 500 ns give 3000000500.
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

} // namespace

StartResult startOnce(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Stamped just before start() from the monotonic clock, so creating the process falls after
    // it.
    environment.insert(QStringLiteral("ROZAV_BENCH_LAUNCH_NS"), QString::number(monotonicNs()));
    process.setProcessEnvironment(environment);
    process.start();
    const bool finished = process.waitForFinished(kStartTimeoutMs);
    // Runs whether or not the probe finished in time.
    QFile::remove(
        QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("ROZAV.lock")));
    if (!finished) {
        process.kill();
        process.waitForFinished();
        benchFail(program + QStringLiteral(" did not show its window in time"));
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    static const QRegularExpression report(
        QStringLiteral("shown_us=(\\d+) maxrss_kb=(\\d+) boxes=(\\d+) box_us=(\\d+)"));
    const QRegularExpressionMatch match = report.match(output);
    if (process.exitCode() != 0 || !match.hasMatch())
        benchFail(program + QStringLiteral(" ended without showing its window (exit %1): %2")
                                .arg(process.exitCode())
                                .arg(QString::fromLocal8Bit(process.readAllStandardError())));
    // Microseconds become milliseconds: shown_us=250000 gives 250.0.
    return {match.captured(1).toDouble() / 1000.0, match.captured(2).toLongLong(),
            match.captured(3).toInt(), match.captured(4).toDouble() / 1000.0};
}

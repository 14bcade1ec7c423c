#pragma once

// The day's work from the command line, for a scheduler at closing time: "ROZAV --upload",
// "ROZAV --report FILE.pdf", "ROZAV --help", "ROZAV --version"; and the care of an installation,
// for the person who sets an outlet up: "ROZAV --check [--online]", "ROZAV --settings",
// "ROZAV --set KEY VALUE". Such a run needs no display: it creates a QCoreApplication only (the
// report, which lays out and draws text, a QGuiApplication on the offscreen platform), shows no
// window and no box (ConsoleDialogs sends their messages to standard error), and uses the
// window's settings file, database, logs and activity log. It takes no single-copy lock, so it
// runs beside an open window.
//
// Each step prints one summary line on standard output; the process's exit code tells how the
// run ended.

namespace ExitCode {
constexpr int kOk = 0;
constexpr int kUsage = 2;          // unknown option, extra argument, nothing to do
constexpr int kUnusable = 3;       // no settings file, no database, no business date; a check
                                   // that found what blocks the day's work
constexpr int kReadFailed = 4;     // the read of the day's orders failed
constexpr int kUploadFailed = 5;   // the upload was refused or failed
constexpr int kReportFailed = 6;   // the report's PDF could not be written
constexpr int kSettingRefused = 7; // --set wrote nothing: a value the file cannot hold, or no
                                   // right to write it
} // namespace ExitCode

// True when the command line runs, not the window: the program was started with arguments other
// than its data folder, or without a display (the command line then says how to use it).
bool isCommandLineRun(int argc, char* argv[]);

// Runs the command line and gives the exit code. It creates the application object it needs, so
// none may exist when it is called.
int runCommandLine(int argc, char* argv[]);

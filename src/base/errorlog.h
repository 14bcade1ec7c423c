#pragma once

#include "base/failure.h"
#include <QString>

// The error log and the trace log. A routine that meets a failure calls one of the error-log
// writers with its own log name and the failure it caught, then gives up the rest of its work.
// None of the writers lets a failure out: an entry that cannot be written is lost silently.

// A text as an entry holds it: secrets masked (maskSecrets), and control characters shown as
// \n, \r, \t or \x{hex}, so a value from the database or a host stays on its line and can
// neither add lines of its own nor steer the terminal of whoever reads the log.
QString logText(const QString& text);

// The entry's body as the warning box shows it (the entry without its time line); the message
// as logText gives it.
QString errorEntryBody(const QString& logName, const Failure& failure);

void ErrLogMsg(const QString& logName, const Failure& failure); // entry, beep, warning box
void ErrLog(const QString& logName, const Failure& failure);    // entry only
int ErrLogAsk(const QString& logName, const Failure& failure);  // as ErrLogMsg; the OK code

void WriteLog(const QString& text); // one time-stamped line in the trace log

// Appends bytes to a file, creating it when missing; false when that was not possible. A file
// that is a symbolic link is not written through: it is refused with a line on standard error.
bool appendToFile(const QString& path, const QByteArray& bytes);

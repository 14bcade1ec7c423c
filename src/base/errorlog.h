#pragma once

#include "base/failure.h"
#include <QString>

// The error log and the trace log. A routine that meets a failure calls one of the error-log
// writers with its own log name and the failure it caught, then gives up the rest of its work.
// None of the writers lets a failure out: an entry that cannot be written is lost silently.

// The entry's body as the warning box shows it (the entry without its time line).
QString errorEntryBody(const QString& logName, const Failure& failure);

void ErrLogMsg(const QString& logName, const Failure& failure); // entry, beep, warning box
void ErrLog(const QString& logName, const Failure& failure);    // entry only
int ErrLogAsk(const QString& logName, const Failure& failure);  // as ErrLogMsg; the OK code

void WriteLog(const QString& text); // one time-stamped line in the trace log

// Appends bytes to a file, creating it when missing; false when that was not possible.
bool appendToFile(const QString& path, const QByteArray& bytes);

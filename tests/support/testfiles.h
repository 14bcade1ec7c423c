#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` as the whole file at `path` and gives the path back; a file the test cannot
// write ends the test program, for nothing after it would mean anything.
QString writeFile(const QString& path, const QByteArray& bytes);

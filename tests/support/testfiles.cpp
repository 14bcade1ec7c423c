/*
 * Writes a whole file, ending the program through qFatal on a failed open or a short write.
 */
#include "testfiles.h"

#include <QFile>

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

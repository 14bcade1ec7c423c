/*
 * Holds the single Globals instance and joins folders and names into paths.
 */
#include "base/globals.h"

#include <QDir>

Globals& globals() {
    static Globals values;
    return values;
}

QString joinPath(const QString& folder, const QString& name) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder + QLatin1Char('/') + relative;
}

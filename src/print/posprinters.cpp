/*
 * Holds the fixed POS printer names, built once on first use, and tests a name exactly against
 * them.
 */
#include "print/posprinters.h"

const QStringList& posPrinterNames() {
    static const QStringList names{"CPrinter", "P1",  "P2",  "P3",  "P4",  "P5",  "P6",  "P7", "PK",
                                   "PB",       "PL1", "PL2", "PL3", "PL4", "PL5", "PL6", "PL7"};
    return names;
}

bool isPosPrinterName(const QString& name) {
    return posPrinterNames().contains(name, Qt::CaseSensitive);
}

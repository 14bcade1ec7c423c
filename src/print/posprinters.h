#pragma once

#include <QString>
#include <QStringList>

// The POS's own printers (receipt, kitchen, bar and label printers) carry fixed short names. The
// suite expects an A4 printer as the system's default, never one of these.

// The seventeen names: CPrinter, P1 to P7, PK, PB, PL1 to PL7.
const QStringList& posPrinterNames();

// True when `name` is one of them, compared exactly (case-sensitive, whole name).
bool isPosPrinterName(const QString& name);

// The program itself (its main.cpp is compiled in unchanged), ending at the first paint of the
// workstation window: the start-up benchmark and the memory after the listing at load.
#include "firstpaint.h"

#include <QCoreApplication>

static void probeWorkstationWindow() {
    installFirstPaintProbe(QStringLiteral("fmROZAV"));
}
Q_COREAPP_STARTUP_FUNCTION(probeWorkstationWindow)

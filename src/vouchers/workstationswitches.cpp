/*
 * Keeps the workstation's two switches as "Y" or "N" texts in the platform settings store, under
 * the suite id and the program's name.
 */
#include "vouchers/workstationswitches.h"

#include "base/globals.h"
#include "platform/platform.h"

namespace {

const QString kSuiteId = QStringLiteral("QD35");

QString key(WorkstationSwitch which) {
    return which == WorkstationSwitch::AutoRead ? QStringLiteral("chkAutoRead")
                                                : QStringLiteral("chkNoReadBE");
}

} // namespace

bool switchTicked(WorkstationSwitch which) {
    const QString value = platform().settings->value(kSuiteId, globals().ExeName, key(which));
    // A switch never saved reads empty: NoReadStaffCoupons is then on and AutoRead off.
    if (value.isEmpty())
        return which == WorkstationSwitch::NoReadStaffCoupons;
    // Any text other than y or Y, such as "N", counts as off.
    return value.toUpper() == QLatin1String("Y");
}

void saveSwitch(WorkstationSwitch which, bool ticked) {
    platform().settings->setValue(kSuiteId, globals().ExeName, key(which),
                                  ticked ? QStringLiteral("Y") : QStringLiteral("N"));
}

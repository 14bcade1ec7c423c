/*
 * Flashes a message in a status panel, painting it before the two beeps and the pause.
 */
#include "widgets/dispelamsg.h"

#include "base/utils.h"
#include "ports/dialogsport.h"
#include "widgets/statuspanel.h"

#include <QCoreApplication>

void DispElaMsg(StatusPanel& panel, const QString& text) {
    panel.setCaption(text);
    panel.setFloodPercent(100);
    QCoreApplication::processEvents();
    dialogs().beep();
    dialogs().beep();
    WaitSeconds(0.2);
    panel.setFloodPercent(0);
}

#pragma once

#include <QString>

class StatusPanel;

// Shows a one-line message in a window's status panel and draws attention to it: the panel
// lights up fully, is painted at once, two beeps sound, and after 0.2 seconds the light goes
// out. The text stays until the next message. No window events are handled during the pause.
void DispElaMsg(StatusPanel& panel, const QString& text);

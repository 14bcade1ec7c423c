#pragma once

#include <QString>

// The program's entry, bmROZAV's Main: the start-up steps in their fixed order, then the
// workstation window is shown and runs the program. Returns false when the program is to end
// at once (another copy runs, or start-up could not show the window), true when the window is
// shown and the event loop is to run.
bool Main();

// The steps after the single-copy check, for a program whose files lie in `folder`: the folder
// becomes current, then the settings, catalogue, database, POS settings and the window. Main
// runs them for the data folder (start/datafolder.h), normally the program's own.
bool StartIn(const QString& folder);

// The start-up steps that a run without the window shares with it, for a program whose files lie
// in `folder`: the folder becomes current, then the settings, catalogue (only when its file is
// there), database and POS settings, each reporting its own failures. It takes no single-copy
// lock, so such a run can go beside an open window. Throws Failure when the folder cannot be
// made current.
void StartWithoutWindow(const QString& folder);

#pragma once

// The program's entry, bmROZAV's Main: the start-up steps in their fixed order, then the
// workstation window is shown and runs the program. Returns false when the program is to end
// at once (another copy runs, or start-up could not show the window), true when the window is
// shown and the event loop is to run.
bool Main();

#pragma once

// The program's start-up order. Returns false when the program is to end at once (a second
// copy, or nothing was shown), true when a window runs the program from now on.
bool Main();

#pragma once

struct Platform;

// The platform's desktop (browser, beep, screen, mouse pointer) and printers, built on Qt's GUI.
// The program puts them in place before its window opens; a run without a QGuiApplication
// still gets "none" from them, as from the stand-ins of makeRealPlatform().
void installDesktopServices(Platform& services);

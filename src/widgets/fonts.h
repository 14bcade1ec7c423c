#pragma once

// The window layouts name the Windows fonts of a Traditional Chinese desktop (新細明體, 細明體,
// 標楷體, Times New Roman). Registering their free stand-ins once at start lets every window
// keep those names.
void registerFontSubstitutions();

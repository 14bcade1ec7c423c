#pragma once

class QWidget;

// Where the program's own windows open on the screen. The screen's size comes from the
// platform's desktop service, in twips like the window layouts (base/utils.h).

// Centre the window on the screen less a band of 375 twips at the bottom.
void CenterForm(QWidget* window);
// Put the window against the right edge of the screen, 375 twips above its bottom edge.
void PlaceBottomRight(QWidget* window);

// The window's look: a dark theme over every control, and its fonts.
#pragma once

#include <QFont>

class QApplication;

// Qt's Fusion style with a dark palette, for the window, its controls, its
// tooltips and its dialogs.
void ApplyDarkStyle(QApplication &application);

// The window's typeface (Tahoma, or a font with Japanese glyphs where the
// system lacks it) at the given pixel size.
QFont WindowFont(int pixelSize);

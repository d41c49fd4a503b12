// Where a message box puts its icon, its text and its buttons, from their
// measured sizes: the text beside the icon, and the buttons at the right of a
// band along the bottom, as the system's box has them.
#pragma once

#include "PictureFit.h"

#include <windows.h>

#include <vector>

// Sizes in pixels at the box's dots per inch.
struct MessageBoxMeasures {
  UINT dpi = 96;
  int iconSize = 0;               // 0: no icon
  SIZE text{};                    // the text as wrapped
  int lineHeight = 0;             // one line of the font
  std::vector<int> captionWidths; // each button's caption, left to right
};

struct MessageBoxPlaces {
  SIZE client{};
  PixelRect icon; // empty without an icon
  PixelRect text;
  PixelRect band; // the strip along the bottom that holds the buttons
  std::vector<PixelRect> buttons;
};

// The width at which the text wraps, in a box on a work area that wide.
int MessageBoxWrapWidth(UINT dpi, int iconSize, int workAreaWidth);

MessageBoxPlaces LayOutMessageBox(const MessageBoxMeasures &measures);

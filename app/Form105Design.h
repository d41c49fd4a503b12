// The main window as designed: its caption, its controls with their kinds,
// places, anchors, texts, hints and tab order. Both front-ends build their
// controls from this table, so that the two windows cannot drift apart.
#pragma once

#include "PictureFit.h"
#include "Version.h"

#include <string>
#include <string_view>
#include <vector>

// Every control of the window, in the order the window declares them.
enum class Control {
  Memo1,
  Image1,
  Button2,
  Edit1,
  Button3,
  Edit2,
  Label1,
  Edit3,
  Button1,
  Button4,
  Button5,
  Label2,
  Edit4,
  Button6,
};

enum class ControlKind { Button, Edit, Memo, Picture, Label };

// What a control does when the window is resized.
enum class Anchor {
  Fixed,          // keeps its distance from the left and top edges
  Width,          // left, top and right edges: its width follows the window
  WidthAndHeight, // all four edges
  Bottom,         // docked to the bottom edge over the full width
};

struct ControlDesign {
  Control control;
  std::u16string_view name; // "Button1", as tests and tools find it
  ControlKind kind;
  PixelRect place; // at 96 dots per inch, in the design client area
  Anchor anchor;
  std::u16string_view text; // caption, or text at design
  std::u16string_view hint; // tooltip; empty: none
  int tabOrder;             // -1: not reached with Tab
  bool visible;
  bool centred; // text centred (the two factor edits)
  bool imeOff;  // the input method editor is off while it has the focus
};

inline constexpr std::u16string_view Form105Caption = u"Pelorix Ver." PELORIX_VERSION;

// The client area the places are given for, at 96 dots per inch.
inline constexpr int DesignClientWidth = 408;
inline constexpr int DesignClientHeight = 354;

// Character heights in pixels at 96 dots per inch: the window and its controls,
// and the memo.
inline constexpr int WindowFontPixels = 12;
inline constexpr int MemoFontPixels = 13;
inline constexpr std::u16string_view WindowFontFamily = u"Tahoma";

// The open-picture dialog: one filter, and the extension a typed name gets.
inline constexpr std::u16string_view PictureFilterName = u"BMP, PNG";
inline constexpr std::u16string_view PictureFilterPatterns = u"*.bmp;*.png";
inline constexpr std::u16string_view PictureDefaultExtension = u"png";

// The controls in the order they are created; a control created later lies
// above an earlier one (Button6 over Image1's corner).
const std::vector<ControlDesign> &Form105Controls();

const ControlDesign &DesignOf(Control control);

// The control's place in a client area of the given size (all at 96 dots per
// inch), by its anchor.
PixelRect LayOut(const ControlDesign &design, int clientWidth, int clientHeight);

// The application title that captions the notices and the error box: the
// executable's file name up to its first dot, every letter after the first in
// lower case ("Pelorix" for Pelorix.exe).
std::u16string ApplicationTitle(std::u16string_view executableFileName);

// The help text the memo shows until ReadMe.txt replaces it, one entry a line:
// for this system, and with or without the lines on the Snipping Tool's engine.
std::vector<std::u16string> BuiltInHelpText();
std::vector<std::u16string> BuiltInHelpText(bool snippingToolEngine);

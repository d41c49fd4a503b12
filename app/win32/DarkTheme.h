// The window's dark look: the colours of the window and its controls, the
// buttons drawn by us, and the system's dark title bar and scroll bars where
// Windows offers them. Where it does not, those keep the standard look.
#pragma once

#include "GdiObjects.h"

#include <windows.h>

class DarkTheme {
public:
  DarkTheme();

  static constexpr COLORREF Window = RGB(32, 32, 32);
  static constexpr COLORREF Field = RGB(43, 43, 43);
  static constexpr COLORREF Text = RGB(230, 230, 230);
  static constexpr COLORREF DisabledText = RGB(112, 112, 112);
  static constexpr COLORREF Face = RGB(55, 55, 55);
  static constexpr COLORREF PressedFace = RGB(75, 75, 75);
  static constexpr COLORREF Border = RGB(100, 100, 100);
  static constexpr COLORREF FocusBorder = RGB(0, 120, 215);

  HBRUSH WindowBrush() const { return window_.get(); }
  HBRUSH FieldBrush() const { return field_.get(); }

  // WM_CTLCOLOREDIT: the edits and the memo.
  HBRUSH ColourField(HDC dc) const;
  // WM_CTLCOLORSTATIC: the labels on the window's background.
  HBRUSH ColourLabel(HDC dc) const;
  // WM_DRAWITEM of an owner-drawn push button. An ampersand in its caption
  // underlines the next character, its mnemonic, when keyboard cues are shown.
  void DrawButton(const DRAWITEMSTRUCT &item) const;

  // The title bar of a top-level window.
  static void UseDarkTitleBar(HWND window);
  // The scroll bars and other theme parts of a control.
  static void UseDarkControlParts(HWND control);

private:
  UniqueBrush window_;
  UniqueBrush field_;
  UniqueBrush face_;
  UniqueBrush pressedFace_;
  UniqueBrush border_;
  UniqueBrush focusBorder_;
};

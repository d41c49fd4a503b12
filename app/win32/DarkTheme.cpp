/*
 * Owns the solid brushes for the palette and either lends them to a window that answers a colour
 * message or paints a whole owner-drawn button with them. A returned brush still belongs to the
 * theme, so the theme must outlive the windows that use it. The two static functions set
 * attributes on a window and need no theme object.
 */
#include "DarkTheme.h"

#include "WideText.h"

#include <dwmapi.h>
#include <uxtheme.h>

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, and its number before Windows 10 20H1.
constexpr DWORD ImmersiveDarkMode = 20;
constexpr DWORD ImmersiveDarkModeBefore20H1 = 19;

} // namespace

DarkTheme::DarkTheme()
    : window_(SolidBrush(Window)), field_(SolidBrush(Field)), face_(SolidBrush(Face)),
      pressedFace_(SolidBrush(PressedFace)), border_(SolidBrush(Border)),
      focusBorder_(SolidBrush(FocusBorder)) {}

HBRUSH DarkTheme::ColourField(HDC dc) const {
  SetTextColor(dc, Text);
  // The background colour equals that of the returned brush, so the cells behind the characters do
  // not stand out.
  SetBkColor(dc, Field);
  return field_.get();
}

HBRUSH DarkTheme::ColourLabel(HDC dc) const {
  SetTextColor(dc, Text);
  SetBkColor(dc, Window);
  return window_.get();
}

void DarkTheme::DrawButton(const DRAWITEMSTRUCT &item) const {
  const HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;

  FillRect(dc, &rect, pressed ? pressedFace_.get() : face_.get());
  FrameRect(dc, &rect, focused ? focusBorder_.get() : border_.get());
  // The focus frame is two pixels thick: the one just drawn and a second, one pixel further in.
  if (focused) {
    InflateRect(&rect, -1, -1);
    FrameRect(dc, &rect, focusBorder_.get());
  }

  const auto font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
  const SelectedObject selected(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, disabled ? DisabledText : Text);
  const std::wstring caption = Wide(WindowText(item.hwndItem));
  // The inner focus frame shrank rect; the caption is centred in the whole button again.
  rect = item.rcItem;
  if (pressed)
    OffsetRect(&rect, 1, 1);
  const UINT cues = (item.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | cues);
}

void DarkTheme::UseDarkTitleBar(HWND window) {
  const BOOL dark = TRUE;
  if (FAILED(DwmSetWindowAttribute(window, ImmersiveDarkMode, &dark, sizeof dark)))
    DwmSetWindowAttribute(window, ImmersiveDarkModeBefore20H1, &dark, sizeof dark);
}

void DarkTheme::UseDarkControlParts(HWND control) {
  SetWindowTheme(control, L"DarkMode_Explorer", nullptr);
}

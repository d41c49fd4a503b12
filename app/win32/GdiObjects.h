// GDI objects owned by the code that made them, deleted on every path.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

struct IconDeleter {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};

using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// A brush of one colour. Throws Failure when GDI has none left.
UniqueBrush SolidBrush(COLORREF colour);

// A window's device context, released with the scope. Throws Failure when
// there is none.
class WindowDc {
public:
  explicit WindowDc(HWND window);
  ~WindowDc() { ReleaseDC(window_, dc_); }
  WindowDc(const WindowDc &) = delete;
  WindowDc &operator=(const WindowDc &) = delete;

  HDC Get() const { return dc_; }

private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context for the scope; the one it replaced
// goes back at the end. A null object selects nothing.
class SelectedObject {
public:
  SelectedObject(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (previous_)
      SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject &) = delete;
  SelectedObject &operator=(const SelectedObject &) = delete;

private:
  HDC dc_;
  HGDIOBJ previous_;
};

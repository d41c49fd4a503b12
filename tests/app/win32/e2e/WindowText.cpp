// A probe for the end-to-end tests, run under Wine beside the program. It
// prints, in UTF-8, fields separated by tabs, first the window found by its
// caption:
//   window  left  top  right  bottom  enabled
// then each of its controls, one a line, in their stacking (tab) order:
//   class  identifier  enabled  visible  focused  text
// A control's text is read as any program can read it (WM_GETTEXT), so the
// tests see what the user sees without reading pixels.
//
// Usage: window_text CAPTION
// Exit status 1 when no visible window has that caption.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring &text) {
  if (text.empty())
    return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring Text(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

void Print(const std::string &bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

std::string Flag(bool on) {
  return on ? "1" : "0";
}

BOOL CALLBACK PrintControl(HWND control, LPARAM focus) {
  wchar_t className[64] = {};
  GetClassNameW(control, className, 64);
  std::wstring text = Text(control);
  for (wchar_t &c : text)
    if (c == L'\r' || c == L'\n' || c == L'\t')
      c = L' ';
  Print(Utf8(className) + "\t" + std::to_string(GetDlgCtrlID(control)) + "\t" +
        Flag(IsWindowEnabled(control)) + "\t" + Flag(IsWindowVisible(control)) + "\t" +
        Flag(control == reinterpret_cast<HWND>(focus)) + "\t" + Utf8(text) + "\n");
  return TRUE;
}

} // namespace

int main() {
  int count = 0;
  wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 2)
    return 2;
  const HWND window = FindWindowW(nullptr, arguments[1]);
  LocalFree(arguments);
  if (!window || !IsWindowVisible(window))
    return 1;
  RECT frame;
  GetWindowRect(window, &frame);
  Print("window\t" + std::to_string(frame.left) + "\t" + std::to_string(frame.top) + "\t" +
        std::to_string(frame.right) + "\t" + std::to_string(frame.bottom) + "\t" +
        Flag(IsWindowEnabled(window)) + "\n");
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
  EnumChildWindows(window, PrintControl, reinterpret_cast<LPARAM>(thread.hwndFocus));
  return 0;
}

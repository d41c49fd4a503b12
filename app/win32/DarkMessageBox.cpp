#include "DarkMessageBox.h"

#include "ClipboardText.h"
#include "Controls.h"
#include "DarkTheme.h"
#include "Dpi.h"
#include "Failure.h"
#include "GdiObjects.h"
#include "Keyboard.h"
#include "MessageBoxLayout.h"
#include "SystemFailure.h"
#include "WideText.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

struct ButtonDesign {
  int id;
  std::u16string_view caption; // an ampersand before the mnemonic
};

constexpr ButtonDesign OkButton{IDOK, u"OK"};
constexpr ButtonDesign YesButton{IDYES, u"はい(&Y)"};
constexpr ButtonDesign NoButton{IDNO, u"いいえ(&N)"};

// The identifier the system's box gives its text.
constexpr int TextId = 0xFFFF;
constexpr UINT_PTR CopyKeysSubclassId = 1;

std::vector<ButtonDesign> ButtonsOf(MessageBoxKind kind) {
  if (kind == MessageBoxKind::Question)
    return {YesButton, NoButton};
  return {OkButton};
}

const wchar_t *IconOf(MessageBoxKind kind) {
  switch (kind) {
  case MessageBoxKind::Question:
    return IDI_QUESTION;
  case MessageBoxKind::Error:
    return IDI_ERROR;
  case MessageBoxKind::Notice:
    break;
  }
  return nullptr;
}

UINT SoundOf(MessageBoxKind kind) {
  switch (kind) {
  case MessageBoxKind::Question:
    return MB_ICONQUESTION;
  case MessageBoxKind::Error:
    return MB_ICONERROR;
  case MessageBoxKind::Notice:
    break;
  }
  return MB_OK;
}

// An empty dialog with the caption: the box makes its controls itself, in
// pixels at its monitor's dots per inch, which dialog units do not follow.
std::vector<WORD> DialogTemplate(DWORD style, std::u16string_view caption) {
  static_assert(sizeof(DLGTEMPLATE) % sizeof(WORD) == 0);
  DLGTEMPLATE header{};
  header.style = style;
  std::vector<WORD> words(sizeof header / sizeof(WORD));
  std::memcpy(words.data(), &header, sizeof header);
  words.push_back(0); // no menu
  words.push_back(0); // the system's dialog class
  words.insert(words.end(), caption.begin(), caption.end());
  words.push_back(0);
  return words;
}

SIZE MeasureText(HWND window, HFONT font, std::u16string_view text, int width, UINT format) {
  const WindowDc dc(window);
  const SelectedObject selected(dc.Get(), font);
  const std::wstring wide = Wide(text);
  RECT rect{0, 0, width, 0};
  DrawTextW(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &rect, format | DT_CALCRECT);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int LineHeight(HWND window, HFONT font) {
  const WindowDc dc(window);
  const SelectedObject selected(dc.Get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  return metrics.tmHeight;
}

RECT WorkArea(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

std::u16string WithoutMnemonic(std::u16string_view caption) {
  std::u16string plain(caption);
  plain.erase(std::remove(plain.begin(), plain.end(), u'&'), plain.end());
  return plain;
}

// Ctrl+C and Ctrl+Insert on a button copy the box, whose focus is always on a
// button.
LRESULT CALLBACK CopyKeys(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                          DWORD_PTR /*data*/) {
  if (message == WM_KEYDOWN && (wParam == 'C' || wParam == VK_INSERT)) {
    const ShiftState shift = HeldModifiers();
    if (shift.ctrl && !shift.shift && !shift.alt && !shift.altGr) {
      SendMessageW(GetParent(button), WM_COPY, 0, 0);
      return 0;
    }
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(button, CopyKeys, CopyKeysSubclassId);
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

class DarkBox {
public:
  DarkBox(MessageBoxKind kind, std::u16string_view caption, std::u16string_view text)
      : kind_(kind), buttonDesigns_(ButtonsOf(kind)), caption_(caption), text_(text) {}

  MessageBoxAnswer Show(HWND owner);

private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void Create();
  void LayOut(UINT dpi, HMONITOR monitor);
  void Centre();
  void Paint();
  void Draw(const DRAWITEMSTRUCT &item);
  void Command(int id);
  int FocusedOrDefaultButton() const;
  void Copy() const;

  MessageBoxKind kind_;
  std::vector<ButtonDesign> buttonDesigns_;
  std::u16string caption_;
  std::u16string text_;
  DarkTheme theme_;
  HWND owner_ = nullptr;
  HWND handle_ = nullptr;
  UniqueFont font_;
  UniqueIcon icon_;
  MessageBoxPlaces places_;
  std::unique_ptr<ChildWindow> textControl_;
  std::vector<std::unique_ptr<ChildWindow>> buttons_;
  std::exception_ptr failure_;
};

MessageBoxAnswer DarkBox::Show(HWND owner) {
  owner_ = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  // Without an owner, as at start-up, no window of ours brings the box to the
  // front.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME |
                      (owner_ ? 0 : DS_SETFOREGROUND);
  const std::vector<WORD> dialog = DialogTemplate(style, caption_);
  const INT_PTR result = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()), owner_,
      DialogProc, reinterpret_cast<LPARAM>(this));
  if (failure_)
    std::rethrow_exception(failure_);
  if (result == -1)
    ThrowSystemFailure("DialogBoxIndirectParamW");
  switch (result) {
  case IDYES:
    return MessageBoxAnswer::Yes;
  case IDNO:
    return MessageBoxAnswer::No;
  default:
    return MessageBoxAnswer::Ok;
  }
}

INT_PTR CALLBACK DarkBox::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *self = reinterpret_cast<DarkBox *>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<DarkBox *>(lParam);
    self->handle_ = dialog;
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  }
  if (!self)
    return FALSE;
  // No failure may leave a dialog procedure: the box closes, and Show throws
  // the failure.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    self->failure_ = std::current_exception();
    EndDialog(dialog, IDABORT);
    return TRUE;
  }
}

INT_PTR DarkBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_INITDIALOG:
    Create();
    // The focus is set.
    return FALSE;
  case WM_COMMAND:
    Command(LOWORD(wParam));
    return TRUE;
  case DM_GETDEFID:
    // Enter presses the focused button, as in the system's box. The dialog
    // manager takes Enter to the default identifier here, since owner-drawn
    // buttons are no push buttons to it.
    SetWindowLongPtrW(handle_, DWLP_MSGRESULT, MAKELRESULT(FocusedOrDefaultButton(), DC_HASDEFID));
    return TRUE;
  case WM_CTLCOLORDLG:
    return reinterpret_cast<INT_PTR>(theme_.WindowBrush());
  case WM_PAINT:
    Paint();
    return TRUE;
  case WM_DRAWITEM:
    Draw(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    return TRUE;
  case WM_COPY:
    Copy();
    return TRUE;
  case WM_DPICHANGED: {
    const RECT &suggested = *reinterpret_cast<const RECT *>(lParam);
    LayOut(HIWORD(wParam), MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  default:
    return FALSE;
  }
}

void DarkBox::Create() {
  DarkTheme::UseDarkTitleBar(handle_);
  // A question has no Cancel: its close button is greyed, as in the system's
  // box, and Esc and Alt+F4 do nothing.
  if (kind_ == MessageBoxKind::Question)
    EnableMenuItem(GetSystemMenu(handle_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

  // The text is a control of its own, so that screen readers and other
  // programs read it. It forms a group of its own: the arrow keys move among
  // the buttons only.
  textControl_ = std::make_unique<ChildWindow>(ChildWindow::CreateArgs{
      handle_, TextId, L"STATIC", WS_VISIBLE | WS_GROUP | SS_OWNERDRAW | SS_NOPREFIX, 0, text_});
  for (const ButtonDesign &design : buttonDesigns_) {
    const DWORD group = buttons_.empty() ? WS_GROUP : 0;
    buttons_.push_back(std::make_unique<ChildWindow>(ChildWindow::CreateArgs{
        handle_, design.id, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | group, 0,
        design.caption}));
    if (!SetWindowSubclass(buttons_.back()->Handle(), CopyKeys, CopyKeysSubclassId, 0))
      ThrowSystemFailure("SetWindowSubclass");
  }

  const HWND scaledLike = owner_ ? owner_ : handle_;
  LayOut(GetDpiForWindow(scaledLike), MonitorFromWindow(scaledLike, MONITOR_DEFAULTTOPRIMARY));
  Centre();
  // Yes and OK, the default buttons, come first.
  SetFocus(buttons_.front()->Handle());
  MessageBeep(SoundOf(kind_));
}

void DarkBox::LayOut(UINT dpi, HMONITOR monitor) {
  UniqueFont font = DesignFont(WindowFontPixels, dpi);
  const int iconSize = GetSystemMetricsForDpi(SM_CXICON, dpi);
  UniqueIcon icon;
  if (const wchar_t *name = IconOf(kind_)) {
    // The large icon at the system's dots per inch, which the box draws at its
    // monitor's (mingw-w64's import library lacks LoadIconWithScaleDown).
    // Without its icon the box still says what it must.
    HICON loaded = nullptr;
    if (SUCCEEDED(LoadIconMetric(nullptr, name, LIM_LARGE, &loaded)))
      icon.reset(loaded);
  }

  MessageBoxMeasures measures;
  measures.dpi = dpi;
  measures.iconSize = icon ? iconSize : 0;
  const RECT work = WorkArea(monitor);
  const int wrap = MessageBoxWrapWidth(dpi, measures.iconSize, work.right - work.left);
  measures.text = MeasureText(handle_, font.get(), text_, wrap, MessageTextFormat);
  measures.lineHeight = LineHeight(handle_, font.get());
  for (const ButtonDesign &design : buttonDesigns_)
    measures.captionWidths.push_back(
        MeasureText(handle_, font.get(), design.caption, 0, DT_SINGLELINE).cx);
  places_ = LayOutMessageBox(measures);

  textControl_->SetFont(font.get());
  textControl_->Place(places_.text);
  for (std::size_t index = 0; index < buttons_.size(); ++index) {
    buttons_[index]->SetFont(font.get());
    buttons_[index]->Place(places_.buttons[index]);
  }
  // The controls hold the new font before the old one goes.
  font_ = std::move(font);
  icon_ = std::move(icon);

  RECT frame{0, 0, places_.client.cx, places_.client.cy};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE)), dpi);
  SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(handle_, nullptr, TRUE);
}

void DarkBox::Centre() {
  const HMONITOR monitor = owner_ ? MonitorFromWindow(owner_, MONITOR_DEFAULTTOPRIMARY)
                                  : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  const RECT work = WorkArea(monitor);
  RECT around = work;
  if (owner_ && IsWindowVisible(owner_) && !IsIconic(owner_))
    GetWindowRect(owner_, &around);
  RECT frame;
  GetWindowRect(handle_, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Over the middle of the owner, but whole on its monitor where it fits.
  const int left = std::clamp<int>((around.left + around.right - width) / 2, work.left,
                                   std::max<int>(work.left, work.right - width));
  const int top = std::clamp<int>((around.top + around.bottom - height) / 2, work.top,
                                  std::max<int>(work.top, work.bottom - height));
  SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DarkBox::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(handle_, &paint);
  const RECT band{places_.band.left, places_.band.top, places_.band.left + places_.band.width,
                  places_.band.top + places_.band.height};
  FillRect(dc, &band, theme_.FieldBrush());
  if (icon_)
    DrawIconEx(dc, places_.icon.left, places_.icon.top, icon_.get(), places_.icon.width,
               places_.icon.height, 0, nullptr, DI_NORMAL);
  EndPaint(handle_, &paint);
}

void DarkBox::Draw(const DRAWITEMSTRUCT &item) {
  if (item.CtlType == ODT_BUTTON) {
    theme_.DrawButton(item);
    return;
  }
  RECT rect = item.rcItem;
  FillRect(item.hDC, &rect, theme_.ColourLabel(item.hDC));
  // A line's background would cover what the line above draws below its cell.
  SetBkMode(item.hDC, TRANSPARENT);
  const SelectedObject selected(item.hDC, font_.get());
  const std::wstring text = Wide(text_);
  DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &rect, MessageTextFormat);
}

void DarkBox::Command(int id) {
  if (id == IDCANCEL) {
    // Esc, the close button and Alt+F4: OK where it is the only answer.
    if (kind_ != MessageBoxKind::Question)
      EndDialog(handle_, IDOK);
    return;
  }
  for (const ButtonDesign &design : buttonDesigns_)
    if (design.id == id)
      EndDialog(handle_, id);
}

int DarkBox::FocusedOrDefaultButton() const {
  const HWND focus = GetFocus();
  for (const auto &button : buttons_)
    if (button->Handle() == focus)
      return GetDlgCtrlID(focus);
  return buttonDesigns_.front().id;
}

void DarkBox::Copy() const {
  // As the system's box copies itself.
  constexpr std::u16string_view Rule = u"---------------------------\r\n";
  std::u16string copied(Rule);
  copied += caption_ + u"\r\n";
  copied += Rule;
  copied += text_ + u"\r\n";
  copied += Rule;
  for (const ButtonDesign &design : buttonDesigns_)
    copied += WithoutMnemonic(design.caption) + u"   ";
  copied += u"\r\n";
  copied += Rule;
  try {
    PutTextOnClipboard(handle_, copied);
  } catch (const Failure &) {
    // Another program holds the clipboard; the box stays as it is.
    MessageBeep(MB_OK);
  }
}

} // namespace

MessageBoxAnswer DarkMessageBox(HWND owner, MessageBoxKind kind, std::u16string_view caption,
                                std::u16string_view text) {
  DarkBox box(kind, caption, text);
  return box.Show(owner);
}

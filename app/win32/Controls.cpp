/*
 * Creates the window's child controls and turns their Win32 messages into calls on C++ objects.
 * Each wrapper stores its address in its control's user data, and FromHandle leads from a handle
 * back to the object. The memo and the picture box also run code inside window procedures, where
 * an exception must not escape into Windows; they catch it and send it to the top-level window.
 * Controls start with no size, so Place must run before they can be seen.
 */
#include "Controls.h"

#include "Keyboard.h"
#include "SystemFailure.h"
#include "WideText.h"

#include <commctrl.h>
#include <imm.h>

namespace {

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

DWORD TabStop(bool tabStop) {
  return tabStop ? WS_TABSTOP : 0;
}

constexpr UINT_PTR MemoSubclassId = 1;
constexpr wchar_t PictureClassName[] = L"PelorixPicture";

} // namespace

// --- ChildWindow --------------------------------------------------------------

ChildWindow::ChildWindow(const CreateArgs &args)
    : handle_(CreateWindowExW(args.exStyle, args.className, Wide(args.text).c_str(),
                              args.style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, args.parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)), Instance(),
                              nullptr)) {
  if (!handle_)
    ThrowSystemFailure("CreateWindowExW");
  // Stored only after creation has finished, so a message sent during CreateWindowExW finds null
  // in the user data; PictureBox::WindowProc checks for that.
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ChildWindow::~ChildWindow() {
  // The parent may have destroyed the control already, and Windows may have given its handle value
  // to another window since; the second test keeps that window from being destroyed instead.
  if (IsWindow(handle_) && FromHandle(handle_) == this)
    DestroyWindow(handle_);
}

ChildWindow *ChildWindow::FromHandle(HWND control) {
  // Meant for controls made here: another window's user data would be taken for a wrapper's
  // address.
  return reinterpret_cast<ChildWindow *>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

std::u16string ChildWindow::Text() const {
  return WindowText(handle_);
}

void ChildWindow::SetText(std::u16string_view text) {
  SetWindowTextW(handle_, Wide(text).c_str());
}

bool ChildWindow::Enabled() const {
  return IsWindowEnabled(handle_) != FALSE;
}

void ChildWindow::SetEnabled(bool enabled) {
  EnableWindow(handle_, enabled ? TRUE : FALSE);
}

void ChildWindow::SetFont(HFONT font) {
  // The control borrows the font and does not copy it, so the caller must keep it alive while the
  // control uses it. TRUE asks for an immediate redraw.
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void ChildWindow::Place(const PixelRect &place) {
  SetWindowPos(handle_, nullptr, place.left, place.top, place.width, place.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- PushButton ---------------------------------------------------------------

PushButton::PushButton(const CreateArgs &args)
    : ChildWindow({args.parent, args.id, L"BUTTON",
                   WS_VISIBLE | BS_OWNERDRAW | TabStop(args.tabStop), 0, args.text}) {}

void PushButton::Notified(WORD code) {
  // Other notification codes, and clicks while no handler is set, are ignored.
  if (code == BN_CLICKED && onClick)
    onClick();
}

// --- EditField ----------------------------------------------------------------

EditField::EditField(const CreateArgs &args)
    : ChildWindow({args.parent, args.id, L"EDIT",
                   WS_VISIBLE | WS_BORDER | TabStop(args.tabStop) | ES_AUTOHSCROLL |
                       (args.centred ? ES_CENTER : ES_LEFT),
                   0, args.text}) {
  // A null context detaches the input method from this edit alone; other windows keep theirs.
  if (args.imeOff)
    ImmAssociateContextEx(Handle(), nullptr, 0);
}

// --- MemoField ----------------------------------------------------------------

MemoField::MemoField(const CreateArgs &args)
    : ChildWindow({args.parent, args.id, L"EDIT",
                   WS_VISIBLE | WS_BORDER | WS_VSCROLL | TabStop(args.tabStop) | ES_MULTILINE |
                       ES_AUTOVSCROLL | ES_WANTRETURN,
                   0, u""}) {
  // The default limit of about 32000 characters is too small for a run's lines.
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
  // An edit made with a horizontal scroll bar does not wrap its lines. Made
  // without one it wraps, and the bar added now has nothing to scroll.
  SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | WS_HSCROLL);
  // Windows caches the frame, so a changed style shows its scroll bar only after SWP_FRAMECHANGED
  // has the frame worked out again.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  EnableScrollBar(Handle(), SB_HORZ, ESB_DISABLE_BOTH);
  SetLines(args.lines);
  // The subclass receives a plain pointer to this object. If installing it fails, the base class
  // destructor still destroys the control.
  if (!SetWindowSubclass(Handle(), Subclass, MemoSubclassId, reinterpret_cast<DWORD_PTR>(this)))
    ThrowSystemFailure("SetWindowSubclass");
}

MemoField::~MemoField() {
  // Must happen here, before the base destructor destroys the window: the messages of that
  // destruction would otherwise reach a memo whose members are gone. When the parent went first,
  // WM_NCDESTROY has already removed the subclass.
  RemoveWindowSubclass(Handle(), Subclass, MemoSubclassId);
}

void MemoField::Clear() {
  SetWindowTextW(Handle(), L"");
  hasLines_ = false;
}

// The line break goes in front of the new line, not after it, so the text does not end in an empty
// line: "a" then "b" gives "a\r\nb". An empty first line still sets hasLines_, so a following "b"
// gives "\r\nb" and stays on the second line.
void MemoField::AppendLine(std::u16string_view line) {
  std::wstring text = Wide(line);
  if (hasLines_)
    text.insert(0, L"\r\n");
  // Replacing the empty selection at the end also scrolls the new line into
  // view.
  const int end = GetWindowTextLengthW(Handle());
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  // FALSE keeps the insertion from being undone by the user.
  SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  hasLines_ = true;
}

void MemoField::SetLines(const std::vector<std::u16string> &lines) {
  std::u16string text;
  for (const std::u16string &line : lines) {
    // Compares addresses, not contents, so a later line equal to the first still gets its break:
    // {"x", "x"} gives "x\r\nx".
    if (&line != &lines.front())
      text += u"\r\n";
    text += line;
  }
  SetWindowTextW(Handle(), Wide(text).c_str());
  // A list of one empty line counts as a line although the control's text is empty; an empty list
  // does not.
  hasLines_ = !lines.empty();
}

void MemoField::SetText(std::u16string_view text) {
  ChildWindow::SetText(text);
  // Here an empty text means no line at all, unlike a list holding one empty line.
  hasLines_ = !text.empty();
}

LRESULT CALLBACK MemoField::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR /*id*/, DWORD_PTR self) {
  try {
    auto *memo = reinterpret_cast<MemoField *>(self);
    // F10 and keys pressed with Alt arrive as WM_SYSKEYDOWN, so both messages are needed to report
    // every key.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && memo->onKeyDown)
      memo->onKeyDown(static_cast<int>(wParam), HeldModifiers());
    else if (message == WM_NCDESTROY)
      RemoveWindowSubclass(window, Subclass, MemoSubclassId);
  } catch (...) {
    // The handler's failure does not swallow the key: control leaves the catch block and reaches
    // the default handling below.
    ReportControlFailure(window, std::current_exception());
  }
  // The memo's own handling of the key follows.
  return DefSubclassProc(window, message, wParam, lParam);
}

// --- Label --------------------------------------------------------------------

Label::Label(const CreateArgs &args)
    : ChildWindow({args.parent, args.id, L"STATIC",
                   WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0, args.text}) {}

// --- PictureBox ---------------------------------------------------------------

namespace {

const wchar_t *PictureClass(WNDPROC windowProc) {
  // Registration runs once per process, on the first call, and the result is kept. A failure is
  // kept too: the atom stays zero and each later call throws without trying again.
  static const ATOM registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A change of either dimension repaints the whole control, since the picture's fitted place
    // depends on both.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = PictureClassName;
    return RegisterClassExW(&windowClass);
  }();
  if (!registered)
    ThrowSystemFailure("RegisterClassExW");
  return PictureClassName;
}

} // namespace

PictureBox::PictureBox(const CreateArgs &args)
    : ChildWindow({args.parent, args.id, PictureClass(WindowProc), WS_VISIBLE, 0, u""}),
      background_(SolidBrush(args.background)) {}

void PictureBox::Show(const Picture &picture) {
  picture_ = picture;
  // Marks the whole client area as needing paint, without an erase; UpdateWindow then sends
  // WM_PAINT directly, so the picture is on screen before Show returns.
  InvalidateRect(Handle(), nullptr, FALSE);
  UpdateWindow(Handle());
}

LRESULT CALLBACK PictureBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // Null while the control is still being created; such messages get the default handling. The
    // cast holds because only PictureBox creates windows of this class.
    auto *self = static_cast<PictureBox *>(FromHandle(window));
    if (self && message == WM_PAINT) {
      self->Paint();
      return 0;
    }
    if (message == WM_ERASEBKGND)
      return 1; // WM_PAINT covers every pixel
  } catch (...) {
    ReportControlFailure(window, std::current_exception());
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Draws the picture first, cuts its rectangle out of the clip region, then fills what is left, so
// no pixel is painted twice and nothing flickers. A 200 by 100 picture in a 100 by 100 control
// lands at 100 by 50 with its top at 25, and the fill paints the strips above and below. With no
// picture the fill covers everything.
void PictureBox::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(Handle(), &paint);
  RECT client;
  GetClientRect(Handle(), &client);
  const PixelRect fit = picture_.Empty()
                            ? PixelRect{}
                            : CenteredFit(picture_.width, picture_.height,
                                          PixelRect{0, 0, client.right, client.bottom});
  if (!fit.Empty()) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_.width;
    info.bmiHeader.biHeight = -picture_.height; // top row first
    info.bmiHeader.biPlanes = 1;
    // Rows of 32-bit pixels need no padding, so the packed pixel array can be passed as it is.
    // With BI_RGB the top byte, the alpha, is not used.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, HALFTONE);
    // Windows requires the brush origin to be set again after HALFTONE is chosen, or brushes may
    // be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, fit.left, fit.top, fit.width, fit.height, 0, 0, picture_.width,
                  picture_.height, picture_.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    ExcludeClipRect(dc, fit.left, fit.top, fit.left + fit.width, fit.top + fit.height);
  }
  FillRect(dc, &client, background_.get());
  EndPaint(Handle(), &paint);
}

// --- ToolTips -----------------------------------------------------------------

ToolTips::ToolTips(HWND parent)
    : parent_(parent),
      handle_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, Instance(), nullptr)) {
  // The class has no destructor for this window: it is a popup owned by the parent, and Windows
  // destroys it along with the parent.
  if (!handle_)
    ThrowSystemFailure("CreateWindowExW");
}

void ToolTips::Add(HWND control, std::u16string_view text) {
  // lpszText wants a writable string. This copy has to last only until SendMessageW returns,
  // because the tooltip control stores its own.
  std::wstring wide = Wide(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND says that uId is the control's handle and not a number. TTF_SUBCLASS lets the
  // tooltip watch the control's mouse messages itself, so the window need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = wide.data();
  SendMessageW(handle_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ReportControlFailure(HWND control, const std::exception_ptr &failure) noexcept {
  // Sent, not posted: the call returns only after the top-level window has handled it, so the
  // address of the failure stays valid throughout. A receiver that wants to keep the failure must
  // copy the exception_ptr.
  SendMessageW(GetAncestor(control, GA_ROOT), WM_CONTROL_FAILURE, 0,
               reinterpret_cast<LPARAM>(&failure));
}

/*
 * Hosts the main window: it builds the controls from the design, turns window messages into calls
 * on the model, form_, and carries out what the model asks of its view. WindowProc finds the
 * object through the window's user data and catches what HandleMessage throws, so that a failure
 * ends in the error box. Keystrokes take another way, through PreTranslate, which must see them
 * before they are dispatched. The constructor finishes window, controls, fonts and layout before
 * it makes the model. Other threads reach the window through RunOnWindowThread, which shares
 * taskTarget_ with it under a mutex.
 */
#include "Form105Window.h"

#include "ClipboardPicture.h"
#include "Failure.h"
#include "Keyboard.h"
#include "Platform.h"
#include "SystemFailure.h"
#include "WideText.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

namespace {

constexpr wchar_t WindowClassName[] = L"TForm105";
// WS_CLIPCHILDREN keeps the fill in WM_ERASEBKGND from painting over the controls.
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Tab moves the focus among the controls.
constexpr DWORD WindowExStyle = WS_EX_CONTROLPARENT;
// Control identifiers start above IDOK and IDCANCEL.
constexpr int FirstControlId = 100;
// A task posted from another thread; lParam is the std::function<void()> *,
// which the window then owns.
constexpr UINT WM_RUN_TASK = WM_APP + 2;

// The question is captioned with the program's name, whatever the executable
// is called.
constexpr std::u16string_view QuestionCaption = u"Pelorix";

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

HICON ProgramIcon(int size) {
  return static_cast<HICON>(
      LoadImageW(Instance(), L"IDI_PELORIX", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The static's initialiser registers the class on the first call only; later calls get the same
// name, whatever procedure they pass. A failed registration is remembered as 0, so later calls
// throw as well.
const wchar_t *WindowClass(WNDPROC windowProc) {
  static const ATOM registered = [windowProc] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = Instance();
    windowClass.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WindowClassName;
    return RegisterClassExW(&windowClass);
  }();
  if (!registered)
    ThrowSystemFailure("RegisterClassExW");
  return WindowClassName;
}

ScreenRect ToScreenRect(const RECT &rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Finishes a drop on every path, so that the shell is not kept waiting.
class DropScope {
public:
  explicit DropScope(HDROP drop) : drop_(drop) {}
  ~DropScope() { DragFinish(drop_); }
  DropScope(const DropScope &) = delete;
  DropScope &operator=(const DropScope &) = delete;

private:
  HDROP drop_;
};

} // namespace

Form105Window::Form105Window(TForm105Environment environment, Form105Dialogs &dialogs)
    : dialogs_(dialogs),
      title_(ApplicationTitle(Platform::ExecutablePath().filename().u16string())) {
  // Made on the primary monitor, where the model will place it, so that it is
  // made at that monitor's dots per inch.
  const POINT origin{0, 0};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The size is 0 by 0 because the dots per inch are known only once the window exists. WindowProc
  // stores handle_ while this call runs, so handlers already work here, with no controls and no
  // model yet.
  CreateWindowExW(WindowExStyle, WindowClass(WindowProc), Wide(Form105Caption).c_str(), WindowStyle,
                  monitor.rcMonitor.left, monitor.rcMonitor.top, 0, 0, nullptr, nullptr, Instance(),
                  this);
  if (!handle_)
    ThrowSystemFailure("CreateWindowExW");
  try {
    dpi_ = GetDpiForWindow(handle_);
    const SIZE size = DesignWindowSize(WindowStyle, WindowExStyle, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DarkTheme::UseDarkTitleBar(handle_);

    toolTips_ = std::make_unique<ToolTips>(handle_);
    DarkTheme::UseDarkControlParts(toolTips_->Handle());
    CreateControls();
    StackInTabOrder();
    UseFonts(dpi_);
    // The resizing above came before there were controls to place, so they are laid out here.
    LayOutControls();
    AddClipboardFormatListener(handle_);
    {
      // From here on tasks can be posted; RunOnWindowThread discards one that comes earlier.
      const std::lock_guard lock(taskTargetMutex_);
      taskTarget_ = handle_;
    }

    form_ = std::make_unique<TForm105>(*this, std::move(environment));
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the window must go here. form_
    // is still null then, and WM_DESTROY skips the model.
    DestroyWindow(handle_);
    throw;
  }
  form_->Created();
}

Form105Window::~Form105Window() {
  // WM_NCDESTROY sets handle_ to null, so a window the user has closed is not destroyed twice.
  // Otherwise the whole teardown runs here, while the members still exist.
  if (handle_)
    DestroyWindow(handle_);
}

HWND Form105Window::ControlHandle(Control control) const {
  return At(control).Handle();
}

void Form105Window::Show(int showCommand) {
  ShowWindow(handle_, showCommand);
  UpdateWindow(handle_);
}

// --- Building -------------------------------------------------------------------

void Form105Window::CreateControls() {
  // The controls get 100, 101 and so on in the order of the design, but the handlers here find a
  // control by its handle.
  int id = FirstControlId;
  for (const ControlDesign &design : Form105Controls()) {
    const bool tabStop = design.tabOrder >= 0;
    std::unique_ptr<ChildWindow> control;
    switch (design.kind) {
    case ControlKind::Button: {
      auto button =
          std::make_unique<PushButton>(PushButton::CreateArgs{handle_, id, design.text, tabStop});
      // form_ is read at the click, not now, so the handler can be set before the model exists.
      button->onClick = [this, clicked = design.control] { form_->Clicked(clicked); };
      control = std::move(button);
      break;
    }
    case ControlKind::Edit:
      control = std::make_unique<EditField>(
          EditField::CreateArgs{handle_, id, design.text, tabStop, design.centred, design.imeOff});
      break;
    case ControlKind::Memo: {
      auto memo = std::make_unique<MemoField>(
          MemoField::CreateArgs{handle_, id, tabStop, BuiltInHelpText()});
      memo->onKeyDown = [this](int key, ShiftState shift) { form_->MemoKeyPressed(key, shift); };
      DarkTheme::UseDarkControlParts(memo->Handle());
      // memo_, like image_ below, only borrows: controls_ owns the object, whose address stays the
      // same when its unique_ptr is moved.
      memo_ = memo.get();
      control = std::move(memo);
      break;
    }
    case ControlKind::Label:
      control = std::make_unique<Label>(Label::CreateArgs{handle_, id, design.text});
      break;
    case ControlKind::Picture: {
      auto picture =
          std::make_unique<PictureBox>(PictureBox::CreateArgs{handle_, id, DarkTheme::Window});
      image_ = picture.get();
      control = std::move(picture);
      break;
    }
    }
    if (!design.visible)
      ShowWindow(control->Handle(), SW_HIDE);
    if (!design.hint.empty())
      toolTips_->Add(control->Handle(), design.hint);
    // The design's address is kept, so what Form105Controls returns must last as long as the
    // window.
    controls_.emplace_back(&design, std::move(control));
    ++id;
  }
}

void Form105Window::StackInTabOrder() {
  // Tab follows the stacking order from the top: the reachable controls in
  // their tab order, then the others in the order of the design, which puts
  // Button6 above the corner of Image1.
  std::vector<const ControlDesign *> order;
  for (const auto &[design, control] : controls_)
    order.push_back(design);
  // The comparison treats two unreached controls as equal, and the stable sort then keeps their
  // order. Tab orders 2, -1, 0, -1 become 0, 2, -1, -1, with the two unreached ones as they stood.
  std::stable_sort(order.begin(), order.end(), [](const auto *a, const auto *b) {
    const bool aReached = a->tabOrder >= 0;
    const bool bReached = b->tabOrder >= 0;
    if (aReached != bReached)
      return aReached;
    return aReached && a->tabOrder < b->tabOrder;
  });
  // Each control goes to the very bottom, below the ones handled before it, so the finished stack
  // reads from the top like the list.
  for (const ControlDesign *design : order)
    SetWindowPos(At(design->control).Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form105Window::UseFonts(UINT dpi) {
  // Both fonts are made before a control is touched: if one fails, DesignFont throws and the old
  // fonts stay in use.
  UniqueFont windowFont = DesignFont(WindowFontPixels, dpi);
  UniqueFont memoFont = DesignFont(MemoFontPixels, dpi);
  for (const auto &[design, control] : controls_)
    control->SetFont(design->kind == ControlKind::Memo ? memoFont.get() : windowFont.get());
  // The controls hold the new fonts before the old ones go.
  windowFont_ = std::move(windowFont);
  memoFont_ = std::move(memoFont);
}

void Form105Window::LayOutControls() {
  RECT client;
  // The client rectangle starts at 0, 0, so right and bottom are its width and height.
  GetClientRect(handle_, &client);
  for (const auto &[design, control] : controls_)
    control->Place(ControlPlace(*design, client.right, client.bottom, dpi_));
}

// Throws instead of returning null, so callers use the result without a test.
ChildWindow &Form105Window::At(Control control) const {
  for (const auto &[design, child] : controls_)
    if (design->control == control)
      return *child;
  throw std::logic_error("a control that the window does not have");
}

// Null means a window that is not in controls_, such as the tooltip window; callers must test for
// it.
const ControlDesign *Form105Window::DesignOfHandle(HWND control) const {
  for (const auto &[design, child] : controls_)
    if (child->Handle() == control)
      return design;
  return nullptr;
}

// --- Messages -------------------------------------------------------------------

LRESULT CALLBACK Form105Window::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  // Windows sends WM_GETMINMAXINFO before WM_NCCREATE, so the first messages find no object and
  // get the default handling.
  auto *self = reinterpret_cast<Form105Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    self = static_cast<Form105Window *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
    // Set before CreateWindowExW returns, because HandleMessage passes handle_ to DefWindowProcW
    // during creation.
    self->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self)
    return DefWindowProcW(window, message, wParam, lParam);
  // No failure may leave a window procedure: it ends the command and is shown.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    self->ReportFailure(std::current_exception());
    return 0;
  }
}

LRESULT Form105Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_COMMAND:
    // lParam is null for a menu or an accelerator. The search through controls_ makes sure that
    // FromHandle is asked only about a control made here.
    if (const auto control = reinterpret_cast<HWND>(lParam); control && DesignOfHandle(control))
      ChildWindow::FromHandle(control)->Notified(HIWORD(wParam));
    return 0;
  case WM_DRAWITEM:
    theme_.DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    return TRUE;
  case WM_CTLCOLOREDIT:
    return reinterpret_cast<LRESULT>(theme_.ColourField(reinterpret_cast<HDC>(wParam)));
  case WM_CTLCOLORSTATIC: {
    // Read-only and disabled edits send this message instead of WM_CTLCOLOREDIT, so whatever is
    // not a label gets the field's colours.
    const ControlDesign *design = DesignOfHandle(reinterpret_cast<HWND>(lParam));
    const auto dc = reinterpret_cast<HDC>(wParam);
    return reinterpret_cast<LRESULT>(design && design->kind == ControlKind::Label
                                         ? theme_.ColourLabel(dc)
                                         : theme_.ColourField(dc));
  }
  case WM_ERASEBKGND: {
    RECT client;
    GetClientRect(handle_, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, theme_.WindowBrush());
    // A nonzero answer tells Windows that the background is done; the class has no brush of its
    // own.
    return 1;
  }
  case WM_SIZE:
    // A minimized window has an empty client area, which is no size to lay the controls out for.
    if (wParam != SIZE_MINIMIZED)
      LayOutControls();
    return 0;
  case WM_DPICHANGED: {
    // dpi_ and the fonts change first, because SetWindowPos sends WM_SIZE and LayOutControls reads
    // dpi_. The call after it covers a suggested size equal to the present one, which brings no
    // WM_SIZE.
    dpi_ = HIWORD(wParam);
    UseFonts(dpi_);
    const RECT &suggested = *reinterpret_cast<const RECT *>(lParam);
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutControls();
    return 0;
  }
  case WM_SETCURSOR:
    // The default handling of a child asks its parent first, so this covers the controls too; TRUE
    // keeps them from setting their own pointer.
    if (busy_) {
      SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
      return TRUE;
    }
    break;
  case WM_LBUTTONDOWN:
    surfacePressed_ = true;
    // With the capture, the release arrives here even when the pointer has left the window.
    SetCapture(handle_);
    return 0;
  case WM_LBUTTONUP:
    SurfaceClicked(lParam);
    return 0;
  case WM_CAPTURECHANGED:
    // Losing the capture to another window cancels the press, so a later release does not count as
    // a click.
    surfacePressed_ = false;
    return 0;
  case WM_ACTIVATE:
    Activated(wParam);
    return 0;
  case WM_DROPFILES:
    FilesDropped(reinterpret_cast<HDROP>(wParam));
    return 0;
  case WM_CLIPBOARDUPDATE:
    // The clipboard listener is added before the model is made, hence the test.
    if (form_)
      form_->Idle();
    return 0;
  case WM_CONTROL_FAILURE:
    // The exception_ptr is only borrowed: its sender must keep it alive until this returns.
    ReportFailure(*reinterpret_cast<const std::exception_ptr *>(lParam));
    return 0;
  case WM_RUN_TASK: {
    // Ownership is taken before the call, so the function object is freed even when the task
    // throws.
    const std::unique_ptr<std::function<void()>> task(
        reinterpret_cast<std::function<void()> *>(lParam));
    (*task)();
    return 0;
  }
  case WM_CLOSE:
    // When the model refuses, nothing is destroyed and the window stays open.
    if (!form_ || form_->CloseRequested())
      DestroyWindow(handle_);
    return 0;
  case WM_DESTROY:
    RemoveClipboardFormatListener(handle_);
    // The controls still hold their texts, which the model saves.
    if (form_)
      form_->Destroying();
    return 0;
  case WM_NCDESTROY:
    // The tasks go while handle_ is still set: with a null handle, PeekMessageW would search the
    // messages of all the thread's windows.
    DropWaitingTasks();
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    handle_ = nullptr;
    return 0;
  default:
    break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

bool Form105Window::PreTranslate(const MSG &message) {
  // True means that the key is used up and the message must not be dispatched. The model is asked
  // first; DialogKey gets only the keys that KeyPressed declines.
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
    return false;
  // Keys meant for other windows, such as a message box, pass untouched.
  if (!form_ || !handle_ || (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)))
    return false;
  const int key = static_cast<int>(message.wParam);
  const ShiftState shift = HeldModifiers();
  return form_->KeyPressed(key, shift) || DialogKey(message.hwnd, key, shift);
}

bool Form105Window::DialogKey(HWND target, int key, ShiftState shift) {
  // What a dialog box does with these keys: Tab and Shift+Tab move the focus
  // along the tab order and select an edit's text; Enter clicks the focused
  // button.
  if (shift.ctrl || shift.alt || shift.altGr)
    return false;
  if (key == VK_TAB) {
    // The window is not one of its own controls. When it has the focus itself, the search starts
    // from null and gives the first control, or with Shift the last.
    const HWND next = GetNextDlgTabItem(handle_, target == handle_ ? nullptr : target,
                                        shift.shift ? TRUE : FALSE);
    if (next) {
      SetFocus(next);
      // Only a control that reports DLGC_HASSETSEL, as edits do, is sent EM_SETSEL; 0 to -1
      // selects the whole text.
      if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
    }
    // Tab is used up even when no control can take the focus.
    return true;
  }
  const ControlDesign *design = DesignOfHandle(target);
  if (key == VK_RETURN && design && design->kind == ControlKind::Button) {
    // The button acts out a press and a release, so its click arrives through WM_COMMAND like one
    // from the mouse.
    SendMessageW(target, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

void Form105Window::Idle() {
  if (form_ && handle_)
    form_->Idle();
}

void Form105Window::FilesDropped(HDROP drop) {
  // The inner block copies the paths and ends the drop before the model sees them, so slow work in
  // the model does not hold up the shell.
  std::vector<std::u16string> paths;
  {
    const DropScope finished(drop);
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
      // Each path whole, however long.
      const UINT length = DragQueryFileW(drop, index, nullptr, 0);
      // The length excludes the closing NUL, but the call writes it. For C:\a\pic.bmp the length
      // is 12, the buffer holds 13, and the resize to the 12 characters copied drops the NUL.
      std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
      path.resize(DragQueryFileW(drop, index, path.data(), length + 1));
      paths.push_back(Utf16(path));
    }
  }
  if (form_)
    form_->FilesDropped(paths);
}

void Form105Window::SurfaceClicked(LPARAM point) {
  // A click is a press and a release on the bare surface; the controls take
  // their own clicks.
  if (!surfacePressed_)
    return;
  surfacePressed_ = false;
  // This sends WM_CAPTURECHANGED, which clears surfacePressed_ as well, so the flag had to be
  // tested before.
  ReleaseCapture();
  RECT client;
  // A captured release can lie outside the client area, even at negative coordinates; the test
  // below ignores it.
  GetClientRect(handle_, &client);
  if (form_ && PtInRect(&client, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}))
    form_->SurfaceClicked();
}

void Form105Window::Activated(WPARAM state) {
  // The control that had the focus gets it back when the window is activated
  // again; at first, the first control of the tab order.
  if (LOWORD(state) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus && IsChild(handle_, focus))
      focusBeforeDeactivation_ = focus;
    return;
  }
  HWND focus = focusBeforeDeactivation_;
  // The remembered control may have been hidden or disabled meanwhile. The first control that Tab
  // reaches then takes its place, as it does when none was remembered.
  if (!focus || !IsWindow(focus) || !IsWindowVisible(focus) || !IsWindowEnabled(focus))
    focus = GetNextDlgTabItem(handle_, nullptr, FALSE);
  if (focus)
    SetFocus(focus);
}

void Form105Window::DropWaitingTasks() {
  // RunOnWindowThread posts under the same mutex, so once taskTarget_ is null no task can join the
  // queue. Those already there are deleted below without being run, since nobody else would free
  // them.
  const std::lock_guard lock(taskTargetMutex_);
  taskTarget_ = nullptr;
  MSG message;
  while (PeekMessageW(&message, handle_, WM_RUN_TASK, WM_RUN_TASK, PM_REMOVE))
    delete reinterpret_cast<std::function<void()> *>(message.lParam);
}

// WindowProc calls this from its catch handler, so an exception leaving it would escape into
// Windows; noexcept and the empty handler rule that out.
void Form105Window::ReportFailure(const std::exception_ptr &failure) noexcept {
  try {
    ShowError(FailureText(failure));
  } catch (...) {
    // Nothing is left to tell the user with; the command has ended either way.
  }
}

// --- TForm105View -----------------------------------------------------------------

std::u16string Form105Window::Text(Control control) const {
  return At(control).Text();
}

void Form105Window::SetText(Control control, std::u16string_view text) {
  At(control).SetText(text);
}

bool Form105Window::Enabled(Control control) const {
  return At(control).Enabled();
}

void Form105Window::SetEnabled(Control control, bool enabled) {
  At(control).SetEnabled(enabled);
}

void Form105Window::ClearMemo() {
  memo_->Clear();
}

void Form105Window::AppendMemoLine(std::u16string_view line) {
  memo_->AppendLine(line);
}

void Form105Window::SetMemoLines(const std::vector<std::u16string> &lines) {
  memo_->SetLines(lines);
}

void Form105Window::ShowPicture(const Picture &picture) {
  image_->Show(picture);
}

void Form105Window::ShowNotice(std::u16string_view text) {
  dialogs_.Notice(handle_, title_, text);
}

bool Form105Window::AskYesNo(std::u16string_view text) {
  return dialogs_.Question(handle_, QuestionCaption, text);
}

void Form105Window::ShowError(std::u16string_view text) {
  dialogs_.Error(handle_, title_, text);
}

std::optional<std::u16string> Form105Window::ChooseImageFile() {
  return dialogs_.OpenPicture(handle_);
}

bool Form105Window::ClipboardHasPicture() {
  // Without the leading colons the method would call itself.
  return ::ClipboardHasPicture();
}

Picture Form105Window::ClipboardPicture() {
  return ReadClipboardPicture(handle_);
}

void Form105Window::Beep() {
  MessageBeep(MB_OK);
}

void Form105Window::SetBusyCursor(bool busy) {
  // WM_SETCURSOR comes with mouse movement, so the flag alone would leave the old pointer on a
  // mouse at rest.
  busy_ = busy;
  // Shown at once when the pointer is over the window; elsewhere it is the
  // other window's to choose.
  POINT pointer;
  if (!GetCursorPos(&pointer))
    return;
  const HWND under = WindowFromPoint(pointer);
  if (under == handle_ || IsChild(handle_, under))
    SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

void Form105Window::RunOnWindowThread(std::function<void()> task) {
  // The task travels as a raw pointer in lParam. owned keeps it until the post succeeds; if the
  // window is gone or the queue refuses it, the task is destroyed without being run.
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  // Held over both the test and the post, so that the window cannot empty its queue between them
  // and leave this task behind.
  const std::lock_guard lock(taskTargetMutex_);
  if (taskTarget_ &&
      PostMessageW(taskTarget_, WM_RUN_TASK, 0, reinterpret_cast<LPARAM>(owned.get())))
    owned.release(); // the window's now
}

ScreenRect Form105Window::WindowFrame() const {
  RECT frame;
  GetWindowRect(handle_, &frame);
  return ToScreenRect(frame);
}

ScreenRect Form105Window::RestoredWindowFrame() const {
  if (!IsIconic(handle_) && !IsZoomed(handle_))
    return WindowFrame();
  // For a minimized or maximized window the current frame is not the restored one, which the
  // placement remembers.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(handle_, &placement);
  // The restored place is given relative to the work area of its monitor.
  RECT restored = placement.rcNormalPosition;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromRect(&restored, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // With a taskbar 48 pixels high along the top of the monitor, the offset is 0, 48 and a restored
  // top of 100 becomes 148 on the screen. With the taskbar at the bottom the offset is 0, 0.
  OffsetRect(&restored, monitor.rcWork.left - monitor.rcMonitor.left,
             monitor.rcWork.top - monitor.rcMonitor.top);
  return ToScreenRect(restored);
}

void Form105Window::MoveWindow(int left, int top) {
  SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ScreenRect Form105Window::PrimaryScreen() const {
  const POINT origin{0, 0};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The whole monitor, including the part that the taskbar covers.
  return ToScreenRect(monitor.rcMonitor);
}

void Form105Window::AcceptDroppedFiles() {
  // Until this call the shell sends no WM_DROPFILES to the window.
  DragAcceptFiles(handle_, TRUE);
}

void Form105Window::CloseWindow() {
  // Posted rather than sent, so the caller finishes before the window can be destroyed. The model
  // is still asked through CloseRequested.
  PostMessageW(handle_, WM_CLOSE, 0, 0);
}

// The dark message box as a user meets it: the keys that answer it and those
// it ignores, its text and buttons whole inside it for short and long
// messages, also at a new dots per inch, its place over its owner, and
// Ctrl+C. Its places are read as it is about to appear, since a window
// manager may move it after; keys are posted to its focused control as the
// keyboard sends them, from a timer that runs in the box's own modal loop.
// The box needs a display (Xvfb under Wine).
#include "DarkMessageBox.h"
#include "Dpi.h"
#include "Form105Design.h"
#include "Text.h"
#include "WideText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int TextId = 0xFFFF;

// What a user does in the box.
enum class Step { Enter, Escape, Tab, Y, N, Close, CtrlC };

std::string Name(MessageBoxAnswer answer) {
  switch (answer) {
  case MessageBoxAnswer::Ok:
    return "OK";
  case MessageBoxAnswer::Yes:
    return "Yes";
  case MessageBoxAnswer::No:
    return "No";
  }
  return "?";
}

bool IsBox(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring_view(name) == L"#32770";
}

// The box this thread shows, once it is on the screen; or null.
HWND ShownBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        if (!IsBox(window) || !IsWindowVisible(window))
          return TRUE;
        *reinterpret_cast<HWND *>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void PostKey(HWND target, UINT key) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(target, WM_KEYDOWN, key, 1 | scan);
  PostMessageW(target, WM_KEYUP, key, 1 | scan | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void SetHeldKeys(std::initializer_list<int> keys) {
  BYTE state[256] = {};
  for (const int key : keys)
    state[key] = 0x80;
  SetKeyboardState(state);
}

// Looks at the next box this thread shows as it is about to appear, before a
// window manager can move it, and then takes the steps in it, one at each tick
// of a timer. A box still open a while after the last step is closed with its
// first button, so that the test goes on, and the driver says so.
class BoxDriver {
public:
  explicit BoxDriver(std::vector<Step> steps, std::function<void(HWND box)> look = {})
      : steps_(std::move(steps)), look_(std::move(look)),
        timerWindow_(CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     nullptr, nullptr)),
        hook_(SetWindowsHookExW(WH_CALLWNDPROC, Showing, nullptr, GetCurrentThreadId())) {
    current_ = this;
    SetWindowLongPtrW(timerWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(timerWindow_, 1, 30, Tick);
  }
  ~BoxDriver() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
    DestroyWindow(timerWindow_);
    SetHeldKeys({});
  }
  BoxDriver(const BoxDriver &) = delete;
  BoxDriver &operator=(const BoxDriver &) = delete;

  bool LeftOpen() const { return leftOpen_; }

private:
  // A hook has no data of its own: the thread's driver.
  static thread_local BoxDriver *current_;

  static LRESULT CALLBACK Showing(int code, WPARAM wParam, LPARAM lParam) {
    const auto &call = *reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && call.message == WM_SHOWWINDOW && call.wParam && IsBox(call.hwnd) &&
        current_ && current_->look_ && !current_->looked_) {
      current_->looked_ = true;
      current_->look_(call.hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static void CALLBACK Tick(HWND window, UINT, UINT_PTR, DWORD) {
    reinterpret_cast<BoxDriver *>(GetWindowLongPtrW(window, GWLP_USERDATA))->Tick();
  }

  void Tick() {
    SetHeldKeys({});
    const HWND box = ShownBox();
    if (!box)
      return;
    if (next_ < steps_.size()) {
      Take(box, steps_[next_++]);
      return;
    }
    if (++waited_ < 5)
      return;
    leftOpen_ = true;
    const HWND first = GetNextDlgTabItem(box, nullptr, FALSE);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(first), BN_CLICKED),
                 reinterpret_cast<LPARAM>(first));
  }

  static void Take(HWND box, Step step) {
    const HWND focus = GetFocus();
    const HWND target = focus && IsChild(box, focus) ? focus : box;
    switch (step) {
    case Step::Enter:
      return PostKey(target, VK_RETURN);
    case Step::Escape:
      return PostKey(target, VK_ESCAPE);
    case Step::Tab:
      return PostKey(target, VK_TAB);
    case Step::Y:
      return PostKey(target, 'Y');
    case Step::N:
      return PostKey(target, 'N');
    case Step::Close:
      // The close button, and Alt+F4.
      PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    case Step::CtrlC:
      // Held until the next tick, after the key has been handled.
      SetHeldKeys({VK_CONTROL, VK_LCONTROL});
      PostMessageW(target, WM_KEYDOWN, 'C', 1);
      return;
    }
  }

  std::vector<Step> steps_;
  std::function<void(HWND)> look_;
  HWND timerWindow_;
  HHOOK hook_;
  std::size_t next_ = 0;
  bool looked_ = false;
  int waited_ = 0;
  bool leftOpen_ = false;
};

thread_local BoxDriver *BoxDriver::current_ = nullptr;

PixelRect PlaceInClient(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

SIZE TextSize(HWND control, std::u16string_view text, int width, UINT format) {
  const HDC dc = GetDC(control);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const std::wstring wide = Wide(text);
  RECT rect{0, 0, width, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, format | DT_CALCRECT);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return {rect.right, rect.bottom};
}

std::vector<HWND> Buttons(HWND box) {
  std::vector<HWND> buttons;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) != TextId)
      buttons.push_back(child);
  return buttons;
}

class DarkMessageBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
    if (!probe)
      GTEST_SKIP() << "no window can be made here; the box's tests need a display: "
                      "scripts/windows-tests.sh runs them in Xvfb";
    DestroyWindow(probe);
  }
};

// --- Keys -------------------------------------------------------------------------

struct KeysCase {
  const char *name;
  MessageBoxKind kind;
  std::vector<Step> steps;
  MessageBoxAnswer answer;
  bool leftOpen; // the steps did not close the box
};

class DarkMessageBoxKeys : public DarkMessageBoxTest,
                           public ::testing::WithParamInterface<KeysCase> {};

TEST_P(DarkMessageBoxKeys, Answer) {
  const KeysCase &keys = GetParam();
  const BoxDriver driver(keys.steps);
  const MessageBoxAnswer answer = DarkMessageBox(nullptr, keys.kind, u"Pelorix", u"テキスト");
  EXPECT_EQ(Name(answer), Name(keys.answer));
  EXPECT_EQ(driver.LeftOpen(), keys.leftOpen);
}

// A box left open is closed with its first button: Yes or OK.
INSTANTIATE_TEST_SUITE_P(
    Steps, DarkMessageBoxKeys,
    ::testing::Values(
        KeysCase{"QuestionEnterIsYes",
                 MessageBoxKind::Question,
                 {Step::Enter},
                 MessageBoxAnswer::Yes,
                 false},
        KeysCase{
            "QuestionYIsYes", MessageBoxKind::Question, {Step::Y}, MessageBoxAnswer::Yes, false},
        KeysCase{"QuestionNIsNo", MessageBoxKind::Question, {Step::N}, MessageBoxAnswer::No, false},
        KeysCase{"QuestionEnterPressesTheFocusedNo",
                 MessageBoxKind::Question,
                 {Step::Tab, Step::Enter},
                 MessageBoxAnswer::No,
                 false},
        KeysCase{"QuestionTabComesBackToYes",
                 MessageBoxKind::Question,
                 {Step::Tab, Step::Tab, Step::Enter},
                 MessageBoxAnswer::Yes,
                 false},
        KeysCase{"QuestionIgnoresEscape",
                 MessageBoxKind::Question,
                 {Step::Escape},
                 MessageBoxAnswer::Yes,
                 true},
        KeysCase{"QuestionIgnoresClosing",
                 MessageBoxKind::Question,
                 {Step::Close},
                 MessageBoxAnswer::Yes,
                 true},
        KeysCase{
            "NoticeEnterIsOk", MessageBoxKind::Notice, {Step::Enter}, MessageBoxAnswer::Ok, false},
        KeysCase{"NoticeEscapeIsOk",
                 MessageBoxKind::Notice,
                 {Step::Escape},
                 MessageBoxAnswer::Ok,
                 false},
        KeysCase{"NoticeIgnoresN", MessageBoxKind::Notice, {Step::N}, MessageBoxAnswer::Ok, true},
        KeysCase{
            "ErrorClosingIsOk", MessageBoxKind::Error, {Step::Close}, MessageBoxAnswer::Ok, false}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(DarkMessageBoxTest, CtrlCCopiesTheCaptionTheTextAndTheButtons) {
  const BoxDriver driver({Step::CtrlC, Step::N});
  EXPECT_EQ(
      Name(DarkMessageBox(nullptr, MessageBoxKind::Question, u"Pelorix", u"OCR を実行しますか？")),
      "No");
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const std::wstring copied = data ? static_cast<const wchar_t *>(GlobalLock(data)) : L"";
  if (data)
    GlobalUnlock(data);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(ToUtf8(Utf16(copied)), "---------------------------\r\n"
                                   "Pelorix\r\n"
                                   "---------------------------\r\n"
                                   "OCR を実行しますか？\r\n"
                                   "---------------------------\r\n"
                                   "はい(Y)   いいえ(N)   \r\n"
                                   "---------------------------\r\n");
}

// --- Fit --------------------------------------------------------------------------

// The text and the buttons lie whole inside the box, the text wrapped within
// its control, the buttons below it side by side, each wide enough for its
// caption, all in the window's font at the box's dots per inch.
void ExpectWhole(HWND box, UINT dpi) {
  RECT client;
  GetClientRect(box, &client);
  const HWND text = GetDlgItem(box, TextId);
  ASSERT_NE(text, nullptr);
  const PixelRect textPlace = PlaceInClient(text);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -ScaleForDpi(WindowFontPixels, dpi));

  const SIZE needed = TextSize(text, WindowText(text), textPlace.width, MessageTextFormat);
  EXPECT_LE(needed.cx, textPlace.width);
  EXPECT_LE(needed.cy, textPlace.height);

  std::vector<PixelRect> places{textPlace};
  int right = 0;
  for (const HWND button : Buttons(box)) {
    const PixelRect place = PlaceInClient(button);
    places.push_back(place);
    EXPECT_GE(place.top, textPlace.top + textPlace.height);
    EXPECT_GE(place.left, right) << "buttons overlap";
    right = place.left + place.width;
    const SIZE caption = TextSize(button, WindowText(button), 0, DT_SINGLELINE);
    EXPECT_LT(caption.cx, place.width) << ToUtf8(WindowText(button));
    EXPECT_LT(caption.cy, place.height) << ToUtf8(WindowText(button));
  }
  for (const PixelRect &place : places) {
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.left + place.width, client.right);
    EXPECT_LE(place.top + place.height, client.bottom);
  }
}

void ExpectOnItsWorkArea(HWND box) {
  RECT frame;
  GetWindowRect(box, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
  EXPECT_GE(frame.left, monitor.rcWork.left);
  EXPECT_GE(frame.top, monitor.rcWork.top);
  EXPECT_LE(frame.right, monitor.rcWork.right);
  EXPECT_LE(frame.bottom, monitor.rcWork.bottom);
}

struct FitCase {
  const char *name;
  MessageBoxKind kind;
  std::u16string text;
};

class DarkMessageBoxFit : public DarkMessageBoxTest,
                          public ::testing::WithParamInterface<FitCase> {};

TEST_P(DarkMessageBoxFit, TextAndButtonsWhole) {
  const FitCase &fit = GetParam();
  bool looked = false;
  const BoxDriver driver({Step::Enter}, [&](HWND box) {
    looked = true;
    EXPECT_EQ(ToUtf8(WindowText(GetDlgItem(box, TextId))), ToUtf8(fit.text));
    const UINT dpi = GetDpiForWindow(box);
    ExpectWhole(box, dpi);
    ExpectOnItsWorkArea(box);

    // Moved to a monitor of 150 %: Windows suggests a frame, which the box
    // keeps the place of.
    RECT frame;
    GetWindowRect(box, &frame);
    RECT suggested{frame.left, frame.top, frame.left + (frame.right - frame.left) * 3 / 2,
                   frame.top + (frame.bottom - frame.top) * 3 / 2};
    SendMessageW(box, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ExpectWhole(box, 144);
    GetWindowRect(box, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
  });
  DarkMessageBox(nullptr, fit.kind, u"Pelorix", fit.text);
  EXPECT_TRUE(looked);
  EXPECT_FALSE(driver.LeftOpen());
}

std::u16string Repeated(std::u16string_view text, int times) {
  std::u16string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DarkMessageBoxFit,
    ::testing::Values(FitCase{"ShortNotice", MessageBoxKind::Notice, u"memo"},
                      FitCase{"OneLineQuestion", MessageBoxKind::Question, u"OCR を実行しますか？"},
                      FitCase{"LongJapaneseQuestion", MessageBoxKind::Question,
                              Repeated(u"図面の文字を読み取り、結果を書き出します。", 12) +
                                  u"\r\nよろしいですか？"},
                      FitCase{"LongPathWithoutSpaces", MessageBoxKind::Error,
                              u"ファイルを書き込めませんでした:\r\nZ:\\" +
                                  Repeated(u"a_rather_long_folder_name\\", 12) + u"result.dxf"}),
    [](const auto &test) { return std::string(test.param.name); });

// --- Place ------------------------------------------------------------------------

struct PlaceCase {
  const char *name;
  // The owner's frame on a work area, or no owner.
  std::function<std::optional<RECT>(const RECT &work)> ownerFrame;
};

class DarkMessageBoxPlace : public DarkMessageBoxTest,
                            public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DarkMessageBoxPlace, CentredAndModal) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT &work = monitor.rcWork;
  const std::optional<RECT> frame = GetParam().ownerFrame(work);
  const HWND owner =
      frame ? CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame->left,
                              frame->top, frame->right - frame->left, frame->bottom - frame->top,
                              nullptr, nullptr, nullptr, nullptr)
            : nullptr;
  ASSERT_EQ(owner != nullptr, frame.has_value());

  const BoxDriver driver({Step::Enter}, [&](HWND box) {
    EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
    RECT boxFrame;
    GetWindowRect(box, &boxFrame);
    RECT around = work;
    if (owner) {
      EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner takes input while the box is up";
      GetWindowRect(owner, &around);
    }
    // Over the middle, but whole on the work area.
    const int width = boxFrame.right - boxFrame.left;
    const int height = boxFrame.bottom - boxFrame.top;
    const int left =
        std::clamp<int>((around.left + around.right - width) / 2, work.left, work.right - width);
    const int top =
        std::clamp<int>((around.top + around.bottom - height) / 2, work.top, work.bottom - height);
    EXPECT_NEAR(boxFrame.left, left, 1);
    EXPECT_NEAR(boxFrame.top, top, 1);
  });
  DarkMessageBox(owner, MessageBoxKind::Notice, u"Pelorix", u"テキスト");
  EXPECT_FALSE(driver.LeftOpen());
  if (owner) {
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
  }
}

// An owner in the corner, whole on the screen so that no window manager moves
// it, puts the middle of the box off the work area.
INSTANTIATE_TEST_SUITE_P(
    Owners, DarkMessageBoxPlace,
    ::testing::Values(PlaceCase{"NoOwnerTheScreen",
                                [](const RECT &) { return std::optional<RECT>(); }},
                      PlaceCase{"OverItsOwner",
                                [](const RECT &work) {
                                  return std::optional<RECT>({work.left + 100, work.top + 80,
                                                              work.left + 700, work.top + 500});
                                }},
                      PlaceCase{"WholeBesideAnOwnerInTheCorner",
                                [](const RECT &work) {
                                  return std::optional<RECT>({work.right - 160, work.bottom - 120,
                                                              work.right - 20, work.bottom - 20});
                                }}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace

// The real window on the Win32 API over the window model: its controls as
// designed, the tab order, resizing and a change of dots per inch, and the
// events it forwards to the model: the window's shortcut before the focused
// control, keys in the memo, drops, a click on the bare surface, closing. The
// test answers the dialogs. The window needs a display (Xvfb under Wine).
#include "Form105Window.h"
#include "Dpi.h"
#include "Failure.h"
#include "Form105Fixture.h"
#include "MessageLoop.h"
#include "PictureFile.h"
#include "Platform.h"
#include "Text.h"
#include "WideText.h"

#include <windows.h>

#include <commctrl.h>
#include <imm.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The text as AnsweringDialogs logs it, prefix included, so tests can compare it with a log entry
// directly.
const std::string NoPicture = "notice: 画像がありません。Snipping Toolで切り取ってください。";

// Takes the place of the modal dialogs, which would wait for a user and stall the test. Calls
// return at once with the answer set beforehand and leave a record that the test reads afterwards.
class AnsweringDialogs final : public Form105Dialogs {
public:
  // "notice: ...", "question: ..." and "error: ..." in UTF-8, in order.
  std::vector<std::string> log;
  std::vector<std::string> captions;
  bool answer = false;
  // Stays empty, as if no file had been picked, until a test sets a path.
  std::optional<std::u16string> chosen;

  void Notice(HWND, std::u16string_view caption, std::u16string_view text) override {
    Record("notice: ", caption, text);
  }
  bool Question(HWND, std::u16string_view caption, std::u16string_view text) override {
    Record("question: ", caption, text);
    return answer;
  }
  void Error(HWND, std::u16string_view caption, std::u16string_view text) override {
    Record("error: ", caption, text);
  }
  std::optional<std::u16string> OpenPicture(HWND) override { return chosen; }

private:
  // Both vectors grow together, so the caption at an index belongs to the log entry at the same
  // index.
  void Record(const char *kind, std::u16string_view caption, std::u16string_view text) {
    log.push_back(kind + ToUtf8(text));
    captions.push_back(ToUtf8(caption));
  }
};

// Keys held for a scope, as the thread's keyboard state has them.
class HeldKeys {
public:
  // SetKeyboardState changes the table that GetKeyState reads on the calling thread, so the object
  // must live on the window's thread while keys are pressed. The high bit, 0x80, marks a key as
  // down; keys not listed are set as up.
  explicit HeldKeys(std::initializer_list<int> keys) {
    BYTE state[256] = {};
    for (const int key : keys)
      state[key] = 0x80;
    SetKeyboardState(state);
  }
  // Releases every key instead of restoring the earlier state, so scopes of this class must not be
  // nested.
  ~HeldKeys() {
    BYTE state[256] = {};
    SetKeyboardState(state);
  }
  // A copy would release the keys when it went, while the original still counted on them.
  HeldKeys(const HeldKeys &) = delete;
  HeldKeys &operator=(const HeldKeys &) = delete;
};

// The size counts the terminating null that CF_UNICODETEXT requires: "pasted" takes 7 characters.
// The clipboard needs movable memory and owns it once SetClipboardData succeeds, so it is not
// freed here. ASSERT_TRUE ends this helper alone, not the calling test.
void OfferText(HWND owner, const std::wstring &text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// A drop as the shell makes one: a DROPFILES block with the paths.
HDROP MakeDrop(const std::vector<std::wstring> &paths) {
  // Starts at 1 for the extra null that ends the list. Paths of 2 and 1 characters need 1 + 3 + 2
  // = 6.
  std::size_t characters = 1;
  for (const std::wstring &path : paths)
    characters += path.size() + 1;
  // GHND zeroes the block, which supplies the null after each path and the last one; the loop
  // below copies the characters alone.
  const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
  auto *drop = static_cast<DROPFILES *>(GlobalLock(memory));
  // The list begins right behind the structure, and pFiles is that distance in bytes from the
  // start of the block.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto *names = reinterpret_cast<wchar_t *>(drop + 1);
  for (const std::wstring &path : paths) {
    std::copy(path.begin(), path.end(), names);
    names += path.size() + 1;
  }
  GlobalUnlock(memory);
  // The block is not freed here: by the convention of WM_DROPFILES its receiver releases it with
  // DragFinish.
  return static_cast<HDROP>(memory);
}

PixelRect PlaceInClient(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // GetWindowRect answers in screen coordinates, for which nullptr stands here. The count of 2
  // converts the rectangle as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Window class names ignore case, so the name is lowered before it is compared with the lower-case
// names in the tests.
std::wstring ClassOf(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  std::wstring lower(name);
  for (wchar_t &c : lower)
    c = static_cast<wchar_t>(towlower(c));
  return lower;
}

// Holds a live window for each test, on the test's own thread. Nothing runs a message loop in the
// background, so posted messages wait until a test calls Pump or Press.
class WindowTest : public Form105Test {
protected:
  // A Failure from the constructor skips the test instead of failing it. window_ is then still
  // null, which the reset in TearDown allows for.
  void SetUp() override {
    try {
      window_ = std::make_unique<Form105Window>(Environment(), dialogs);
    } catch (const Failure &failure) {
      GTEST_SKIP() << "no window can be made here (" << failure.what()
                   << "); the window's tests need a display: scripts/windows-tests.sh runs them "
                      "in Xvfb";
    }
    window_->Show(SW_SHOWNOACTIVATE);
    Pump();
  }

  void TearDown() override { window_.reset(); }

  Form105Window &Window() { return *window_; }
  HWND Handle(Control control) { return window_->ControlHandle(control); }
  std::string Text(Control control) { return ToUtf8(WindowText(Handle(control))); }
  void Pump() { PumpWaitingMessages(*window_); }

  // A key pressed in a control, as the message loop receives it.
  void Press(Control control, int key) {
    // Posted, not sent, so that the key passes through the message loop, where a shortcut can be
    // taken before the control sees it. The last argument is a repeat count of 1.
    PostMessageW(Handle(control), WM_KEYDOWN, static_cast<WPARAM>(key), 1);
    Pump();
  }

  // Turns design coordinates into pixels at the window's present dots per inch, so that a point
  // keeps its place in the layout on a scaled display.
  POINT Scaled(int x, int y) {
    return {ScaleForDpi(x, window_->Dpi()), ScaleForDpi(y, window_->Dpi())};
  }

  // Measures the client area as it is now, so the same check serves the first layout, a resized
  // window and a new dpi.
  void ExpectPlacesFor(UINT dpi) {
    RECT client;
    GetClientRect(window_->Handle(), &client);
    for (const ControlDesign &design : Form105Controls())
      EXPECT_EQ(PlaceInClient(Handle(design.control)),
                ControlPlace(design, client.right, client.bottom, dpi))
          << ToUtf8(design.name);
  }

  // Declared before window_, so it is built first and destroyed last; the window is given it and
  // calls it while it lives.
  AnsweringDialogs dialogs;

private:
  std::unique_ptr<Form105Window> window_;
};

TEST_F(WindowTest, ControlsAsDesigned) {
  EXPECT_EQ(WindowText(Window().Handle()), Form105Caption);
  RECT client;
  GetClientRect(Window().Handle(), &client);
  EXPECT_EQ(client.right, ScaleForDpi(DesignClientWidth, Window().Dpi()));
  EXPECT_EQ(client.bottom, ScaleForDpi(DesignClientHeight, Window().Dpi()));
  ExpectPlacesFor(Window().Dpi());

  // Edit and Memo share one system class, so the class alone does not tell them apart.
  const std::map<ControlKind, std::wstring> classes{{ControlKind::Button, L"button"},
                                                    {ControlKind::Edit, L"edit"},
                                                    {ControlKind::Memo, L"edit"},
                                                    {ControlKind::Label, L"static"},
                                                    {ControlKind::Picture, L"pelorixpicture"}};
  for (const ControlDesign &design : Form105Controls()) {
    const HWND control = Handle(design.control);
    EXPECT_EQ(ClassOf(control), classes.at(design.kind)) << ToUtf8(design.name);
    EXPECT_EQ(IsWindowVisible(control) != FALSE, design.visible) << ToUtf8(design.name);
    // Edit1 and Edit2 were emptied as the window was created.
    if (design.kind != ControlKind::Memo && design.kind != ControlKind::Picture &&
        design.control != Control::Edit1 && design.control != Control::Edit2) {
      EXPECT_EQ(WindowText(control), design.text) << ToUtf8(design.name);
    }
  }
  EXPECT_EQ(Text(Control::Edit1), "");
  EXPECT_TRUE(StartsWith(Text(Control::Memo1), "■使い方\r\n・「BMP, PNG」"));
}

// A control without a tool leaves the zeroed buffer empty, which equals its empty hint. That would
// also hide a tool with empty text, so the number of tools is compared at the end.
TEST_F(WindowTest, TooltipsOnlyForTheControlsWithAHint) {
  const HWND tips = Window().ToolTipsHandle();
  std::size_t hinted = 0;
  for (const ControlDesign &design : Form105Controls()) {
    wchar_t text[256] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = Window().Handle();
    // The tool is looked up by the control's window handle as its identifier, together with the
    // main window as its owner.
    tool.uId = reinterpret_cast<UINT_PTR>(Handle(design.control));
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(Utf16(text), design.hint) << ToUtf8(design.name);
    hinted += design.hint.empty() ? 0 : 1;
  }
  EXPECT_EQ(static_cast<std::size_t>(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0)), hinted);
}

TEST_F(WindowTest, TabOrderAndStacking) {
  std::vector<std::string> order;
  const HWND first = Handle(Control::Memo1);
  HWND control = first;
  // Follows the tab order until it returns to Memo1. The limit of 20 ends the walk if the order
  // loops without passing Memo1 again, and an unknown window shows up as "?".
  do {
    const auto found = std::find_if(
        Form105Controls().begin(), Form105Controls().end(),
        [&](const ControlDesign &design) { return Handle(design.control) == control; });
    order.push_back(found == Form105Controls().end() ? "?" : ToUtf8(found->name));
    control = GetNextDlgTabItem(Window().Handle(), control, FALSE);
  } while (control && control != first && order.size() < 20);
  EXPECT_EQ(order, (std::vector<std::string>{"Memo1", "Button2", "Edit1", "Edit2", "Edit3",
                                             "Button1", "Button4", "Button5", "Edit4", "Button6"}));

  // Button6 lies above the corner of Image1.
  bool above = false;
  // GW_HWNDNEXT steps downwards in the stacking order, so finding Image1 on the way proves that it
  // lies below Button6.
  for (HWND below = GetWindow(Handle(Control::Button6), GW_HWNDNEXT); below;
       below = GetWindow(below, GW_HWNDNEXT))
    above = above || below == Handle(Control::Image1);
  EXPECT_TRUE(above);
}

TEST_F(WindowTest, FactorFieldsTakeNoInputMethod) {
  // A null context means that the input method is detached. Edit1 must still have one, which shows
  // that the null of the other two is not just a system without input methods.
  for (const Control control : {Control::Edit3, Control::Edit4, Control::Edit1}) {
    const HIMC context = ImmGetContext(Handle(control));
    EXPECT_EQ(context == nullptr, control != Control::Edit1) << ToUtf8(DesignOf(control).name);
    if (context)
      ImmReleaseContext(Handle(control), context);
  }
  EXPECT_TRUE(GetWindowLongW(Handle(Control::Edit3), GWL_STYLE) & ES_CENTER);
}

TEST_F(WindowTest, TheMemoWrapsItsLinesBetweenBothScrollBars) {
  // The 400 characters contain no line break, so a count above 1 can come from wrapping alone.
  Window().SetMemoLines({std::u16string(400, u'字')});
  EXPECT_GT(SendMessageW(Handle(Control::Memo1), EM_GETLINECOUNT, 0, 0), 1);
  const LONG style = GetWindowLongW(Handle(Control::Memo1), GWL_STYLE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & WS_HSCROLL);

  Window().ClearMemo();
  // An empty first line must still count: the break stands between the two lines, and none follows
  // the last.
  Window().AppendMemoLine(u"");
  Window().AppendMemoLine(u"2: B");
  EXPECT_EQ(Text(Control::Memo1), "\r\n2: B");
}

TEST_F(WindowTest, ResizingAndANewDpiFollowTheAnchors) {
  RECT frame;
  GetWindowRect(Window().Handle(), &frame);
  SetWindowPos(Window().Handle(), nullptr, 0, 0, frame.right - frame.left + 100,
               frame.bottom - frame.top + 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectPlacesFor(Window().Dpi());
  RECT client;
  GetClientRect(Window().Handle(), &client);
  EXPECT_EQ(PlaceInClient(Handle(Control::Image1)).width,
            client.right - ScaleForDpi(8, Window().Dpi()));

  // Moved to a monitor of 150 %: Windows suggests the new frame.
  const SIZE size = DesignWindowSize(GetWindowLongW(Window().Handle(), GWL_STYLE),
                                     GetWindowLongW(Window().Handle(), GWL_EXSTYLE), 144);
  // The new frame is worked out for 144 dots per inch, which is 150 % of 96. The message carries
  // that value for both axes in its first parameter and the frame in its second.
  RECT suggested{10, 10, 10 + size.cx, 10 + size.cy};
  SendMessageW(Window().Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  ExpectPlacesFor(144);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle(Control::Memo1), WM_GETFONT, 0, 0)),
             sizeof font, &font);
  // A negative lfHeight gives the height of the characters, not of the whole cell, hence the minus
  // sign.
  EXPECT_EQ(font.lfHeight, -ScaleForDpi(MemoFontPixels, 144));
}

TEST_F(WindowTest, CtrlVIsTheWindowsShortcutBeforeTheFocusedField) {
  // With only text on the clipboard, the shortcut finds no picture and shows the notice, while a
  // paste by the field itself would change its text. Either outcome is therefore visible.
  OfferText(Window().Handle(), L"pasted");
  // Both the general and the left-hand key code are set, as they are when a real left Ctrl is
  // down.
  const HeldKeys ctrl{VK_CONTROL, VK_LCONTROL};
  Press(Control::Edit3, 'V');
  EXPECT_EQ(dialogs.log, std::vector<std::string>{NoPicture});
  EXPECT_EQ(dialogs.captions, std::vector<std::string>{ToUtf8(ApplicationTitle(
                                  Platform::ExecutablePath().filename().u16string()))});
  // The field did not paste the clipboard's text.
  EXPECT_EQ(Text(Control::Edit3), "0.8");
  EXPECT_TRUE(std::filesystem::is_directory(Path("Screenshots")));
}

TEST_F(WindowTest, CtrlShiftVInTheMemo) {
  OfferText(Window().Handle(), L"pasted");
  const HeldKeys ctrlShift{VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT};
  Press(Control::Memo1, 'V');
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"notice: memo", NoPicture}));
  // The same keys in Edit1 add no entry, so the log stays at the two that came from the memo.
  Press(Control::Edit1, 'V');
  EXPECT_EQ(dialogs.log.size(), 2u);
}

TEST_F(WindowTest, ADroppedFileIsUsedWholeAndRecognised) {
  std::filesystem::path folder = Folder();
  // Goes past the 260 characters of MAX_PATH, so a path cut to a buffer of that size would differ
  // from the one expected in Edit1. The file name adds a space and characters outside ASCII.
  while (folder.native().size() < 300)
    folder /= "a_rather_long_folder_name";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / L"図面 scan.png";
  WriteBytes(path, EncodePng(FilledPicture(40, 30, 0xFFFFFFFF)));

  // Two files are dropped, but the first one's path is expected in Edit1.
  SendMessageW(Window().Handle(), WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({path.wstring(), L"C:\\second.png"})), 0);
  // What the run shows reaches the window through its queue.
  Pump();
  EXPECT_EQ(WindowText(Handle(Control::Edit1)), Shown(path));
  EXPECT_TRUE(StartsWith(Text(Control::Memo1), "1: ABC 12: (10,10),(90,10),(90,30),(10,30)\r\n"));
  EXPECT_EQ(Text(Control::Edit2), "CAD 上に表示できない文字が含まれている行= 2");
  // The streamed part is evaluated only when the check fails, and the log then has a first entry
  // to show.
  EXPECT_TRUE(dialogs.log.empty()) << dialogs.log[0];
  for (const Control button : {Control::Button1, Control::Button2, Control::Button4})
    EXPECT_TRUE(IsWindowEnabled(Handle(button)));
}

TEST_F(WindowTest, AClickOnTheBareSurfaceCaptures) {
  OfferText(Window().Handle(), L"pasted");
  // A point in design units that no control covers; sending the messages to the window directly
  // leaves the real pointer alone.
  const POINT bare = Scaled(395, 25);
  SendMessageW(Window().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bare.x, bare.y));
  SendMessageW(Window().Handle(), WM_LBUTTONUP, 0, MAKELPARAM(bare.x, bare.y));
  EXPECT_EQ(dialogs.log, std::vector<std::string>{NoPicture});
}

TEST_F(WindowTest, TheOpenDialogsChoiceIsRecognised) {
  const std::filesystem::path path = WritePicture("chosen.png", 64, 48, 0xFFFFFFFF);
  dialogs.chosen = Shown(path);
  // BM_CLICK makes the button act as if pressed and released, so its click reaches the window in
  // the usual way.
  SendMessageW(Handle(Control::Button2), BM_CLICK, 0, 0);
  EXPECT_EQ(WindowText(Handle(Control::Edit1)), Shown(path));
  EXPECT_TRUE(std::filesystem::exists(Path("result.txt")));
}

// What the run sends from its thread runs on the window's thread, in order;
// what still waits when the window goes is dropped, not leaked.
TEST_F(WindowTest, TasksFromAnotherThreadRunOnTheWindowsThread) {
  std::vector<int> ran;
  std::vector<std::thread::id> ranOn;
  std::thread([&] {
    for (int task = 0; task < 3; ++task)
      Window().RunOnWindowThread([&, task] {
        ran.push_back(task);
        ranOn.push_back(std::this_thread::get_id());
      });
  }).join();
  // The posting thread has already been joined, so an empty list proves that the tasks were queued
  // and not run by the caller. It also means that the vectors need no lock, as one thread alone
  // writes to them.
  EXPECT_TRUE(ran.empty());
  Pump();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  for (const std::thread::id thread : ranOn)
    EXPECT_EQ(thread, std::this_thread::get_id());

  // The reference count shows whether a task still exists: 2 while the queue holds its copy of the
  // lambda, and 1 once that copy is destroyed.
  const auto captured = std::make_shared<int>();
  Window().RunOnWindowThread([captured] { ADD_FAILURE() << "ran after the window went"; });
  EXPECT_EQ(captured.use_count(), 2);
  DestroyWindow(Window().Handle());
  EXPECT_EQ(captured.use_count(), 1);
  // With the window gone, a new task must be dropped at once, and the last Pump would expose one
  // that was kept.
  Window().RunOnWindowThread([captured] { ADD_FAILURE() << "ran after the window went"; });
  EXPECT_EQ(captured.use_count(), 1);
  Pump();
}

TEST_F(WindowTest, ClosingSavesThePlaceItWouldBeRestoredTo) {
  SetWindowPos(Window().Handle(), nullptr, 30, 40, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Taken before maximizing, since the frame afterwards is that of the maximized window and not
  // the place to restore.
  const ScreenRect normal = Window().WindowFrame();
  ShowWindow(Window().Handle(), SW_MAXIMIZE);
  Pump();
  const ScreenRect restored = Window().RestoredWindowFrame();
  EXPECT_EQ(restored.left, normal.left);
  EXPECT_EQ(restored.top, normal.top);
  EXPECT_EQ(restored.width, normal.width);

  SendMessageW(Window().Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Window().Open());
  const std::string settings = ReadBytes(Path("Pelorix.ini"));
  // The line end is part of the search, so that Left=30 is not found inside a longer number such
  // as Left=300.
  EXPECT_NE(settings.find("Left=" + std::to_string(normal.left) + "\r\n"), std::string::npos)
      << settings;
  EXPECT_NE(settings.find("Top=" + std::to_string(normal.top) + "\r\n"), std::string::npos)
      << settings;
}

} // namespace

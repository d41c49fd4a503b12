// A window without a toolkit: it records what the model asks of it, and
// answers its questions as the test sets them up.
#pragma once

#include "Form105View.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class RecordingView final : public TForm105View {
public:
  RecordingView();

  // --- What the model did ---------------------------------------------------
  std::map<Control, std::u16string> texts; // as designed at the start
  std::map<Control, bool> enabled;         // every control enabled at the start
  std::vector<std::u16string> memo;        // the built-in help text at the start
  Picture shown;                           // what Image1 shows
  int pictureShows = 0;
  // "notice: ...", "question: ..." and "error: ..." in UTF-8, in order.
  std::vector<std::string> log;
  int beeps = 0;
  bool busy = false;
  bool everBusy = false;
  bool acceptsDrops = false;
  int moves = 0;
  int closes = 0; // CloseWindow calls

  // --- What the window and the system answer ----------------------------------
  bool answer = false;                      // to the question
  std::optional<std::u16string> chosenFile; // from the open dialog; nothing: cancelled
  std::optional<Picture> clipboard;         // nothing: no picture on the clipboard
  bool clipboardUnreadable = false;
  ScreenRect screen{0, 0, 1920, 1080};
  // The frame around the client area: left, top (caption), right, bottom.
  int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
  int clientWidth = DesignClientWidth, clientHeight = DesignClientHeight;
  int left = 0, top = 0;                   // the outer frame's corner
  std::optional<ScreenRect> restoredFrame; // set while "minimised" or "maximised"

  // --- The window's thread ------------------------------------------------------
  // What the run sends to the window's thread runs at once, or, when held,
  // waits in a queue until the test runs it (from any thread it may come).
  bool holdTasks = false;
  // Runs the next held task; false when none is waiting.
  bool RunNextTask();
  // Runs the held tasks in order until none is left; how many ran.
  int RunTasks();
  // Waits until a task is held or the time is up; false when none came.
  bool WaitForTask(std::chrono::milliseconds timeout);

  // The memo's lines joined with LF, in UTF-8, for messages.
  std::string MemoText() const;
  std::string Text8(Control control) const;

  // --- TForm105View ---------------------------------------------------------
  std::u16string Text(Control control) const override;
  void SetText(Control control, std::u16string_view text) override;
  bool Enabled(Control control) const override;
  void SetEnabled(Control control, bool on) override;
  void ClearMemo() override;
  void AppendMemoLine(std::u16string_view line) override;
  void SetMemoLines(const std::vector<std::u16string> &lines) override;
  void ShowPicture(const Picture &picture) override;
  void ShowNotice(std::u16string_view text) override;
  bool AskYesNo(std::u16string_view text) override;
  void ShowError(std::u16string_view text) override;
  std::optional<std::u16string> ChooseImageFile() override;
  bool ClipboardHasPicture() override;
  Picture ClipboardPicture() override;
  void Beep() override;
  void SetBusyCursor(bool on) override;
  void RunOnWindowThread(std::function<void()> task) override;
  ScreenRect WindowFrame() const override;
  ScreenRect RestoredWindowFrame() const override;
  void MoveWindow(int newLeft, int newTop) override;
  ScreenRect PrimaryScreen() const override;
  void AcceptDroppedFiles() override;
  void CloseWindow() override;

private:
  std::mutex tasksMutex_;
  std::condition_variable taskArrived_;
  std::deque<std::function<void()>> tasks_;
};

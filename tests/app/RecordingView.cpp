/*
 * Stands in for the window by keeping its state in plain members that a test can set beforehand
 * and inspect afterwards. Requests to show or change something update those members, bump a
 * counter or add a prefixed line to the log, and questions are answered from preset values. Work
 * for the window's thread runs at once or, with holdTasks on, joins a queue that RunNextTask
 * empties from the front. One mutex guards that queue; the other members are used without it.
 */
#include "RecordingView.h"

#include "Failure.h"
#include "Messages.h"
#include "Text.h"

RecordingView::RecordingView() {
  for (const ControlDesign &design : Form105Controls()) {
    texts[design.control] = std::u16string(design.text);
    enabled[design.control] = true;
  }
  memo = BuiltInHelpText();
}

std::string RecordingView::MemoText() const {
  std::string text;
  for (const std::u16string &line : memo) {
    // The separator depends on the text so far, not on the line's index, so empty lines at the
    // start leave no LF: "", "A" gives "A", while "A", "", "B" gives "A\n\nB".
    if (!text.empty())
      text += '\n';
    text += ToUtf8(line);
  }
  return text;
}

std::string RecordingView::Text8(Control control) const {
  return ToUtf8(Text(control));
}

std::u16string RecordingView::Text(Control control) const {
  // A control with neither a design entry nor an earlier SetText makes at() throw
  // std::out_of_range instead of yielding an empty text.
  return texts.at(control);
}

void RecordingView::SetText(Control control, std::u16string_view text) {
  texts[control] = std::u16string(text);
}

bool RecordingView::Enabled(Control control) const {
  return enabled.at(control);
}

void RecordingView::SetEnabled(Control control, bool on) {
  enabled[control] = on;
}

void RecordingView::ClearMemo() {
  memo.clear();
}

void RecordingView::AppendMemoLine(std::u16string_view line) {
  memo.emplace_back(line);
}

void RecordingView::SetMemoLines(const std::vector<std::u16string> &lines) {
  memo = lines;
}

void RecordingView::ShowPicture(const Picture &picture) {
  shown = picture;
  ++pictureShows;
}

void RecordingView::ShowNotice(std::u16string_view text) {
  log.push_back("notice: " + ToUtf8(text));
}

bool RecordingView::AskYesNo(std::u16string_view text) {
  log.push_back("question: " + ToUtf8(text));
  return answer;
}

void RecordingView::ShowError(std::u16string_view text) {
  log.push_back("error: " + ToUtf8(text));
}

std::optional<std::u16string> RecordingView::ChooseImageFile() {
  return chosenFile;
}

bool RecordingView::ClipboardHasPicture() {
  return clipboard.has_value();
}

Picture RecordingView::ClipboardPicture() {
  if (!clipboard || clipboardUnreadable)
    throw Failure(Messages::ClipboardUnreadable());
  return *clipboard;
}

void RecordingView::Beep() {
  ++beeps;
}

void RecordingView::SetBusyCursor(bool on) {
  busy = on;
  everBusy = everBusy || on;
}

void RecordingView::RunOnWindowThread(std::function<void()> task) {
  if (!holdTasks) {
    task();
    return;
  }
  {
    const std::lock_guard lock(tasksMutex_);
    tasks_.push_back(std::move(task));
  }
  taskArrived_.notify_all();
}

bool RecordingView::RunNextTask() {
  std::function<void()> task;
  {
    // The lock covers only taking the task out. It must be released before the call, because a
    // task that posts another one would otherwise lock the same mutex twice.
    const std::lock_guard lock(tasksMutex_);
    if (tasks_.empty())
      return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
  return true;
}

int RecordingView::RunTasks() {
  int count = 0;
  // Tasks posted by a running task are run and counted too, since the queue is looked at afresh
  // each time.
  while (RunNextTask())
    ++count;
  return count;
}

bool RecordingView::WaitForTask(std::chrono::milliseconds timeout) {
  std::unique_lock lock(tasksMutex_);
  // The predicate is checked before waiting, so a task queued earlier returns true at once and a
  // spurious wake-up does not end the wait.
  return taskArrived_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

ScreenRect RecordingView::WindowFrame() const {
  // The last two values are a width and a height, not a right and bottom edge: side frames of 1
  // around a client width of 408 give 410, wherever the window stands.
  return {left, top, frameLeft + clientWidth + frameRight, frameTop + clientHeight + frameBottom};
}

ScreenRect RecordingView::RestoredWindowFrame() const {
  return restoredFrame.value_or(WindowFrame());
}

void RecordingView::MoveWindow(int newLeft, int newTop) {
  left = newLeft;
  top = newTop;
  ++moves;
}

ScreenRect RecordingView::PrimaryScreen() const {
  return screen;
}

void RecordingView::AcceptDroppedFiles() {
  acceptsDrops = true;
}

void RecordingView::CloseWindow() {
  ++closes;
}
